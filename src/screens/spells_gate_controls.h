// The spells, gate-destination and controls views: their state, the input the
// play loop hands them and the accessors their renderers read.
#pragma once

struct Game;
struct GateDestination;

// ---------------------------------------------------------------- spells

// The modern input while casting; true when a spell was chosen (the view is
// then closed).
bool views_spells_update_modern(Game *game);
// The legacy input while casting; true when a spell was chosen.
bool views_spells_update();
// The chosen slot, then -1.
int views_spells_chosen();
// Whether the view was opened for casting (rather than browsing).
bool views_spells_casting();
// Arms the view after it opens: 1 chooses a spell to cast, 0 browses.
void views_spells_set_mode(int mode);
void views_spells_set_cursor(int slot);
// The cursor in the modern mode (slots 0 to 13, 14 the exit row), -1 in the
// legacy mode.
int views_spells_cursor();
// The first charged slot of the combat (0 to 6) or adventure (7 to 13) list,
// else the list's first slot.
int views_spells_first(const Game *game, int combat);
// One frame of the modern spell list: 0 nothing, 1 moved, 2 chosen (slot in
// *chosen), 3 exit.
int views_spells_input(const Game *game, int combat, int *cursor, int *chosen);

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

// ---------------------------------------------------------------- controls

int views_controls_cursor();
// Negative values become 0; returns the cursor.
int views_controls_set_cursor(int value);
// An audio setting cannot change while no audio device is available.
bool views_controls_row_disabled(const Game *game, int row);
// Steps the setting's value round its range.
void views_controls_advance(Game *game, int setting);
// The modern input; true when the view was closed.
bool views_controls_input(Game *game);
