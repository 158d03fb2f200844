// Crafted packs that are small on disk but claim far more once read: zip
// entries of zeros, zips of many empty entries, pictures of zeros and
// game.json catalogs of many rows. The tests and the memory script share them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct z_stream_s;

// A zip file written entry by entry, each entry deflated while it streams, so
// that an entry of gigabytes of zeros takes no memory of that size. Past
// 65,535 entries the archive ends with the 64-bit directory records.
class CraftedZip {
   public:
    explicit CraftedZip(const std::string &path);
    ~CraftedZip();
    CraftedZip(const CraftedZip &) = delete;
    CraftedZip &operator=(const CraftedZip &) = delete;

    // `data` followed by `zeros` zero bytes. The directory claims the true
    // size unless `claimed` is given; `bad_crc` stores a wrong CRC.
    bool add(const std::string &name, const std::string &data, uint64_t zeros = 0,
             uint64_t claimed = UINT64_MAX, bool bad_crc = false);
    // Writes the directory and closes the file; false when any write failed.
    bool finish();

   private:
    void put(const std::string &bytes);
    std::FILE *file_ = nullptr;
    std::unique_ptr<z_stream_s> stream_;
    uint64_t offset_ = 0;
    uint64_t entries_ = 0;
    std::string central_;
    bool ok_ = true;
};

// A PNG file of w x h pixels of four bytes, every byte zero.
std::string crafted_png_zeros(int w, int h);

// Every file of the pack folder `src` zipped into `out`, each PNG replaced
// by a side x side picture of zeros.
bool crafted_pictures_pack(const std::string &src, const std::string &out, int side);

// Every file of `src` zipped into `out`, followed by `count` entries of
// `each` zero bytes; with a `picture_side`, each PNG is replaced by a
// picture of zeros of that side.
bool crafted_zeros_pack(const std::string &src, const std::string &out, int count, uint64_t each,
                        int picture_side = 0);

// A game.json and `count` empty entries.
bool crafted_entries_pack(const std::string &out, int count);

// The pack folder `src` zipped into `out` with its game.json's `catalog`
// (an array such as "towns") holding `rows` copies of its first row, each
// with its own id; rows of nothing but the id when `bare`.
bool crafted_catalog_pack(const std::string &src, const std::string &out, const char *catalog, int rows,
                          bool bare = false);

// The text of `game_json` with the array `catalog` holding `rows` copies of
// its first row (or of {} when it has none or when `bare`), each with its own
// id (and its position as the index when the row has one).
std::string crafted_catalog_json(const std::string &game_json, const char *catalog, int rows,
                                 bool bare = false);
