// The play loop's pumps that turn rule outcomes into notes for the player.
#pragma once

struct Game;
struct Map;
struct Fog;
struct Resources;
struct CastleDef;

// Posts the next note of a scheduled week end while nothing covers the map;
// true when it posted one.
bool pump_week_end_dialog(Game *game);

// The king's audience: his answer waits in pending_audience_message until the
// castle's dialog closes; the castle's greeting is shown at once.
void run_audience_dialog(Game *game, const CastleDef *castle);

// After a lost battle: the hero's temporary death and the note that tells of it.
void perform_temp_death(Game *game, Map *map, Fog *fog, const Resources *resources);
