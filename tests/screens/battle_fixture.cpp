// Battles of the default pack on a headless surface.
#include "screens/battle_fixture.h"

#include <cjson/cJSON.h>

#include <fstream>
#include <sstream>

#include "support/complete_pack.h"

namespace {

// A file that cannot be opened gives an empty string, which the caller then notices as a JSON
// parse failure.
std::string read_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Returns the folder's path even when parsing fails; the failed EXPECT marks the test, and the
// folder then gets no game.json from here.
std::string battle_modern_pack_write(const TempDir &dir) {
    cJSON *game = cJSON_Parse(read_text(default_pack_dir() + "/game.json").c_str());
    EXPECT_NE(game, nullptr) << "the default pack's game.json does not parse";
    if (!game) return dir.path();
    cJSON *render = cJSON_GetObjectItemCaseSensitive(game, "render");
    if (!cJSON_IsObject(render)) render = cJSON_AddObjectToObject(game, "render");
    // cJSON appends a member without replacing one of the same name, so the old mode has to go
    // first or a lookup would still find it.
    cJSON_DeleteItemFromObjectCaseSensitive(render, "mode");
    cJSON_AddStringToObject(render, "mode", "modern");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the path is returned.
    std::ofstream(dir.path() + "/game.json") << complete_pack_json_text(game);
    cJSON_Delete(game);
    return dir.path();
}

// Each early return leaves ok_ false, and the destructor still runs afterwards, so it has to cope
// with a half-built screen.
BattleScreen::BattleScreen(bool modern, int window_w, int window_h) {
    if (!path_exists(default_pack_dir() + "/game.json")) return;
    headless_ = std::make_unique<ScopedHeadless>(window_w, window_h);
    if (!headless_->ok()) return;
    std::string dir = default_pack_dir();
    if (modern) {
        // The modern copy names the same files, which the default pack below
        // it holds.
        Pack *lower = pack_open(dir.c_str());
        if (!lower) return;
        pack_stack_push(lower);
        // Tells the destructor to pop the stack, even if a later step of the setup fails.
        lower_pushed_ = true;
        modern_dir_ = std::make_unique<TempDir>();
        dir = battle_modern_pack_write(*modern_dir_);
    }
    pack_ = std::make_unique<ToolkitPack>(dir);
    if (!pack_->ok()) return;
    Resources *r = pack_->res();
    bfont_init(r);
    palette_init(r->sprites.palette);
    ui_set_panel_frame(r->sprites.panel_frame);
    sprites_load(&sprites_, r);
    target_ = gfx_target_create(g_layout.design_w, g_layout.design_h);
    game_.resources = r;
    GameInitSeeded(&game_, "Tester", 0, DIFFICULTY_NORMAL, 0, 3);
    game_.leadership_current = 100000;
    ui_anim_freeze(true);
    ok_ = target_.id != 0;
}

// Takes things down roughly in reverse: target and sprites are freed while the headless surface
// still exists, and the pack on top goes before the default pack beneath it is popped.
BattleScreen::~BattleScreen() {
    ui_anim_freeze(false);
    views_set(VIEW_NONE);
    dialog_dismiss();
    prompt_dismiss();
    combat_menu_close();
    combat_render_set_ground(Texture{});
    GameFree(&game_);
    if (target_.id) gfx_target_free(target_);
    sprites_unload(&sprites_);
    pack_.reset();
    if (lower_pushed_) pack_stack_pop();
    platform_input_reset();
    headless_.reset();
}

// Stacks fill the slots from 0 in list order: two stacks take slots 0 and 1 and the rest stay
// empty. The list must not be longer than the army.
void BattleScreen::army(std::initializer_list<std::pair<const char *, int>> stacks) {
    for (ArmySlot &a : game_.army) {
        a.troop_id[0] = '\0';
        a.count = 0;
    }
    int i = 0;
    for (const auto &[id, count] : stacks) {
        game_copy_id(game_.army[i].troop_id, sizeof game_.army[i].troop_id, id);
        game_.army[i++].count = count;
    }
}

// Skips friendly bands and those with an empty first garrison slot; out is written only when the
// result is true.
bool BattleScreen::first_foe(CombatTarget *out) {
    for (int i = 0; i < game_.foes.count; ++i) {
        const Foe &f = game_.foes.items[i];
        if (f.alive && !f.friendly && std::strcmp(f.zone, game_.zone) == 0 && f.garrison[0].count > 0) {
            CombatTargetForFoe(&game_, f.id, out);
            return true;
        }
    }
    return false;
}

// The target points into bands_, so it is valid only while this screen lives, and the next call
// changes the stacks an earlier target sees.
CombatTarget BattleScreen::band(std::initializer_list<std::pair<const char *, int>> stacks, const char *name) {
    bands_.assign(GAME_ARMY_SLOTS, GarrisonSlot{});
    int i = 0;
    for (const auto &[id, count] : stacks) {
        game_copy_id(bands_[i].troop_id, sizeof bands_[i].troop_id, id);
        bands_[i++].count = count;
    }
    CombatTarget t{};
    std::snprintf(t.name, sizeof t.name, "%s", name);
    std::snprintf(t.id, sizeof t.id, "%s", "test_band");
    t.army = bands_.data();
    // Counts the empty slots too, whatever the length of the list.
    t.slot_count = GAME_ARMY_SLOTS;
    t.full_band = true;
    return t;
}

void BattleScreen::draw_field(const CombatState *state) {
    present_begin(target_);
    combat_render_frame(state, &game_, &sprites_);
    present_end();
}

void BattleScreen::draw_frame(CombatState *state) {
    combat_present(state, &game_, &sprites_, &target_);
}

uint64_t BattleScreen::target_hash() {
    return Pixels(target_).hash();
}

// Builds a Pixels of the whole target for a single pixel, so many probes are cheaper on one
// Pixels.
PackedRgba BattleScreen::pixel(int x, int y) {
    return Pixels(target_).at(x, y);
}

void BattleScreen::dump(const std::string &name) {
    const char *dir = std::getenv("TALLOWMARK_FRAME_DIR");
    if (!dir || !dir[0]) return;
    Pixels p(target_);
    platform_png_write((std::string(dir) + "/" + name + ".png").c_str(), p.image());
}
