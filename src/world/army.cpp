// The hero's army, recruiting, garrisons and the wandering armies that follow him.
#include "world/army.h"

#include <cstring>

#include "world/game.h"

bool GameFriendlyFoeOriginAt(const Game *game, const char *zone_id, int x, int y) {
    if (!game || !zone_id) return false;
    for (int i = 0; i < game->foes.count; ++i) {
        const Foe &f = game->foes.items[i];
        if (f.friendly && f.origin_x == x && f.origin_y == y && std::strcmp(f.zone, zone_id) == 0)
            return true;
    }
    return false;
}
