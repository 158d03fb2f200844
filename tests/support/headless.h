// A headless drawing surface for tests, pixel reads of render targets, and
// picture hashes checked against golden files.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/gfx.h"

// Opens a headless surface (software renderer, no video device) for the life of
// the object and closes it, with every texture, afterwards.
class ScopedHeadless {
   public:
    ScopedHeadless(int w = 320, int h = 200);
    ~ScopedHeadless();
    ScopedHeadless(const ScopedHeadless &) = delete;
    ScopedHeadless &operator=(const ScopedHeadless &) = delete;
    bool ok() const { return ok_; }

   private:
    bool ok_;
};

// The pixels of a target, read back; owns them.
class Pixels {
   public:
    explicit Pixels(RenderTarget target);
    explicit Pixels(const Image &image);  // takes ownership
    ~Pixels();
    Pixels(const Pixels &) = delete;
    Pixels &operator=(const Pixels &) = delete;
    bool ok() const { return image_.data != nullptr; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    // The pixel as a PackedRgba word; 0 outside.
    PackedRgba at(int x, int y) const;
    // 64-bit FNV-1a over the size and the pixel bytes.
    uint64_t hash() const;
    const Image &image() const { return image_; }

   private:
    Image image_;
};

// Compares a hash with the one stored in tests/goldens/<name>.txt. With the
// environment variable TALLOWMARK_UPDATE_GOLDENS=1 the file is rewritten and
// the comparison passes. Returns an empty text when they match, else a message.
std::string golden_hash_check(const std::string &name, uint64_t hash);
