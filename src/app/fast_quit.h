// Quick quit: the question Ctrl+Q asks before the program ends.
#pragma once

// Opens the question (in the modern render mode as a yes/no prompt).
void fast_quit_open();
bool fast_quit_is_active();
// One frame of the open question; true when the answer is to quit.
bool fast_quit_tick();
// Set while the legacy quick-save confirmation is on screen; Ctrl+Q on it
// quits without asking.
void fast_quit_set_save_message(bool open);
bool fast_quit_save_message_open();
// Neither the question nor the quick-save confirmation open: what a new game
// run starts from.
void fast_quit_reset();

// True while the legacy quick-quit question is open; always false in the
// modern render mode, where that question is a prompt.
bool main_fast_quit_active();
