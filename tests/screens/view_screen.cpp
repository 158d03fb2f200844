// The views over a game of the default pack on a headless surface.
#include "screens/view_screen.h"

#include <cstdlib>
#include <cstring>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "app/frame_draw.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/text.h"
#include "gfx/tile_cache.h"
#include "gfx/tile_variants.h"
#include "input/touch.h"
#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "platform/platform_image.h"
#include "platform/platform_input.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "screens/legacy_view_renderer.h"
#include "screens/views.h"
#include "support/touch_frames.h"
#include "support/ui_input.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "uikit/ui_services.h"
#include "world/mutations.h"
#include "world/new_game.h"
#include "world/towns.h"

namespace {

// Puts a full game of the default pack on a headless surface, draws whole adventure frames of it
// and feeds input into them. The ViewScreen constructor acquires each resource in turn and stops
// at the first failure with ok_ still false; the destructor then releases whatever was reached.
// Tests draw a frame first and end it with keys, a pad button or a tap, since taps resolve against
// the regions just drawn. ViewLoop borrows pointers into a ViewScreen, so the screen must outlive
// the loop.
ModernPackOptions modern_options() {
    ModernPackOptions o;
    o.tile_w = 48;
    o.tile_h = 34;
    o.native_w = 960;
    o.native_h = 540;
    return o;
}

}  // namespace

// An early return still leaves a constructed object, so the destructor runs after a partial set-up
// too. Callers must check ok() before they use the game or its resources.
ViewScreen::ViewScreen(ViewMode mode, int world) : mode_(mode) {
    if (!path_exists(default_pack_dir() + "/game.json")) return;
    std::string dir = default_pack_dir();
    if (mode == ViewMode::Modern) {
        // The modern copy names the same files, which the default pack below
        // it holds.
        Pack *lower = pack_open(dir.c_str());
        // lower_pushed_ is still false here, so the destructor pops nothing.
        if (!lower) return;
        pack_stack_push(lower);
        lower_pushed_ = true;
        modern_dir_ = std::make_unique<TempDir>();
        // From here dir names the written copy. The TempDir is a member because the copy's files
        // must last as long as pack_.
        dir = modern_default_pack_write(*modern_dir_, modern_options());
    }
    pack_ = std::make_unique<ToolkitPack>(dir);
    if (!pack_->ok()) return;
    // The surface, the stored destination rectangle and the target all take the design size, so
    // one picture pixel is one design pixel.
    headless_ = std::make_unique<ScopedHeadless>(g_layout.design_w, g_layout.design_h);
    if (!headless_->ok()) return;
    Resources *r = pack_->res();
    if (!bfont_init(r)) return;
    palette_init(r->sprites.palette);
    ui_set_panel_frame(r->sprites.panel_frame);
    sprites_load(&sprites_, r);
    tile_cache_attach(r);
    tilevar_init(r, 0);
    // golden() compares a hash of the picture, so animation must not move between runs.
    ui_anim_freeze(true);
    input_quiet_reset();
    present_store_dst(0, 0, g_layout.design_w, g_layout.design_h, 1);
    target_ = gfx_target_create(g_layout.design_w, g_layout.design_h);
    game_.resources = r;
    // Only the world varies between screens; the other arguments are fixed so that golden pictures
    // can be repeated.
    GameInitSeeded(&game_, "Tester", 0, DIFFICULTY_NORMAL, 0, world);
    views_render_game_start();
    player_io_reset(&game_);
    pending_reset();
    game_.hud_visible = true;
    // The zone comes from the new game, so the map loads after it; the fog below needs both the
    // map and the hero's position.
    if (!GameReloadZoneMap(&game_, &map_, game_.zone)) return;
    FogRevealFor(r, &fog_, &map_, game_.x, game_.y);
    views_set(VIEW_NONE);
    ok_ = target_.id != 0;
}

// Members start out zeroed, which is what the calls below find after an early return. The drawing
// state goes before the surface, and the surface before the pack.
ViewScreen::~ViewScreen() {
    views_set(VIEW_NONE);
    dialog_dismiss();
    prompt_dismiss();
    pending_reset();
    ui_anim_freeze(false);
    input_quiet_reset();
    // An id of 0 means that no target was created.
    if (target_.id) gfx_target_free(target_);
    MapFree(&map_);
    FogFree(&fog_);
    GameFree(&game_);
    sprites_unload(&sprites_);
    tile_cache_shutdown();
    lattice_shutdown();
    // The palette and the panel frame were set from the pack's resources, so both are dropped
    // before pack_ is destroyed.
    palette_init(nullptr);
    ui_set_panel_frame(nullptr);
    headless_.reset();
    pack_.reset();
    // The lower pack was pushed before the modern one was opened over it, so it leaves last.
    if (lower_pushed_) pack_stack_pop();
}

// Writes the fields directly instead of playing up to them. It needs ok(), because the resources
// are read without a null check.
void ViewScreen::showcase() {
    Game &g = game_;
    const Resources *r = res();
    g.gold = 25400;
    g.leadership_current = 2000;
    g.commission_weekly = 1500;
    g.knows_magic = true;
    g.spell_power = 3;
    g.max_spells = 5;
    g.followers_killed = 12;
    // Charges run 0, 1, 2, 0, 1 and so on, so pictures show spells with and without charges.
    for (int i = 0; g.spell_charges && i < g.spell_count; ++i)
        g.spell_charges[i] = i % 3;
    for (int i = 0; g.artifacts_found && i < g.artifact_count; ++i)
        g.artifacts_found[i] = i % 2 == 0;
    for (int i = 0; g.villains_caught && i < g.villain_count; ++i)
        g.villains_caught[i] = i < 2;
    for (int i = 0; g.zones_discovered && i < g.zone_count; ++i)
        g.zones_discovered[i] = i < 2;
    const char *troops[3] = {"", "", ""};
    // Takes the first three castle troops in pack order.
    for (int i = 0, n = 0; i < r->troop_count && n < 3; ++i)
        if (std::strcmp(r->troops[i].dwelling, "castle") == 0) troops[n++] = r->troops[i].id;
    const int counts[3] = {40, 12, 5};
    for (int s = 0; s < GAME_ARMY_SLOTS; ++s) {
        game_copy_id(g.army[s].troop_id, sizeof g.army[s].troop_id, s < 3 ? troops[s] : "");
        g.army[s].count = s < 3 ? counts[s] : 0;
    }
    // Picks the first villain in the cycle who is not caught, so it must follow the loop that
    // marks villains 0 and 1. A cycle of villains 1, 0, 4 would give villain 4.
    for (int i = 0; g.contract_cycle && i < g.contract_cycle_len; ++i) {
        const VillainDef *v = villain_by_id(g.contract_cycle[i]);
        if (!v || (g.villains_caught && g.villains_caught[v->index])) continue;
        game_copy_id(g.active_contract, sizeof g.active_contract, v->id);
        break;
    }
    const ZoneDef *zone = resources_zone_by_id(r, g.zone);
    for (int i = 0; zone && i < zone->town_count; ++i) {
        const TownDef *t = resources_zone_town(r, zone, i);
        if (t) GameTouchTown(&g, t->id);
    }
    for (int i = 0; g.castles && i < g.castle_count; ++i) {
        const CastleDef *c = resources_castle_by_id(r, g.castles[i].id);
        // Only castles of the hero's zone count as visited, while every castle becomes known.
        if (c && std::strcmp(c->zone, g.zone) == 0) g.castles[i].visited = true;
        g.castles[i].known = true;
    }
}

void ViewScreen::frame() {
    present_begin(target_);
    draw_frame(&game_, &map_, &fog_, &sprites_);
    present_end();
}

std::unique_ptr<Pixels> ViewScreen::picture() {
    frame();
    return std::make_unique<Pixels>(target_);
}

std::string ViewScreen::golden(const std::string &name) {
    // Key hints show only while the keyboard was used last: a picture must
    // not depend on the input of the tests before it.
    keyboard_last();
    auto p = picture();
    const std::string full = std::string("views_") + view_mode_name(mode_) + "_" + name;
    const char *dir = std::getenv("TALLOWMARK_FRAME_DIR");
    // The picture is written before the check, so it is there to look at even when the hash
    // differs. A name "army" in legacy mode gives views_legacy_army.png.
    if (dir && dir[0] && p->ok()) platform_png_write((std::string(dir) + "/" + full + ".png").c_str(), p->image());
    return golden_hash_check(full, p->hash());
}

void ViewScreen::keys(std::initializer_list<int> keys) {
    frame_with_keys(keys);
}

void ViewScreen::pad(std::initializer_list<int> buttons) {
    frame_with_pad(buttons);
}

void ViewScreen::tap(int x, int y) {
    frame_with_tap(x, y);
}

bool ViewScreen::row_centre(int list, int row, int *x, int *y) {
    int rx = 0, ry = 0, rw = 0, rh = 0;
    // On false, x and y keep the caller's values.
    if (!touch_last_row_rect(list, row, &rx, &ry, &rw, &rh)) return false;
    *x = rx + rw / 2;
    *y = ry + rh / 2;
    return true;
}

bool ViewScreen::tap_row(int list, int row) {
    quiet_frame();
    int x = 0, y = 0;
    if (!row_centre(list, row, &x, &y)) return false;
    // quiet_frame() has already ended the frame that registered the row, so the row is drawn again
    // for the tap to resolve against.
    frame();
    tap(x, y);
    return true;
}

void ViewScreen::quiet_frame() {
    frame();
    frame_quiet();
}

// The loop keeps pointers to this object's own flags and menu context, so it must stay where it is
// while the loop runs.
ViewLoop::ViewLoop(ViewScreen &s) {
    platform_clock_inject(true);
    platform_clock_set(100.0);
    menu = MenuContext{s.game(), s.map(), s.fog(), s.res(), s.game()->x, s.game()->y, &quit, true, 0};
    loop.context = ShellContext{s.game(), s.map(), s.fog(), s.res(), s.sprites(), s.target(), &quit};
    loop.menu = &menu;
    loop.actions = nullptr;
    loop.new_game_requested = &new_game;
    loop.audio_settled = &settled;
}

ViewLoop::~ViewLoop() {
    // Hands time back to the platform clock for the tests that follow.
    platform_clock_inject(false);
}

bool ViewLoop::frame() {
    // The first frame therefore runs at 100 seconds plus one sixtieth.
    platform_clock_advance(1.0 / 60.0);
    return play_loop_frame(&loop);
}

bool ViewLoop::frames(int n) {
    // Stops at the first frame that ends the loop; an n of 0 gives true.
    for (int i = 0; i < n; ++i)
        if (!frame()) return false;
    return true;
}

void ViewLoop::press(int key) {
    platform_inject_key(key, true);
    platform_inject_key(key, false);
}
