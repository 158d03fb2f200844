// The tables read from an unpacked executable: the note tables, the lining up
// of the tune offsets and the WAV files written for them (into a folder of the
// process's own, removed when it ends), and the towns' gate rows.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "extract/ex_emit.h"
#include "extract/ex_gamejson.h"
#include "pack/pack_tools.h"

namespace {

std::string s_out;

void remove_out() { pack_rmtree(s_out.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const char *tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/tallowmark-fuzz-tunes-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        std::perror("fuzz: temporary folder");
        std::exit(1);
    }
    s_out = tmpl;
    std::atexit(remove_out);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ex_emit_wavs(data, size, s_out.c_str());
    unsigned char gates[26];
    try_load_towngate_from_gv(data, size, gates);
    return 0;
}
