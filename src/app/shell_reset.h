// The modules' state back to its start: what a new game run begins from, and
// all of it once the program shuts down.
#pragma once

// No view, menu, dialog, prompt or toast left open, no question of the rules
// pending or half answered (quick quit and sailing too), no world-map walk,
// the adventure's spells, the world map, the battle picture and the spell,
// gate and controls views at rest. What the process has learnt stays: the devices seen, the
// title played, the pack and the window.
void shell_reset_game_run();

// The game run's state and what the process has learnt, as it began: the
// audio closed, with its settings; the agents' shells ended; the devices
// seen, touch mode, the input guard, injected input, taps and key bars; the
// title played, the menu's labels, the layout and where the picture was
// presented; and what the command line set (the save folder, the locale, the
// agents' verbosity). The shut-down ends with it, once the pack and the
// window are released.
void shell_reset_process();
