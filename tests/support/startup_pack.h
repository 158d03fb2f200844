// The start-up pages' test packs and their scene: the legacy default pack, or
// the tests' modern pack with pictures drawn here (splashes, the three title
// layers, the class picture with pictures of its own for two classes, the
// credits picture), five classes with descriptions and a credits block; the
// scene opens the pack the way the shell does, with its sprite bank, a
// render target, a save folder and a clock the test drives.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/sprite_bank.h"
#include "support/headless.h"
#include "support/modern_pack.h"
#include "support/temp_dir.h"

struct Resources;

// The pictures' colours, for the probes.
constexpr PackedRgba SP_LOGO_FIELD = 0xff602010u;   // splash_logo, 160 x 100
constexpr PackedRgba SP_LOGO_MARK = 0xff20c0e0u;    // its centre block
constexpr PackedRgba SP_TITLE_FIELD = 0xff205020u;  // splash_title, 320 x 180
constexpr PackedRgba SP_BATTLE = 0xff304080u;       // title_battle, 240 x 135; its top 20 rows are clear
constexpr PackedRgba SP_EAGLE = 0xfff0f0f0u;        // title_eagle, 200 x 20
constexpr PackedRgba SP_WORDS = 0xff10d0f0u;        // title_words: a bar across rows 60 to 75
constexpr PackedRgba SP_SELECTED_0 = 0xff8040c0u;   // class_picker_selected of class 0
constexpr PackedRgba SP_SELECTED_1 = 0xffc04080u;   // and of class 1
constexpr PackedRgba SP_HIGHLIGHT = 0xff40a0ffu;    // class_highlight, 30 x 30
// class_picker (300 x 100): class i's column, 60 wide, in its own colour.
PackedRgba sp_column(int i);

// The modern pack's classes, in catalog order.
constexpr int SP_CLASSES = 5;
extern const char *const SP_CLASS_IDS[SP_CLASSES];
extern const char *const SP_CLASS_NAMES[SP_CLASSES];
// The description of class 0 (the others have shorter ones; class 4 none).
extern const char *const SP_FIRST_DESCRIPTION;

struct StartupPackOptions {
    bool modern = true;
    bool title_layers = true;  // modern: the three layers of the animated title
    bool intro = false;        // modern: the intro tests' introduction
    bool truetype = true;      // modern: Liberation Sans, else the strip
};

// The start-up pictures (splashes, the title layers, the class pictures) and
// the credits block added to a pack being written: named in its game.json
// and written into the folder.
struct cJSON;
void startup_pack_add_pictures(const TempDir &dir, cJSON *game);

// A save of a new game of the default pack in world `world` for the hero.
struct SlotSave {
    int slot;
    std::string hero;
    int world;
};

// Writes save_<slot>.dat files into the folder with SaveGameWrite, without
// their pack id so that the pages of any pack list them; the default pack is
// loaded for it and released again, so call it before a scene opens.
void write_default_pack_saves(const std::string &folder, const std::vector<SlotSave> &saves);

// Injects the input that takes the legacy default pack's start-up pages to a
// new game of its first class for the hero at normal difficulty, a key every
// ten frames; the clock must move on with each frame (the pages hold keys back
// when they open). A close follows far behind, in case a page does not take
// them; drop it with platform_input_reset once the start-up flow returned.
void startup_script_legacy_new_game(const char *hero);

class StartupScene {
   public:
    explicit StartupScene(const StartupPackOptions &options = StartupPackOptions(),
                          const std::vector<SlotSave> &saves = {});
    ~StartupScene();
    StartupScene(const StartupScene &) = delete;
    StartupScene &operator=(const StartupScene &) = delete;

    bool ok() const { return ok_; }
    Resources *res() const;
    SpriteBank *sprites() { return &sprites_; }
    RenderTarget *target() { return &target_; }
    const std::string &saves_dir() const { return saves_.path(); }
    // Window pixels of a design point (taps are given in window pixels).
    int wx(int design_x) const;
    int wy(int design_y) const;

    // Start-up gallery page n drawn into the target and read back (null when
    // the page does not apply).
    std::unique_ptr<Pixels> page(int n);

   private:
    TempDir dir_;
    TempDir saves_;
    std::unique_ptr<ToolkitPack> pack_;
    std::unique_ptr<ScopedHeadless> window_;
    SpriteBank sprites_{};
    RenderTarget target_{};
    int window_scale_ = 1;
    bool ok_ = false;
};
