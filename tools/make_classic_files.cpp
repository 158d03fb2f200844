// Writes the synthetic classic files GV.EXE, 256.CC and 416.CC into the folder given.
#include <cstdio>
#include <string>

#include "classicgen/synth_files.h"
#include "extract/ex_io.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_classic_files <output folder>\n");
        return 2;
    }
    if (ex_mkdir_p(argv[1]) != 0) return 1;
    std::string error;
    if (!synth_write_classic_files(argv[1], &error)) {
        std::fprintf(stderr, "make_classic_files: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
