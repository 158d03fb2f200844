// Draws the troop figures and the portraits: simple shapes with a distinct silhouette and colour
// scheme for every troop, villain and class.
#include "classicgen/synth_figures.h"

#include <cmath>
#include <cstring>

namespace {

uint8_t C(int r, int g, int b) {
    return synth_nearest(r, g, b);
}

// W_NONE and H_NONE have no case in draw_humanoid and fall through to its empty default.
enum Weapon { W_NONE, W_FORK, W_SWORD, W_CLUB, W_BOW, W_PIKE, W_AXE, W_STAFF, W_ORB, W_LANCE, W_SCIMITAR };
enum Hat { H_NONE, H_HELM, H_HOOD, H_POINT, H_CAP, H_TURBAN, H_HORNS, H_EARS };

// The figure tables fill this struct by position, so a field that is moved or inserted shifts the
// values of every figure below.
struct Humanoid {
    int height;  // feet to crown
    int girth;   // torso width
    // Several colours serve twice: hat_col also paints the beard and the shield, weapon_col the
    // shield's centre, and skin the arms and pointed ears. legs has no effect on a robed figure.
    uint8_t skin, shirt, legs, hat_col, weapon_col;
    Hat hat;
    Weapon weapon;
    bool shield;
    bool beard;
    bool robe;
};

// Standing figure at centre x `cx` with feet on row `foot`; `f` animates stride and weapon.
void draw_humanoid(Canvas &c, int cx, int foot, const Humanoid &h, int f) {
    const uint8_t dark = C(30, 20, 20);
    // The measures hang on the height. A figure of height 22 with its feet on row 31 has head
    // radius 2, crown at row 9, neck at 13 and hip at 13 + 44 / 5 = 21. The minimum of 2 keeps
    // small heads visible.
    int head_r = std::max(2, h.height / 8);
    // Rows count downwards, so odd frames lower the body by one pixel while the feet stay where
    // they are.
    int bob = (f % 2);
    int top = foot - h.height + bob;
    int neck = top + head_r * 2;
    int hip = neck + h.height * 2 / 5;
    int gw = h.girth;
    // Legs with a stride that swings through the four frames.
    int stride = (f == 1) ? 2 : (f == 3) ? -2 : 0;
    if (h.robe) {
        // The robe is a triangle from neck to ground, two pixels wider than the body on either
        // side. It replaces the legs, so the stride does not show.
        c.tri(cx - gw / 2 - 2, foot, cx + gw / 2 + 2, foot, cx, neck, h.shirt);
        c.rect(cx - gw / 2, neck, gw, hip - neck, h.shirt);
    } else {
        // The legs swing in opposite directions. Slim figures still get two-pixel legs: a girth of
        // 3 would otherwise give 1.
        c.line(cx - gw / 4, hip, cx - gw / 4 - stride, foot, h.legs, std::max(2, gw / 3));
        c.line(cx + gw / 4, hip, cx + gw / 4 + stride, foot, h.legs, std::max(2, gw / 3));
        c.rect(cx - gw / 2, neck, gw, hip - neck + 1, h.shirt);
    }
    c.rect(cx - gw / 2, hip - 1, gw, 1, dark);
    // Arms: the back arm hangs, the weapon arm swings with the frame.
    int sh = neck + 1;
    c.line(cx - gw / 2, sh, cx - gw / 2 - 2, sh + h.height / 4, h.skin, 2);
    // (ax, ay) is the hand, and the weapons below are placed from it. Frame 2 lifts it by three
    // rows. For the height 22 figure above with girth 7 and centre 22 it is (28, 18), then (28,
    // 15).
    int ax = cx + gw / 2 + 3, ay = sh + h.height / 5 - (f == 2 ? 3 : 0);
    c.line(cx + gw / 2, sh, ax, ay, h.skin, 2);
    // Head.
    c.disc(cx, top + head_r, head_r, h.skin);
    // A single eye right of the centre makes the figure face right.
    c.set(cx + head_r / 2, top + head_r - 1, dark);
    // Drawn before the hat so that the hat covers its edge. The point hangs one head radius below
    // the chin.
    if (h.beard) c.tri(cx - head_r, top + head_r, cx + head_r, top + head_r, cx, top + head_r * 3, h.hat_col);
    switch (h.hat) {
        case H_HELM:
            c.rect(cx - head_r, top - 1, head_r * 2 + 1, head_r + 1, h.hat_col);
            c.rect(cx - 1, top - 3, 3, 2, h.hat_col);
            break;
        case H_HOOD:
            // The hood first covers the whole head; a smaller disc of skin, shifted right and
            // down, then opens the face again.
            c.ellipse(cx, top + head_r - 1, head_r + 1, head_r, h.hat_col);
            c.disc(cx + 1, top + head_r + 1, head_r - 1, h.skin);
            break;
        case H_POINT:
            c.tri(cx - head_r - 2, top + 1, cx + head_r + 2, top + 1, cx + 1, top - head_r * 2 - 2,
                  h.hat_col);
            break;
        case H_CAP:
            c.rect(cx - head_r, top - 1, head_r * 2 + 1, head_r, h.hat_col);
            break;
        case H_TURBAN:
            c.ellipse(cx, top, head_r + 1, head_r - 1, h.hat_col);
            break;
        case H_HORNS:
            c.line(cx - head_r, top + 1, cx - head_r - 2, top - 3, h.hat_col, 2);
            c.line(cx + head_r, top + 1, cx + head_r + 2, top - 3, h.hat_col, 2);
            break;
        case H_EARS:
            c.tri(cx - head_r - 3, top, cx - head_r, top + head_r, cx - head_r, top + 1, h.skin);
            c.tri(cx + head_r + 3, top, cx + head_r, top + head_r, cx + head_r, top + 1, h.skin);
            break;
        default:
            break;
    }
    // The shield comes after torso and back arm and so lies over them, on the side away from the
    // weapon.
    if (h.shield) {
        c.ellipse(cx - gw / 2 - 2, sh + h.height / 6, 3, 4, h.hat_col);
        c.set(cx - gw / 2 - 2, sh + h.height / 6, h.weapon_col);
    }
    const uint8_t w = h.weapon_col;
    switch (h.weapon) {
        case W_FORK:
            c.line(ax, ay + 6, ax + 1, ay - 12, C(130, 90, 40), 1);
            c.line(ax - 1, ay - 12, ax - 1, ay - 15, w);
            c.line(ax + 2, ay - 12, ax + 2, ay - 15, w);
            c.rect(ax - 1, ay - 12, 4, 1, w);
            break;
        case W_SWORD:
            // In frame 2 the hand is three rows higher and the tip three rows lower, which makes
            // the stroke: with ay going from 18 to 15, the tip goes from row 9 to row 12.
            c.line(ax, ay, ax + 5, ay - 9 + (f == 2 ? 6 : 0), w, 1);
            c.rect(ax - 1, ay, 3, 1, C(200, 170, 40));
            break;
        case W_SCIMITAR:
            c.line(ax, ay, ax + 4, ay - 7, w);
            c.line(ax + 4, ay - 7, ax + 7, ay - 8, w);
            break;
        case W_CLUB:
            // The same stroke as the sword, with a thicker line and a drop of 5 instead of 6.
            c.line(ax, ay, ax + 4, ay - 9 + (f == 2 ? 5 : 0), w, 3);
            break;
        case W_AXE:
            c.line(ax, ay + 3, ax + 2, ay - 9, C(120, 80, 40));
            c.tri(ax + 2, ay - 10, ax + 7, ay - 12, ax + 7, ay - 5, w);
            break;
        case W_BOW:
            // The square bends the bow: the middle stands at ax + 3, and the ends, where 36 / 10
            // gives 3, at ax.
            for (int k = -6; k <= 6; ++k)
                c.set(ax + 3 - (k * k) / 10, ay + k, w);
            c.line(ax + 3, ay - 6, ax + 3, ay + 6, C(230, 230, 230));
            // The arrow shows in frames 2 and 3.
            if (f >= 2) c.line(ax - 2, ay, ax + 8, ay, C(230, 230, 230));
            break;
        case W_PIKE:
            c.line(ax, ay + 6, ax + 2, ay - 22, C(130, 90, 40));
            c.tri(ax, ay - 22, ax + 4, ay - 22, ax + 2, ay - 27, w);
            break;
        case W_LANCE:
            c.line(ax - 4, ay + 2, ax + 14, ay - 6, w, 2);
            break;
        case W_STAFF:
            c.line(ax, ay + 8, ax, ay - 12, C(140, 100, 50), 2);
            c.disc(ax, ay - 13, 1, w);
            break;
        case W_ORB:
            c.line(ax, ay + 8, ax, ay - 12, C(140, 100, 50), 2);
            // The orb pulses between radius 2 in even frames and 3 in odd ones.
            c.disc(ax, ay - 14, 2 + (f % 2), w);
            break;
        default:
            break;
    }
}

// Two mirrored triangles that meet at (cx, cy). Odd frames raise the tips by half the span, even
// ones lower them by a third: with span 10, five rows up or three down. Called before the body,
// the wings lie behind it.
void draw_wings(Canvas &c, int cx, int cy, int span, int f, uint8_t col) {
    int lift = (f % 2) ? -span / 2 : span / 3;
    c.tri(cx, cy, cx - span, cy + lift, cx - span / 3, cy + span / 2, col);
    c.tri(cx, cy, cx + span, cy + lift, cx + span / 3, cy + span / 2, col);
}

// `tall` is the distance from the feet to the middle of the trunk, not to the top of the animal.
// With cx 20, foot 31, len 26 and tall 12 the trunk is centred on row 19 and the head starts at
// (35, 15).
void draw_quadruped(Canvas &c, int cx, int foot, int len, int tall, uint8_t body, uint8_t dark, int f,
                    bool snout) {
    int back = foot - tall;
    int step = (f % 2) ? 2 : -2;
    // The legs move in diagonal pairs: the dark hind leg goes with the body-coloured foreleg, the
    // other two go the opposite way. Odd and even frames swap the direction.
    c.line(cx - len / 2 + 2, back + 2, cx - len / 2 + 2 + step, foot, dark, 2);
    c.line(cx - len / 2 + 5, back + 2, cx - len / 2 + 5 - step, foot, body, 2);
    c.line(cx + len / 2 - 3, back + 2, cx + len / 2 - 3 - step, foot, dark, 2);
    c.line(cx + len / 2 - 6, back + 2, cx + len / 2 - 6 + step, foot, body, 2);
    // Drawn after the legs to hide their upper ends.
    c.ellipse(cx, back, len / 2, tall / 3, body);
    // Head forward (to the right) and a tail behind.
    int hx = cx + len / 2 + 2, hy = back - tall / 3;
    c.line(cx + len / 2 - 3, back, hx, hy, body, 4);
    c.ellipse(hx + 2, hy, 4, 3, body);
    if (snout) c.rect(hx + 4, hy, 4, 2, body);
    c.tri(hx - 1, hy - 2, hx + 2, hy - 2, hx, hy - 6, dark);
    c.set(hx + 3, hy - 1, C(20, 20, 20));
    // The tip of the tail drops by three rows in odd frames.
    c.line(cx - len / 2, back - 1, cx - len / 2 - 5, back - 4 + (f % 2) * 3, dark, 2);
}

// Troop numbers 0 to 24 follow the order of s_troop_entries; both must change together. Any other
// number draws nothing. The canvas is not cleared, so it should arrive filled with the background.
void draw_troop(Canvas &c, int t, int f) {
    // Shared centre column and ground row, so that the troops line up from tile to tile.
    const int cx = 22, foot = 31;
    const uint8_t skin = C(230, 180, 140), steel = C(190, 195, 205), brown = C(130, 80, 40);
    const uint8_t green = C(60, 150, 60), dkgreen = C(30, 90, 30), red = C(200, 40, 40);
    switch (t) {
        case 0:  // peasants
            draw_humanoid(c, cx, foot,
                          {22, 7, skin, C(160, 120, 60), C(110, 80, 40), C(200, 180, 90), steel, H_CAP,
                           W_FORK, false, false, false},
                          f);
            break;
        case 1:  // sprites
            // Wings first, so that the body covers the place where they join.
            draw_wings(c, cx, 14, 10, f, C(170, 230, 255));
            // The feet move between rows 24 and 22, well above the ground row, so the figure
            // hovers.
            draw_humanoid(c, cx, 24 - (f % 2) * 2,
                          {12, 4, C(250, 200, 230), C(230, 90, 200), C(230, 90, 200), C(255, 230, 80),
                           C(255, 255, 140), H_NONE, W_STAFF, false, false, false},
                          f);
            break;
        case 2:  // militia
            draw_humanoid(c, cx, foot,
                          {23, 8, skin, C(60, 90, 200), C(70, 60, 50), steel, steel, H_HELM, W_SWORD, true,
                           false, false},
                          f);
            break;
        case 3:  // wolves
            // Moved two columns to the left, because the head reaches out beyond the right end of
            // the trunk.
            draw_quadruped(c, cx - 2, foot, 26, 12, C(130, 130, 140), C(80, 80, 90), f, true);
            break;
        case 4: {  // skeletons
            const uint8_t bone = C(235, 235, 220);
            // Skin, shirt, legs and hat share the bone colour, and a girth of 3 leaves little more
            // than a spine.
            draw_humanoid(c, cx, foot,
                          {23, 3, bone, bone, bone, bone, steel, H_NONE, W_SWORD, false, false, false}, f);
            // Ribs on rows 12, 14, 16, 18 and 20, which is the span from neck to hip of this
            // figure in even frames.
            for (int y = 12; y < 21; y += 2)
                c.rect(cx - 4, y, 9, 1, bone);
            // The added f % 2 follows the bob of draw_humanoid; details placed by fixed rows need
            // it to stay on the head.
            c.set(cx - 1, 7 + (f % 2), C(10, 10, 10));
            c.set(cx + 1, 7 + (f % 2), C(10, 10, 10));
            break;
        }
        case 5:  // zombies
            draw_humanoid(c, cx, foot,
                          {22, 8, C(120, 170, 100), C(110, 60, 130), C(80, 60, 70), C(60, 90, 50),
                           C(120, 170, 100), H_NONE, W_NONE, false, false, false},
                          f);
            // Both arms reach forward over the body, drawn by hand because draw_humanoid lets the
            // back arm hang.
            c.line(cx + 4, 14, cx + 13, 14 + (f % 2), C(120, 170, 100), 2);
            c.line(cx - 4, 15, cx + 9, 16, C(120, 170, 100), 2);
            break;
        case 6:  // gnomes
            draw_humanoid(c, cx, foot,
                          {16, 7, skin, C(60, 110, 200), C(90, 70, 50), C(220, 30, 30), steel, H_POINT, W_AXE,
                           false, true, false},
                          f);
            break;
        case 7:  // orcs
            draw_humanoid(c, cx, foot,
                          {24, 10, C(90, 150, 60), C(90, 70, 60), C(60, 50, 40), C(70, 60, 60), steel, H_NONE,
                           W_AXE, false, false, false},
                          f);
            c.set(cx - 2, 10, C(255, 255, 255));
            c.set(cx + 2, 10, C(255, 255, 255));
            break;
        case 8:  // archers
            draw_humanoid(c, cx, foot,
                          {23, 7, skin, C(40, 120, 50), C(90, 70, 40), C(40, 120, 50), brown, H_HOOD, W_BOW,
                           false, false, false},
                          f);
            break;
        case 9:  // elves
            draw_humanoid(c, cx, foot,
                          {25, 6, C(240, 210, 170), C(140, 220, 110), C(60, 120, 60), C(250, 230, 120),
                           C(200, 160, 60), H_EARS, W_BOW, false, false, false},
                          f);
            break;
        case 10:  // pikemen
            // The centre lies three columns further left than usual, which leaves more room for
            // the weapon side.
            draw_humanoid(c, cx - 3, foot,
                          {23, 8, skin, C(180, 40, 40), C(60, 60, 70), steel, steel, H_HELM, W_PIKE, false,
                           false, false},
                          f);
            break;
        case 11:  // nomads
            draw_humanoid(c, cx, foot,
                          {23, 8, C(190, 140, 90), C(220, 200, 150), C(200, 180, 130), C(250, 250, 240),
                           steel, H_TURBAN, W_SCIMITAR, false, false, true},
                          f);
            break;
        case 12:  // dwarves
            draw_humanoid(c, cx, foot,
                          {17, 11, skin, C(150, 60, 40), C(90, 70, 50), C(200, 120, 40), steel, H_HELM, W_AXE,
                           false, true, false},
                          f);
            break;
        case 13: {  // ghosts
            const uint8_t mist = C(210, 220, 245);
            // Lifts the whole ghost by one row in odd frames, so each row below subtracts it.
            int b = (f % 2);
            c.ellipse(cx, 13 - b, 8, 8, mist);
            c.rect(cx - 8, 13 - b, 17, 12, mist);
            // Four triangles side by side make the ragged hem right under the body's last row, 24
            // - b. Their tips lean one pixel to the right in odd frames.
            for (int k = 0; k < 4; ++k)
                c.tri(cx - 8 + k * 4, 25 - b, cx - 4 + k * 4, 25 - b, cx - 6 + k * 4 + (f % 2), 29 - b, mist);
            c.ellipse(cx - 3, 12 - b, 1, 2, C(20, 20, 60));
            c.ellipse(cx + 3, 12 - b, 1, 2, C(20, 20, 60));
            // The mouth opens in frame 2, where the comparison adds 1 to its height.
            c.ellipse(cx, 18 - b, 2, 1 + (f == 2), C(20, 20, 60));
            break;
        }
        case 14:  // knights
            draw_humanoid(c, cx, foot,
                          {25, 10, steel, steel, C(150, 150, 160), C(60, 60, 200), C(240, 240, 250), H_HELM,
                           W_SWORD, true, false, false},
                          f);
            // The visor slit. The head centre lies on row 31 - 25 + 3 = 9 and sinks by one in odd
            // frames.
            c.rect(cx - 2, 9 + (f % 2), 5, 1, C(30, 30, 30));
            break;
        case 15:  // ogres
            draw_humanoid(c, cx, foot,
                          {29, 14, C(200, 170, 110), C(120, 90, 60), C(100, 70, 50), C(90, 60, 40), brown,
                           H_NONE, W_CLUB, false, false, false},
                          f);
            break;
        case 16:  // barbarians
            draw_humanoid(c, cx, foot,
                          {26, 10, C(220, 160, 110), C(150, 110, 60), C(220, 160, 110), C(230, 200, 80),
                           steel, H_HORNS, W_SWORD, false, false, false},
                          f);
            // A second, longer blade besides the table's sword. Its tip falls from row 2 to row 10
            // in frame 2, in time with the stroke of the first.
            c.line(cx + 8, 12, cx + 16, 2 + (f == 2 ? 8 : 0), steel, 2);
            break;
        case 17:  // trolls
            draw_humanoid(c, cx, foot,
                          {29, 13, C(110, 140, 120), C(80, 100, 90), C(70, 90, 80), C(60, 80, 70),
                           C(120, 100, 80), H_NONE, W_CLUB, false, false, false},
                          f);
            // A dark bar across the head, moving with the bob.
            c.rect(cx - 3, 4 + (f % 2), 7, 1, C(60, 80, 70));
            break;
        case 18:  // cavalry
            // The mount goes first. The rider's feet then end on row 20, within the trunk centred
            // on row 16, so his legs lie over its side.
            draw_quadruped(c, cx - 4, foot, 28, 15, C(150, 100, 60), C(90, 60, 30), f, true);
            draw_humanoid(c, cx - 4, 20,
                          {14, 7, steel, C(60, 90, 200), C(60, 90, 200), steel, C(240, 240, 250), H_HELM,
                           W_LANCE, false, false, false},
                          f);
            break;
        case 19:  // druids
            draw_humanoid(c, cx, foot,
                          {24, 8, skin, C(240, 240, 230), C(240, 240, 230), C(220, 220, 220), C(80, 220, 80),
                           H_HOOD, W_STAFF, false, true, true},
                          f);
            break;
        case 20:  // archmages
            draw_humanoid(c, cx, foot,
                          {25, 8, skin, C(110, 50, 180), C(110, 50, 180), C(70, 30, 140), C(120, 220, 255),
                           H_POINT, W_ORB, false, true, true},
                          f);
            break;
        case 21:  // vampires
            // Two nested triangles form the cloak, the dark one showing as a rim around the red
            // one. They must precede the figure, which stands in front.
            c.tri(cx - 10, foot, cx + 10, foot, cx, 8, C(30, 20, 40));
            c.tri(cx - 9, foot - 1, cx + 9, foot - 1, cx, 12, C(170, 20, 30));
            draw_humanoid(c, cx, foot,
                          {24, 6, C(230, 230, 240), C(20, 20, 30), C(20, 20, 30), C(20, 20, 30), red, H_NONE,
                           W_NONE, false, false, false},
                          f);
            // Only odd frames have wings, so they always appear raised. Coming after the figure,
            // they lie in front of it.
            if (f % 2) draw_wings(c, cx, 12, 12, f, C(30, 20, 40));
            c.set(cx - 1, 6, red);
            c.set(cx + 1, 6, red);
            break;
        case 22:  // giants
            // One row lower than the others: 32 - 32 puts the crown on row 0, where the usual
            // ground row would cut it off.
            draw_humanoid(c, cx, foot + 1,
                          {32, 15, C(210, 170, 130), C(100, 120, 160), C(90, 80, 70), C(140, 100, 60),
                           C(140, 130, 120), H_NONE, W_CLUB, false, true, false},
                          f);
            break;
        case 23:  // demons
            draw_wings(c, cx, 11, 16, f, C(110, 20, 20));
            draw_humanoid(c, cx, foot,
                          {26, 11, C(220, 50, 30), C(180, 30, 20), C(140, 20, 10), C(40, 30, 30),
                           C(255, 200, 40), H_HORNS, W_FORK, false, false, false},
                          f);
            break;
        case 24: {  // dragons
            const uint8_t scale = C(50, 160, 60), belly = C(220, 200, 80);
            // The dragon is made of shapes alone, from back to front: wings, trunk, belly, neck
            // and head. It uses its own centre, column 18, to leave room for the neck on the
            // right.
            draw_wings(c, 18, 12, 15, f, dkgreen);
            c.ellipse(18, 21, 13, 7, scale);
            c.ellipse(18, 24, 9, 3, belly);
            c.line(30, 18, 37, 8, scale, 4);
            c.ellipse(40, 8, 5, 3, scale);
            c.rect(43, 8, 4, 2, scale);
            c.set(41, 7, red);
            // The tail's tip moves between rows 14 and 18.
            c.line(5, 22, 1, 14 + (f % 2) * 4, scale, 3);
            c.line(10, 26, 9, 31, dkgreen, 3);
            c.line(25, 26, 26, 31, dkgreen, 3);
            // Frames 2 and 3 add an orange wedge in front of the snout.
            if (f == 2 || f == 3) {
                c.tri(46, 9, 47, 5, 47, 13, C(255, 140, 20));
            }
            break;
        }
        default:
            break;
    }
    (void)green;
}

// Entry names by troop number, without the extension. The position must match the case number in
// draw_troop.
const char *const s_troop_entries[25] = {
    "peas", "spri", "mili", "wolf", "skel", "zomb", "gnom", "orcs", "arcr", "elfs", "pike", "noma", "dwar",
    "ghos", "kght", "ogre", "brbn", "trol", "cavl", "drui", "arcm", "vamp", "gian", "demo", "drag"};

}  // namespace

// Appends 25 pictures of four frames to `out` and keeps what is already there. Clearing the outer
// ring after drawing also cuts off any part of a figure that touches the tile's edge.
void synth_troop_pictures(std::vector<SynthPicture> &out) {
    for (int t = 0; t < 25; ++t) {
        SynthPicture p;
        p.name = std::string(s_troop_entries[t]) + ".256";
        for (int f = 0; f < 4; ++f) {
            Canvas c(SYNTH_TILE_W, SYNTH_TILE_H, SYNTH_KEY);
            draw_troop(c, t, f);
            // The ring stays the key so the whole background reads as transparent.
            c.frame_rect(0, 0, SYNTH_TILE_W, SYNTH_TILE_H, SYNTH_KEY);
            p.frames.push_back(c.frame());
        }
        out.push_back(std::move(p));
    }
}

// Works like the cavalry troop: the mount first, then the rider with his feet on row 20, over its
// side. The background is left as the caller filled it.
void synth_draw_rider(Canvas &c, int frame) {
    draw_quadruped(c, 20, 31, 26, 14, C(240, 240, 240), C(170, 170, 170), frame, true);
    draw_humanoid(c, 20, 20,
                  {14, 7, C(230, 180, 140), C(200, 30, 30), C(200, 30, 30), C(240, 200, 40), C(240, 240, 250),
                   H_HELM, W_SWORD, true, false, false},
                  frame);
}

// The sizes derive from the box: 48 x 34 at (0, 0) gives centre (24, 20), face radii 9 and 10,
// eyes at row 18 and mouth at row 25. Clipping happens at the edge of the canvas, not of the box,
// so in a box inside a larger canvas the shoulders run on below it.
void synth_draw_face(Canvas &c, int x, int y, int w, int h, const SynthFace &f, int frame) {
    const uint8_t dark = C(20, 15, 15);
    c.rect(x, y, w, h, f.bg);
    int cx = x + w / 2, cy = y + h / 2 + h / 10;
    int rx = w / 5, ry = h * 3 / 10;
    // Shoulders, then hair behind the head, then the face.
    c.ellipse(cx, y + h + h / 8, w * 2 / 5, h / 3, f.cloth);
    // Drawn over the shoulders but under the face, so the hair falls on both sides of it.
    if (f.long_hair) c.rect(cx - rx - 2, cy - ry / 2, rx * 2 + 5, ry * 2, f.hair);
    // Higher and wider than the face, it leaves a rim of hair: its top is row 8 in the example,
    // that of the face row 10.
    c.ellipse(cx, cy - ry / 3, rx + 2, ry - 1, f.hair);
    // This headwear has to go between hair and face, so it is handled here and not in the switch
    // below.
    if (f.headwear == 2) c.ellipse(cx, cy - 1, rx + 4, ry + 3, f.cloth);
    c.ellipse(cx, cy, rx, ry, f.skin);
    int ey = cy - ry / 4;
    // Frame 1 closes the eyes to dark lines, frame 3 narrows them to one row, and frames 0 and 2
    // show them two rows high.
    if (frame == 1) {
        c.rect(cx - rx / 2 - 1, ey, 3, 1, dark);
        c.rect(cx + rx / 2 - 1, ey, 3, 1, dark);
    } else {
        int eh = frame == 3 ? 1 : 2;
        c.rect(cx - rx / 2 - 1, ey - eh / 2, 3, eh, f.eyes);
        c.rect(cx + rx / 2 - 1, ey - eh / 2, 3, eh, f.eyes);
    }
    c.set(cx, cy + 1, dark);
    // Before the mouth, which would otherwise vanish under the beard.
    if (f.beard) c.ellipse(cx, cy + ry * 2 / 3, rx, ry / 2, f.hair);
    int my = cy + ry / 2;
    // Frame 2 opens the mouth.
    if (frame == 2)
        c.ellipse(cx, my, 2, 1, dark);
    else
        c.rect(cx - 2, my, 5, 1, dark);
    // The first row of the face, from which the headwear is placed.
    int top = cy - ry;
    switch (f.headwear) {
        case 1: {  // crown
            const uint8_t gold = C(240, 200, 40);
            c.rect(cx - rx, top - 2, rx * 2 + 1, 3, gold);
            // Three points at equal distances: with rx 9 they stand at -6, 0 and 6 from the
            // centre.
            for (int k = -1; k <= 1; ++k)
                c.tri(cx + k * rx * 2 / 3 - 2, top - 2, cx + k * rx * 2 / 3 + 2, top - 2, cx + k * rx * 2 / 3,
                      top - 6, gold);
            c.set(cx, top - 1, C(220, 30, 30));
            break;
        }
        case 3:
            c.rect(cx - rx - 1, top - 2, rx * 2 + 3, ry / 2 + 2, C(170, 175, 185));
            // The strip runs down over the middle of the face. With ry 10 the cap covers rows 8 to
            // 14 and the strip goes on to row 17, between the eyes.
            c.rect(cx - 1, top - 2, 3, ry, C(140, 145, 155));
            break;
        case 4:
            // The tip rises a third of the box height above the face, and whatever passes the
            // canvas edge is cut off.
            c.tri(cx - rx - 3, top + 2, cx + rx + 3, top + 2, cx + 2, top - h / 3, f.cloth);
            break;
        case 5:
            c.tri(cx - rx, top + 2, cx - rx + 3, top + 1, cx - rx - 3, top - 6, C(230, 220, 200));
            c.tri(cx + rx, top + 2, cx + rx - 3, top + 1, cx + rx + 3, top - 6, C(230, 220, 200));
            break;
        case 6:
            c.rect(cx - rx - 1, top, rx * 2 + 3, 3, f.cloth);
            c.tri(cx + rx, top, cx + rx + 5, top + 4, cx + rx, top + 3, f.cloth);
            break;
        case 7:
            // A pale oval covers the face with its eyes and mouth, and fixed dark ones replace
            // them. The changes made for the frame lie underneath, so the frames of such a face
            // look alike.
            c.ellipse(cx, cy, rx, ry, C(230, 230, 215));
            c.disc(cx - rx / 2, ey, 2, dark);
            c.disc(cx + rx / 2, ey, 2, dark);
            c.rect(cx - 3, my, 7, 1, dark);
            break;
        default:
            break;
    }
}

// Appends 17 portraits of four frames. The faces are filled in by position, so the tables depend
// on the order of fields in SynthFace.
void synth_villain_pictures(std::vector<SynthPicture> &out) {
    struct V {
        const char *entry;
        SynthFace face;
    };
    const uint8_t skin = C(230, 180, 140), pale = C(225, 225, 235), tan = C(180, 130, 90);
    const V villains[17] = {
        {"mury", {C(120, 100, 40), skin, C(90, 60, 30), C(40, 40, 40), C(90, 80, 40), 6, false, false}},
        {"hack", {C(60, 60, 60), skin, C(30, 30, 30), C(40, 40, 40), C(100, 30, 30), 6, true, false}},
        {"ammi", {C(150, 60, 140), skin, C(240, 200, 60), C(40, 90, 200), C(200, 80, 200), 1, false, true}},
        {"baro", {C(40, 70, 120), skin, C(120, 70, 30), C(40, 40, 40), C(40, 40, 140), 3, true, false}},
        {"drea", {C(30, 60, 90), tan, C(20, 20, 20), C(40, 40, 40), C(200, 30, 30), 6, true, false}},
        {"velg", {C(40, 20, 70), pale, C(220, 220, 230), C(140, 60, 220), C(80, 30, 140), 4, true, true}},
        {"mora", {C(90, 20, 20), skin, C(60, 40, 20), C(40, 40, 40), C(120, 120, 130), 3, false, false}},
        {"barr", {C(20, 90, 40), skin, C(200, 120, 40), C(40, 120, 40), C(40, 140, 60), 1, false, true}},
        {"barg",
         {C(80, 110, 40), C(110, 150, 70), C(40, 40, 30), C(200, 30, 30), C(90, 70, 50), 5, false, false}},
        {"rina", {C(40, 40, 50), pale, C(40, 40, 50), C(220, 40, 40), C(60, 60, 70), 7, false, false}},
        {"ragf",
         {C(100, 70, 50), C(200, 150, 110), C(160, 60, 30), C(40, 40, 40), C(120, 90, 60), 2, true, true}},
        {"mahk",
         {C(120, 60, 20), C(200, 150, 100), C(30, 30, 30), C(40, 40, 40), C(160, 100, 40), 5, true, false}},
        {"auri",
         {C(180, 200, 230), C(250, 245, 240), C(250, 250, 250), C(80, 150, 230), C(220, 220, 240), 1, true,
          true}},
        {"czar", {C(120, 20, 40), skin, C(80, 50, 20), C(40, 40, 40), C(150, 20, 40), 1, true, false}},
        {"magu",
         {C(20, 20, 40), C(190, 200, 180), C(90, 90, 90), C(240, 240, 60), C(30, 30, 60), 2, true, true}},
        {"urth",
         {C(60, 20, 20), C(180, 60, 40), C(30, 10, 10), C(255, 220, 0), C(80, 20, 20), 5, false, false}},
        {"arec", {C(100, 40, 10), tan, C(200, 40, 20), C(255, 140, 0), C(140, 40, 10), 4, true, true}},
    };
    for (const V &v : villains) {
        SynthPicture p;
        p.name = std::string(v.entry) + ".256";
        for (int f = 0; f < 4; ++f) {
            Canvas c(SYNTH_TILE_W, SYNTH_TILE_H, v.face.bg);
            synth_draw_face(c, 0, 0, SYNTH_TILE_W, SYNTH_TILE_H, v.face, f);
            // Must follow the face, which fills the whole tile and would paint over the border.
            c.striped_border(C(240, 200, 40), C(120, 80, 20), C(30, 20, 10));
            p.frames.push_back(c.frame());
        }
        out.push_back(std::move(p));
    }
}

// Appends four portraits like those of the villains, but with a single frame, number 0: open eyes
// and closed mouth. The grey border colours set them apart.
void synth_class_pictures(std::vector<SynthPicture> &out) {
    const uint8_t skin = C(230, 180, 140);
    struct K {
        const char *entry;
        SynthFace face;
    };
    const K classes[4] = {
        {"knig", {C(40, 60, 140), skin, C(120, 80, 40), C(40, 40, 40), C(170, 175, 185), 3, false, false}},
        {"pala",
         {C(230, 220, 170), skin, C(230, 200, 90), C(40, 80, 200), C(250, 250, 250), 1, false, false}},
        {"sorc", {C(70, 30, 110), skin, C(200, 60, 40), C(40, 160, 90), C(130, 50, 200), 4, false, true}},
        {"barb",
         {C(110, 70, 40), C(220, 160, 110), C(60, 40, 20), C(40, 40, 40), C(150, 110, 60), 5, true, true}},
    };
    for (const K &k : classes) {
        SynthPicture p;
        p.name = std::string(k.entry) + ".256";
        Canvas c(SYNTH_TILE_W, SYNTH_TILE_H, k.face.bg);
        synth_draw_face(c, 0, 0, SYNTH_TILE_W, SYNTH_TILE_H, k.face, 0);
        c.striped_border(C(250, 250, 250), C(120, 120, 120), C(20, 20, 20));
        p.frames.push_back(c.frame());
        out.push_back(std::move(p));
    }
}
