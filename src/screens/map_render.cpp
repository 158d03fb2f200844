// The adventure map renderer: the zone around the hero with its fog.
#include "screens/map_render.h"

#include "gfx/layout.h"

// The hero stands in the middle cell of the viewport until the camera exists.
void map_render_hero_cell(const Game *game, const Map *map, int *x, int *y) {
    if (!game || !map) return;
    int origin_x = g_layout.margin_left + g_layout.rail_w + (g_layout.rail_w > 0 ? g_layout.rail_gap : 0);
    int origin_y = g_layout.margin_top + layout_status_h();
    if (x) *x = origin_x + (g_layout.view_cols / 2) * g_layout.tile_w;
    if (y) *y = origin_y + (g_layout.view_rows / 2) * g_layout.tile_h;
}
