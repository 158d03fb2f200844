// The spells, gate-destination and controls views: their state, the input the
// play loop hands them and the accessors their renderers read.
#pragma once

struct Game;
struct GateDestination;

// Rows of the spells view's tap list: the fourteen slots, the exit row and,
// in the modern mode, the two tabs.
constexpr int SPELLS_TOUCH_LIST = 3;
constexpr int SPELLS_SLOTS = 14;
constexpr int SPELLS_LIST_SLOTS = 7;
constexpr int SPELLS_EXIT_ROW = 14;
constexpr int SPELLS_TAB_ROW = 15;  // 15 the combat tab, 16 the adventure tab

// The destinations' tap list, and the page's travel and cancel buttons.
constexpr int GATE_TOUCH_LIST = 2;
constexpr int GATE_FOOT_TOUCH_LIST = 11;

// The modern controls list.
constexpr int CONTROLS_TOUCH_LIST = 4;
constexpr int CONTROLS_ROWS_SHOWN = 8;

// What views_spells_input reports.
enum SpellsInput : int {
    SPELLS_INPUT_NONE = 0,
    SPELLS_INPUT_MOVED = 1,
    SPELLS_INPUT_CHOSEN = 2,
    SPELLS_INPUT_EXIT = 3,
};

// ---------------------------------------------------------------- spells

// Arms the view after it opens: 1 chooses a spell to cast, 0 browses.
void views_spells_set_mode(int mode);
void views_spells_set_cursor(int slot);
// The cursor in the modern mode (slots 0 to 13, 14 the exit row), -1 in the
// legacy mode.
int views_spells_cursor();
// Whether the view was opened for casting (rather than browsing).
bool views_spells_casting();
// For a slot below 14 the modern tab becomes the list holding it; returns
// the tab (0 combat, 1 adventure).
int views_spells_list(int slot);
// A charged slot of the asked list (combat 0 to 6, adventure 7 to 13).
bool views_spell_castable(const Game *game, int combat, int slot);
// The first charged slot of the combat (0 to 6) or adventure (7 to 13) list,
// else the list's first slot.
int views_spells_first(const Game *game, int combat);
// One frame of the modern spell list over the asked list; a SpellsInput, with
// the chosen slot in *chosen.
int views_spells_input(const Game *game, int combat, int *cursor, int *chosen);
// The modern input while casting; true when a spell was chosen (the view is
// then closed).
bool views_spells_update_modern(Game *game);
// The legacy input while casting; true when a spell was chosen.
bool views_spells_update();
// The chosen slot, then -1.
int views_spells_chosen();
// The list the legacy keys A to G choose from (0 combat, 1 adventure).
int views_spells_legacy_list();

// ---------------------------------------------------------------- gate

// Copies the destinations and pushes the gate view.
void views_gate_open(const GateDestination *rows, int count, bool town_gate);
// One frame of input; true when a destination was chosen or the view closed.
bool views_gate_update();
// The chosen index, then -1.
int views_gate_chosen();
// The destination at that index, null outside the rows.
const GateDestination *views_gate_dest(int index);
bool views_gate_is_town();
int views_gate_count();
int views_gate_cursor();
// The modern list row: the destinations, then the travel and cancel rows.
int views_gate_row();

// ---------------------------------------------------------------- controls

int views_controls_cursor();
// Negative values become 0; returns the cursor.
int views_controls_set_cursor(int value);
// An audio setting cannot change while no audio device is available.
bool views_controls_row_disabled(const Game *game, int row);
// Steps the setting's value round its range.
void views_controls_advance(Game *game, int setting);
// The settings the controls view lists (not hidden, pack order, at most 8)
// as their indexes; returns how many.
int views_controls_rows(const Game *game, int *settings, int max);
// The modern input; true when the view was closed.
bool views_controls_input(Game *game);

// The spell list, gate and controls views at rest, their cursors at the
// first row: what a new game run starts from.
void views_spells_gate_controls_reset();
