// The play loop's pumps that turn rule outcomes into notes for the player:
// the temporary death, the three notes of a week end and the king's audience.
#pragma once

#include <cstddef>

struct Game;
struct Map;
struct Fog;
struct Resources;
struct CastleDef;

// The list of troops that left unpaid is cut to this many bytes.
constexpr int TROOPS_LEFT_SIZE = 160;

// Posts the next note of a scheduled week end while nothing covers the map;
// true when it posted one.
bool pump_week_end_dialog(Game *game);

// The unpaid stacks that left, as "A", "A and B", "A, B and C"; false when
// none did.
bool troops_left(const Game *game, char out[TROOPS_LEFT_SIZE]);

// Fills %S% (plural "s" unless count is 1), %NEEDED% (count, never below 0),
// %NAME% and %RANK% of an audience text; other placeholders stay as written.
void audience_substitute(const Game *game, int count, const char *templ, char *out, size_t size);

// The king's audience: his answer waits in pending_audience_message until the
// castle's dialog closes; the castle's greeting is shown at once.
void run_audience_dialog(Game *game, const CastleDef *castle);
// The king's waiting answer, taken out and posted whole as the body of a
// note (of as many notes as it needs), once the castle's dialog has closed.
void post_audience_reply(Game *game);

// After a lost battle: the hero's temporary death and the note that tells of it.
void perform_temp_death(Game *game, Map *map, Fog *fog, const Resources *resources);
