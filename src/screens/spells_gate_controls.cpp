// The spells, gate-destination and controls views: their state, the input the
// play loop hands them and the accessors their renderers read.
#include "screens/spells_gate_controls.h"

#include <vector>

#include "audio/audio.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "world/game.h"
#include "world/zone_travel.h"

namespace {

struct SpellsView {
    bool casting;
    int chosen = -1;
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
