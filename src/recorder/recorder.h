// The gameplay recorder's event hook: the rules, the toolkit and the screens
// report each visible change through one call.
#pragma once

// Records one event under `label` when a movie recording is active and a game
// is attached to it; otherwise does nothing. Never fails towards the caller.
void recorder_capture(const char *label);
