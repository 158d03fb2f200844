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
