// The legacy views drawn over the map: menus, lists, the world map and the
// end of the game.
#pragma once

struct Game;
struct Map;
struct Fog;
struct SpriteBank;

// Switches the legacy world map between the hero's surroundings and the whole map.
void views_render_worldmap_toggle_hero_only();
bool views_render_worldmap_hero_only();

// Views 2 to 8 (character, army, spells, gate, contract, puzzle, world map)
// in the current render mode.
void views_render_draw(Game *game, Map *map, Fog *fog, SpriteBank *sprites);
