// The player's commands in a battle and the modern action menu's pages.
#include "screens/combat_input.h"

#include <cstdio>
#include <cstring>

#include "combat/combat_engine.h"
#include "combat/combat_spells.h"
#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "input/input.h"
#include "input/touch.h"
#include "input/touch_bars.h"
#include "resources/resources.h"
#include "screens/spells_gate_controls.h"
#include "screens/combat_render.h"
#include "screens/modern_view_renderer.h"
#include "screens/views.h"
#include "uikit/modern_list.h"
#include "uikit/pages.h"
#include "uikit/prompt.h"
#include "uikit/ui_services.h"
#include "world/game.h"

namespace {

// Tap lists of the modern combat screen.
constexpr int kListSideColumn = 17;
// Ties the grid laid out in combat_pick_step to the tap query there; both must use the same
// number.
constexpr int kGridPicker = 1;
constexpr int kPromptOverField = 10;

// The menu as a stack of pages: entries 0 to depth - 1 are in use, and the last one is shown and
// takes the input. All zeros means closed, which is why resetting the struct closes the menu.
struct MenuState {
    bool open;
    int pages[COMBAT_MENU_DEPTH_MAX];
    // One cursor for each level, so going back finds the lower page's cursor where it was.
    int cursors[COMBAT_MENU_DEPTH_MAX];
    int depth;
    // Asks the next combat_menu_draw to put the top page's cursor on its first usable item, then
    // is cleared.
    bool open_on_enabled;
};

// The one menu of the program, kept between frames and outside the battle state. It therefore
// outlives a battle unless combat_menu_close or a new opening resets it.
MenuState s_menu;

const Resources *res_of(const Game *game) {
    return game && game->resources ? game->resources : resources_current();
}

// Null for a side out of range and for a side without a game behind it, so callers that cast must
// test the result. The state itself must not be null.
Game *side_game(const CombatState *state) {
    return state->side >= 0 && state->side < COMBAT_SIDES ? state->games[state->side] : nullptr;
}

// Looks the unit up afresh from the side and slot whose turn it is. The result can be null, so
// callers test it.
CombatUnit *active_unit(CombatState *state) {
    return combat_unit_at(state, state->side, state->unit_id);
}
const CombatUnit *active_unit(const CombatState *state) {
    return combat_unit_at(state, state->side, state->unit_id);
}

// Writes one of the pack's fixed battle messages; without loaded texts nothing is logged.
void log_line(CombatState *state, int slot) {
    const auto *logs = combat_log_strings(state);
    if (logs) combat_log_template(state, logs[slot], nullptr, 0);
}

// Needs both the troop's ability and flying moves left, so a flier that has used them up counts as
// unable. A null unit is accepted.
bool unit_can_fly(const CombatUnit *u) {
    const TroopDef *t = u ? troop_by_index(u->troop) : nullptr;
    return t && (t->abilities & TROOP_FLY) && u->fly_moves > 0;
}

// Starts the cell picker on the acting unit; without one the cursor stays where the last pick left
// it. The mode decides what the chosen cell is used for, the filter which cells are accepted.
void start_pick(CombatState *state, int mode, int filter) {
    CombatPicker &p = state->picker;
    if (const CombatUnit *u = active_unit(state)) {
        p.cursor_x = u->x;
        p.cursor_y = u->y;
    }
    p.pick_mode = mode;
    p.filter = filter;
    p.active = true;
}

// The gamepad's direction, else the arrows, the keypad and the diagonal keys.
bool move_direction(int *dx, int *dy) {
    *dx = *dy = 0;
    if (input_gamepad_dir(dx, dy) && (*dx || *dy)) return true;
    struct KeyStep {
        int key_a, key_b, dx, dy;
    };
    // The first matching entry wins, so Up and Left together step straight up. A diagonal step
    // needs its own key, such as Home or keypad 7.
    static const KeyStep kSteps[] = {
        {KEY_UP, KEY_KP_8, 0, -1},       {KEY_DOWN, KEY_KP_2, 0, 1},     {KEY_LEFT, KEY_KP_4, -1, 0},
        {KEY_RIGHT, KEY_KP_6, 1, 0},     {KEY_HOME, KEY_KP_7, -1, -1},   {KEY_PAGE_UP, KEY_KP_9, 1, -1},
        {KEY_END, KEY_KP_1, -1, 1},      {KEY_PAGE_DOWN, KEY_KP_3, 1, 1},
    };
    for (const KeyStep &s : kSteps)
        if (input_key_pressed(s.key_a) || input_key_pressed(s.key_b)) {
            *dx = s.dx;
            *dy = s.dy;
            return true;
        }
    return false;
}

// The picker's step: the vertical keys first, then the horizontal ones on
// top of them, and a diagonal key over both.
void picker_direction(int *dx, int *dy) {
    *dx = *dy = 0;
    // The outputs are cleared again when the pad reports nothing, so a partly written direction
    // cannot leak into the key tests.
    if (!input_gamepad_dir(dx, dy)) {
        *dx = *dy = 0;
        if (input_key_pressed(KEY_UP) || input_key_pressed(KEY_KP_8))
            *dy = -1;
        else if (input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_KP_2))
            *dy = 1;
    }
    // Tested apart from the vertical keys, so that Up with Left gives (-1, -1), unlike in
    // move_direction. It also replaces the horizontal part of a pad direction.
    if (input_key_pressed(KEY_LEFT) || input_key_pressed(KEY_KP_4))
        *dx = -1;
    else if (input_key_pressed(KEY_RIGHT) || input_key_pressed(KEY_KP_6))
        *dx = 1;
    if (input_key_pressed(KEY_KP_7) || input_key_pressed(KEY_HOME)) {
        *dx = -1;
        *dy = -1;
    } else if (input_key_pressed(KEY_KP_9) || input_key_pressed(KEY_PAGE_UP)) {
        *dx = 1;
        *dy = -1;
    } else if (input_key_pressed(KEY_KP_1) || input_key_pressed(KEY_END)) {
        *dx = -1;
        *dy = 1;
    } else if (input_key_pressed(KEY_KP_3) || input_key_pressed(KEY_PAGE_DOWN)) {
        *dx = 1;
        *dy = 1;
    }
}

// Space, A and C confirm here although they can mean other things outside picking; the picker must
// therefore not run in the frame in which such a key started it.
bool confirm_pressed() {
    return input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) || input_key_pressed(KEY_SPACE) ||
           input_key_pressed(KEY_A) || input_key_pressed(KEY_C) || input_gamepad_confirm();
}

// Null becomes an empty text, and a longer one is cut to fit with its terminator.
void copy(char *dst, size_t size, const char *src) {
    std::snprintf(dst, size, "%s", src ? src : "");
}

// Rows follow the order of the calls, and side_column_taps relies on that order for the unit page.
// A code of 0 marks an item that does nothing when chosen.
void add_item(ModernMenuPage *out, const char *label, const char *description, const char *hint, int code,
              bool enabled) {
    // A full page silently drops further items.
    if (out->count >= MENU_PAGE_ITEMS) return;
    ModernMenuItem &it = out->items[out->count++];
    it.code = code;
    // Menu labels are cut to 31 characters.
    std::snprintf(it.label, 32, "%s", label ? label : "");
    copy(it.description, sizeof it.description, description);
    copy(it.key_hint, sizeof it.key_hint, hint);
    it.enabled = enabled;
}

// Opens the spell page straight over the root page.
void open_spell_page(CombatState *state) {
    // Resets the whole stack first, so no cursor of an earlier menu remains. With the root page
    // below, going back from the spells leads to the actions.
    s_menu = MenuState{};
    s_menu.open = true;
    s_menu.depth = 2;
    s_menu.pages[0] = COMBAT_PAGE_ACTIONS;
    s_menu.pages[1] = COMBAT_PAGE_SPELLS;
    s_menu.cursors[1] = views_spells_first(side_game(state), 1);
}

// The side column's buttons: the menu button, then the unit page's items.
void side_column_taps(CombatState *state, Game *game) {
    const int row = touch_tapped_row(kListSideColumn);
    if (row < 0) return;
    if (row == 0) {
        // The tap becomes a key press of the next frame and so takes the same path as the
        // keyboard.
        input_host_inject_key_next_frame(KEY_ESCAPE);
        return;
    }
    ModernMenuPage unit;
    // Builds the page anew so that the enabled flags match the unit as it is now.
    combat_menu_page(state, game, COMBAT_PAGE_UNIT, &unit);
    // Row 0 is the menu button, so row r stands for item r - 1: row 1 is the first item, and a row
    // equal to the count is the last.
    if (row > unit.count) return;
    const ModernMenuItem &it = unit.items[row - 1];
    if (!it.enabled || it.code == 0) return;
    // Casting needs a spell to be picked first, so it opens a page instead of sending a key.
    if (it.code == COMBAT_ITEM_CAST)
        open_spell_page(state);
    else
        input_host_inject_key_next_frame(it.code);
}

// The menu's top page takes the frame's input.
void menu_input(CombatState *state) {
    const int level = s_menu.depth - 1;
    // An open menu without a page has nothing to show, so it is closed.
    if (level < 0) {
        combat_menu_close();
        return;
    }
    // The spell page runs its own input: result 2 means a spell was chosen, 3 means back.
    if (s_menu.pages[level] == COMBAT_PAGE_SPELLS) {
        int chosen = -1;
        const int r = views_spells_input(side_game(state), 1, &s_menu.cursors[level], &chosen);
        if (r == 2) {
            // The menu closes before the cast begins. While it is open combat_player_action_full
            // feeds it all the input.
            combat_menu_close();
            combat_begin_cast(state, side_game(state), chosen);
        } else if (r == 3) {
            combat_menu_pop();
        }
        return;
    }
    ModernMenuPage page;
    combat_menu_page(state, side_game(state), s_menu.pages[level], &page);
    // Result 2 goes back a page and 1 chooses the item under the cursor; other results leave the
    // menu as it is.
    const int r = gm_page_input(&page, &s_menu.cursors[level], COMBAT_MENU_LIST);
    if (r == 2) {
        combat_menu_pop();
        return;
    }
    if (r != 1) return;
    const int cursor = s_menu.cursors[level];
    // A cursor outside the page reads as code 0, which does nothing below.
    const int code = cursor >= 0 && cursor < page.count ? page.items[cursor].code : 0;
    if (code == COMBAT_ITEM_BACK) {
        combat_menu_pop();
    } else if (code >= ITEM_CODE_PAGE_FIRST && code <= ITEM_CODE_PAGE_LAST) {
        // A page item's number is its code less ITEM_CODE_PAGE_FIRST. Pages open only from the
        // first two levels, so choosing items never stacks more than three.
        if (s_menu.depth <= 2) combat_menu_push(state, side_game(state), code - ITEM_CODE_PAGE_FIRST);
    } else if (code != 0) {
        // The remaining codes are keys. The menu must be closed before the key arrives in the next
        // frame, or the menu would receive it instead of the battle command.
        combat_menu_close();
        input_host_inject_key_next_frame(code);
    }
}

// Only opens the question; giving up does not happen here. Without texts no question appears and
// the key has no effect.
void give_up_question(const Game *game) {
    const Resources *res = game ? game->resources : nullptr;
    if (!res) return;
    const char *header = g_layout.modern ? res->ui.ui.give_up_header_modern : res->banners.combat_give_up_header;
    prompt_yes_no_open(header, res->banners.combat_give_up_body);
    prompt_set_req_kind(kPromptOverField);
}

int wait_action(CombatState *state) {
    // The turn counts as used even if no unit is found, because the result is 1 either way.
    if (CombatUnit *u = active_unit(state)) u->acted = true;
    return 1;
}

}  // namespace

bool combat_cell_occupant(const CombatState *state, int x, int y, int *side, int *slot) {
    if (side) *side = -1;
    // Both outputs are cleared first, so a caller that ignores the result still gets -1 for an
    // empty cell and never an old target.
    if (slot) *slot = -1;
    if (!state || !combat_in_bounds(x, y)) return false;
    const int id = state->occupancy[y][x];
    // A cell holds side * COMBAT_SLOTS + slot + 1 for a unit. Any number outside that range names
    // no unit.
    if (id < 1 || id > COMBAT_SIDES * COMBAT_SLOTS) return false;
    // With 5 slots a side, for example, the number 7 is side 6 / 5 = 1 and slot 6 % 5 = 1.
    if (side) *side = (id - 1) / COMBAT_SLOTS;
    if (slot) *slot = (id - 1) % COMBAT_SLOTS;
    return true;
}

// Reads at most one battle command a frame and returns 1 when it used the unit's action, else 0.
// Starting a pick, a cast or a question gives 0, since the action follows in later frames through
// combat_pick_action or combat_cast_step.
int combat_player_action_full(CombatState *state, Game *game) {
    if (!state) return 0;
    const Layout &l = g_layout;
    if (!l.modern)
        touch_request(TOUCH_BAR_COMBAT);
    else
        side_column_taps(state, game);
    // Checked before every battle key, so an open menu hides them. The side column is read
    // earlier, and a spell page it opens is handled in this same frame.
    if (l.modern && s_menu.open) {
        menu_input(state);
        return 0;
    }
    const CombatUnit *active = active_unit(state);
    if (active) {
        int ox, oy;
        combat_field_origin(&ox, &oy);
        ui_map(ox, oy, COMBAT_COLS * l.tile_w, COMBAT_ROWS * l.tile_h, ox + active->x * l.tile_w,
               oy + active->y * l.tile_h, l.tile_w, l.tile_h, l.modern ? KEY_ESCAPE : 0);
    }

    if (input_key_pressed(KEY_KP_5)) return wait_action(state);
    int dx, dy;
    if (move_direction(&dx, &dy)) {
        // A direction ends the frame's command even when no unit can move, so no later key is read
        // along with it.
        if (!active) return 0;
        return combat_move_unit(state, state->side, state->unit_id, dx, dy) != 0 ? 1 : 0;
    }
    if (input_key_pressed(KEY_SPACE) || input_key_pressed(KEY_W)) return wait_action(state);
    if (input_key_pressed(KEY_G)) {
        give_up_question(game);
        return 0;
    }
    if (input_key_pressed(KEY_S)) {
        // The lack of ammunition is reported before an adjacent enemy, in the same order as on the
        // unit page. The shot itself waits for a cell.
        if (!active || active->shots <= 0)
            log_line(state, CLOG_no_ammo);
        else if (combat_unit_surrounded(state, state->side, state->unit_id))
            log_line(state, CLOG_cant_shoot);
        else
            start_pick(state, PICK_SHOOT, CELL_ENEMY_OR_WILD);
        return 0;
    }
    if (input_key_pressed(KEY_F)) {
        if (unit_can_fly(active))
            start_pick(state, PICK_FLY, CELL_EMPTY);
        else
            log_line(state, CLOG_cant_fly);
        return 0;
    }
    if (input_key_pressed(KEY_U)) {
        Game *caster = side_game(state);
        if (!caster) return 0;
        // The limit is one spell at a time until spells_cast returns to 0. It is tested before the
        // knowledge of magic, so it decides which message appears.
        if (state->spells_cast > 0) {
            log_line(state, CLOG_only_one_spell);
        } else if (caster->knows_magic) {
            if (l.modern) {
                s_menu = MenuState{};
                s_menu.open = true;
                // A depth of 1 keeps the lowest entry for the root page, so the push puts the
                // spells above it at depth 2 and going back has a page to show.
                s_menu.depth = 1;
                combat_menu_push(state, caster, COMBAT_PAGE_SPELLS);
            } else {
                // The legacy mode has no menu; from here combat_cast_step reads the spell letters.
                state->picker.cast_step = CAST_CHOOSING;
            }
        } else {
            log_line(state, CLOG_cannot_cast);
        }
        return 0;
    }
    if (input_key_pressed(KEY_C)) {
        views_set(VIEW_CONTROLS);
        if (l.modern) views_controls_set_cursor(0);
        return 0;
    }
    return 0;
}

// Returns true in the frame in which an accepted cell is chosen, and only then writes x and y.
// Cancelling is merely reported: the caller has to close the picker, as combat_pick_action and
// combat_cast_step do.
bool combat_pick_step(CombatState *state, int *x, int *y, bool *cancel) {
    if (cancel) *cancel = false;
    if (!state) return false;
    const Layout &l = g_layout;
    CombatPicker &p = state->picker;
    touch_request(TOUCH_BAR_ESCAPE);
    int ox, oy;
    combat_field_origin(&ox, &oy);
    ui_grid(ox, oy, COMBAT_COLS * l.tile_w, COMBAT_ROWS * l.tile_h, l.tile_w, l.tile_h, kGridPicker);

    auto choose = [&](int cx, int cy) {
        // A cell the filter rejects is no choice, and picking goes on with the cursor where it is.
        if (!combat_cell_passes_filter(state, cx, cy, state->side, p.filter)) return false;
        if (x) *x = cx;
        if (y) *y = cy;
        return true;
    };
    int cx, cy;
    // A tap moves the cursor and chooses in one go. On a rejected cell the cursor still stays
    // there.
    if (touch_tapped_cell(kGridPicker, &cx, &cy) && combat_in_bounds(cx, cy)) {
        p.cursor_x = cx;
        p.cursor_y = cy;
        return choose(cx, cy);
    }
    int dx, dy;
    picker_direction(&dx, &dy);
    // Movement uses up the frame, so a confirm key pressed with it is not read. A step that would
    // leave the field is dropped whole: a diagonal at the edge does not slide along it.
    if (dx || dy) {
        if (combat_in_bounds(p.cursor_x + dx, p.cursor_y + dy)) {
            p.cursor_x += dx;
            p.cursor_y += dy;
        }
        return false;
    }
    if (confirm_pressed()) {
        if (choose(p.cursor_x, p.cursor_y)) return true;
    } else if (input_key_pressed(KEY_ESCAPE) || gamepad_pressed_cancel()) {
        if (cancel) *cancel = true;
    }
    return false;
}

// Finishes a shot or a flight. Returns true when the action took place; cancelling gives false and
// leaves the unit its turn.
bool combat_pick_action(CombatState *state) {
    if (!state) return false;
    CombatPicker &p = state->picker;
    int x = 0, y = 0;
    bool cancel = false;
    const bool chosen = combat_pick_step(state, &x, &y, &cancel);
    if (cancel) {
        p.active = false;
        p.pick_mode = PICK_NONE;
        return false;
    }
    if (!chosen) return false;
    bool acted = false;
    // Remembered before the engine is called, so that the unit marked afterwards is the one that
    // shot.
    const int side = state->side, slot = state->unit_id;
    if (p.pick_mode == PICK_SHOOT) {
        int t_side = -1, t_slot = -1;
        if (combat_cell_occupant(state, x, y, &t_side, &t_slot)) {
            combat_hit_unit(state, side, slot, t_side, t_slot, true);
            // Looked up again after the shot, because the earlier result may no longer hold; null
            // is allowed.
            if (CombatUnit *u = combat_unit_at(state, side, slot)) u->acted = true;
            acted = true;
        }
    } else if (p.pick_mode == PICK_FLY) {
        // Only a result of 1 counts as a flight. Otherwise nothing is logged and the caller sees
        // no action.
        if (combat_fly_unit(state, side, slot, x, y) == 1) {
            const CombatUnit *u = combat_unit_at(state, side, slot);
            const TroopDef *t = u ? troop_by_index(u->troop) : nullptr;
            // Without the pack's text (no templates loaded, or an empty one)
            // the flight is still told, in the program's own words.
            const char *text = combat_log_strings(state)[CLOG_fly];
            const TemplatePair pair{"TROOP", t ? t->name : ""};
            combat_log_template(state, text[0] ? text : "%TROOP% fly", &pair, 1);
            acted = true;
        }
    }
    // The picker closes even when the shot or flight did not come about, so the player has to
    // start it again.
    p.active = false;
    p.pick_mode = PICK_NONE;
    return acted;
}

// Checks that the caster can cast this spell, then starts the search for its target. No charge is
// taken here, so cancelling the pick costs nothing.
void combat_begin_cast(CombatState *state, Game *caster, int spell) {
    if (!state) return;
    CombatPicker &p = state->picker;
    if (!caster || spell < 0 || spell >= COMBAT_SPELL_COUNT) {
        p.cast_step = CAST_NONE;
        return;
    }
    // A missing charge table and a spell beyond its end both count as no charge, which keeps the
    // index in range.
    const bool charged = caster->spell_charges && spell < caster->spell_count && caster->spell_charges[spell] > 0;
    if (!charged) {
        log_line(state, CLOG_no_spell_type);
        p.cast_step = CAST_NONE;
        return;
    }
    p.spell = spell;
    start_pick(state, PICK_SPELL, combat_spell_target_filter(spell));
    p.cast_step = CAST_PICKING;
}

// Drives a cast over several frames: choosing a letter, picking one or two cells, then the cast.
// Returns 1 only in the frame in which the engine reports success; cancelling or failing gives 0.
int combat_cast_step(CombatState *state) {
    if (!state) return 0;
    CombatPicker &p = state->picker;
    Game *caster = side_game(state);
    // Without a caster the cast is dropped and the picker closed, so the battle cannot remain
    // stuck in picking.
    if (!caster) {
        p.cast_step = CAST_NONE;
        p.active = false;
        return 0;
    }
    if (p.cast_step == CAST_CHOOSING) {
        touch_request(TOUCH_BAR_ESCAPE);
        if (input_key_pressed(KEY_ESCAPE)) {
            p.cast_step = CAST_NONE;
            return 0;
        }
        for (int i = 0; i < COMBAT_SPELL_COUNT; ++i)
            if (input_key_pressed(KEY_A + i)) {
                combat_begin_cast(state, caster, i);
                break;
            }
        // Picking starts in the next frame at the earliest. Otherwise the letter A that chose the
        // first spell would also count as the picker's confirm key.
        return 0;
    }
    if (p.cast_step == CAST_PICKING) {
        int x = 0, y = 0;
        bool cancel = false;
        if (!combat_pick_step(state, &x, &y, &cancel)) {
            if (cancel) {
                p.cast_step = CAST_NONE;
                p.pick_mode = PICK_NONE;
                p.active = false;
            }
            return 0;
        }
        // Teleport needs two cells. The first names the unit to move; the mode then changes, so
        // the next accepted cell skips this block and becomes the destination.
        if (p.spell == COMBAT_SPELL_TELEPORT && p.pick_mode == PICK_SPELL) {
            p.picked_x = x;
            p.picked_y = y;
            combat_cell_occupant(state, x, y, &p.target_side, &p.target_slot);
            p.pick_mode = PICK_TELEPORT_DEST;
            p.filter = CELL_EMPTY;
            // The second pick starts again from the acting unit, not from the unit just picked.
            if (const CombatUnit *u = active_unit(state)) {
                p.cursor_x = u->x;
                p.cursor_y = u->y;
            }
            return 0;
        }
        // The destination must not overwrite the target, which was stored by the first pick.
        if (p.pick_mode == PICK_TELEPORT_DEST) {
            p.dest_x = x;
            p.dest_y = y;
        } else {
            // On a cell without a unit both target values become -1.
            combat_cell_occupant(state, x, y, &p.target_side, &p.target_slot);
        }
        p.active = false;
        p.pick_mode = PICK_NONE;
        // Falls through to the cast below, which happens in the same frame as the last pick.
        p.cast_step = CAST_READY;
    }
    if (p.cast_step == CAST_READY) {
        const int r = combat_cast_spell(state, state->side, p.spell, p.target_side, p.target_slot, p.dest_x,
                                        p.dest_y);
        // The cast is over whatever its result, so a failed one is not tried again in the next
        // frame.
        p.cast_step = CAST_NONE;
        return r == 1 ? 1 : 0;
    }
    return 0;
}

// ------------------------------------------------------------------ action menu

void combat_menu_page(const CombatState *state, const Game *game, int page, ModernMenuPage *out) {
    // Builds a page from the current battle each time and keeps nothing, so its enabled flags
    // cannot go stale. A null state is allowed: items that depend on a unit or a caster are then
    // disabled.
    if (!out) return;
    *out = ModernMenuPage{};
    const Resources *res = res_of(game);
    // Stands in when no pack is loaded, so the pages keep their items and codes with empty texts.
    // It is static because the references below point into it.
    static const Resources kNoTexts{};
    const Resources &r = res ? *res : kNoTexts;
    const MenuItemTexts &m = r.ui.menu_items;
    const BannerTable &b = r.banners;
    switch (page) {
        case COMBAT_PAGE_ACTIONS:
            copy(out->title, sizeof out->title, m.gm_actions);
            add_item(out, m.gm_unit, b.gmd_unit, "", COMBAT_ITEM_PAGE + COMBAT_PAGE_UNIT, true);
            add_item(out, m.gm_hero, b.gmd_combat_army, "", COMBAT_ITEM_PAGE + COMBAT_PAGE_HERO, true);
            add_item(out, m.gm_game, b.gmd_controls, "", COMBAT_ITEM_PAGE + COMBAT_PAGE_GAME, true);
            add_item(out, m.gm_close, b.gmd_back, "", COMBAT_ITEM_BACK, true);
            add_item(out, m.gm_give_up, b.gmd_give_up, "G", KEY_G, true);
            out->pinned = 2;
            break;
        case COMBAT_PAGE_UNIT: {
            copy(out->title, sizeof out->title, m.gm_unit);
            const CombatUnit *u = state ? active_unit(state) : nullptr;
            const bool engaged = u && combat_unit_surrounded(state, state->side, state->unit_id);
            const bool has_shots = u && u->shots > 0;
            // A disabled item explains itself: the description gives the reason. A unit that has
            // no shots and also stands next to an enemy reads that it has no shots.
            const char *shoot_desc = !has_shots ? b.gmr_no_shots : engaged ? b.gmr_adjacent : b.gmd_shoot;
            add_item(out, m.gm_shoot, shoot_desc, "S", KEY_S, has_shots && !engaged);
            // The hint shows W while the item sends Space; combat_player_action_full treats both
            // as waiting.
            add_item(out, m.gm_wait, b.gmd_wait, "W", KEY_SPACE, true);
            const bool flies = unit_can_fly(u);
            add_item(out, m.gm_fly, flies ? b.gmd_unit_fly : b.gmr_cannot_fly, "F", KEY_F, flies);
            const Game *caster = state ? side_game(state) : nullptr;
            const bool magic = caster && caster->knows_magic;
            const bool spell_left = state && state->spells_cast == 0;
            // Missing magic is named before the used-up spell, as it cannot be cured by waiting.
            const char *cast_desc = !magic ? b.gmr_no_magic : spell_left ? b.gmd_combat_cast : b.gmr_one_spell;
            add_item(out, m.gm_cast, cast_desc, "U", COMBAT_ITEM_CAST, magic && spell_left);
            add_item(out, m.gm_back, b.gmd_back_up, "", COMBAT_ITEM_BACK, true);
            out->pinned = 1;
            break;
        }
        case COMBAT_PAGE_HERO:
            copy(out->title, sizeof out->title, m.gm_hero);
            add_item(out, m.gm_army, b.gmd_combat_army, "A", KEY_A, true);
            add_item(out, m.gm_character, b.gmd_combat_character, "V", KEY_V, true);
            add_item(out, m.gm_back, b.gmd_back_up, "", COMBAT_ITEM_BACK, true);
            out->pinned = 1;
            break;
        case COMBAT_PAGE_GAME:
            copy(out->title, sizeof out->title, m.gm_game);
            add_item(out, m.gm_controls, b.gmd_controls, "C", KEY_C, true);
            add_item(out, m.gm_back, b.gmd_back_up, "", COMBAT_ITEM_BACK, true);
            out->pinned = 1;
            break;
        // Only the title is filled in, for the path shown in combat_menu_draw; the spells
        // themselves come from the spell view's own drawing and input.
        case COMBAT_PAGE_SPELLS:
            copy(out->title, sizeof out->title, r.ui.ui2.combat_spells_title);
            break;
        default:
            break;
    }
}

void combat_menu_push(CombatState *state, Game *game, int page) {
    // A push onto a full stack is ignored, which keeps the writes below within the arrays.
    if (s_menu.depth >= COMBAT_MENU_DEPTH_MAX || s_menu.depth < 0) return;
    int cursor = 0;
    if (page == COMBAT_PAGE_SPELLS) {
        // With a battle at hand the spells are those of the side whose turn it is; the given game
        // counts only without one.
        cursor = views_spells_first(state ? side_game(state) : game, 1);
    } else {
        ModernMenuPage items;
        combat_menu_page(state, game, page, &items);
        cursor = gm_first_enabled(&items);
    }
    s_menu.pages[s_menu.depth] = page;
    s_menu.cursors[s_menu.depth] = cursor;
    ++s_menu.depth;
    s_menu.open = true;
}

void combat_menu_open(const CombatState *state, const Game *game) {
    (void)state;
    (void)game;
    s_menu = MenuState{};
    s_menu.open = true;
    s_menu.depth = 1;
    s_menu.pages[0] = COMBAT_PAGE_ACTIONS;
    // No page is built here, so the choice of the first usable item is left to the first drawing.
    s_menu.open_on_enabled = true;
}

void combat_menu_pop() {
    // The root page has nothing below it, so going back from it closes the menu.
    if (s_menu.depth <= 1) {
        combat_menu_close();
        return;
    }
    --s_menu.depth;
}

void combat_menu_close() {
    s_menu = MenuState{};
}

bool combat_menu_is_open() {
    return s_menu.open;
}

int combat_menu_depth() {
    return s_menu.depth;
}

// Gives -1 for a level not in use, which includes every level of a closed menu.
int combat_menu_page_at(int level) {
    return level >= 0 && level < s_menu.depth ? s_menu.pages[level] : -1;
}

int combat_menu_cursor_at(int level) {
    return level >= 0 && level < s_menu.depth ? s_menu.cursors[level] : -1;
}

// Sets the menu to a known state for display: the root page alone, or closed for 0.
void combat_gallery_menu(int open) {
    s_menu = MenuState{};
    s_menu.open = open != 0;
    s_menu.depth = open ? 1 : 0;
    s_menu.pages[0] = COMBAT_PAGE_ACTIONS;
    s_menu.open_on_enabled = open != 0;
}

void combat_gallery_cast_page() {
    s_menu = MenuState{};
    s_menu.open = true;
    // Shows the longest path, actions, unit and spells. The request for a usable item concerns the
    // top page; the two below keep cursor 0.
    s_menu.depth = 3;
    s_menu.pages[0] = COMBAT_PAGE_ACTIONS;
    s_menu.pages[1] = COMBAT_PAGE_UNIT;
    s_menu.pages[2] = COMBAT_PAGE_SPELLS;
    s_menu.open_on_enabled = true;
}

// ------------------------------------------------------------------ drawing

void combat_draw_legacy_spell_window(const CombatState *state) {
    if (!state) return;
    const Game *caster = side_game(state);
    const Resources *res = res_of(caster);
    gfx_rect(40, 30, 240, 130, PAL[1]);
    legacy_window_frame(40, 30, 240, 130, PAL[14]);
    if (res) {
        bfont_draw(res->ui.ui2.combat_spells_title, 140, 36, PAL[14]);
        bfont_draw(res->ui.ui2.combat_spells_col_combat, 60, 50, PAL[14]);
    }
    for (int i = 0; i < COMBAT_SPELL_COUNT; ++i) {
        const SpellDef *spell = res && res->spells && i < res->spell_count ? &res->spells[i] : nullptr;
        // A missing caster or table and a spell beyond its end show 0 charges, so each row is
        // drawn.
        const int charges =
            caster && caster->spell_charges && i < caster->spell_count ? caster->spell_charges[i] : 0;
        char row[64];
        // The name is padded to 12 characters to keep the letters in one column: a 6-letter name
        // is followed by 6 blanks. The letter is the key that combat_cast_step reads for the same
        // row.
        std::snprintf(row, sizeof row, "%d %-12s %c", charges, spell ? spell->name : "", 'A' + i);
        // Rows are 10 apart from 64 on, so eight of them end at 144, where the prompt stands.
        const int y = 64 + 10 * i;
        bfont_draw(row, 56, y, PAL[15]);
        ui_tile(56, y, 224, 10, KEY_A + i);
    }
    if (res) bfont_draw(res->ui.ui2.combat_spells_prompt, 70, 144, PAL[15]);
}

void combat_menu_draw(const CombatState *state, const Game *game) {
    // An open view hides the menu without closing it; it returns as it was when the view ends.
    if (!s_menu.open || views_active() != 0 || s_menu.depth < 1) return;
    const int level = s_menu.depth - 1;
    const Game *caster = state ? side_game(state) : nullptr;
    const int top_page = s_menu.pages[level];
    ModernMenuPage top;
    combat_menu_page(state, game, top_page, &top);
    if (s_menu.open_on_enabled) {
        // Done once for each opening. Without clearing the flag every frame would pull the cursor
        // back to the first usable item.
        s_menu.open_on_enabled = false;
        s_menu.cursors[level] = top_page == COMBAT_PAGE_SPELLS ? views_spells_first(caster, 1) : gm_first_enabled(&top);
    }
    char title[96] = "";
    size_t used = 0;
    // Joins the titles from the root to the top page with " > " between them, so the player sees
    // the way back.
    for (int i = 0; i < s_menu.depth && used + 1 < sizeof title; ++i) {
        ModernMenuPage page;
        combat_menu_page(state, game, s_menu.pages[i], &page);
        const int n = std::snprintf(title + used, sizeof title - used, "%s%s", i ? " > " : "", page.title);
        if (n < 0) break;
        // snprintf reports the length it wanted, not what it wrote. With 90 characters used and 12
        // more wanted this becomes 102, and the loop ends before the next write could start past
        // the buffer.
        used += static_cast<size_t>(n);
    }
    const char *hero = game ? game->name : "";
    const int cursor = s_menu.cursors[level];
    if (top_page == COMBAT_PAGE_SPELLS) {
        const Resources *res = res_of(game);
        modern_spells_draw(caster, 1, cursor, title, hero, res ? res->ui.menu_items.gm_back : "");
        return;
    }
    // The cursor is held to the last item in case the page is shorter than it expects: with 5
    // items a cursor of 7 is drawn at 4. The stored cursor does not change.
    page_menu(&top, title, hero, cursor < top.count - 1 ? cursor : top.count - 1, COMBAT_MENU_LIST, nullptr,
              nullptr);
}
