// The gallery's test packs and runs of the real program: a standalone modern
// pack made from the default pack (its files, a native modern layout with
// Liberation Sans, the start-up pictures and the tests' introduction), and a
// capture run in a fresh home with the dummy drivers, with its output read
// back (list files, pictures).
#pragma once

#include <string>
#include <vector>

#include "support/run_exe.h"
#include "support/temp_dir.h"

// Writes the pack into the folder and returns the folder.
std::string gallery_modern_pack_write(const TempDir &dir);

// One run of tallowmark with the arguments, in a work folder under `home`.
ExeRun gallery_run_exe(const TempDir &home, const std::vector<std::string> &args);

// The lines of a text file, without their newlines.
std::vector<std::string> gallery_lines(const std::string &path);

// The size of a PNG file from its header, false when it is no PNG file or
// does not decode.
bool gallery_png_size(const std::string &path, int *w, int *h);
// 64-bit FNV-1a over the decoded pixels and their size; 0 for a file that
// does not decode.
unsigned long long gallery_png_hash(const std::string &path);
