// What the fuzz targets share: packs made from files held in memory, and the
// default pack loaded once as the record that the readers look things up in.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct Pack;
struct Resources;

using FuzzFiles = std::vector<std::pair<std::string, std::string>>;

// A pack of exactly these files (path, bytes), opened from a zip image.
Pack *fuzz_pack_of(const FuzzFiles &files);

// Pushes a pack of these files on top of the pack stack for the life of the object.
class FuzzTopPack {
  public:
    explicit FuzzTopPack(const FuzzFiles &files);
    ~FuzzTopPack();
    FuzzTopPack(const FuzzTopPack &) = delete;
    FuzzTopPack &operator=(const FuzzTopPack &) = delete;
    bool ok() const { return pushed_; }

  private:
    bool pushed_ = false;
};

// The default pack's folder: $TALLOWMARK_FUZZ_PACK, else the one the build made.
const char *fuzz_default_pack_dir();

// The default pack, opened at the bottom of the pack stack and loaded once for
// the process; the process ends with a message when it cannot be loaded.
Resources *fuzz_default_resources();
