// Frames of the classic 256-colour pictures rendered to RGBA through the VGA palette,
// with the choice of the transparent background index.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int VGA_MAX_FRAMES = 1024;
constexpr int VGA_MAX_SIDE = 1024;
// Where the classic palette starts inside MCGA.DRV, and its size.
constexpr size_t VGA_PALETTE_OFFSET = 813;
constexpr size_t VGA_PALETTE_BYTES = 768;

// A 6-bit palette value widened to 8 bits (63 -> 255, 32 -> 130).
uint8_t ex_vga_expand6(uint8_t v);

// The entry's frame count when it lies in 1..1024, else 0.
int ex_vga_frame_count(const unsigned char *entry, size_t size);

// Renders frame `index` into a new RGBA buffer (*out, release with free()) of
// *out_w x *out_h pixels. `palette` is the 768-byte 6-bit palette; `keyed` makes the
// background index transparent. Returns 0, or -1 with null and zero sizes.
int ex_vga_render_frame(const unsigned char *entry, size_t size, int index, const unsigned char *palette,
                        bool keyed, unsigned char **out, int *out_w, int *out_h);

// The index that dominates the frame's border (at least half its visits), else `hint`
// (which may be -1 for none).
int detect_real_bg(int width, int height, const unsigned char *pixels, int hint);
