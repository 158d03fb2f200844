// The spells, gate-destination and controls views: their state, the input the
// play loop hands them and the accessors their renderers read.
#include "screens/spells_gate_controls.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>

#include "audio/audio.h"
#include "gfx/layout.h"
#include "input/input.h"
#include "input/touch.h"
#include "input/touch_bars.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "uikit/modern_list.h"
#include "world/game.h"
#include "world/zone_travel.h"

namespace {

// Holds the state of three views and turns each frame's keys, taps and gamepad input into cursor
// moves, choices and closings. Opening a view resets its state through views_spells_set_mode or
// views_gate_open; an update call per frame then changes it, and the accessors expose it for
// drawing. A spell or gate choice is stored as an index before the view is dismissed, and the
// caller collects it afterwards with a read that also clears it. The controls view has no stored
// choice: choosing a row changes game->options at once. Legacy and modern modes have separate
// update paths over the same state.
struct SpellsView {
    bool casting = false;
    int legacy_list = 1;  // 0 combat, 1 adventure
    int chosen = -1;
    int cursor = SPELLS_LIST_SLOTS;
};
SpellsView s_spells;
// Kept apart from SpellsView, so the tab survives views_spells_set_mode. The key handling relies
// on it while the cursor is on the exit row, since slot 14 belongs to neither list.
int s_spells_tab = 1;

struct GateView {
    // Owned copy of the destinations. Pointers returned by views_gate_dest point into it and
    // dangle after the next views_gate_open or a reset.
    std::unique_ptr<GateDestination[]> rows;
    int count = 0;
    bool town = false;
    // The highlighted destination, within 0 to count - 1 while there are rows. It keeps its value
    // while row is on the travel or cancel row, so travel still knows where to go.
    int cursor = 0;
    // The modern list position, which runs two past the destinations. With 4 destinations, 4 is
    // the travel row and 5 the cancel row.
    int row = 0;
    int chosen = -1;
};
GateView s_gate;

int s_controls_cursor;

bool pressed_any(std::initializer_list<int> keys) {
    for (int key : keys)
        if (input_key_pressed(key)) return true;
    return false;
}

bool enter_pressed() {
    return pressed_any({KEY_ENTER, KEY_KP_ENTER, KEY_SPACE});
}

// A row number indexes both the pack's control rows and game->options, so it has to be inside both
// bounds. Null here also covers a missing game or missing resources, which lets callers test one
// pointer.
const ControlSetting *control_setting(const Game *game, int row) {
    const Resources *res = game ? game->resources : nullptr;
    if (!res || row < 0 || row >= res->controls.count || row >= GAME_OPTION_COUNT) return nullptr;
    return &res->controls.rows[row];
}

// Without a game or a charge table no slot counts as charged, so callers need no null checks of
// their own.
bool charged(const Game *game, int slot) {
    return game && game->spell_charges && slot >= 0 && slot < game->spell_count && game->spell_charges[slot] > 0;
}

int list_first(int tab) {
    return tab ? SPELLS_LIST_SLOTS : 0;
}

// ---------------------------------------------------------------- spells

// The same position in the list of the given tab; the exit row stays.
int same_position(int cursor, int tab) {
    // Slot 3 moved to tab 1 becomes 7 + 3 = 10, and slot 10 moved to tab 0 becomes 3. Moving to
    // the tab a slot is already in leaves it unchanged.
    if (cursor >= SPELLS_SLOTS) return cursor;
    return list_first(tab) + cursor % SPELLS_LIST_SLOTS;
}

// Moves within the current tab's seven slots plus the exit row, as one ring. views_spells_input
// has to run its range check and tab sync first, because the modulo tests below assume the cursor
// lies in the current tab or on the exit row.
int spells_keys(const Game *game, int combat, int *cursor) {
    int pad_dx = 0, pad_dy = 0;
    const bool pad = input_gamepad_dir(&pad_dx, &pad_dy);
    const int first_slot = list_first(s_spells_tab);
    const int last_slot = first_slot + SPELLS_LIST_SLOTS - 1;
    if (pressed_any({KEY_UP, KEY_KP_8}) || (pad && pad_dy < 0)) {
        // Up from slot 7 goes to the exit row because 7 % 7 is 0, and up again goes to 13, the
        // last slot of the adventure tab.
        if (*cursor == SPELLS_EXIT_ROW)
            *cursor = last_slot;
        else if (*cursor % SPELLS_LIST_SLOTS == 0)
            *cursor = SPELLS_EXIT_ROW;
        else
            --*cursor;
        return SPELLS_INPUT_MOVED;
    }
    if (pressed_any({KEY_DOWN, KEY_KP_2}) || (pad && pad_dy > 0)) {
        if (*cursor == SPELLS_EXIT_ROW)
            *cursor = first_slot;
        else if (*cursor % SPELLS_LIST_SLOTS == SPELLS_LIST_SLOTS - 1)
            *cursor = SPELLS_EXIT_ROW;
        else
            ++*cursor;
        return SPELLS_INPUT_MOVED;
    }
    if (pressed_any({KEY_LEFT, KEY_KP_4}) || (pad && pad_dx < 0)) {
        s_spells_tab = 0;
        *cursor = same_position(*cursor, 0);
        return SPELLS_INPUT_MOVED;
    }
    if (pressed_any({KEY_RIGHT, KEY_KP_6}) || (pad && pad_dx > 0)) {
        s_spells_tab = 1;
        *cursor = same_position(*cursor, 1);
        return SPELLS_INPUT_MOVED;
    }
    if (enter_pressed() || input_gamepad_confirm()) {
        if (*cursor == SPELLS_EXIT_ROW) return SPELLS_INPUT_EXIT;
        // An uncharged slot, or one from the list not asked for, falls through and reports no
        // input, so the list stays open.
        if (views_spell_castable(game, combat, *cursor)) return SPELLS_INPUT_CHOSEN;
    }
    return SPELLS_INPUT_NONE;
}

// ---------------------------------------------------------------- gate

// The gate view closes with the stack's own pop.
void gate_close() {
    // The check keeps a late close from popping another view that is on top of the stack.
    if (views_active() == VIEW_GATE) views_dismiss();
}

bool gate_choose(int index) {
    // The index is stored before closing and stays readable through views_gate_chosen once the
    // view is gone.
    s_gate.chosen = index;
    gate_close();
    return true;
}

// Needs at least one destination, since the cursor steps take a modulo by the count.
// views_gate_update checks this before calling.
bool gate_update_legacy() {
    touch_request(TOUCH_BAR_ESCAPE);
    const int n = s_gate.count;
    const int tapped = touch_tapped_row(GATE_TOUCH_LIST);
    if (tapped >= 0 && tapped < n) return gate_choose(tapped);
    if (input_key_pressed(KEY_ESCAPE)) {
        gate_close();
        return false;
    }
    for (int i = 0; i < n; ++i) {
        // The cast matters because toupper is undefined for negative char values, which bytes
        // above 127 can be. When two names share an initial, the earlier row wins; the other is
        // reached by cursor or tap.
        const int c = std::toupper(static_cast<unsigned char>(s_gate.rows[i].name[0]));
        if (c >= 'A' && c <= 'Z' && input_key_pressed(KEY_A + (c - 'A'))) return gate_choose(i);
    }
    // The rows form two columns, the left one taking the odd row. With 5 destinations h is 3: rows
    // 0 to 2 on the left, 3 and 4 on the right. Right from row 2 would give 5, which does not
    // exist, so the cursor stays.
    const int h = (n + 1) / 2;
    if (input_key_pressed(KEY_DOWN))
        s_gate.cursor = (s_gate.cursor + 1) % n;
    else if (input_key_pressed(KEY_UP))
        s_gate.cursor = (s_gate.cursor + n - 1) % n;
    else if (input_key_pressed(KEY_RIGHT) && s_gate.cursor < h && s_gate.cursor + h < n)
        s_gate.cursor += h;
    else if (input_key_pressed(KEY_LEFT) && s_gate.cursor >= h)
        s_gate.cursor -= h;
    else if (enter_pressed())
        return gate_choose(s_gate.cursor);
    return false;
}

bool gate_update_modern() {
    const int n = s_gate.count;
    const int tapped = touch_tapped_row(GATE_TOUCH_LIST);
    if (tapped >= 0 && tapped < n) {
        // The first tap on a destination highlights it and a second tap on the same row travels
        // there. Cursor and row move together so that keys continue from the tapped row.
        if (tapped == s_gate.cursor) return gate_choose(tapped);
        s_gate.cursor = tapped;
        s_gate.row = tapped;
        return true;
    }
    const int foot = touch_tapped_row(GATE_FOOT_TOUCH_LIST);
    if (foot == 0) return gate_choose(s_gate.cursor);
    if (foot == 1) {
        gate_close();
        return true;
    }
    // The destinations, then the travel row, then the cancel row.
    ListNav nav{n + 2, s_gate.row, nullptr, nullptr};
    int chosen = -1;
    const int r = ml_list_input(&nav, 0, &chosen);
    s_gate.row = nav.cursor;
    // On the travel and cancel rows the highlighted destination stays as it was.
    if (s_gate.row < n) s_gate.cursor = s_gate.row;
    if (r == ML_MOVED) return true;
    if (r == ML_CANCEL || (r == ML_CHOSEN && chosen == n + 1)) {
        gate_close();
        return true;
    }
    // The travel row has index n, which is no destination, so it stands for the highlighted one.
    // Cancel, n + 1, has already been handled above.
    if (r == ML_CHOSEN) return gate_choose(chosen < n ? chosen : s_gate.cursor);
    return false;
}

}  // namespace

// ---------------------------------------------------------------- spells

void views_spells_set_mode(int mode) {
    s_spells.casting = mode != 0;
    s_spells.legacy_list = 1;
    // Clears a choice left uncollected from an earlier opening, so it cannot be taken for a new
    // one.
    s_spells.chosen = -1;
    s_spells.cursor = SPELLS_LIST_SLOTS;
}

void views_spells_set_cursor(int slot) {
    s_spells.cursor = slot;
}

int views_spells_cursor() {
    return g_layout.modern ? s_spells.cursor : -1;
}

bool views_spells_casting() {
    return s_spells.casting;
}

int views_spells_legacy_list() {
    return s_spells.legacy_list;
}

int views_spells_list(int slot) {
    // Slot 9 gives 9 / 7 = 1, the adventure tab. A slot outside 0 to 13 changes nothing, which
    // makes a call with -1 a plain read of the tab.
    if (slot >= 0 && slot < SPELLS_SLOTS) s_spells_tab = slot / SPELLS_LIST_SLOTS;
    return s_spells_tab;
}

bool views_spell_castable(const Game *game, int combat, int slot) {
    const int first = combat ? 0 : SPELLS_LIST_SLOTS;
    return slot >= first && slot < first + SPELLS_LIST_SLOTS && charged(game, slot);
}

int views_spells_first(const Game *game, int combat) {
    const int first = combat ? 0 : SPELLS_LIST_SLOTS;
    for (int slot = first; slot < first + SPELLS_LIST_SLOTS; ++slot)
        if (charged(game, slot)) return slot;
    // With no charges at all the result is still a valid cursor position, but not a castable one.
    return first;
}

// The cursor belongs to the caller, while the tab is shared state. Taps are handled before the
// keys, and leaving takes precedence over both.
int views_spells_input(const Game *game, int combat, int *cursor, int *chosen) {
    if (chosen) *chosen = -1;
    if (!cursor) return SPELLS_INPUT_NONE;
    // A caller can pass -1 to start on the first charged slot of the asked list.
    if (*cursor > SPELLS_EXIT_ROW || *cursor < 0) *cursor = views_spells_first(game, combat);
    if (*cursor < SPELLS_SLOTS) s_spells_tab = *cursor / SPELLS_LIST_SLOTS;

    const int tapped = touch_tapped_row(SPELLS_TOUCH_LIST);
    if (tapped == SPELLS_EXIT_ROW || input_key_pressed(KEY_ESCAPE) || gamepad_pressed_cancel())
        return SPELLS_INPUT_EXIT;
    if (tapped == SPELLS_TAB_ROW || tapped == SPELLS_TAB_ROW + 1) {
        const int tab = tapped - SPELLS_TAB_ROW;
        if (tab != s_spells_tab) {
            // Tapping the other tab keeps the position, so 10 becomes 3. From the exit row it
            // lands on the tab's first slot, unlike the left and right keys, which stay on the
            // exit row.
            const int position = *cursor < SPELLS_SLOTS ? *cursor % SPELLS_LIST_SLOTS : 0;
            *cursor = list_first(tab) + position;
        }
        s_spells_tab = tab;
        return SPELLS_INPUT_MOVED;
    }
    if (tapped >= 0 && tapped < SPELLS_SLOTS) {
        *cursor = tapped;
        s_spells_tab = tapped / SPELLS_LIST_SLOTS;
        if (views_spell_castable(game, combat, tapped)) {
            if (chosen) *chosen = tapped;
            return SPELLS_INPUT_CHOSEN;
        }
        return SPELLS_INPUT_MOVED;
    }
    const int r = spells_keys(game, combat, cursor);
    if (r == SPELLS_INPUT_CHOSEN && chosen) *chosen = *cursor;
    return r;
}

bool views_spells_update_modern(Game *game) {
    if (!s_spells.casting || views_active() != VIEW_SPELLS) return false;
    int chosen = -1;
    // The 0 asks for the adventure list, so the combat tab can be browsed here but its spells
    // cannot be chosen.
    const int r = views_spells_input(game, 0, &s_spells.cursor, &chosen);
    if (r == SPELLS_INPUT_CHOSEN) {
        s_spells.chosen = chosen;
        views_dismiss();
        return true;
    }
    if (r == SPELLS_INPUT_EXIT) {
        s_spells.casting = false;
        views_dismiss();
    }
    return false;
}

bool views_spells_update() {
    if (!s_spells.casting) return false;
    touch_request(TOUCH_BAR_ESCAPE);
    const int tapped = touch_tapped_row(SPELLS_TOUCH_LIST);
    if (tapped == SPELLS_EXIT_ROW || input_key_pressed(KEY_ESCAPE)) {
        s_spells.casting = false;
        views_dismiss();
        return false;
    }
    if (tapped >= 0 && tapped < SPELLS_SLOTS) {
        s_spells.legacy_list = tapped / SPELLS_LIST_SLOTS;
        s_spells.chosen = tapped;
        views_dismiss();
        return true;
    }
    if (input_key_pressed(KEY_LEFT)) {
        s_spells.legacy_list = 0;
        // The modulo comes first so that pressing the same direction twice is harmless: 10 and 3
        // both become 3 here, and both become 10 on the right.
        s_spells.cursor %= SPELLS_LIST_SLOTS;
    } else if (input_key_pressed(KEY_RIGHT)) {
        s_spells.legacy_list = 1;
        s_spells.cursor = s_spells.cursor % SPELLS_LIST_SLOTS + SPELLS_LIST_SLOTS;
    }
    // The rules refuse a spell without charges; the letters do not ask.
    for (int position = 0; position < SPELLS_LIST_SLOTS; ++position) {
        if (!input_key_pressed(KEY_A + position)) continue;
        // The letter C is position 2, which is slot 9 in the adventure list and slot 2 in the
        // combat list. The key test relies on the letter key codes being consecutive.
        s_spells.chosen = s_spells.legacy_list * SPELLS_LIST_SLOTS + position;
        views_dismiss();
        return true;
    }
    return false;
}

int views_spells_chosen() {
    int slot = s_spells.chosen;
    s_spells.chosen = -1;
    return slot;
}

// ---------------------------------------------------------------- gate

void views_gate_open(const GateDestination *rows, int count, bool town_gate) {
    // The old rows and count go first, so a null, empty or failed copy leaves an empty view rather
    // than stale destinations. The view is pushed even then, and views_gate_update lets the player
    // close it.
    s_gate.rows.reset();
    s_gate.count = 0;
    if (rows && count > 0) {
        s_gate.rows.reset(new (std::nothrow) GateDestination[count]);
        if (s_gate.rows) {
            // A bytewise copy, so GateDestination has to stay trivially copyable.
            std::memcpy(s_gate.rows.get(), rows, sizeof(GateDestination) * static_cast<size_t>(count));
            s_gate.count = count;
        }
    }
    s_gate.town = town_gate;
    s_gate.cursor = 0;
    s_gate.row = 0;
    s_gate.chosen = -1;
    views_push(VIEW_GATE);
}

bool views_gate_update() {
    if (s_gate.count <= 0) {
        // A view without destinations would hold the game: let it go.
        if (input_key_pressed(KEY_ESCAPE) || gamepad_pressed_cancel()) gate_close();
        return false;
    }
    return g_layout.modern ? gate_update_modern() : gate_update_legacy();
}

int views_gate_chosen() {
    int index = s_gate.chosen;
    s_gate.chosen = -1;
    return index;
}

const GateDestination *views_gate_dest(int index) {
    if (index < 0 || index >= s_gate.count) return nullptr;
    return &s_gate.rows[index];
}

bool views_gate_is_town() {
    return s_gate.town;
}

int views_gate_count() {
    return s_gate.count;
}

int views_gate_cursor() {
    return s_gate.cursor;
}

int views_gate_row() {
    return s_gate.row;
}

// ---------------------------------------------------------------- controls

int views_controls_cursor() {
    return s_controls_cursor;
}

int views_controls_set_cursor(int value) {
    s_controls_cursor = value < 0 ? 0 : value;
    return s_controls_cursor;
}

bool views_controls_row_disabled(const Game *game, int row) {
    const ControlSetting *setting = control_setting(game, row);
    return setting && setting->audio && audio_status() == AUDIO_NO_DEVICE;
}

void views_controls_advance(Game *game, int setting) {
    const ControlSetting *row = control_setting(game, setting);
    if (!row || views_controls_row_disabled(game, setting)) return;
    // A range below 3, including 0 or a negative one, is treated as a two-value switch, which also
    // keeps the modulo from dividing by zero. With range 5, value 4 wraps to 0; a negative stored
    // value counts as 0 and becomes 1.
    int range = row->range < 3 ? 2 : row->range;
    int value = game->options[setting];
    value = value < 0 ? 0 : value;
    game->options[setting] = (value + 1) % range;
}

int views_controls_rows(const Game *game, int *settings, int max) {
    const Resources *res = game ? game->resources : nullptr;
    int n = 0;
    // Hidden settings are skipped, so a list row is not a setting index. If setting 1 of 0 to 2 is
    // hidden, the result is 0 and 2, and list row 1 means setting 2.
    for (int i = 0; res && i < res->controls.count && i < GAME_OPTION_COUNT && n < max; ++i)
        if (!res->controls.rows[i].hidden) settings[n++] = i;
    return n;
}

bool views_controls_input(Game *game) {
    int settings[CONTROLS_ROWS_SHOWN];
    const int n = views_controls_rows(game, settings, CONTROLS_ROWS_SHOWN);
    // The settings with their digit keys, then the exit row.
    unsigned char enabled[CONTROLS_ROWS_SHOWN + 1];
    static const char *const kDigits[CONTROLS_ROWS_SHOWN + 1] = {"1", "2", "3", "4", "5", "6", "7", "8", ""};
    const char *hotkeys[CONTROLS_ROWS_SHOWN + 1];
    for (int row = 0; row < n; ++row) {
        enabled[row] = views_controls_row_disabled(game, settings[row]) ? 0 : 1;
        hotkeys[row] = kDigits[row];
    }
    enabled[n] = 1;
    hotkeys[n] = "";
    ListNav nav{n + 1, s_controls_cursor, enabled, hotkeys};
    int chosen = -1;
    const int r = ml_list_input(&nav, CONTROLS_TOUCH_LIST, &chosen);
    s_controls_cursor = nav.cursor;
    if (r == ML_CANCEL || (r == ML_CHOSEN && chosen == n) || input_key_pressed(KEY_C)) {
        // The result is true even when another view is on top; in that case nothing is popped.
        if (views_active() == VIEW_CONTROLS) views_dismiss();
        return true;
    }
    if (r == ML_CHOSEN && chosen >= 0 && chosen < n) views_controls_advance(game, settings[chosen]);
    return false;
}

void views_spells_gate_controls_reset() {
    s_spells = SpellsView{};
    s_spells_tab = 1;
    // Assigning a fresh GateView also frees the copied destinations.
    s_gate = GateView{};
    s_controls_cursor = 0;
}
