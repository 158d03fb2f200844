// The classic executable as it comes on disk: its MZ headers and the unpacker
// of its packed image. The tables read from the unpacked image have a target of
// their own (fuzz_exe_tunes), so that each input here stays cheap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "extract/ex_gv_exe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    unsigned char *exe = nullptr;
    size_t exe_size = 0;
    if (ex_unpack_gv_exe(data, size, &exe, &exe_size) == 0 && (!exe || exe_size < EX_GV_EXE_HEADER)) std::abort();
    std::free(exe);
    return 0;
}
