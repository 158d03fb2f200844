// Finding and opening the game pack at start-up: --pack, discovery with the
// picker, the first-run extraction, and the fatal dialogs when none works.
#pragma once

#include <cstddef>

struct Pack;

// "legacy/bin" when legacy/bin/GV.EXE exists, else "." when GV.EXE is in the
// working folder, else null: where the classic game's files are.
const char *shell_extract_input_dir();

// -1 with *out_pack set and its path in `path` when a pack was opened; 0 when
// the user cancelled the pack picker; 1 after a fatal dialog.
int shell_open_game_pack(const char *pack_arg, Pack **out_pack, char *path, size_t size);
