// The one-shot pack modes and the first-run extraction into the user data folder.
#include "app/pack_modes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/pack_open.h"
#include "extract/ex_io.h"
#include "extract/extract.h"
#include "pack/pack_fs.h"
#include "pack/pack_tools.h"
#include "save/save_paths.h"

namespace {

constexpr size_t kPathMax = 512;

bool fits(int n, size_t size) {
    return n >= 0 && static_cast<size_t>(n) < size;
}

// The work folder is made fresh and private; an existing entry of that name
// (a leftover or a link planted there) refuses the extraction instead of
// letting the writes follow it out of the user data folder.
bool make_work_folder(const char *work) {
    if (mkdir(work, 0700) == 0) return true;
    printf("extract: cannot create %s: %s\n", work, strerror(errno));
    return false;
}

}  // namespace

int shell_run_pack_dir_mode(const char *src, const char *dst) {
    if (pack_zip_dir(src, dst)) return 0;
    printf("pack-dir: failed to write %s\n", dst);
    return 1;
}

void copy_music_from_installed_pack(const char *dir) {
    char pack_path[kPathMax];
    if (!pack_resolve_arg("garnovel", pack_path, sizeof pack_path)) {
        printf("extract: no Garnovel pack installed; the music tracks are left out\n");
        return;
    }
    Pack *pack = pack_open(pack_path);
    if (!pack) return;
    static const char *const tracks[] = {"audio/openworld.ogg", "audio/combat.ogg"};
    for (const char *rel : tracks) {
        size_t size = 0;
        const unsigned char *bytes = pack_read(pack, rel, &size);
        if (!bytes || size == 0) continue;
        char target[kPathMax];
        if (!fits(snprintf(target, sizeof target, "%s/%s", dir, rel), sizeof target)) continue;
        if (ex_write_file(target, bytes, size) == 0) printf("extract: copied %s from %s\n", rel, pack_path);
    }
    pack_close(pack);
}

void shell_pack_file_id(const char *folder, char *id, size_t size) {
    if (!id || size == 0) return;
    snprintf(id, size, "%s", "garnovel");
    // The id becomes a file name in the user data folder, so only an id that
    // is one safe path component is taken from the pack.
    if (Pack *pack = pack_open(folder)) {
        const char *pid = pack_id(pack);
        if (pid && pid[0] && strlen(pid) <= 63 && strlen(pid) < size && pack_id_is_safe(pid))
            snprintf(id, size, "%s", pid);
        pack_close(pack);
    }
}

bool shell_extract_to_user_dir(const char *in_dir, char *out_path, size_t size) {
    char user_dir[kPathMax];
    if (!SavePathGetDir(user_dir, sizeof user_dir) || !user_dir[0]) {
        printf("extract: cannot resolve user data dir\n");
        return false;
    }
    char work[kPathMax];
    if (!fits(snprintf(work, sizeof work, "%s/.tmp-extract", user_dir), sizeof work)) {
        printf("extract: cannot resolve user data dir\n");
        return false;
    }
    if (ex_mkdir_p(user_dir) != 0) return false;
    pack_rmtree(work);
    if (!make_work_folder(work)) return false;
    if (extract_run(in_dir, work) != 0) {
        pack_rmtree(work);
        return false;
    }
    copy_music_from_installed_pack(work);

    char id[64];
    shell_pack_file_id(work, id, sizeof id);
    char pack_file[kPathMax];
    bool ok =
        fits(snprintf(pack_file, sizeof pack_file, "%s/%s.tallowmark", user_dir, id), sizeof pack_file) &&
        pack_zip_dir(work, pack_file);
    pack_rmtree(work);
    if (!ok) {
        printf("extract: failed to write %s\n", pack_file);
        return false;
    }
    printf("extract: wrote %s\n", pack_file);
    if (out_path && size > 0) snprintf(out_path, size, "%s", pack_file);
    return true;
}

int shell_run_extract_mode(const char *out_dir) {
    const char *in_dir = shell_extract_input_dir();
    if (!in_dir) {
        printf(
            "extract: GV.EXE not found. Place your game files in legacy/bin/ or in the current directory.\n");
        return 2;
    }
    if (!out_dir) return shell_extract_to_user_dir(in_dir, nullptr, 0) ? 0 : 1;
    if (extract_run(in_dir, out_dir) != 0) return 1;
    copy_music_from_installed_pack(out_dir);
    return 0;
}
