// The stages that write a pack's palette, font strip, zone maps, tunes and
// pictures from the decoded classic archives and executable.
#pragma once

#include <cstddef>

struct CcArchive;

struct OutputMapRow {
    const char *entry;  // "416:" names an entry of the second archive
    int frame;
    const char *path;  // relative to the output folder
};

// The picture set, sorted by entry name, then frame, then path.
const OutputMapRow *ex_output_map(size_t *count);
// The classic tile code's art name (0..71), or null.
const char *ex_tile_art_name(int code);

int ex_emit_palette(const CcArchive *archive, const char *out);
int ex_emit_font(const CcArchive *archive, const char *out);
int ex_emit_maps(const CcArchive *archive, const char *out, const char *game_json_path);
int ex_emit_wavs(const unsigned char *exe, size_t exe_size, const char *out);
int ex_emit_graphics(const CcArchive *archive_256, const CcArchive *archive_416, const char *out);
int ex_emit_synth(const CcArchive *archive, const char *out);
int ex_emit_chrome(const CcArchive *archive, const char *out);

// Offset of the note-length signature in an unpacked executable, or -1.
long find_delay_palette(const unsigned char *exe, size_t exe_size);
