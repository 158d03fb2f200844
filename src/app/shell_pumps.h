// The play loop's pumps that turn rule outcomes into notes for the player.
#pragma once

struct Game;

// Posts the next note of a scheduled week end while nothing covers the map;
// true when it posted one.
bool pump_week_end_dialog(Game *game);
