// The gallery's battle shots: a battle against a sample band drawn by the
// combat screen in its states (the field with a sample log, a blow, the
// action menu, the target picker, the army view, the spell page, the give-up
// question and the victory dialog), then a siege.
#include "gallery/gallery_combat.h"

#include <cstdio>

#include "app/prompt_dispatch.h"
#include "app/shell_context.h"
#include "combat/combat_engine.h"
#include "gallery/gallery.h"
#include "resources/resources.h"
#include "screens/combat_input.h"
#include "screens/combat_render.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "world/game.h"

namespace {

// Starts real battles in the combat engine, poses them and photographs the combat screen without
// fighting a round. begin turns pairs of troop index and count into a CombatTarget, and
// start_battle carries the CombatState to the first unit's turn. Each further shot then lays one
// thing over the field, such as a menu, a picker, a view or a prompt, and takes it off again. That
// clearing matters because the blow, the menu, the view and the prompt live outside the
// CombatState and would show in the next picture.
struct Stack {
    int troop;
    int count;
};

// The battle as the combat screen starts it.
void start_battle(CombatState *state, Game *game, bool is_foe, const CombatTarget *target) {
    combat_init(state, game, is_foe ? 1 : 0, target);
    combat_seed_rng(state, game, is_foe ? 1 : 0, target);
    combat_prepare_player(state, game);
    // A wandering band and a castle garrison are set up by different engine calls, and the same
    // flag goes to the two calls above, so all three agree on the kind of battle.
    if (is_foe)
        combat_prepare_foe(state, target);
    else
        combat_prepare_castle(state, target);
    combat_reset_match(state);
    combat_menu_close();
    combat_reset_turn(state, 1);
    // The unit is cleared before the engine is asked for the next one, so that no earlier
    // selection takes part in the choice.
    state->unit_id = -1;
    state->unit_id = combat_next_unit(state);
    // Side -1 stands for no blow. The renderer keeps this outside the state, so a new battle has
    // to clear it itself; the blow shot below returns to the same resting values.
    combat_render_set_attack(-1, 0, 0, -1);
    combat_render_set_impact(1);
}

// Unknown troop indices are skipped without leaving a gap: if the second of three is unknown, the
// first and third fill slots 0 and 1 and the result is 2. Slots past the result are not touched,
// so callers pass a zeroed array.
int fill_army(GarrisonSlot army[GAME_ARMY_SLOTS], const Stack *stacks, int n) {
    int used = 0;
    for (int i = 0; i < n && used < GAME_ARMY_SLOTS; ++i) {
        const TroopDef *troop = troop_by_index(stacks[i].troop);
        if (!troop) continue;
        army[used] = GarrisonSlot{};
        game_copy_id(army[used].troop_id, sizeof army[used].troop_id, troop->id);
        army[used].count = stacks[i].count;
        ++used;
    }
    return used;
}

// Presents three frames, as gallery_present does, but through the combat screen; the other would
// draw the adventure map.
void present(GalleryContext *ctx, CombatState *state) {
    for (int i = 0; i < 3; ++i)
        combat_present_public(state, ctx->game, ctx->map, ctx->fog, ctx->sprites, ctx->target);
}

void shoot(GalleryContext *ctx, CombatState *state, const char *name) {
    present(ctx, state);
    save_target(ctx, name);
}

// Null when the selected unit is not alive. The pointer leads into the state's own units, so it
// holds only as long as that state.
const CombatUnit *current_unit(const CombatState *state) {
    const CombatUnit *unit = combat_unit_at(state, state->side, state->unit_id);
    return combat_unit_alive(unit) ? unit : nullptr;
}

// The picker on the first enemy stack, as a shot is aimed.
void aim(CombatState *state) {
    CombatPicker &p = state->picker;
    p.active = true;
    p.pick_mode = PICK_SHOOT;
    p.filter = CELL_ENEMY_OR_WILD;
    // The cursor starts at the corner and stays there if no enemy stack is alive.
    p.cursor_x = 0;
    p.cursor_y = 0;
    // The sides are numbered 0 and 1, so the difference gives the other one.
    const int enemy = 1 - state->side;
    for (const CombatUnit &unit : state->units[enemy])
        if (combat_unit_alive(&unit)) {
            p.cursor_x = unit.x;
            p.cursor_y = unit.y;
            break;
        }
}

void set_ground(GalleryContext *ctx) {
    ShellContext shell{ctx->game, ctx->map, ctx->fog, ctx->resources, ctx->sprites, ctx->target, nullptr};
    shell_set_combat_ground(&shell);
}

// A battle against the stacks on the map's ground; the army holds them for
// the battle's length.
void begin(GalleryContext *ctx, CombatState *state, bool is_foe, const char *name, const char *id,
           const Stack *stacks, int n, GarrisonSlot army[GAME_ARMY_SLOTS]) {
    CombatTarget target{};
    std::snprintf(target.name, sizeof target.name, "%s", name);
    std::snprintf(target.id, sizeof target.id, "%s", id);
    target.army = army;
    target.slot_count = fill_army(army, stacks, n);
    // Clears the dialogs and views of the shot before, so that the battle starts on a bare field.
    gallery_reset(ctx);
    set_ground(ctx);
    start_battle(state, ctx->game, is_foe, &target);
}

void field_battle(GalleryContext *ctx) {
    const Resources *res = ctx->resources;
    const Stack band[] = {{10, 10}, {11, 15}, {12, 20}};
    GarrisonSlot army[GAME_ARMY_SLOTS] = {};
    CombatState state;
    begin(ctx, &state, true, "Hostile band", "gallery", band, 3, army);
    gallery_combat_log(&state, ctx->game);
    shoot(ctx, &state, "70_combat");

    // Stays valid through this function, as no turn is played in between. When it is null, the
    // blow shot and the mark in the army view are left out.
    const CombatUnit *unit = current_unit(&state);
    if (unit) {
        // The blow is drawn on the unit's own cell and shown for this shot only; both renderer
        // values go back to rest after the save.
        combat_render_set_attack(state.side, unit->x, unit->y, 2);
        combat_render_set_impact(0);
        shoot(ctx, &state, "70b_combat_hit");
        combat_render_set_attack(-1, 0, 0, -1);
        combat_render_set_impact(1);
    }

    combat_gallery_menu(1);
    shoot(ctx, &state, "71_combat_menu");
    combat_gallery_menu(0);

    aim(&state);
    shoot(ctx, &state, "71b_combat_target");
    // A fresh picker is an inactive one, so the target cursor is gone before the army view is
    // drawn.
    state.picker = CombatPicker{};

    views_set(VIEW_ARMY);
    if (unit) views_army_mark(unit->troop);
    shoot(ctx, &state, "72_combat_army");
    views_set(VIEW_NONE);

    combat_gallery_cast_page();
    shoot(ctx, &state, "72b_combat_spells");
    combat_menu_close();

    prompt_yes_no_open(res->ui.ui.give_up_header_modern, res->banners.combat_give_up_body);
    prompt_set_req_kind(REQ_GIVE_UP);
    shoot(ctx, &state, "73_combat_give_up");
    // The question has to be gone before the victory dialog opens, or both would be up at once.
    prompt_dismiss();

    open_dialog_kind(res->ui.dialog_titles.combat_victory,
                     "You have defeated the hostile band.\n\nSpoils: 1,250 gold.", DIALOG_VICTORY);
    shoot(ctx, &state, "74_combat_victory");
    dialog_dismiss();
}

// The same steps as the field battle, but is_foe is false, so the garrison is prepared as a
// castle's. One shot of the opening field is enough here.
void siege(GalleryContext *ctx) {
    const Stack garrison[] = {{8, 12}, {9, 18}, {10, 24}, {11, 30}};
    GarrisonSlot army[GAME_ARMY_SLOTS] = {};
    CombatState state;
    begin(ctx, &state, false, "Castle", "gallery-siege", garrison, 4, army);
    shoot(ctx, &state, "75_siege");
}

const char *troop_name(int index) {
    const TroopDef *troop = troop_by_index(index);
    return troop ? troop->name : nullptr;
}

// Null for an empty slot and for a troop the pack does not know, so one test covers both for the
// caller.
const char *army_name(const Game *game, int slot) {
    const TroopDef *troop = troop_by_id(game->army[slot].troop_id);
    return game->army[slot].troop_id[0] && troop ? troop->name : nullptr;
}

}  // namespace

void gallery_combat_log(CombatState *combat, const Game *game) {
    if (!combat || !game) return;
    const char *slot0 = army_name(game, 0);
    const char *slot1 = army_name(game, 1);
    const char *slot2 = army_name(game, 2);
    // These indices are the ones of the band in field_battle; the log names the stacks on the
    // field only while both lists agree.
    const char *band0 = troop_name(10);
    const char *band1 = troop_name(11);
    const char *band2 = troop_name(12);
    // Six names or no log at all: a missing one would leave a null value in the template pairs.
    if (!slot0 || !slot1 || !slot2 || !band0 || !band1 || !band2) return;
    // One template for each kind of log line, indexed by the CLOG values.
    const char(*logs)[LOCALE_TEXT_WIDTH] = combat_log_strings(combat);
    const TemplatePair melee[] = {{"ATK", slot0}, {"TGT", band0}, {"COUNT", "4"}};
    // The stack that struck loses the two, so a template that names it reads
    // whole.
    const TemplatePair retaliate[] = {{"TGT", band0}, {"COUNT", "2"}, {"ATK", slot0}};
    const TemplatePair move[] = {{"TROOP", band2}};
    const TemplatePair ranged[] = {{"ATK", band1}, {"TGT", slot1}, {"COUNT", "3"}};
    const TemplatePair fly[] = {{"TROOP", slot1}};
    const TemplatePair cloned[] = {{"COUNT", "12"}, {"TROOP", slot2}};
    const TemplatePair no_effect[] = {{"ATK", band1}, {"TGT", slot0}};
    // The order reads like a round, an answer following each blow. The first exchange is repeated
    // at the end, which makes nine lines.
    combat_log_template(combat, logs[CLOG_melee_hit], melee, 3);
    combat_log_template(combat, logs[CLOG_retaliate], retaliate, 3);
    combat_log_template(combat, logs[CLOG_move], move, 1);
    combat_log_template(combat, logs[CLOG_ranged_hit], ranged, 3);
    combat_log_template(combat, logs[CLOG_fly], fly, 1);
    combat_log_template(combat, logs[CLOG_cloned], cloned, 2);
    combat_log_template(combat, logs[CLOG_ranged_no_effect], no_effect, 2);
    combat_log_template(combat, logs[CLOG_melee_hit], melee, 3);
    combat_log_template(combat, logs[CLOG_retaliate], retaliate, 3);
}

void gallery_combat_shots(GalleryContext *ctx) {
    field_battle(ctx);
    siege(ctx);
}
