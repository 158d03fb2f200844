// Draws the 72 map tiles (terrain with edges that meet their neighbours, castles, towns and other
// map objects), the combat pieces, the cursor sprites and the inventory icons.
#include "classicgen/synth_tiles.h"

#include <cmath>

#include "classicgen/synth_figures.h"
#include "classicgen/synth_world.h"

namespace {

// The canvas size shared by tiles, combat pieces, sprites and icons, 48 by 34 pixels. Much of the
// drawing below uses literal coordinates picked for this size, so changing the constants moves
// only the expressions built on TW and TH and leaves the rest where it was.
constexpr int TW = SYNTH_TILE_W, TH = SYNTH_TILE_H;
constexpr double PI = 3.14159265358979;

// Colours here are written as red, green and blue, but a canvas pixel is a single byte, so each
// one goes through synth_nearest first. Two close shades may therefore come back as the same byte.
uint8_t C(int r, int g, int b) {
    return synth_nearest(r, g, b);
}

// A fixed scramble of a position and a salt, used in place of a random generator so that each run
// draws identical pictures. The arithmetic is unsigned, so overflow simply wraps. Changing a salt
// or a multiplier moves the speckles and flowers.
uint32_t hash2(int x, int y, uint32_t salt) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Plain terrain textures; they depend on the position inside the tile only, so tiles repeat seamlessly.
void grass_texture(Canvas &c, bool flowers) {
    const uint8_t base = C(70, 160, 60), tuft = C(40, 120, 40), light = C(110, 190, 80);
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x) {
            // The remainder is 0 to 22: 0 gives a dark tuft, 1 a light blade and the other 21
            // values the base green, so roughly two pixels in 23 are speckled.
            uint32_t h = hash2(x, y, 1) % 23;
            c.set(x, y, h == 0 ? tuft : h == 1 ? light : base);
        }
    if (flowers) {
        const uint8_t cols[3] = {C(250, 250, 120), C(250, 130, 200), C(250, 250, 250)};
        for (int k = 0; k < 9; ++k) {
            // The remainder keeps x within 2 to 45 and y within 2 to 31, so the stem pixel at x +
            // 1 also stays inside the tile and no flower is cut by an edge.
            int x = int(hash2(k, 3, 7) % (TW - 4)) + 2, y = int(hash2(k, 5, 7) % (TH - 4)) + 2;
            c.set(x, y, cols[k % 3]);
            c.set(x + 1, y, C(40, 120, 40));
        }
    }
}

// Paints the whole tile and ignores any mask, which is why terrain_tile draws it on a separate
// canvas first, while the bridges in object_tile use it directly as their background.
void water_texture(Canvas &c) {
    const uint8_t base = C(40, 80, 200), wave = C(120, 170, 250);
    c.rect(0, 0, TW, TH, base);
    for (int k = 0; k < 6; ++k) {
        // Steps of 17 and 11 scatter the six waves, and the remainders keep them whole: x is at
        // most 41, so the tail at x + 4 ends by column 45, and the tail row y + 1 is at most 32.
        // For k = 3 the wave starts at column 56 % 42 = 14, row 37 % 32 = 5.
        int x = (k * 17 + 5) % (TW - 6), y = (k * 11 + 4) % (TH - 2);
        c.rect(x, y, 4, 1, wave);
        c.set(x + 4, y + 1, wave);
    }
}

void desert_texture(Canvas &c) {
    const uint8_t base = C(250, 220, 120), dot = C(210, 170, 90);
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x)
            c.set(x, y, hash2(x, y, 4) % 13 == 0 ? dot : base);
    // The dune line makes exactly one sine period across the tile, so it leaves the right edge at
    // the height where the next desert tile picks it up. It stays within two rows of row 20.
    for (int x = 0; x < TW; ++x)
        c.set(x, 20 + int(2 * std::sin(2 * PI * x / TW)), C(210, 180, 100));
}

// Unlike the water and desert textures, this one paints straight onto the grass and takes the mask
// itself. The floor follows the mask pixel by pixel, but a tree is kept or dropped whole, so its
// crown may reach past the mask instead of being sliced along it.
void forest_texture(Canvas &c, const Canvas &mask) {
    const uint8_t floor = C(40, 110, 40), leaf = C(20, 90, 30), light = C(60, 150, 50),
                  trunk = C(100, 60, 30);
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x)
            if (mask.get(x, y)) c.set(x, y, floor);
    const int trees[6][2] = {{8, 9}, {24, 7}, {40, 10}, {15, 24}, {32, 23}, {46, 26}};
    for (auto &t : trees) {
        // Only the tree's centre point is tested. With an east edge, shape 8, the centres at (40,
        // 10) and (46, 26) fall in the grass band, so those two trees are left out and four
        // remain.
        if (!mask.get(t[0], t[1])) continue;
        c.rect(t[0] - 1, t[1] + 4, 3, 5, trunk);
        c.tri(t[0] - 7, t[1] + 5, t[0] + 7, t[1] + 5, t[0], t[1] - 8, leaf);
        c.tri(t[0] - 4, t[1] + 1, t[0] + 2, t[1] + 1, t[0], t[1] - 6, light);
    }
}

// Works like forest_texture: the ground follows the mask, and each peak is drawn whole or not at
// all. Later peaks paint over earlier ones, so the table order decides which stands in front.
void mountain_texture(Canvas &c, const Canvas &mask) {
    const uint8_t rock = C(130, 120, 110), dark = C(90, 80, 75), snow = C(245, 245, 250),
                  foot = C(110, 100, 90);
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x)
            if (mask.get(x, y)) c.set(x, y, foot);
    // Each row holds the summit's column, its row, and a size that serves as the half width and
    // also sets the height. The first peak has its summit at (12, 6) and its base on row 6 + 11 +
    // 8 = 25, from column 1 to 23.
    const int peaks[3][3] = {{12, 6, 11}, {32, 3, 14}, {24, 18, 10}};
    for (auto &p : peaks) {
        // The point tested lies inside the body, eight rows above the base, not at the summit. For
        // the first peak that is (12, 17).
        if (!mask.get(p[0], p[1] + p[2])) continue;
        int bx = p[2];
        c.tri(p[0] - bx, p[1] + p[2] + 8, p[0] + bx, p[1] + p[2] + 8, p[0], p[1], rock);
        // The shaded face shares the summit and the right foot with the rock triangle, so it must
        // be drawn after it. Its left foot sits a third of the half width right of centre, column
        // 15 for the first peak.
        c.tri(p[0], p[1], p[0] + bx, p[1] + p[2] + 8, p[0] + bx / 3, p[1] + p[2] + 8, dark);
        c.tri(p[0] - 3, p[1] + 4, p[0] + 3, p[1] + 4, p[0], p[1], snow);
    }
}

// Which pixels of a shaped tile belong to its own terrain: shape indexes in the land order
// edge_nw, edge_sw, edge_ne, edge_es, inner_es, inner_ne, inner_sw, inner_nw, edge_e, edge_w,
// edge_n, edge_s, plain. Band depths repeat with the tile size so neighbouring edges meet.
Canvas shape_mask(int shape) {
    // Starts at 1, meaning own terrain; the loop then writes 0 where the neighbouring terrain
    // shows through.
    Canvas m(TW, TH, 1);
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x) {
            // The wave runs two full periods across the tile, so the band is as deep at column 0
            // of the next tile as where this one ends. The north band covers rows 0 to 7 at column
            // 0 and rows 0 to 9 at column 6, where the sine peaks.
            bool n = y < 8 + 2 * std::sin(2 * PI * x / TW * 2);
            bool s = y > TH - 1 - (8 + 2 * std::cos(2 * PI * x / TW * 2));
            bool e = x > TW - 1 - (10 + 2 * std::sin(2 * PI * y / TH * 2));
            bool w = x < 10 + 2 * std::cos(2 * PI * y / TH * 2);
            bool other = false;
            switch (shape) {
                // Shapes 0 to 3 are outer corners: joining two bands with "or" gives an L of
                // foreign ground along both sides.
                case 0:
                    other = n || w;
                    break;
                case 1:
                    other = s || w;
                    break;
                case 2:
                    other = n || e;
                    break;
                case 3:
                    other = s || e;
                    break;
                // Shapes 4 to 7 are inner corners: "and" keeps only the patch where the two bands
                // cross, so the foreign ground is a small notch in one corner.
                case 4:
                    other = s && e;
                    break;
                case 5:
                    other = n && e;
                    break;
                case 6:
                    other = s && w;
                    break;
                case 7:
                    other = n && w;
                    break;
                case 8:
                    other = e;
                    break;
                case 9:
                    other = w;
                    break;
                case 10:
                    other = n;
                    break;
                case 11:
                    other = s;
                    break;
                // Shape 12, and any other number, has no foreign ground, so the whole tile is its
                // own terrain.
                default:
                    break;
            }
            m.set(x, y, other ? 0 : 1);
        }
    return m;
}

// A terrain tile: its texture where the mask is set, grass elsewhere, and a rim between.
Canvas terrain_tile(SynthTerrain t, int shape) {
    Canvas c(TW, TH, 0);
    grass_texture(c, false);
    Canvas mask = shape_mask(shape);
    Canvas tex(TW, TH, 0);
    uint8_t rim = 0;
    switch (t) {
        case ST_WATER:
            water_texture(tex);
            rim = C(220, 200, 130);
            break;
        case ST_DESERT:
            desert_texture(tex);
            rim = C(190, 170, 90);
            break;
        default:
            break;
    }
    // Water and desert fill their whole canvas, so they are drawn apart and copied through the
    // mask. Forest and mountain take the mask themselves and draw over the grass directly.
    if (t == ST_WATER || t == ST_DESERT) {
        for (int y = 0; y < TH; ++y)
            for (int x = 0; x < TW; ++x)
                if (mask.get(x, y)) c.set(x, y, tex.get(x, y));
    } else if (t == ST_FOREST) {
        forest_texture(c, mask);
        rim = C(30, 80, 30);
    } else {
        mountain_texture(c, mask);
        rim = C(80, 75, 70);
    }
    // The rim comes last so that it also covers any tree or rock lying on the boundary.
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x) {
            if (!mask.get(x, y)) continue;
            // A pixel is on the rim when it belongs to the terrain and one of its four direct
            // neighbours does not. The limits on x and y keep the tile's own border from counting
            // as a boundary; otherwise each plain tile would be outlined and a lake would show a
            // grid.
            bool edge = (x > 0 && !mask.get(x - 1, y)) || (x < TW - 1 && !mask.get(x + 1, y)) ||
                        (y > 0 && !mask.get(x, y - 1)) || (y < TH - 1 && !mask.get(x, y + 1));
            if (edge) c.set(x, y, rim);
        }
    return c;
}

void stone_wall(Canvas &c, int x0, int y0, int w, int h, uint8_t stone, uint8_t mortar) {
    c.rect(x0, y0, w, h, stone);
    for (int y = y0; y < y0 + h; y += 5) {
        c.rect(x0, y, w, 1, mortar);
        // Odd courses shift their joints by four pixels, half a stone, to give the brick bond.
        // Joints are eight apart, so on a wall 48 wide that starts at column 0 the pattern carries
        // on unbroken in the next tile.
        int off = ((y - y0) / 5) % 2 ? 4 : 0;
        for (int x = x0 + off; x < x0 + w; x += 8)
            c.rect(x, y, 1, 5, mortar);
    }
}

// The teeth stand in the three rows above y, so pass the top row of the wall. They are four wide
// with gaps of two; 48 divides evenly by six, so the rhythm continues from one castle tile to the
// next.
void crenels(Canvas &c, int x0, int y, int w, uint8_t stone) {
    for (int x = x0; x < x0 + w; x += 6)
        c.rect(x, y - 3, 4, 3, stone);
}

// The six castle parts: codes 2 tl, 3 ml, 4 tm, 5 gate, 6 tr, 7 mr. Walls span the full width at
// the same heights so any part meets any other beside it.
Canvas castle_part(int code) {
    const uint8_t stone = C(170, 170, 175), mortar = C(110, 110, 115), tower = C(190, 185, 180);
    const uint8_t roof = C(60, 60, 170), dark = C(30, 25, 20);
    Canvas c(TW, TH, 0);
    grass_texture(c, false);
    bool top = code == 2 || code == 4 || code == 6;
    bool left = code == 2 || code == 3, right = code == 6 || code == 7;
    // Top parts leave grass above a wall that starts on row 20 and runs to the tile's bottom row.
    // Lower parts start at row 0 to continue it and stop after row 30, leaving three rows of grass
    // at the foot.
    if (top) {
        stone_wall(c, 0, 20, TW, 14, stone, mortar);
        crenels(c, 0, 20, TW, stone);
        if (left || right) {
            // A corner tower covers columns 4 to 19 on the left or 28 to 43 on the right. The
            // lower branch uses the same columns, so both halves of a tower line up when stacked;
            // change the two together.
            int tx = left ? 4 : TW - 20;
            stone_wall(c, tx, 8, 16, 26, tower, mortar);
            crenels(c, tx, 8, 16, tower);
            c.rect(tx + 6, 14, 3, 5, dark);
        } else {
            stone_wall(c, 14, 4, 20, 30, tower, mortar);
            c.tri(12, 5, 35, 5, 24, -6, roof);
            c.line(24, 0, 24, -6, dark);
            c.rect(21, 12, 6, 6, dark);
        }
    } else {
        stone_wall(c, 0, 0, TW, 31, stone, mortar);
        if (left || right) stone_wall(c, left ? 4 : TW - 20, 0, 16, 31, tower, mortar);
        if (code == 5) {
            // The opening covers columns 14 to 33, the same as the keep in code 4 above it. The
            // ellipse rounds its top into an arch, and the bars go on last so that they show
            // against the dark.
            c.rect(14, 10, 20, 21, dark);
            c.ellipse(24, 10, 10, 6, dark);
            for (int x = 16; x < 34; x += 4)
                c.rect(x, 6, 1, 25, C(120, 100, 60));
            for (int y = 12; y < 31; y += 5)
                c.rect(14, y, 20, 1, C(120, 100, 60));
        }
    }
    return c;
}

// x and y are the top left corner of the walls, not of the whole house: the roof rises seven rows
// above y and overhangs both sides, and the walls go down eight rows.
void house(Canvas &c, int x, int y, int w, uint8_t wall, uint8_t roof) {
    c.rect(x, y, w, 8, wall);
    c.tri(x - 2, y, x + w + 1, y, x + w / 2, y - 7, roof);
    c.rect(x + w / 2 - 1, y + 3, 3, 5, C(90, 50, 20));
    c.rect(x + 2, y + 2, 2, 2, C(250, 230, 120));
}

Canvas object_tile(int code) {
    Canvas c(TW, TH, 0);
    // Grass is the background for every object here, and it is all that remains for a code without
    // a case. The two bridge codes paint water over it.
    grass_texture(c, false);
    const uint8_t wood = C(140, 90, 40), dwood = C(90, 55, 25), gold = C(240, 200, 40);
    switch (code) {
        case 8:
        case 9: {
            water_texture(c);
            if (code == 8) {
                // Code 8 carries its deck from the left edge to the right, and code 9 from top to
                // bottom, so bridge tiles placed in a row join without a gap.
                c.rect(0, 9, TW, 16, wood);
                for (int x = 0; x < TW; x += 5)
                    c.rect(x, 9, 1, 16, dwood);
                c.rect(0, 8, TW, 1, dwood);
                c.rect(0, 25, TW, 1, dwood);
            } else {
                c.rect(14, 0, 20, TH, wood);
                for (int y = 0; y < TH; y += 4)
                    c.rect(14, y, 20, 1, dwood);
                c.rect(13, 0, 1, TH, dwood);
                c.rect(34, 0, 1, TH, dwood);
            }
            break;
        }
        case 10:
            house(c, 4, 20, 12, C(230, 220, 190), C(190, 50, 40));
            house(c, 20, 13, 14, C(220, 210, 170), C(170, 40, 40));
            house(c, 33, 22, 11, C(230, 220, 190), C(200, 70, 40));
            c.line(24, 22, 26, 33, C(200, 180, 120), 3);
            break;
        case 11:
            c.rect(14, 13, 20, 13, wood);
            c.rect(14, 10, 20, 5, dwood);
            c.rect(14, 17, 20, 2, gold);
            c.rect(22, 15, 4, 5, gold);
            break;
        case 12:  // dwelling on the plains: a straw hut
            c.ellipse(24, 23, 12, 8, C(200, 170, 90));
            c.tri(10, 20, 38, 20, 24, 4, C(220, 190, 100));
            c.rect(21, 22, 6, 9, dwood);
            break;
        case 13:  // dwelling in the forest: a great hollow tree
            c.rect(18, 10, 12, 22, C(110, 70, 35));
            c.ellipse(24, 9, 16, 9, C(30, 110, 40));
            c.ellipse(24, 26, 3, 5, C(30, 20, 10));
            break;
        case 14:  // dwelling in the hills: a cave mouth in a mound
            c.ellipse(24, 30, 22, 20, C(120, 150, 80));
            c.ellipse(24, 27, 7, 6, C(30, 25, 20));
            c.rect(17, 27, 15, 6, C(30, 25, 20));
            break;
        case 15:  // dungeon: stairs going down behind a stone arch
            stone_wall(c, 10, 6, 28, 26, C(100, 95, 100), C(60, 55, 60));
            c.rect(16, 12, 16, 20, C(15, 10, 15));
            for (int k = 0; k < 4; ++k)
                c.rect(17 + k, 16 + k * 4, 14 - 2 * k, 2, C(70, 65, 70));
            break;
        case 16:
            c.rect(22, 14, 4, 18, dwood);
            c.rect(10, 6, 28, 11, wood);
            c.frame_rect(10, 6, 28, 11, dwood);
            for (int k = 0; k < 3; ++k)
                c.rect(13, 8 + k * 3, 22 - k * 5, 1, C(50, 30, 10));
            break;
        case 17: {  // a wandering army: three figures under a banner
            c.line(10, 4, 10, 30, dwood);
            c.rect(11, 4, 10, 7, C(200, 30, 30));
            const int xs[3] = {16, 26, 36};
            for (int k = 0; k < 3; ++k) {
                c.rect(xs[k] - 2, 19, 5, 8, C(90, 90, 110));
                c.disc(xs[k], 16, 2, C(230, 180, 140));
                c.line(xs[k] - 1, 27, xs[k] - 2, 31, C(60, 50, 40));
                c.line(xs[k] + 1, 27, xs[k] + 2, 31, C(60, 50, 40));
                c.line(xs[k] + 3, 25, xs[k] + 4, 12, C(200, 200, 210));
            }
            break;
        }
        case 18:  // artifact ring
            c.ellipse(24, 18, 9, 7, gold);
            // The hole is painted in the base grass green, since a map tile is opaque. The ring
            // icon in synth_view_picture uses the key colour for the same purpose.
            c.ellipse(24, 18, 6, 4, C(70, 160, 60));
            c.disc(24, 10, 3, C(60, 200, 250));
            c.set(29, 13, C(255, 255, 255));
            break;
        case 19:  // artifact chest
            c.rect(12, 12, 24, 15, C(110, 40, 140));
            c.rect(12, 9, 24, 5, C(80, 20, 110));
            c.frame_rect(12, 9, 24, 18, gold);
            c.rect(22, 14, 4, 5, gold);
            c.disc(18, 20, 1, C(240, 40, 40));
            c.disc(30, 20, 1, C(60, 200, 250));
            break;
        default:
            break;
    }
    return c;
}

}  // namespace

// Splits the codes into 0 and 1 grass, 2 to 7 castle, 8 to 19 objects, then four blocks of
// thirteen terrain shapes starting at 20, 33, 46 and 59. The tests run in rising order and lean on
// the earlier ones. A negative code ends up as plain grass, and one above 71 as full mountain.
Canvas synth_tile(int code) {
    if (code == 0 || code == 1) {
        Canvas c(TW, TH, 0);
        grass_texture(c, code == 1);
        return c;
    }
    if (code >= 2 && code <= 7) return castle_part(code);
    if (code <= 19) return object_tile(code);
    if (code <= 32) {
        // Water lists its corners as ne, nw, sw, es; the other terrains as nw, sw, ne, es.
        static const int water_shape[13] = {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        // The table turns the water order into the shape order of shape_mask: code 20 is the first
        // water tile and becomes shape 2, the north-east corner. From code 23 on, both orders
        // agree.
        return terrain_tile(ST_WATER, water_shape[code - 20]);
    }
    if (code <= 45) return terrain_tile(ST_FOREST, code - 33);
    if (code <= 58) return terrain_tile(ST_DESERT, code - 46);
    return terrain_tile(ST_MOUNTAIN, code - 59);
}

void synth_tileset_pictures(std::vector<SynthPicture> &out) {
    for (int set = 0; set < 2; ++set) {
        SynthPicture p;
        p.name = set == 0 ? "tileseta.256" : "tilesetb.256";
        for (int f = 0; f < 36; ++f)
            p.frames.push_back(synth_tile(set * 36 + f).frame());
        out.push_back(std::move(p));
    }
}

namespace {

// Sprites start filled with the key colour rather than grass, so whatever the drawing leaves
// untouched keeps that value.
Canvas keyed() {
    return Canvas(TW, TH, SYNTH_KEY);
}

// Must be the last step for a sprite: it overwrites the canvas border with the key colour, wiping
// anything drawn there, and then appends the frame. Drawings that need their full outline
// therefore stay at least one pixel inside.
void finish(Canvas &c, SynthPicture &p) {
    c.frame_rect(0, 0, c.w, c.h, SYNTH_KEY);
    p.frames.push_back(c.frame());
}

void draw_boat(Canvas &c, int f) {
    const uint8_t hull = C(120, 70, 30), sail = C(245, 245, 235), wave = C(120, 170, 250);
    c.tri(6, 20, 42, 20, 36, 28, hull);
    c.tri(6, 20, 14, 28, 36, 28, hull);
    c.line(24, 4, 24, 20, C(80, 50, 20), 2);
    // The sail's tip flips between columns 37 and 35 on even and odd frames, while the waves below
    // slide two pixels further right with each frame.
    c.tri(25, 4, 25, 18, 37 - (f % 2) * 2, 17, sail);
    c.rect(26, 3, 5, 2, C(200, 30, 30));
    for (int k = 0; k < 3; ++k)
        c.rect(4 + k * 14 + f * 2, 30, 6, 1, wave);
}

void draw_catapult(Canvas &c, int f, uint8_t wood, uint8_t dark, bool silhouette) {
    c.rect(8, 24, 30, 4, wood);
    c.disc(12, 29, 3, dark);
    c.disc(34, 29, 3, dark);
    c.line(22, 24, 26, 12, wood, 2);
    // A silhouette ignores f and always takes the pose of frame 1, with the arm's end at column 22
    // - 10 + 6 = 18, row 7. In colour, the end travels through columns 12, 18, 24 and 30.
    int ang = silhouette ? 1 : f;
    int ex = 22 - 10 + ang * 6, ey = 6 + (ang % 3);
    c.line(24, 16, ex, ey, wood, 2);
    c.disc(ex, ey - 1, 2, silhouette ? dark : C(120, 120, 120));
}

void draw_star(Canvas &c, int cx, int cy, int r, int f, uint8_t col) {
    for (int k = 0; k < 8; ++k) {
        // Rays are 45 degrees apart, with every second one half as long, and each frame turns the
        // star by 22.5 degrees. Four frames make a quarter turn, which puts long rays on long rays
        // again, so the cycle loops without a jump.
        double a = (k + f * 0.5) * PI / 4;
        int len = (k % 2) ? r / 2 : r;
        c.line(cx, cy, cx + int(len * std::cos(a)), cy + int(len * std::sin(a)), col);
    }
}

}  // namespace

void synth_combat_and_cursor_pictures(std::vector<SynthPicture> &out) {
    const uint8_t rock = C(140, 135, 125), rdark = C(90, 85, 80), stone = C(170, 170, 175),
                  mortar = C(110, 110, 115);
    // A frame's number is just its place in the order of pushing: 0 grass, 1 to 3 rocks, 4 a
    // burst, 5 to 10 wall pieces, 11 to 14 corner brackets. A frame inserted anywhere but at the
    // end would shift all later numbers.
    SynthPicture com;
    com.name = "comtiles.256";
    {
        Canvas g = synth_tile(0);
        // The grass frame skips finish, because a key-coloured border would leave gaps between
        // neighbouring ground tiles.
        com.frames.push_back(g.frame());
    }
    for (int k = 1; k <= 3; ++k) {
        Canvas c = keyed();
        c.ellipse(24, 22, 8 + k * 3, 6 + k, rock);
        c.ellipse(20 + k, 19, 4 + k, 3, C(170, 165, 155));
        c.ellipse(28, 26, 6 + k, 3, rdark);
        finish(c, com);
    }
    {
        Canvas c = keyed();
        draw_star(c, 24, 17, 14, 0, C(255, 240, 80));
        // The white star is one frame step ahead of the yellow one, so its rays fall between the
        // yellow rays.
        draw_star(c, 24, 17, 8, 1, C(255, 255, 255));
        finish(c, com);
    }
    for (int k = 0; k < 6; ++k) {
        Canvas c = keyed();
        switch (k) {
            case 0:
                // Starting at column 1 with a width of TW - 2 fills everything inside the border
                // that finish clears.
                stone_wall(c, 1, 8, TW - 2, 20, stone, mortar);
                crenels(c, 1, 8, TW - 2, stone);
                break;
            case 1:
                stone_wall(c, 14, 1, 20, TH - 2, stone, mortar);
                break;
            case 2:
                stone_wall(c, 8, 4, 32, 28, C(190, 185, 180), mortar);
                crenels(c, 8, 4, 32, C(190, 185, 180));
                break;
            case 3:
                stone_wall(c, 1, 8, TW - 2, 20, stone, mortar);
                c.rect(16, 12, 16, 16, C(30, 25, 20));
                break;
            // The last two cases mirror each other: an arm from the left or right side meets an
            // upright in the middle. Both parts end on row 27, so their feet are level.
            case 4:
                stone_wall(c, 1, 8, 30, 20, stone, mortar);
                stone_wall(c, 14, 1, 20, 27, stone, mortar);
                break;
            default:
                stone_wall(c, 17, 8, 30, 20, stone, mortar);
                stone_wall(c, 14, 1, 20, 27, stone, mortar);
                break;
        }
        finish(c, com);
    }
    const uint8_t cur_cols[4] = {C(255, 255, 255), C(255, 240, 80), C(255, 160, 40), C(255, 240, 80)};
    for (int k = 0; k < 4; ++k) {
        Canvas c = keyed();
        uint8_t col = cur_cols[k];
        // The inset alternates between 2 and 3 pixels, so the brackets pulse as the frames play,
        // and it keeps them clear of the border that finish wipes.
        int in = 2 + (k % 2);
        // Two passes make each bracket two pixels thick, the second lying one pixel further
        // inward.
        for (int s = 0; s < 2; ++s) {
            c.rect(in, in + s, 10, 1, col), c.rect(in + s, in, 1, 8, col);
            c.rect(TW - in - 10, in + s, 10, 1, col), c.rect(TW - in - 1 - s, in, 1, 8, col);
            c.rect(in, TH - in - 1 - s, 10, 1, col), c.rect(in + s, TH - in - 8, 1, 8, col);
            c.rect(TW - in - 10, TH - in - 1 - s, 10, 1, col),
                c.rect(TW - in - 1 - s, TH - in - 8, 1, 8, col);
        }
        finish(c, com);
    }
    out.push_back(std::move(com));

    // The order here also sets the frame numbers: 0 to 7 boat, 8 to 11 rider, 12 to 15 catapult,
    // 16 to 19 a spinning star on a disc, 20 to 22 dark silhouettes, 23 a grid and 24 a bag.
    SynthPicture cur;
    cur.name = "cursor.256";
    for (int k = 0; k < 8; ++k) {
        Canvas c = keyed();
        // The boat has only four distinct drawings, so frames 4 to 7 repeat 0 to 3.
        draw_boat(c, k % 4);
        finish(c, cur);
    }
    for (int k = 0; k < 4; ++k) {
        Canvas c = keyed();
        synth_draw_rider(c, k);
        finish(c, cur);
    }
    for (int k = 0; k < 4; ++k) {
        Canvas c = keyed();
        draw_catapult(c, k, C(150, 100, 50), C(80, 50, 20), false);
        finish(c, cur);
    }
    for (int k = 0; k < 4; ++k) {
        Canvas c = keyed();
        c.disc(24, 17, 7, C(80, 60, 200));
        c.disc(22, 15, 3, C(160, 150, 250));
        draw_star(c, 24, 17, 13, k, C(255, 255, 160));
        finish(c, cur);
    }
    const uint8_t shadow = C(40, 40, 50);
    {
        Canvas c = keyed();
        c.disc(24, 12, 7, shadow);
        c.ellipse(24, 30, 14, 9, shadow);
        finish(c, cur);
    }
    {
        Canvas c = keyed();
        // The 0 passed as the frame has no effect, since the silhouette flag fixes the arm's pose.
        draw_catapult(c, 0, shadow, shadow, true);
        finish(c, cur);
    }
    {
        Canvas c = keyed();
        c.disc(24, 17, 9, shadow);
        draw_star(c, 24, 17, 14, 0, shadow);
        finish(c, cur);
    }
    {
        Canvas c = keyed();
        const uint8_t line = C(240, 200, 40);
        int gw = 40, gh = 30, x0 = 4, y0 = 2;
        // Six lines each way enclose five by five cells of 8 by 6 pixels. The last ones fall on
        // column 44 and row 32, just inside the border that finish clears, and the extra pixel in
        // gw + 1 lets the rows reach the last column line.
        for (int k = 0; k <= 5; ++k) {
            c.rect(x0 + k * gw / 5, y0, 1, gh, line);
            c.rect(x0, y0 + k * gh / 5, gw + 1, 1, line);
        }
        finish(c, cur);
    }
    {
        Canvas c = keyed();
        const uint8_t bag = C(200, 150, 50), tie = C(120, 80, 20);
        c.ellipse(24, 22, 11, 9, bag);
        c.tri(18, 12, 30, 12, 24, 16, bag);
        c.rect(19, 12, 11, 2, tie);
        c.ellipse(21, 21, 2, 3, C(250, 220, 120));
        c.rect(22, 19, 4, 1, C(120, 80, 20));
        finish(c, cur);
    }
    out.push_back(std::move(cur));
}

void synth_view_picture(const std::vector<uint8_t> &land, std::vector<SynthPicture> &out) {
    SynthPicture v;
    v.name = "view.256";
    const uint8_t gold = C(240, 200, 40), steel = C(200, 205, 215), dark = C(60, 40, 20);
    // The eight icons take frames 0 to 7 and the maps follow as 8 to 11, so adding an icon would
    // move the maps.
    for (int k = 0; k < 8; ++k) {
        Canvas c = keyed();
        switch (k) {
            case 0:  // sword
                c.line(12, 28, 36, 5, steel, 3);
                c.line(14, 20, 21, 27, gold, 2);
                c.line(10, 31, 14, 27, dark, 3);
                break;
            case 1:  // shield
                c.rect(14, 5, 20, 14, C(40, 60, 180));
                c.tri(14, 18, 34, 18, 24, 30, C(40, 60, 180));
                c.rect(23, 6, 3, 20, gold);
                c.rect(15, 11, 18, 3, gold);
                break;
            case 2:  // crown
                c.rect(12, 18, 24, 8, gold);
                for (int t = 0; t < 3; ++t)
                    c.tri(12 + t * 9, 18, 18 + t * 9, 18, 15 + t * 9, 7, gold);
                c.disc(24, 22, 2, C(220, 30, 30));
                break;
            case 3:  // articles: a sealed scroll
                c.rect(12, 8, 24, 18, C(240, 230, 190));
                c.ellipse(12, 17, 3, 9, C(220, 200, 150));
                c.ellipse(36, 17, 3, 9, C(220, 200, 150));
                for (int t = 0; t < 4; ++t)
                    c.rect(16, 11 + t * 3, 16, 1, C(90, 80, 70));
                c.disc(30, 24, 3, C(200, 30, 30));
                break;
            case 4:  // amulet
                c.line(16, 4, 24, 16, gold);
                c.line(32, 4, 24, 16, gold);
                c.disc(24, 21, 7, gold);
                c.disc(24, 21, 4, C(40, 200, 120));
                break;
            case 5:  // ring
                c.ellipse(24, 20, 10, 8, gold);
                // Painting the key colour over the gold cuts the hole, so the middle matches the
                // untouched background.
                c.ellipse(24, 20, 6, 5, SYNTH_KEY);
                c.disc(24, 11, 3, C(200, 40, 220));
                break;
            case 6:  // book
                c.rect(13, 6, 22, 24, C(100, 20, 20));
                c.rect(33, 7, 3, 22, C(230, 220, 200));
                c.disc(24, 17, 5, C(230, 230, 215));
                c.rect(22, 16, 1, 1, C(20, 20, 20));
                c.rect(26, 16, 1, 1, C(20, 20, 20));
                break;
            default:  // anchor
                c.line(24, 6, 24, 28, steel, 3);
                c.ellipse(24, 5, 3, 3, steel);
                c.ellipse(24, 5, 1, 1, SYNTH_KEY);
                c.rect(17, 11, 15, 2, steel);
                for (int t = -9; t <= 9; ++t)
                    c.set(24 + t, 28 - (9 * 9 - t * t) / 12, steel),
                        c.set(24 + t, 27 - (9 * 9 - t * t) / 12, steel);
                break;
        }
        finish(c, v);
    }
    // Indexed directly by the result of synth_land_terrain with no range check, so that value must
    // stay within 0 to 4, and the order of the colours must follow its numbering.
    const uint8_t cols[5] = {C(85, 255, 85), C(85, 85, 255), C(0, 170, 0), C(170, 85, 0), C(255, 255, 85)};
    for (int zone = 0; zone < 4; ++zone) {
        Canvas c(TW, TH, 0);
        for (int y = 0; y < TH; ++y)
            for (int x = 0; x < TW; ++x) {
                // Shrinks a 64 by 64 map by picking one cell per pixel, without blending. Column 3
                // reads cell 3 * 64 / 48 = 4, so cell 3 is skipped, and small features can vanish.
                // The highest cell read is 62 in both directions.
                int mx = (x * 64) / TW, my = (y * 64) / TH;
                c.set(x, y, cols[synth_land_terrain(synth_land_at(land, zone, mx, my))]);
            }
        // Drawn after the map, so it covers the outermost cells. The maps do not go through
        // finish, which would overwrite this border with the key colour.
        c.striped_border(C(240, 200, 40), C(120, 80, 20), C(30, 20, 10));
        v.frames.push_back(c.frame());
    }
    out.push_back(std::move(v));
}
