// How a visible agent leaves a dialog or view open long enough to be read
// before it dismisses it and moves on.
#pragma once

// One tick of the hold; true when the agent must do nothing more this tick.
// A hold starts when `covered` (the caller's sign that something is open) and
// lasts `dwell` seconds; the tick that ends it dismisses an open dialog, else
// an open view, and goes no further when it dismissed one.
bool read_hold_tick(bool *holding, double *hold_until, double now, double dwell, bool covered);
