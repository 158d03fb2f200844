// Draws the backdrops, splash screens, class picker and end screens from simple shapes.
#include "classicgen/synth_screens.h"

#include <cmath>
#include <cstring>

#include "classicgen/synth_figures.h"
#include "classicgen/synth_font.h"
#include "classicgen/synth_tiles.h"

namespace {

// Paints fixed scenes on palette canvases by layering shapes from back to front, so the order of
// the drawing calls decides what stays visible. Small helpers for sky, hills, trees and castles
// are shared by the backdrops, the title and the end pictures, and colours given as RGB are
// matched to the palette here. A finished canvas usually gets a striped border and becomes a frame
// of a named picture, which is appended to the caller's list. The class picker builds its three
// frames by hand because they differ in size and one is transparent.
uint8_t C(int r, int g, int b) {
    return synth_nearest(r, g, b);
}

void sky(Canvas &c, int horizon, int r0, int g0, int b0, int r1, int g1, int b1) {
    for (int y = 0; y < horizon; ++y) {
        // t runs from 0 on the top row to 255 on the last row above the horizon. With horizon 60,
        // row 30 gives 129, so red going from 120 to 200 is 160 there. The max avoids a division
        // by zero when the horizon is 1.
        int t = y * 255 / std::max(1, horizon - 1);
        c.rect(0, y, c.w, 1, C(r0 + (r1 - r0) * t / 255, g0 + (g1 - g0) * t / 255, b0 + (b1 - b0) * t / 255));
    }
}

void hills(Canvas &c, int base, int amp, double freq, double phase, uint8_t col) {
    for (int x = 0; x < c.w; ++x) {
        // The sine is mapped to 0..1, so the crest stays between base - amp and base: base 70 with
        // amp 40 gives rows 30 to 70. Each column is filled to the bottom, so nearer layers must
        // be drawn later.
        int top = base - int(amp * (0.5 + 0.5 * std::sin(x * freq + phase)));
        c.rect(x, top, 1, c.h - top, col);
    }
}

// foot is the row just below the trunk and x its middle. The crown rises to one and a half times
// size: size 30 puts the tip 45 rows above foot. Both triangles share that tip, and the lighter
// one is shorter and narrower.
void tree(Canvas &c, int x, int foot, int size) {
    c.rect(x - 1, foot - size / 2, 3, size / 2, C(100, 60, 30));
    c.tri(x - size / 2, foot - size / 3, x + size / 2, foot - size / 3, x, foot - size - size / 2,
          C(30, 110, 40));
    c.tri(x - size / 3, foot - size * 2 / 3, x + size / 3, foot - size * 2 / 3, x, foot - size - size / 2,
          C(60, 150, 50));
}

// x is the left wall edge, and the towers are centred on the two edges, so the drawing reaches
// beyond x and x + w. Roof tips stand 30 rows above the wall top; callers need that much free
// height.
void castle(Canvas &c, int x, int foot, int w, int h, uint8_t stone, uint8_t dark) {
    c.rect(x, foot - h, w, h, stone);
    for (int k = 0; k < w; k += 8)
        c.rect(x + k, foot - h - 4, 5, 4, stone);
    int tw = w / 5;
    c.rect(x - tw / 2, foot - h - 16, tw, h + 16, stone);
    c.rect(x + w - tw / 2, foot - h - 16, tw, h + 16, stone);
    c.tri(x - tw / 2 - 2, foot - h - 16, x + tw / 2 + 1, foot - h - 16, x, foot - h - 30, C(170, 40, 40));
    c.tri(x + w - tw / 2 - 2, foot - h - 16, x + w + tw / 2 + 1, foot - h - 16, x + w, foot - h - 30,
          C(170, 40, 40));
    c.rect(x + w / 2 - 6, foot - 18, 12, 18, dark);
    c.ellipse(x + w / 2, foot - 18, 6, 5, dark);
}

// Must come after the scene is drawn, since the border goes over the canvas edge. Frames are
// appended, so calling it twice on one picture gives two frames.
void opaque_finish(Canvas &c, SynthPicture &p) {
    c.striped_border(C(240, 200, 40), C(120, 80, 20), C(30, 20, 10));
    p.frames.push_back(c.frame());
}

// The case numbers follow the order of the name table in synth_screen_pictures; a new scene has to
// be added in both places.
Canvas backdrop(int kind) {
    const int W = 240, H = 102;
    Canvas c(W, H, 0);
    switch (kind) {
        case 0: {  // hill cave
            sky(c, 60, 120, 170, 240, 200, 220, 250);
            hills(c, 70, 40, 0.03, 1.0, C(110, 140, 70));
            hills(c, 90, 20, 0.05, 2.0, C(90, 120, 60));
            c.ellipse(120, 78, 30, 22, C(25, 20, 15));
            // The 61 columns from 90 to 150 match the ellipse's width, carrying the cave mouth
            // straight down to the bottom edge.
            c.rect(90, 78, 61, 24, C(25, 20, 15));
            for (int k = 0; k < 5; ++k)
                c.tri(96 + k * 12, 56, 104 + k * 12, 56, 100 + k * 12, 64, C(140, 130, 110));
            break;
        }
        case 1: {  // castle
            sky(c, 80, 80, 120, 220, 180, 210, 250);
            hills(c, 85, 10, 0.02, 0.0, C(70, 150, 60));
            castle(c, 80, 88, 80, 40, C(170, 170, 175), C(40, 30, 20));
            c.rect(0, 88, W, H - 88, C(60, 130, 50));
            break;
        }
        case 2: {  // dungeon
            c.rect(0, 0, W, H, C(40, 35, 40));
            // Odd courses start 10 pixels in, half of the 20-pixel pitch, to stagger the joints.
            // Bricks of 18 x 8 in 20 x 10 cells leave two pixels of the darker ground as mortar.
            for (int y = 0; y < H; y += 10)
                for (int x = (y / 10) % 2 * 10; x < W; x += 20)
                    c.rect(x, y, 18, 8, C(70, 65, 70));
            c.ellipse(120, 70, 36, 40, C(10, 8, 10));
            c.rect(84, 70, 73, 32, C(10, 8, 10));
            for (int k = 0; k < 2; ++k) {
                int tx = k ? 200 : 40;
                c.rect(tx - 1, 40, 3, 12, C(110, 70, 30));
                c.ellipse(tx, 36, 3, 5, C(255, 160, 30));
                c.ellipse(tx, 37, 1, 3, C(255, 250, 150));
            }
            break;
        }
        case 3: {  // forest
            sky(c, 50, 150, 200, 250, 210, 230, 250);
            c.rect(0, 50, W, H - 50, C(40, 110, 40));
            // The distant, smaller trees are drawn first so that the larger row with its foot at
            // 100 overlaps them. The remainders vary foot and size in a repeatable way.
            for (int k = 0; k < 14; ++k)
                tree(c, 8 + k * 17, 70 + (k * 7) % 12, 28 + (k * 5) % 10);
            for (int k = 0; k < 10; ++k)
                tree(c, 14 + k * 24, 100, 40 + (k * 3) % 8);
            break;
        }
        case 4: {  // plains
            sky(c, 60, 90, 150, 240, 190, 220, 250);
            c.rect(0, 60, W, H - 60, C(120, 190, 70));
            for (int y = 64; y < H; y += 6)
                c.rect(0, y, W, 1, C(100, 170, 60));
            for (int k = 0; k < 4; ++k)
                c.ellipse(30 + k * 60, 20 + (k % 2) * 10, 16, 5, C(250, 250, 250));
            c.disc(200, 16, 8, C(255, 240, 120));
            break;
        }
        default: {  // town
            sky(c, 60, 100, 160, 240, 200, 220, 250);
            c.rect(0, 60, W, H - 60, C(160, 150, 130));
            const uint8_t roofs[3] = {C(180, 50, 40), C(150, 80, 40), C(60, 60, 150)};
            // Houses repeat every 33 pixels with tops at 44, 48 or 52. The wall height is 82 -
            // top, so the houses all stand on one ground line, where the doors end too.
            for (int k = 0; k < 7; ++k) {
                int x = 6 + k * 33, w = 26, top = 44 + (k % 3) * 4;
                c.rect(x, top, w, 82 - top, C(230, 220, 190));
                c.tri(x - 3, top, x + w + 2, top, x + w / 2, top - 16, roofs[k % 3]);
                c.rect(x + w / 2 - 3, 70, 7, 12, C(90, 50, 20));
                c.rect(x + 4, top + 6, 5, 5, C(250, 230, 120));
            }
            break;
        }
    }
    return c;
}

}  // namespace

void synth_draw_text(Canvas &c, int x, int y, const char *text, int scale, uint8_t colour) {
    // The font is built on the first call and kept for later ones.
    static const std::vector<uint8_t> s_font = synth_font();
    for (int i = 0; text[i]; ++i) {
        // The mask keeps the glyph index within the 128 glyphs of the font, so a byte of 0xC1
        // draws as 0x41, the letter A. The cast comes first because char may be signed.
        unsigned ch = uint8_t(text[i]) & 0x7F;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (s_font[ch * 8 + row] & (0x80 >> col))
                    c.rect(x + (i * 8 + col) * scale, y + row * scale, scale, scale, colour);
    }
}

void synth_screen_pictures(std::vector<SynthPicture> &out) {
    static const char *const names[6] = {"cave.256", "cstl.256", "dngn.256",
                                         "frst.256", "plai.256", "town.256"};
    for (int k = 0; k < 6; ++k) {
        SynthPicture p;
        p.name = names[k];
        Canvas c = backdrop(k);
        opaque_finish(c, p);
        out.push_back(std::move(p));
    }
    const uint8_t gold = C(240, 200, 40), shade = C(60, 30, 10);
    {
        SynthPicture p;
        p.name = "title.256";
        Canvas c(320, 200, 0);
        sky(c, 130, 20, 20, 80, 200, 110, 60);
        hills(c, 150, 30, 0.02, 0.5, C(40, 60, 40));
        castle(c, 120, 170, 80, 50, C(90, 90, 100), C(20, 15, 10));
        c.rect(0, 170, 320, 30, C(30, 50, 30));
        // The shadow goes down first, three pixels right and below, so the gold letters cover it.
        synth_draw_text(c, 36 + 3, 24 + 3, "GARNOVEL", 4, shade);
        synth_draw_text(c, 36, 24, "GARNOVEL", 4, gold);
        synth_draw_text(c, 76, 182, "Press any key", 2, C(250, 250, 250));
        opaque_finish(c, p);
        out.push_back(std::move(p));
    }
    {
        SynthPicture p;
        p.name = "hdlp.256";
        Canvas c(320, 200, 0);
        c.rect(0, 0, 320, 200, C(10, 10, 40));
        // Discs shrink from 70 to 10 because a larger one drawn later would hide the smaller.
        // Radii 70, 50, 30 and 10 get the lighter blue.
        for (int r = 70; r > 0; r -= 10)
            c.disc(160, 90, r, r % 20 ? C(30, 30, 90) : C(20, 20, 60));
        c.rect(130, 50, 60, 50, C(40, 60, 180));
        c.tri(130, 99, 190, 99, 160, 140, C(40, 60, 180));
        c.rect(156, 56, 8, 76, gold);
        c.rect(136, 72, 48, 8, gold);
        synth_draw_text(c, 96, 160, "TALLOWMARK", 2, C(250, 250, 250));
        opaque_finish(c, p);
        out.push_back(std::move(p));
    }
    {
        SynthPicture p;
        p.name = "select.256";
        // The picker: one column per class, each with its portrait, name and letter.
        Canvas c(320, 200, 0);
        static const char *const labels[4] = {"Knight", "Paladin", "Sorceress", "Barbarian"};
        std::vector<SynthPicture> portraits;
        synth_class_pictures(portraits);
        const uint8_t bgs[4] = {C(30, 40, 90), C(90, 80, 40), C(60, 20, 80), C(80, 40, 20)};
        for (int k = 0; k < 4; ++k) {
            c.rect(k * 80, 0, 80, 200, bgs[k]);
            c.frame_rect(k * 80 + 2, 2, 76, 196, gold);
            // Portrait k is paired with label, background and letter k, so the class portraits
            // must come in the order of the labels.
            const CgFrame &f = portraits[size_t(k)].frames[0];
            // Scales by nearest pixel, twice as tall and one and a half times as wide. Target
            // columns 0, 1, 2, 3 read source columns 0, 0, 1, 2. A 48-pixel source fills exactly
            // the 72 columns allowed, which keeps the portrait inside its 80-pixel column.
            for (int y = 0; y < f.height * 2; ++y)
                for (int x = 0; x < f.width * 3 / 2 && x < 72; ++x)
                    c.set(k * 80 + 4 + x, 40 + y,
                          f.pixels[size_t(y / 2) * size_t(f.width) + size_t(x * 2 / 3)]);
            char letter[2] = {char('A' + k), 0};
            synth_draw_text(c, k * 80 + 32, 14, letter, 2, C(250, 250, 250));
            int len = int(std::strlen(labels[k]));
            // Half of a label's width is len * 4, which centres it in the column: Sorceress is 72
            // pixels wide and starts 4 pixels in.
            synth_draw_text(c, k * 80 + 40 - len * 4, 130, labels[k], 1, C(250, 250, 250));
        }
        Canvas strip(32, 6, 0);
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 6; ++y)
                strip.set(x, y, y == 0 || y == 5 ? shade : ((x / 4 + y) % 2 ? gold : C(200, 150, 30)));
        // Frame order is fixed here: 0 the full screen, 1 the strip, 2 the highlight. The border
        // steps below use these indices.
        p.frames.push_back(c.frame());
        p.frames.push_back(strip.frame());
        // The highlight is a ring inside a transparent margin, hollow in the middle.
        Canvas hl(48, 34, SYNTH_KEY);
        hl.frame_rect(1, 1, 46, 32, gold);
        hl.frame_rect(2, 2, 44, 30, C(255, 250, 180));
        hl.frame_rect(3, 3, 42, 28, gold);
        p.frames.push_back(hl.frame());
        // Frame 0 needs the striped ring so no border colour dominates.
        {
            Canvas f0(320, 200, 0);
            // Replaces the whole pixel buffer, so the new canvas must have the same size as the
            // frame it reloads.
            f0.px = p.frames[0].pixels;
            f0.striped_border(C(240, 200, 40), C(120, 80, 20), C(30, 20, 10));
            p.frames[0] = f0.frame();
        }
        {
            Canvas f1(32, 6, 0);
            f1.px = p.frames[1].pixels;
            f1.striped_border(gold, shade, C(200, 150, 30));
            p.frames[1] = f1.frame();
        }
        out.push_back(std::move(p));
    }
}

// Yields one picture with two frames, victory first and defeat second.
void synth_end_pictures(std::vector<SynthPicture> &out) {
    SynthPicture p;
    p.name = "endpic.256";
    // Upright pictures for the right of the end box: the text stands in the
    // twenty glyph columns beside them with a few pixels to spare, and the
    // left edge that the legacy screen cuts away holds nothing.
    const int W = SYNTH_END_W, H = SYNTH_END_H;
    // Centres the scene between column 6 and the right edge, three pixels right of the true
    // middle.
    const int mid = (6 + W) / 2;
    const uint8_t gold = C(240, 200, 40);
    {
        Canvas c(W, H, 0);
        sky(c, 112, 90, 150, 240, 220, 230, 250);
        hills(c, 118, 8, 0.05, 1.0, C(70, 170, 70));
        c.rect(0, 118, W, H - 118, C(80, 200, 80));
        castle(c, mid - 34, 122, 68, 40, C(200, 200, 205), C(40, 30, 20));
        // Pennants on the towers.
        for (int side = 0; side < 2; ++side) {
            // Sides 0 and 1 give the tower centres of the 68-pixel castle. Its roof tips lie at
            // row 122 - 40 - 30 = 52, where the poles begin.
            const int tx = mid - 34 + side * 68;
            c.rect(tx, 52, 1, 12, C(60, 40, 20));
            c.tri(tx + 1, 52, tx + 1, 58, tx + 9, 55, C(220, 30, 30));
        }
        for (int k = 0; k < 12; ++k) {
            // Twelve rays at 30-degree steps. The disc drawn afterwards covers their inner 8
            // pixels, leaving about 6 showing.
            double a = k * 3.14159265358979 / 6;
            c.line(W - 20, 54, W - 20 + int(14 * std::cos(a)), 54 + int(14 * std::sin(a)), C(255, 240, 120));
        }
        c.disc(W - 20, 54, 8, C(255, 240, 120));
        c.line(mid - 10, 162, mid + 6, 128, gold, 3);
        c.disc(mid + 7, 126, 5, C(220, 30, 30));
        synth_draw_text(c, mid - 56 + 2, 10 + 2, "VICTORY", 2, C(60, 10, 10));
        // VICTORY at scale 2 is 7 * 16 = 112 pixels wide, hence the 56 to the left of mid; the
        // defeat lines are centred the same way.
        synth_draw_text(c, mid - 56, 10, "VICTORY", 2, C(200, 30, 30));
        opaque_finish(c, p);
    }
    {
        Canvas c(W, H, 0);
        sky(c, 116, 10, 10, 20, 60, 40, 70);
        c.rect(0, 116, W, H - 116, C(40, 45, 35));
        c.disc(30, 28, 10, C(220, 220, 200));
        // A second disc in a dark night colour, shifted up and right, cuts the moon to a crescent,
        // so it must follow the bright one.
        c.disc(35, 25, 9, C(20, 15, 30));
        for (int k = 0; k < 9; ++k)
            c.set(14 + (k * 37) % (W - 20), 10 + (k * 23) % 60, C(230, 230, 230));
        c.rect(mid - 18, 66, 36, 48, C(120, 120, 125));
        c.ellipse(mid, 66, 18, 14, C(120, 120, 125));
        c.rect(mid - 2, 72, 4, 28, C(60, 60, 65));
        c.rect(mid - 11, 80, 22, 4, C(60, 60, 65));
        c.rect(mid - 26, 112, 52, 4, C(30, 32, 26));
        synth_draw_text(c, mid - 48, 128, "ALL IS", 2, C(200, 30, 30));
        synth_draw_text(c, mid - 32, 148, "LOST", 2, C(200, 30, 30));
        opaque_finish(c, p);
    }
    out.push_back(std::move(p));
}
