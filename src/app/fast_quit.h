// The quick-quit question of the legacy render mode.
#pragma once

// True while the legacy quick-quit question is open; always false in the
// modern render mode, where that question is a prompt.
bool main_fast_quit_active();
