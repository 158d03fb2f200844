// The extractor driver: reads the classic files, writes game.json and the
// English strings, then runs every asset stage.
#include "extract/extract.h"

#include <cjson/cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extract/ex_cc.h"
#include "extract/ex_emit.h"
#include "extract/ex_gamejson.h"
#include "extract/ex_gv_exe.h"
#include "extract/ex_io.h"

namespace {

// build_path gets only a pointer and assumes this size, so each buffer handed to it must be this
// long.
constexpr size_t kPathMax = 512;

// A path that would not fit is refused, never cut.
bool build_path(char *buf, const char *dir, const char *name) {
    int n = snprintf(buf, kPathMax, "%s/%s", dir, name);
    // snprintf returns the length the whole path needs, without the terminator: 511 characters
    // still fit, 512 are refused.
    if (n < 0 || static_cast<size_t>(n) >= kPathMax) {
        fprintf(stderr, "extract: path too long: %s/%s\n", dir, name);
        return false;
    }
    return true;
}

// Prints `doc` as formatted JSON into `path`; reports success or failure.
bool write_json(cJSON *doc, const char *path) {
    char *text = cJSON_Print(doc);
    bool ok = false;
    // cJSON_Print gives null when it fails. That case skips the write and ends in the same error
    // message as a failed write.
    if (text) {
        size_t len = strlen(text);
        ok = ex_write_file(path, text, len) == 0;
        if (ok) fprintf(stderr, "extract: wrote %s (%zu bytes)\n", path, len);
        cJSON_free(text);
    }
    if (!ok) fprintf(stderr, "extract: cannot write %s\n", path);
    return ok;
}

// Owns all that the run loads, so extract_run can return at any point without cleaning up by hand.
// Members start null or zeroed because the destructor runs over all of them, even when loading
// stopped at the first file. The archives are released before the file buffers they were loaded
// from.
struct Inputs {
    unsigned char *exe_file = nullptr;
    unsigned char *exe = nullptr;
    size_t exe_size = 0;
    unsigned char *cc256_file = nullptr;
    unsigned char *cc416_file = nullptr;
    CcArchive a256{};
    CcArchive a416{};
    bool have_416 = false;
    cJSON *doc = nullptr;

    ~Inputs() {
        cJSON_Delete(doc);
        ex_cc_free(&a256);
        ex_cc_free(&a416);
        free(cc416_file);
        free(cc256_file);
        free(exe);
        free(exe_file);
    }
};

}  // namespace

int extract_run(const char *in_dir, const char *out_dir) {
    if (!in_dir) in_dir = "legacy/bin";
    if (!out_dir) out_dir = "assets/garnovel";
    // An empty folder would turn every path into one under the file-system root.
    if (!in_dir[0] || !out_dir[0]) {
        fprintf(stderr, "extract: empty folder name\n");
        return 1;
    }
    Inputs in;
    char path[kPathMax];

    if (!build_path(path, in_dir, "GV.EXE")) return 1;
    size_t exe_file_size = 0;
    in.exe_file = ex_read_file(path, &exe_file_size);
    if (!in.exe_file) return 1;
    if (ex_unpack_gv_exe(in.exe_file, exe_file_size, &in.exe, &in.exe_size) != 0) return 1;
    fprintf(stderr, "extract: unpacked GV.EXE (%zu -> %zu bytes)\n", exe_file_size, in.exe_size);

    if (!build_path(path, in_dir, "256.CC")) return 1;
    size_t cc_size = 0;
    in.cc256_file = ex_read_file(path, &cc_size);
    if (!in.cc256_file || ex_cc_load(in.cc256_file, cc_size, &in.a256) != 0) return 1;
    fprintf(stderr, "extract: 256.CC -> %d entries\n", in.a256.count);

    if (!build_path(path, in_dir, "416.CC")) return 1;
    // This archive is optional, unlike the two files before it, so its presence is tested first
    // and a missing one only prints a note. have_416 is set only after both the read and the load
    // succeed.
    FILE *probe = fopen(path, "rb");
    if (!probe) {
        fprintf(stderr, "extract: 416.CC missing, endpic frames will be skipped\n");
    } else {
        fclose(probe);
        in.cc416_file = ex_read_file(path, &cc_size);
        if (in.cc416_file && ex_cc_load(in.cc416_file, cc_size, &in.a416) == 0) {
            in.have_416 = true;
            fprintf(stderr, "extract: 416.CC -> %d entries\n", in.a416.count);
        }
    }

    in.doc = ex_gamejson_synthesize(&in.a256, in.exe, in.exe_size);
    if (!in.doc) {
        fprintf(stderr, "extract: cannot build game.json\n");
        return 1;
    }

    // Detaching does two things: game.json, written further down, no longer contains the strings,
    // and the strings no longer belong to in.doc. They therefore need their own delete, which must
    // come before the early return. A document without strings simply produces no en.json.
    cJSON *strings = cJSON_DetachItemFromObjectCaseSensitive(in.doc, "strings");
    if (strings) {
        char dir[kPathMax];
        bool ok = build_path(dir, out_dir, "strings") && build_path(path, dir, "en.json");
        // The folder has to exist before write_json opens the file in it. Once ok is false, the
        // later steps are skipped but the delete still runs.
        if (ok && ex_mkdir_p(dir) != 0) {
            fprintf(stderr, "extract: cannot write %s\n", path);
            ok = false;
        }
        ok = ok && write_json(strings, path);
        cJSON_Delete(strings);
        if (!ok) return 1;
    }

    // A buffer of its own, since the path is needed again by the maps stage. The file is written
    // before that stage is given its path.
    char game_json[kPathMax];
    if (!build_path(game_json, out_dir, "game.json")) return 1;
    if (!write_json(in.doc, game_json)) return 1;

    // Null tells the graphics stage that there is no second archive.
    const CcArchive *a416 = in.have_416 ? &in.a416 : nullptr;
    bool failed = false;
    // The |= operator evaluates its right side even when failed is already true, so a failing
    // stage does not stop those after it. One run thus produces as much as it can and still
    // returns 1. Rewriting this with || would skip the remaining stages after the first failure.
    failed |= ex_emit_palette(&in.a256, out_dir) != 0;
    failed |= ex_emit_font(&in.a256, out_dir) != 0;
    failed |= ex_emit_maps(&in.a256, out_dir, game_json) != 0;
    failed |= ex_emit_wavs(in.exe, in.exe_size, out_dir) != 0;
    failed |= ex_emit_graphics(&in.a256, a416, out_dir) != 0;
    failed |= ex_emit_synth(&in.a256, out_dir) != 0;
    failed |= ex_emit_chrome(&in.a256, out_dir) != 0;

    if (failed) {
        fprintf(stderr, "extract: one or more stages failed\n");
        return 1;
    }
    fprintf(stderr, "extract: done -> %s\n", out_dir);
    return 0;
}
