// The legacy views drawn over the map: menus, lists, the world map and the
// end of the game.
#pragma once

// Switches the legacy world map between the hero's surroundings and the whole map.
void views_render_worldmap_toggle_hero_only();
bool views_render_worldmap_hero_only();
