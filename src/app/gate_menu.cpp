// The gate destinations the play loop opens after a gate spell was cast.
#include "app/gate_menu.h"

#include "screens/views.h"

int gate_menu_tick(Game *game, Map *map, Fog *fog) {
    (void)game;
    (void)map;
    (void)fog;
    return views_active() == VIEW_GATE ? 1 : 0;
}
