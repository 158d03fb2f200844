// The legacy views drawn over the map: menus, lists, the world map and the
// end of the game.
#include "screens/legacy_view_renderer.h"

namespace {
bool s_worldmap_hero_only;
}  // namespace

void views_render_worldmap_toggle_hero_only() {
    s_worldmap_hero_only = !s_worldmap_hero_only;
}

bool views_render_worldmap_hero_only() {
    return s_worldmap_hero_only;
}

// The hero views are drawn by the view renderers; until they are built an
// open view shows nothing.
void views_render_draw(Game *game, Map *map, Fog *fog, SpriteBank *sprites) {
    (void)game;
    (void)map;
    (void)fog;
    (void)sprites;
}
