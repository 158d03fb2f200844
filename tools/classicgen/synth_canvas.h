// Indexed-colour drawing surface and the VGA palette the synthetic pictures are drawn with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classicgen/classic_encode.h"

// Palette index never drawn by any picture: the transparent key and the hint byte.
constexpr uint8_t SYNTH_KEY = 255;

// The 256-entry default VGA palette as 6-bit red, green, blue triples (768 bytes).
void synth_vga_palette(uint8_t out[768]);

// The palette index (0..247) whose colour lies nearest to the given 8-bit colour.
uint8_t synth_nearest(int r, int g, int b);

// One .256 entry of an archive: its name and frames.
struct SynthPicture {
    std::string name;
    std::vector<CgFrame> frames;
};

// A drawing surface with clipped primitives.
struct Canvas {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> px;

    Canvas(int width, int height, uint8_t fill);
    void set(int x, int y, uint8_t c);
    uint8_t get(int x, int y) const;
    void rect(int x, int y, int rw, int rh, uint8_t c);
    void frame_rect(int x, int y, int rw, int rh, uint8_t c);
    void ellipse(int cx, int cy, int rx, int ry, uint8_t c);
    void disc(int cx, int cy, int r, uint8_t c) { ellipse(cx, cy, r, r, c); }
    void line(int x0, int y0, int x1, int y1, uint8_t c, int thick = 1);
    void tri(int x0, int y0, int x1, int y1, int x2, int y2, uint8_t c);
    // Replaces every pixel of colour `from` by `to`.
    void recolour(uint8_t from, uint8_t to);
    // Copies another canvas onto this one at (x, y), skipping its key pixels.
    void blit(const Canvas &src, int x, int y, bool mirror = false);
    // A one-pixel ring of three alternating colours, so no border colour dominates.
    void striped_border(uint8_t a, uint8_t b, uint8_t c);
    // The frame with the key index as its hint byte.
    CgFrame frame() const;
};

// Small deterministic generator for textures (never the game's generator).
struct SynthRng {
    uint32_t s;
    explicit SynthRng(uint32_t seed) : s(seed ? seed : 1u) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
};
