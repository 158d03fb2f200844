// The one-shot pack modes (--pack-dir, --extract) and the first-run
// extraction of the default pack into the user data folder.
#pragma once

#include <cstddef>

int shell_run_pack_dir_mode(const char *src, const char *dst);
// True when a pack file was written; its path goes to out_path when given.
bool shell_extract_to_user_dir(const char *in_dir, char *out_path, size_t size);
void copy_music_from_installed_pack(const char *dir);
// The id that names the pack file made from `folder`: the pack's own id when it
// is one safe file-name component, else "garnovel".
void shell_pack_file_id(const char *folder, char *id, size_t size);
int shell_run_extract_mode(const char *out_dir);
