// The play loop's pumps that turn rule outcomes into notes for the player.
#pragma once

struct Game;

// Posts the next note of a scheduled week end while nothing covers the map;
// true when it posted one.
bool pump_week_end_dialog(Game *game);

struct CastleDef;

// The king's audience: his answer waits in pending_audience_message until the
// castle's dialog closes; the castle's greeting is shown at once.
void run_audience_dialog(Game *game, const CastleDef *castle);
