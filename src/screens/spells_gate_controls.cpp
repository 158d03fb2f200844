// The spells, gate-destination and controls views: their state, the input the
// play loop hands them and the accessors their renderers read.
#include "screens/spells_gate_controls.h"

#include <vector>

#include "audio/audio.h"
#include "gfx/layout.h"
#include "input/input.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "world/game.h"
#include "world/zone_travel.h"

namespace {

constexpr int kListSlots = 7;
constexpr int kSpellSlots = 14;
constexpr int kExitRow = 14;

struct SpellsView {
    bool casting;
    int chosen = -1;
    int cursor = 7;
} s_spells;

struct GateView {
    std::vector<GateDestination> rows;
    bool town = false;
    int chosen = -1;
} s_gate;

int s_controls_cursor;

const ControlSetting *control_setting(const Game *game, int row) {
    const Resources *res = game ? game->resources : nullptr;
    if (!res || row < 0 || row >= res->controls.count || row >= GAME_OPTION_COUNT) return nullptr;
    return &res->controls.rows[row];
}

}  // namespace

bool views_spells_update_modern(Game *game) {
    (void)game;
    return false;
}

bool views_spells_update() {
    return false;
}

int views_spells_chosen() {
    int slot = s_spells.chosen;
    s_spells.chosen = -1;
    return slot;
}

bool views_spells_casting() {
    return s_spells.casting;
}

void views_spells_set_mode(int mode) {
    s_spells.casting = mode != 0;
    s_spells.chosen = -1;
    s_spells.cursor = kListSlots;
}

void views_spells_set_cursor(int slot) {
    s_spells.cursor = slot;
}

int views_spells_cursor() {
    return g_layout.modern ? s_spells.cursor : -1;
}

int views_spells_first(const Game *game, int combat) {
    const int first = combat ? 0 : kListSlots;
    for (int slot = first; slot < first + kListSlots; ++slot)
        if (game && game->spell_charges && slot < game->spell_count && game->spell_charges[slot] > 0) return slot;
    return first;
}

// The list keys: Up and Down step through the asked list and its exit row,
// Enter chooses a charged slot, Esc leaves.
int views_spells_input(const Game *game, int combat, int *cursor, int *chosen) {
    if (chosen) *chosen = -1;
    if (!cursor) return 0;
    if (*cursor > kExitRow) *cursor = views_spells_first(game, combat);
    const int first = combat ? 0 : kListSlots;
    const int last = first + kListSlots - 1;
    if (input_key_pressed(KEY_ESCAPE)) return 3;
    if (input_key_pressed(KEY_UP) || input_key_pressed(KEY_KP_8)) {
        if (*cursor == first || *cursor == kListSlots)
            *cursor = kExitRow;
        else if (*cursor == kExitRow)
            *cursor = last;
        else if (*cursor > 0)
            --*cursor;
        return 1;
    }
    if (input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_KP_2)) {
        if (*cursor == last || *cursor == kListSlots - 1)
            *cursor = kExitRow;
        else if (*cursor == kExitRow)
            *cursor = first;
        else if (*cursor < kSpellSlots - 1)
            ++*cursor;
        return 1;
    }
    if (input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) || input_key_pressed(KEY_SPACE)) {
        if (*cursor == kExitRow) return 3;
        const bool charged = game && game->spell_charges && *cursor < game->spell_count &&
                             game->spell_charges[*cursor] > 0;
        if (*cursor >= first && *cursor <= last && charged) {
            if (chosen) *chosen = *cursor;
            return 2;
        }
    }
    return 0;
}

void views_gate_open(const GateDestination *rows, int count, bool town_gate) {
    s_gate.rows.clear();
    if (rows && count > 0) s_gate.rows.assign(rows, rows + count);
    s_gate.town = town_gate;
    s_gate.chosen = -1;
    views_push(VIEW_GATE);
}

bool views_gate_update() {
    return false;
}

int views_gate_chosen() {
    int index = s_gate.chosen;
    s_gate.chosen = -1;
    return index;
}

const GateDestination *views_gate_dest(int index) {
    if (index < 0 || index >= static_cast<int>(s_gate.rows.size())) return nullptr;
    return &s_gate.rows[index];
}

bool views_gate_is_town() {
    return s_gate.town;
}

int views_gate_count() {
    return static_cast<int>(s_gate.rows.size());
}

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
    int range = row->range < 3 ? 2 : row->range;
    int value = game->options[setting];
    value = value < 0 ? 0 : value;
    game->options[setting] = (value + 1) % range;
}

bool views_controls_input(Game *game) {
    (void)game;
    return false;
}
