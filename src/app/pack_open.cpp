// Finding and opening the game pack at start-up: --pack, discovery with the
// picker, the first-run extraction, and the fatal dialogs when none works.
#include "app/pack_open.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "app/fatal_error.h"
#include "app/pack_modes.h"
#include "app/pack_picker.h"
#include "app/platform_hooks.h"
#include "pack/pack_fs.h"
#include "pack/pack_tools.h"
#include "save/save_paths.h"

namespace {

// Shown in the no-pack text when the user data folder cannot be worked out.
constexpr const char *kUserDirFallback = "~/.local/share/Tallowmark";

// stat follows symbolic links, so a link to a regular file counts, while a directory of that name
// or a path that cannot be reached does not.
bool file_exists(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// snprintf cuts text that is too long to size - 1 characters and still ends it with a null; a null
// or zero-sized buffer is left alone.
void copy_path(char *path, size_t size, const char *text) {
    if (path && size > 0) std::snprintf(path, size, "%s", text);
}

// Like the other fatal helpers here, this returns 1 so that shell_open_game_pack can hand the
// result straight on.
int fatal_pack_not_found(const char *arg) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "Could not find a game pack at:\n\n    %s\n\nPass a path to a *.tallowmark file, or to a "
                  "directory containing game.json.",
                  arg);
    fatal_user_error("Tallowmark: --pack not found", text);
    return 1;
}

int fatal_no_pack() {
    char user_dir[1024];
    // A failed lookup and a lookup that gives an empty name both fall back, so the first step of
    // the dialog does not show a blank folder.
    if (!SavePathGetDir(user_dir, sizeof user_dir) || !user_dir[0])
        std::snprintf(user_dir, sizeof user_dir, "%s", kUserDirFallback);
    char text[2048];
    std::snprintf(text, sizeof text,
                  "Tallowmark cannot start because no game pack was found.\n\n"
                  "The release archive carries the Garnovel pack in its assets folder, next to tallowmark; "
                  "it may have been moved or deleted.\n\n"
                  "How to fix this:\n\n"
                  "1. Put the assets folder back, or place a *.tallowmark pack file in:\n"
                  "     %s\n"
                  "   or in the folder you run tallowmark from.\n\n"
                  "2. Or, from a Terminal in the folder that holds GV.EXE, run:\n"
                  "     ./tallowmark --extract\n"
                  "   to generate a pack from your own copy of the game.\n\n"
                  "See the README for the full instructions.",
                  user_dir);
    fatal_user_error("Tallowmark: no game pack found", text);
    return 1;
}

// The first-run extraction prints its own reason; the dialog tells a user
// started from the desktop that it failed at all.
int fatal_extraction_failed(const char *in_dir) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "No game pack was found, and building one from the game files in:\n\n    %s\n\n"
                  "did not succeed. See the console output for the specific reason.",
                  in_dir);
    fatal_user_error("Tallowmark: extraction failed", text);
    return 1;
}

int fatal_cannot_open(const char *path) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "Failed to open the game pack at:\n\n    %s\n\nThe file may be corrupt, the wrong format, or "
                  "unreadable. Try replacing it with a fresh extraction, run in the folder that holds "
                  "GV.EXE:\n\n    tallowmark --extract",
                  path);
    fatal_user_error("Tallowmark: cannot open game pack", text);
    return 1;
}

// Discovery: one pack is taken as it is, several go to the picker. 0 when the
// picker was cancelled, -1 with the path when one was found, 1 when none was.
int discover(char *path, size_t size) {
    // The list starts out null and free accepts null, so the single free at the end serves all
    // three results.
    PackListEntry *packs = nullptr;
    int count = pack_discover(&packs);
    int result = 1;
    if (count == 1) {
        copy_path(path, size, packs[0].path);
        result = -1;
    } else if (count > 1) {
        int chosen = -1;
        // The index is checked as well as the flow's result, because it is used to read the list
        // on the next line.
        if (pack_select_flow(packs, count, &chosen) && chosen >= 0 && chosen < count) {
            copy_path(path, size, packs[chosen].path);
            result = -1;
        } else {
            result = 0;
        }
    }
    // The path has been copied into the caller's buffer by now, so nothing points into the list
    // any more.
    std::free(packs);
    return result;
}

}  // namespace

// The order decides when both exist: legacy/bin wins over the working folder. Both names are
// relative, so the answer changes with the working folder, and the result is a string literal that
// must not be freed.
const char *shell_extract_input_dir() {
    if (file_exists("legacy/bin/GV.EXE")) return "legacy/bin";
    if (file_exists("GV.EXE")) return ".";
    return nullptr;
}

// Sources are tried in order: the platform hooks, the argument, discovery, and last the first-run
// extraction. A hook hands over a pack that is already open; the others only fill `path`, and the
// shared pack_open at the end turns that into a pack.
int shell_open_game_pack(const char *pack_arg, Pack **out_pack, char *path, size_t size) {
    if (!out_pack || !path || size == 0) return 1;
    *out_pack = nullptr;
    Pack *hooked = plat_android_open_pack();
    if (!hooked) hooked = plat_ios_open_pack();
    if (hooked) {
        // A hooked pack comes without a path, so the caller gets this fixed name.
        copy_path(path, size, "solvanne.tallowmark");
        *out_pack = hooked;
        return -1;
    }
    if (pack_arg && pack_arg[0]) {
        // An argument that does not resolve is fatal and does not fall back to discovery, so a
        // mistyped path cannot quietly start a different pack.
        if (!pack_resolve_arg(pack_arg, path, size)) return fatal_pack_not_found(pack_arg);
    } else {
        // A negative result needs no branch of its own: `path` is already filled, and control
        // drops to pack_open below.
        int found = discover(path, size);
        if (found == 0) return 0;
        if (found > 0) {
            const char *in_dir = shell_extract_input_dir();
            if (!in_dir) return fatal_no_pack();
            std::printf("[extract] no pack found; running first-run extraction from %s\n", in_dir);
            // On success the extraction has put the new pack's path into `path`, so it is opened
            // just like a discovered one.
            if (!shell_extract_to_user_dir(in_dir, path, size)) return fatal_extraction_failed(in_dir);
        }
    }
    Pack *pack = pack_open(path);
    if (!pack) return fatal_cannot_open(path);
    *out_pack = pack;
    return -1;
}
