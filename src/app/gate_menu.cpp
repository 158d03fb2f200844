// The gate destinations the play loop opens after a gate spell was cast.
#include "app/gate_menu.h"

#include <algorithm>
#include <memory>
#include <new>

#include "adventure/adventure_spells.h"
#include "screens/spells_gate_controls.h"
#include "screens/views.h"
#include "world/game.h"
#include "world/zone_travel.h"

int gate_menu_tick(Game *game, Map *map, Fog *fog) {
    (void)map;
    (void)fog;
    if (views_active() == VIEW_GATE) return 1;
    if (gate_state != 1) return 0;
    gate_state = 0;
    if (!game) return 0;
    const bool towns = gate_mode == 1;
    const int room = std::max(game->town_count, game->castle_count);
    if (room <= 0) return 0;
    // The view copies the rows; these are only the list it is built from.
    std::unique_ptr<GateDestination[]> rows(new (std::nothrow) GateDestination[room]);
    if (!rows) return 0;
    const int count = GameGateDestinations(game, towns, rows.get(), room);
    if (count <= 0) return 0;
    views_gate_open(rows.get(), count, towns);
    return 1;
}
