// Writes the modern test pack: the complete minimal pack with a modern render
// block, a font block naming Liberation Sans, and the default pack's strip.
#include "support/modern_pack.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include "gfx/text.h"
#include "pack/pack_stack.h"
#include "support/complete_pack.h"
#include "support/temp_dir.h"

// Writes modern packs into a folder and loads a pack with the global state it needs. Both writers
// start from a game.json tree, let write_modern_blocks replace its render and font blocks, and
// save the result; one begins with the complete minimal pack, the other with the built default
// pack. ToolkitPack then loads such a folder, chooses the text route and sets the layout, and puts
// the shared state back when it goes.
const char *const kLiberationSansPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

std::string default_pack_dir() {
    return std::string(TALLOWMARK_BINARY_DIR) + "/assets/garnovel";
}

namespace {

// The render block of the options, and the font block with its file.
void write_modern_blocks(const TempDir &dir, cJSON *game, const ModernPackOptions &o) {
    // The old block must go first: cJSON would append a second "render" member, and lookups would
    // keep finding the first.
    cJSON_DeleteItemFromObjectCaseSensitive(game, "render");
    cJSON *render = cJSON_AddObjectToObject(game, "render");
    cJSON_AddStringToObject(render, "mode", "modern");
    cJSON_AddNumberToObject(render, "tile_w", o.tile_w);
    cJSON_AddNumberToObject(render, "tile_h", o.tile_h);
    cJSON_AddNumberToObject(render, "tiles_w", o.tiles_w);
    cJSON_AddNumberToObject(render, "tiles_h", o.tiles_h);
    cJSON_AddNumberToObject(render, "ui_scale", o.ui_scale);
    // The native size is written only as a pair; with 960 x 0 neither number appears.
    if (o.native_w > 0 && o.native_h > 0) {
        cJSON_AddNumberToObject(render, "native_w", o.native_w);
        cJSON_AddNumberToObject(render, "native_h", o.native_h);
    }
    cJSON_DeleteItemFromObjectCaseSensitive(game, "font");
    if (!o.font_file.empty()) {
        cJSON *font = cJSON_AddObjectToObject(game, "font");
        cJSON_AddStringToObject(font, "file", o.font_file.c_str());
        cJSON_AddNumberToObject(font, "size", o.font_size);
        cJSON_AddBoolToObject(font, "caps", o.caps);
        std::string bytes = o.font_bytes.empty() ? read_file_text(kLiberationSansPath) : o.font_bytes;
        // An expectation does not stop the run, so a missing font is reported and an empty file is
        // still written.
        EXPECT_FALSE(bytes.empty()) << "no font at " << kLiberationSansPath << " (install fonts-liberation)";
        dir.write(o.font_file, bytes);
    }
}

}  // namespace

std::string modern_default_pack_write(const TempDir &dir, const ModernPackOptions &o) {
    cJSON *game = cJSON_Parse(read_file_text(default_pack_dir() + "/game.json").c_str());
    EXPECT_NE(game, nullptr) << "the default pack's game.json does not parse; build the default pack";
    // Nothing has been written at this point; the caller gets the folder's path along with the
    // recorded failure.
    if (!game) return dir.path();
    write_modern_blocks(dir, game, o);
    dir.write("game.json", complete_pack_json_text(game));
    cJSON_Delete(game);
    return dir.path();
}

std::string modern_pack_write(const TempDir &dir, const ModernPackOptions &o) {
    cJSON *game = complete_pack_game_json();
    write_modern_blocks(dir, game, o);
    if (o.with_strip) {
        std::string strip = o.strip_bytes;
        if (strip.empty()) {
            strip = read_file_text(default_pack_dir() + "/art/font/gv-font.png");
            EXPECT_FALSE(strip.empty()) << "the default pack's font strip is missing; build the default pack";
        }
        dir.write("art/font/gv-font.png", strip);
    }
    // Stays null unless there is an edit callback; cJSON_Delete accepts null, so the clean-up
    // below needs no test.
    cJSON *locale = nullptr;
    if (o.edit) {
        locale = complete_pack_locale_json();
        // Both trees are still in memory here, so the callback's changes reach the files. It must
        // not free them, as they are deleted below.
        o.edit(game, locale);
    }
    complete_pack_write(dir, game, locale);
    cJSON_Delete(locale);
    cJSON_Delete(game);
    return dir.path();
}

// The layout is copied in the initialiser list, before layout_init overwrites the global one.
ToolkitPack::ToolkitPack(const std::string &dir) : saved_layout_(g_layout) {
    const int packs_before = pack_stack_count();
    PackLoad load = complete_pack_load(dir, res_.get(), true);
    ok_ = load.ok;
    out_ = load.out;
    EXPECT_TRUE(ok_) << "the pack at " << dir << " does not load:\n" << out_;
    // Flushing first keeps earlier buffered text out of the capture; the second flush pushes the
    // text of the preload into it before it is collected.
    fflush(stdout);
    testing::internal::CaptureStdout();
    truetype_ = bfont_preload_metrics(res_.get());
    fflush(stdout);
    out_ += testing::internal::GetCapturedStdout();
    layout_init(res_.get());
    // Comparing the counts shows whether the load really pushed a pack, so the destructor never
    // pops one that belongs to someone else.
    pushed_ = pack_stack_count() > packs_before;
}

ToolkitPack::~ToolkitPack() {
    bfont_shutdown();
    bfont_set_zoom(1);
    // The text state is reset in this body, while res_ still exists, because members are destroyed
    // only afterwards.
    bfont_preload_metrics(nullptr);
    g_layout = saved_layout_;
    if (pushed_) pack_stack_pop();
}
