// A small modern game pack for the toolkit and UI tests: render mode modern,
// Liberation Sans as its TrueType font and the default pack's bitmap strip.
#pragma once

#include <functional>
#include <string>

#include "gfx/layout.h"
#include "support/complete_pack.h"

class TempDir;

// Where the test pack takes its TrueType font from (Debian's fonts-liberation).
extern const char *const kLiberationSansPath;

struct cJSON;

struct ModernPackOptions {
    int tile_w = 64, tile_h = 48;
    int tiles_w = 7, tiles_h = 5;
    int ui_scale = 1;
    int native_w = 0, native_h = 0;  // both above 0: a native-resolution pack
    int font_size = 16;
    bool caps = false;
    // The font file written into the pack; empty for a pack without a font
    // block (text then takes the strip route).
    std::string font_file = "fonts/LiberationSans-Regular.ttf";
    // Bytes written as the font file; empty: Liberation Sans.
    std::string font_bytes;
    // The bitmap strip at the default path: the default pack's when empty.
    bool with_strip = true;
    std::string strip_bytes;
    // Changes the pack's game.json and its locale (the complete one) before
    // they are written; files they name are the caller's to write.
    std::function<void(cJSON *game, cJSON *locale)> edit;
};

// The default pack built beside the test binary (the legacy fixture).
std::string default_pack_dir();

// Writes the pack into the folder (game.json, strings, the font and the strip)
// and returns the folder's path.
std::string modern_pack_write(const TempDir &dir, const ModernPackOptions &options = ModernPackOptions());

// The default pack's game.json with the render and font blocks of the
// options (render mode modern) and the font file, written into the folder to
// be stacked over the default pack itself: the modern pack with the default
// pack's catalogs, art and texts.
std::string modern_default_pack_write(const TempDir &dir, const ModernPackOptions &options);

// A pack loaded the way the shell starts: the folder pushed on the pack stack,
// game.json loaded, the text route chosen and the layout made from it. Undone
// at the end (text shut down, layout restored, pack popped).
class ToolkitPack {
   public:
    explicit ToolkitPack(const std::string &dir);
    ~ToolkitPack();
    ToolkitPack(const ToolkitPack &) = delete;
    ToolkitPack &operator=(const ToolkitPack &) = delete;

    bool ok() const { return ok_; }
    bool truetype() const { return truetype_; }
    const std::string &load_output() const { return out_; }
    Resources *res() const { return res_.get(); }

   private:
    ScopedResources res_;
    Layout saved_layout_;
    bool ok_ = false;
    bool truetype_ = false;
    bool pushed_ = false;
    std::string out_;
};
