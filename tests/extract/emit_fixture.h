// Small classic inputs for the emitter and driver tests, built with the
// project's own encoders, plus a reader of the PNG files the extractor writes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "classicgen/classic_encode.h"
#include "extract/ex_cc.h"

// A decoded archive that frees itself.
struct LoadedArchive {
    CcArchive archive{};
    CgBytes image;
    bool ok = false;
    LoadedArchive() = default;
    explicit LoadedArchive(const std::vector<CgCcEntry> &entries) {
        std::string error;
        ok = cg_cc_write(entries, &image, &error) && ex_cc_load(image.data(), image.size(), &archive) == 0;
    }
    LoadedArchive(const LoadedArchive &) = delete;
    LoadedArchive &operator=(const LoadedArchive &) = delete;
    ~LoadedArchive() { ex_cc_free(&archive); }
};

// MCGA.DRV with the given 6-bit palette at its usual place.
inline CgCcEntry fixture_mcga(const std::vector<uint8_t> &palette, size_t size = 1600) {
    CgBytes data(size, 0);
    for (size_t i = 0; i < palette.size() && 813 + i < size; ++i)
        data[813 + i] = palette[i];
    return {"MCGA.DRV", data};
}

// A palette where index i is (i % 64, (i / 4) % 64, 63 - i % 64).
inline std::vector<uint8_t> fixture_palette() {
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 256; ++i) {
        p[i * 3] = static_cast<uint8_t>(i % 64);
        p[i * 3 + 1] = static_cast<uint8_t>((i / 4) % 64);
        p[i * 3 + 2] = static_cast<uint8_t>(63 - i % 64);
    }
    return p;
}

// A frame of one colour inside a one-colour border.
inline CgFrame fixture_frame(int w, int h, int border, int inside, int hint = 0) {
    CgFrame f;
    f.width = w;
    f.height = h;
    f.hint = hint;
    f.pixels.assign(static_cast<size_t>(w) * h, static_cast<uint8_t>(inside));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                f.pixels[y * w + x] = static_cast<uint8_t>(border);
    return f;
}

inline CgCcEntry fixture_picture(const std::string &name, const std::vector<CgFrame> &frames) {
    CgCcEntry e{name, {}};
    std::string error;
    cg_vga_picture(frames, &e.data, &error);
    return e;
}

struct PngImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool ok = false;
    const uint8_t *at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Reads the one-IDAT, filter-0 RGBA files of the extractor's PNG writer.
inline PngImage read_extractor_png(const std::string &bytes) {
    PngImage img;
    if (bytes.size() < 33 || bytes.compare(1, 3, "PNG") != 0) return img;
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    std::string idat;
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t len = be32(at);
        std::string type = bytes.substr(at + 4, 4);
        if (type == "IHDR") {
            img.width = static_cast<int>(be32(at + 8));
            img.height = static_cast<int>(be32(at + 12));
        } else if (type == "IDAT") {
            idat += bytes.substr(at + 8, len);
        }
        at += 12 + len;
    }
    size_t row = static_cast<size_t>(img.width) * 4 + 1;
    std::vector<uint8_t> raw(row * img.height);
    uLongf raw_len = raw.size();
    if (uncompress(raw.data(), &raw_len, reinterpret_cast<const Bytef *>(idat.data()), idat.size()) != Z_OK ||
        raw_len != raw.size())
        return img;
    img.rgba.reserve(raw.size());
    for (int y = 0; y < img.height; ++y) {
        if (raw[y * row] != 0) return img;
        img.rgba.insert(img.rgba.end(), raw.begin() + y * row + 1, raw.begin() + (y + 1) * row);
    }
    img.ok = true;
    return img;
}

// The unpacked image of an executable that holds the tune tables: frequencies
// just before the note-length signature at D, the tune offsets after it, and
// the tunes themselves from base D - 13,297 on.
struct TuneImage {
    std::vector<uint8_t> bytes;
    size_t delay_at = 0;
};

inline void fixture_put16(std::vector<uint8_t> &v, size_t at, int x) {
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}

// tunes[i] is slot i's list of (frequency index, length index) notes.
inline TuneImage fixture_tune_image(const std::vector<std::vector<std::pair<int, int>>> &tunes,
                                    const std::vector<int> &freqs, const std::vector<int> &lengths) {
    TuneImage t;
    const size_t d = 16384, base = d - 13297;
    t.delay_at = d;
    t.bytes.assign(d + 64, 0);
    for (size_t i = 0; i < 88; ++i)
        fixture_put16(t.bytes, d - 176 + 2 * i, i < freqs.size() ? freqs[i] : 0);
    static const int sig[8] = {2000, 1000, 500, 250, 125, 62, 31, 15};
    for (int i = 0; i < 16; ++i)
        fixture_put16(t.bytes, d + 2 * i,
                      i < 8 ? sig[i] : (i < static_cast<int>(lengths.size()) ? lengths[i] : 7));
    size_t pos = base;
    t.bytes[pos++] = 255;
    for (int slot = 0; slot < 10; ++slot) {
        fixture_put16(t.bytes, d + 32 + 2 * slot, static_cast<int>(pos - base));
        if (slot < static_cast<int>(tunes.size()))
            for (auto [f, l] : tunes[slot]) {
                t.bytes[pos++] = static_cast<uint8_t>(f);
                t.bytes[pos++] = static_cast<uint8_t>(l);
            }
        t.bytes[pos++] = 255;
    }
    return t;
}

#include <algorithm>
#include <fstream>
#include <map>

#include "extract/ex_emit.h"

inline bool fixture_write_bytes(const std::string &path, const CgBytes &bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// A complete set of classic inputs in `dir`: every picture entry the picture
// set reads (tiny frames), the palette driver, the font, the continents and a
// packed GV.EXE with a tune table. `with_416` adds 416.CC; `with_land` LAND.ORG.
inline bool fixture_classic_files(const std::string &dir, bool with_416, bool with_land) {
    size_t n = 0;
    const OutputMapRow *rows = ex_output_map(&n);
    std::map<std::string, int> frames;  // entry -> frame count
    for (size_t i = 0; i < n; ++i)
        frames[rows[i].entry] = std::max(frames[rows[i].entry], rows[i].frame + 1);
    std::vector<CgCcEntry> main_entries = {fixture_mcga(fixture_palette()), {"GV.CH", CgBytes(1024, 0x18)}};
    std::vector<CgCcEntry> end_entries;
    for (auto &[entry, count] : frames) {
        std::vector<CgFrame> f;
        for (int i = 0; i < count; ++i)
            f.push_back(fixture_frame(3, 2, 7, 20 + i % 200));
        if (entry.rfind("416:", 0) == 0)
            end_entries.push_back(fixture_picture(entry.substr(4), f));
        else
            main_entries.push_back(fixture_picture(entry, f));
    }
    if (with_land) {
        CgBytes land(16384, 0);
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < 64; ++i)
                land[4096 * k + i] = 255;         // a strip of water
            land[4096 * k + 10 * 64 + 10] = 139;  // a chest
            land[4096 * k + 20 * 64 + 20] = 145;  // a wandering army
        }
        main_entries.push_back({"LAND.ORG", land});
    }
    std::string error;
    CgBytes cc;
    if (!cg_cc_write(main_entries, &cc, &error) || !fixture_write_bytes(dir + "/256.CC", cc)) return false;
    if (with_416) {
        CgBytes end;
        if (!cg_cc_write(end_entries, &end, &error) || !fixture_write_bytes(dir + "/416.CC", end))
            return false;
    }
    std::vector<std::vector<std::pair<int, int>>> tunes(10, {{40, 6}, {44, 5}});
    std::vector<int> freqs(88);
    for (int i = 0; i < 88; ++i)
        freqs[i] = 28 + i * 40;
    TuneImage image = fixture_tune_image(tunes, freqs, {});
    CgBytes exe;
    return cg_gv_exe_packed(image.bytes, &exe, &error) && fixture_write_bytes(dir + "/GV.EXE", exe);
}
