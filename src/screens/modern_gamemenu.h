// The game menu of the modern render mode: a stack of menu pages over view 1.
#pragma once

// Opens the menu on its root page; the debug flag adds the page of cheats.
void modern_gamemenu_open(bool debug);
// The debug action chosen in the menu, then -1.
int modern_gamemenu_take_cheat();
