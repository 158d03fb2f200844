// The battle field on screen and the composition of one battle frame.
#include "screens/combat_render.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "combat/combat_engine.h"
#include "gfx/gfx.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/touch.h"
#include "resources/resources.h"
#include "screens/chrome.h"
#include "screens/combat_input.h"
#include "screens/hud.h"
#include "screens/overlay.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/modern_list.h"
#include "uikit/page_layouts.h"
#include "uikit/prompt.h"
#include "uikit/prompt_draw.h"
#include "uikit/ui_kit.h"
#include "uikit/ui_services.h"

namespace {

// Obstacle codes that are castle walls; the complete siege grid shows them.
constexpr int kWallFirst = 5;
constexpr int kWallLast = 10;
// Obstacle codes index the bank's combat pictures directly, the same table the ground, flash and
// cursor pictures come from. A code outside 1 to 14 draws nothing.
constexpr int kObstacleLast = 14;
constexpr int kPictureGround = 0;
constexpr int kPictureFlash = 4;
// First of the cursor pictures. The modern mode cycles through 11 to 14, the legacy mode stays on
// 11.
constexpr int kPictureCursor = 11;
// List number given to ui_tile_row for the side column's buttons, kept apart from COMBAT_MENU_LIST
// so the two sets of rows do not share one.
constexpr int kSideColumnList = 17;

// What the drawing needs beyond CombatState. The setters below write it and it lasts from frame to
// frame until combat_render_reset.
struct RenderState {
    // Top left of grid cell (0, 0). Read only in the modern mode; the legacy origin is worked out
    // from the layout each time.
    int field_x = 0;
    int field_y = 0;
    // True when the layout left a tile row above the field for the back wall. The legacy mode
    // ignores it.
    bool wall_row = false;
    // An id of 0 means no ground was given.
    Texture ground{};
    // 0 while a blow is still on its way: struck stacks then show their old counts and flashes are
    // held back. It starts at 1 so that a field at rest shows the current counts.
    int impact = 1;
    // Side of the stack shown in its attack pose; -1 matches no side, so no stack takes the pose.
    int attack_side = -1;
    int attack_column = 0;
    int attack_row = 0;
    int attack_frame = -1;
};

RenderState s_render;

// May still return null, so callers test the result before reading texts from it.
const Resources *res_of(const Game *game) {
    return game && game->resources ? game->resources : resources_current();
}

bool siege_grid_complete(const SpriteBank *bank) {
    return bank && bank->siege_grid_ready;
}

// The grid is stored row by row: row 0 is the back wall, rows 1 and up are the field. Call only
// after siege_grid_complete, since the bank is not tested here.
Texture siege_piece(const SpriteBank *bank, int column, int row) {
    return bank->siege_grid[row * SIEGE_GRID_COLUMNS + column];
}

// Gives an empty texture for a missing bank or an index outside the table.
Texture combat_picture(const SpriteBank *bank, int k) {
    return bank && k >= 0 && k < SPRITE_COMBAT_PICTURES ? bank->combat[k] : Texture{};
}

// The shell's ground when it gave one, else the field's own ground picture.
Texture plain_ground(const SpriteBank *bank) {
    return s_render.ground.id != 0 ? s_render.ground : combat_picture(bank, kPictureGround);
}

// The picture of a troop for an animation frame: a loaded frame of its
// animation, else its still sprite.
Texture troop_picture(const SpriteBank *bank, int troop, int frame) {
    if (bank->troop_frame_counts && bank->troop_frames) {
        const int n = bank->troop_frame_counts[troop];
        const Texture *frames = bank->troop_frames[troop];
        if (n > 0 && frames) {
            // The frame number wraps around the animation, and abs keeps a negative one from
            // indexing before the array: with 4 frames, 5 gives 1 and -1 gives 1.
            const Texture t = frames[std::abs(frame) % n];
            // A frame without a texture falls through to the still sprite.
            if (t.id != 0) return t;
        }
    }
    return bank->troop_sprite ? bank->troop_sprite[troop] : Texture{};
}

// The ground of each cell is chosen in order: the siege grid, the zone's own grid, then the plain
// ground. A siege without a complete grid skips the zone lookup, so zone stays -1 and it gets
// plain ground.
void draw_ground(const CombatState *state, const Game *game, const SpriteBank *bank, int ox, int oy) {
    const Layout &l = g_layout;
    const bool siege_grid = state->siege && siege_grid_complete(bank);
    int zone = -1;
    if (!state->siege && game && bank) zone = resources_zone_index(res_of(game), game->zone);
    const bool field_grid = zone >= 0 && sprites_field_grid_ok(bank, zone);
    for (int r = 0; r < COMBAT_ROWS; ++r)
        for (int c = 0; c < COMBAT_COLS; ++c) {
            Texture t;
            if (siege_grid)
                t = siege_piece(bank, c, r + 1);
            else if (field_grid)
                t = sprites_field_cell(bank, zone, c, r);
            else
                t = plain_ground(bank);
            ui_blit(ox + c * l.tile_w, oy + r * l.tile_h, l.tile_w, l.tile_h, t);
        }
}

// The back wall stands outside the grid, one tile above field row 0, so it needs room there. The
// modern layout says through wall_row whether it has any.
void draw_wall_row(const CombatState *state, const SpriteBank *bank, int ox, int oy) {
    const Layout &l = g_layout;
    if (!state->siege || !bank) return;
    if (l.modern && !s_render.wall_row) return;
    const int y = oy - l.tile_h;
    if (siege_grid_complete(bank)) {
        for (int c = 0; c < COMBAT_COLS; ++c)
            ui_blit(ox + c * l.tile_w, y, l.tile_w, l.tile_h, siege_piece(bank, c, 0));
        return;
    }
    if (bank->siege_back_wall.id == 0) return;
    for (int c = 0; c < COMBAT_COLS; ++c) {
        const int x = ox + c * l.tile_w;
        // The ground goes down first because the wall piece is laid over it.
        ui_blit(x, y, l.tile_w, l.tile_h, plain_ground(bank));
        Texture wall = bank->siege_back_wall;
        // The end pieces replace the middle piece only when they are loaded; otherwise the middle
        // piece runs to the edge.
        if (c == 0 && bank->siege_back_wall_left.id != 0) wall = bank->siege_back_wall_left;
        if (c == COMBAT_COLS - 1 && bank->siege_back_wall_right.id != 0) wall = bank->siege_back_wall_right;
        ui_blit(x, y, l.tile_w, l.tile_h, wall);
    }
}

void draw_obstacles(const CombatState *state, const SpriteBank *bank, int ox, int oy) {
    const Layout &l = g_layout;
    const bool grid_walls = state->siege && siege_grid_complete(bank);
    for (int r = 0; r < COMBAT_ROWS; ++r)
        for (int c = 0; c < COMBAT_COLS; ++c) {
            const int k = state->obstacles[r][c];
            if (k < 1 || k > kObstacleLast) continue;
            // The grid's ground pieces already contain the walls, so drawing these codes too would
            // paint them twice. Codes outside 5 to 10 are still drawn.
            if (grid_walls && k >= kWallFirst && k <= kWallLast) continue;
            ui_blit(ox + c * l.tile_w, oy + r * l.tile_h, l.tile_w, l.tile_h, combat_picture(bank, k));
        }
}

// Which stacks show, with which count: in the modern mode a struck stack
// keeps its old count until the attack lands, and a destroyed one stays in
// view while its flash lasts.
bool stack_shown(const CombatUnit &u, int *badge) {
    if (!g_layout.modern) {
        *badge = u.count;
        return u.count != 0;
    }
    if (s_render.impact == 0) {
        // The blow has not landed: a stack of 10 already reduced to 7 still shows 10 here, and 7
        // once impact is set.
        if (u.hit_flash > 0) {
            *badge = u.count_snapshot;
            // A flashing stack is hidden only when its snapshot is 0 while its count is not. With
            // both at 0 it shows, and draw_stacks leaves out the number.
            return u.count_snapshot != 0 || u.count == 0;
        }
        *badge = u.count;
        return u.count != 0;
    }
    *badge = u.count;
    // After the impact a destroyed stack has count 0 and stays visible only through hit_flash.
    return u.count != 0 || u.hit_flash > 0;
}

void draw_stacks(const CombatState *state, const SpriteBank *bank, int ox, int oy) {
    const Layout &l = g_layout;
    for (int side = 0; side < COMBAT_SIDES; ++side)
        for (int slot = 0; slot < COMBAT_SLOTS; ++slot) {
            const CombatUnit &u = state->units[side][slot];
            // troop_picture indexes the bank's tables without a test, so slots with a troop number
            // outside them must be dropped here.
            if (u.troop < 0 || u.troop >= bank->troop_count) continue;
            int badge = 0;
            if (!stack_shown(u, &badge)) continue;
            // The modern idle animation alternates between frames 0 and 1; the legacy one runs
            // through the whole animation as tick grows.
            int frame = l.modern ? (u.tick & 1) : u.tick;
            // The attacker is recognised by side and cell, not by slot, so the pose shows only
            // while the stack stands on the cell given to combat_render_set_attack.
            if (l.modern && s_render.attack_side == side && s_render.attack_column == u.x &&
                s_render.attack_row == u.y)
                frame = s_render.attack_frame;
            const int x = ox + u.x * l.tile_w, y = oy + u.y * l.tile_h;
            const Texture t = troop_picture(bank, u.troop, frame);
            // Side 1 uses the same pictures mirrored, so the two sides face opposite ways.
            if (side == 0)
                ui_blit(x, y, l.tile_w, l.tile_h, t);
            else
                ui_blit_mirrored(x, y, l.tile_w, l.tile_h, t);
            // A stack destroyed by the blow stays without a number.
            if (u.count != 0 || badge != 0) combat_count_badge(x, y, l.tile_w, l.tile_h, badge);
        }
}

void draw_flashes(const CombatState *state, const SpriteBank *bank, int ox, int oy) {
    const Layout &l = g_layout;
    // The flash waits for the blow to land, in step with the old counts kept by stack_shown.
    if (l.modern && s_render.impact == 0) return;
    const Texture flash = combat_picture(bank, kPictureFlash);
    for (const auto &side : state->units)
        for (const CombatUnit &u : side)
            if (u.troop >= 0 && u.hit_flash > 0)
                ui_blit(ox + u.x * l.tile_w, oy + u.y * l.tile_h, l.tile_w, l.tile_h, flash);
}

void draw_cursor(const CombatState *state, const SpriteBank *bank, int ox, int oy) {
    const Layout &l = g_layout;
    if (!state->picker.active) return;
    int k = kPictureCursor;
    // Each of the four pictures lasts 0.15 of ui_anim_time's units, so the cycle repeats every
    // 0.6. At 0.5 the product is 3.33, giving step 3 and picture 14.
    if (l.modern) k += static_cast<int>(ui_anim_time() * 20.0 / 3.0) % 4;
    ui_blit(ox + state->picker.cursor_x * l.tile_w, oy + state->picker.cursor_y * l.tile_h, l.tile_w, l.tile_h,
            combat_picture(bank, k));
}

// The status line is cut to the buffer it is given.
__attribute__((format(printf, 3, 4))) void format_cut(char *buffer, size_t size, const char *format, ...) {
    va_list args;
    va_start(args, format);
    // vsnprintf never writes past size and ends the text with a zero when size is above 0, so long
    // troop names are shortened.
    std::vsnprintf(buffer, size, format, args);
    va_end(args);
}

// The largest stack of a side for the status line, with the side's fallback
// name while no named stack beats it.
const char *largest_stack_name(const CombatState *state, int side) {
    const char *name = side == 0 ? "Army" : "Foe";
    int size = 0;
    for (int slot = 0; slot < COMBAT_SLOTS; ++slot) {
        const CombatUnit &u = state->units[side][slot];
        // Slot 0 needs only one creature; later slots must be strictly larger, so the earlier slot
        // wins a tie. Counts 5, 8, 8 pick slot 1.
        if (slot == 0 ? u.count < 1 : u.count <= size) continue;
        // The size rises even when the troop has no name. An unnamed 20 after a named 10 therefore
        // keeps the first name, and a later stack must beat 20.
        size = u.count;
        const TroopDef *t = troop_by_index(u.troop);
        if (t && t->name[0]) name = t->name;
    }
    return name;
}

// The side column's texts: the active stack's name, count, moves and shots;
// returns the y below them.
int side_column_texts(const CombatState *state, const Game *game, const UiRect &col) {
    const int cx = col.x + col.w / 2;
    int y = col.y + 12;
    const CombatUnit *u = combat_unit_at(state, state->side, state->unit_id);
    const TroopDef *t = u ? troop_by_index(u->troop) : nullptr;
    // With no active stack or an unknown troop the texts are left out, and the buttons move up to
    // the column's top.
    if (!t) return y;
    y = uk_words_centred(t->name, cx, y, col.w - 24, 2, state->side == 0 ? PAL[14] : PAL[12]);
    char number[16];
    std::snprintf(number, sizeof number, "%d", u->count);
    bfont_draw_centered(number, cx, y, PAL[15]);
    y += uk_line_h();
    const Resources *res = res_of(game);
    if (!res) return y;
    // Centres label and number as one line although they are drawn in two colours, then moves y
    // down. It reuses the number buffer, so the count must already be drawn.
    auto pair_line = [&](const char *label, int value) {
        char head[40];
        std::snprintf(head, sizeof head, "%s ", label);
        std::snprintf(number, sizeof number, "%d", value);
        const int x = cx - (bfont_text_width(head) + bfont_text_width(number)) / 2;
        bfont_draw(head, x, y, PAL[14]);
        bfont_draw(number, x + bfont_text_width(head), y, PAL[15]);
        y += uk_line_h();
    };
    pair_line(res->ui.ui2.combat_moves, u->moves);
    if (u->shots > 0) pair_line(res->ui.ui2.combat_shots, u->shots);
    return y;
}

// Picks the picture by the row's code, which is a key or COMBAT_ITEM_CAST. Codes without a picture
// give an empty texture.
Texture button_picture(const SpriteBank *bank, int code) {
    if (!bank) return Texture{};
    switch (code) {
        case 'S':
            return bank->panel_shoot;
        case ' ':
            return bank->panel_wait;
        case 'F':
            return bank->panel_fly;
        case COMBAT_ITEM_CAST:
            return bank->rail_cast;
        default:
            return Texture{};
    }
}

// The newest log lines first, each in its own box, down to the column's foot.
void side_column_log(const CombatState *state, const UiRect &col, int y) {
    const int pitch = uk_line_h();
    const int bottom = col.y + col.h;
    bool newest = true;
    for (int i = state->log_count - 1; i >= 0; --i) {
        const char *text = state->log[i];
        if (!text[0]) continue;
        int lines = uk_lines(text, col.w - 16);
        if (lines < 1) lines = 1;
        // The 12 is 6 pixels of padding above the text and 6 below.
        int box_h = lines * pitch + 12;
        if (y + box_h > bottom - 4) {
            // An older entry that does not fit whole ends the log, while the newest is cut to the
            // lines that fit so the latest event still shows. With bottom 200, y 120 and pitch 16,
            // a five-line entry is cut to 58 / 16 = 3 lines.
            if (!newest) return;
            lines = (bottom - 16 - (y + 6)) / pitch;
            if (lines < 1) return;
            box_h = lines * pitch + 12;
        }
        const PackedRgba edge = newest ? uk_edge() : uk_edge_dim();
        gfx_rect(col.x, y, col.w, box_h, uk_fill());
        gfx_rect_lines(col.x, y, col.w, box_h, edge);
        gfx_rect(col.x + 1, y + 1, 3, box_h - 2, edge);
        uk_lines_draw(text, col.x + 12, y + 6, col.w - 16, lines, newest ? PAL[14] : PAL[15]);
        y += box_h + 4;
        newest = false;
        if (y >= bottom - 4) return;
    }
}

// Draws the column from top to bottom: texts, five buttons in two tile columns, round number, log.
// Each part starts where the one above ended, so a longer troop name pushes the rest down.
void side_column(const CombatState *state, const Game *game, const SpriteBank *sprites, const UiRect &col,
                 bool hints) {
    const Layout &l = g_layout;
    const int tw = l.tile_w, th = l.tile_h, u = l.unit;
    lattice_ground(col.x, col.y, col.w, col.h);
    const int y0 = side_column_texts(state, game, col) + 12;

    // Buttons 1 to 4 are the first four items of the action menu's unit page, so pictures, enabled
    // states and key hints follow the menu.
    ModernMenuPage unit;
    combat_menu_page(state, game, COMBAT_PAGE_UNIT, &unit);
    const CombatUnit *active = combat_unit_at(state, state->side, state->unit_id);
    // The buttons are shaded throughout side 1's turn, and also while the active stack has ooc
    // set.
    const bool commands = state->side == 0 && active && !active->ooc;
    const int bottom = col.y + col.h;
    int laid = 0;
    // Button b sits in column b % 2 and row b / 2: 0 and 1, then 2 and 3, then 4 alone on the
    // left. Button 0 opens no unit item; it is the menu button.
    for (int b = 0; b < 5; ++b) {
        const int bx = col.x + (b % 2) * tw, by = y0 + (b / 2) * th;
        // Buttons that would pass the column's foot are not drawn; laid keeps how many were, and
        // the steps below rely on it.
        if (by + th > bottom) break;
        ++laid;
        const bool item = b > 0 && b - 1 < unit.count;
        const int code = item ? unit.items[b - 1].code : 0;
        const bool enabled = commands && (b == 0 || (item && unit.items[b - 1].enabled));
        ui_blit(bx, by, tw, th, b == 0 ? (sprites ? sprites->rail_menu : Texture{}) : button_picture(sprites, code));
        if (!enabled) gfx_rect(bx, by, tw, th, uk_shade());
    }
    // The left column holds the even buttons, so an odd total rounds up: 3 laid give 2 rows on the
    // left and 1 on the right.
    const int left_rows = (laid + 1) / 2;
    hud_column_finish(col.x, y0, tw, bottom - y0, left_rows);
    // With all five laid, the free sixth cell takes the round number, so the right column counts 3
    // rows instead of 5 / 2 = 2.
    hud_column_finish(col.x + tw, y0, tw, bottom - y0, laid == 5 ? 3 : laid / 2);
    // The band covers the seam between the two button columns, one unit to either side and one
    // unit beyond each end.
    lattice_band_v(col.x + tw - u, y0 - u, 2 * u, left_rows * th + 2 * u);
    // The key hint and the tile row go together: a disabled button gets neither, and no button
    // does when hints is false.
    if (hints) {
        const Resources *res = res_of(game);
        for (int b = 0; b < laid; ++b) {
            const bool item = b > 0 && b - 1 < unit.count;
            const bool enabled = commands && (b == 0 || (item && unit.items[b - 1].enabled));
            if (!enabled) continue;
            const int bx = col.x + (b % 2) * tw, by = y0 + (b / 2) * th;
            const char *hint = b == 0 ? (res ? res->ui.ui.key_esc : "Esc") : unit.items[b - 1].key_hint;
            hud_key_hint(bx, by, hint);
            ui_tile_row(bx, by, tw, th, kSideColumnList, b);
        }
    }

    const Resources *res = res_of(game);
    // The round number needs the sixth cell, whose row exists only when the fifth button was laid.
    if (res && laid == 5) {
        const int cx = col.x + tw + tw / 2;
        const int top = y0 + 2 * th + (th - 2 * uk_line_h()) / 2;
        bfont_draw_centered(res->ui.ui2.combat_round, cx, top, PAL[14]);
        char round[16];
        // turn counts from 0, so the first round is shown as 1.
        std::snprintf(round, sizeof round, "%d", state->turn + 1);
        bfont_draw_centered(round, cx, top + uk_line_h(), PAL[15]);
    }
    side_column_log(state, col, y0 + left_rows * th + 4);
}

// The modern frame: the page layout places the field beside the side column
// with its buttons and log; the action menu and the overlays go over both.
void present_modern(CombatState *state, Game *game, SpriteBank *sprites) {
    if (!state) return;
    chrome_draw_ring(game, sprites);
    CombatPageLayout layout;
    page_combat(&layout, state->siege);
    // The origin must be stored before combat_render_frame, which reads it back through
    // combat_field_origin in the modern mode.
    combat_render_set_field(layout.grid.x, layout.grid.y, layout.has_row);
    combat_render_frame(state, game, sprites);
    // Hints show only when nothing else is up: an open menu, view, prompt, dialog, cell pick or
    // cast in progress turns them off.
    const bool hints = !combat_menu_is_open() && views_active() == 0 && !prompt_is_active() &&
                       !dialog_is_active() && !state->picker.active && state->picker.cast_step == CAST_NONE;
    side_column(state, game, sprites, layout.side, hints);
    combat_menu_draw(state, game);
    overlay_draw(game, nullptr, nullptr, sprites);
}

}  // namespace

void combat_render_set_field(int x, int y, bool wall_row) {
    s_render.field_x = x;
    s_render.field_y = y;
    s_render.wall_row = wall_row;
}

int combat_field_x() {
    return s_render.field_x;
}

int combat_field_y() {
    return s_render.field_y;
}

// Origin of cell (0, 0) in either mode. Either pointer may be null when only one coordinate is
// wanted.
void combat_field_origin(int *x, int *y) {
    const Layout &l = g_layout;
    int ox, oy;
    if (l.modern) {
        ox = s_render.field_x;
        oy = s_render.field_y;
    } else {
        // Centres the grid in the width left between the two margins.
        ox = l.margin_left + (l.design_w - l.margin_left - l.margin_right - COMBAT_COLS * l.tile_w) / 2;
        // Centres the grid in the map's height. Without a rail, the start moves down by one glyph
        // height and 6 units.
        oy = l.margin_top + (l.railed ? 0 : bfont_glyph_h() + 6 * l.unit) + (l.map_h - COMBAT_ROWS * l.tile_h) / 2;
    }
    if (x) *x = ox;
    if (y) *y = oy;
}

// Only the handle is kept and nothing here unloads it, so the texture must stay loaded until it is
// replaced or the state is reset.
void combat_render_set_ground(Texture texture) {
    s_render.ground = texture;
}

Texture combat_render_ground() {
    return s_render.ground;
}

void combat_render_reset() {
    s_render = RenderState{};
}

// Pass 0 when a blow starts and a nonzero value when it lands. A flag left at 0 would keep the
// flashes hidden in the modern mode.
void combat_render_set_impact(int flag) {
    s_render.impact = flag;
}

// A negative frame ends the attack pose: the side becomes -1, which no stack matches, whatever
// column and row are given.
void combat_render_set_attack(int side, int column, int row, int frame) {
    s_render.attack_side = frame < 0 ? -1 : side;
    s_render.attack_column = column;
    s_render.attack_row = row;
    s_render.attack_frame = frame;
}

int combat_render_impact() {
    return s_render.impact;
}

// Reads back the values of combat_render_set_attack; null pointers are skipped.
void combat_render_attack(int *side, int *column, int *row, int *frame) {
    if (side) *side = s_render.attack_side;
    if (column) *column = s_render.attack_column;
    if (row) *row = s_render.attack_row;
    if (frame) *frame = s_render.attack_frame;
}

// Centres the number at the foot of the cell on a box one unit wider on each side. The box ends
// flush with the cell: with h 34, glyph height 8 and unit 1, the text starts at y + 25 and the box
// spans y + 24 to y + 34.
void combat_count_badge(int x, int y, int w, int h, int number) {
    const int unit = g_layout.unit;
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    const int tw = bfont_text_width(text);
    const int gh = bfont_glyph_h();
    const int tx = x + (w - tw) / 2;
    const int ty = y + h - (gh + unit);
    gfx_rect(tx - unit, ty - unit, tw + 2 * unit, gh + 2 * unit, PAL[0]);
    bfont_draw(text, tx, ty, PAL[15]);
}

// Builds the status text from the first source that applies: the banner, the killing summary once
// first_kill_seen is set, then the active stack.
void combat_format_title(const CombatState *state, const Game *game, char *buffer, int size) {
    (void)game;
    if (!buffer || size <= 0) return;
    const size_t n = static_cast<size_t>(size);
    // Ends the text before the state is tested, so the caller gets an empty string when there is
    // no battle.
    buffer[0] = '\0';
    if (!state) return;
    if (state->banner[0]) {
        format_cut(buffer, n, "%s", state->banner);
        return;
    }
    if (state->first_kill_seen) {
        format_cut(buffer, n, " %s vs %s killing %d", largest_stack_name(state, 0), largest_stack_name(state, 1),
                      state->stacks_destroyed);
        return;
    }
    const char *prefix = g_layout.modern ? "" : " Options / ";
    const CombatUnit *active = combat_unit_at(state, state->side, state->unit_id);
    if (!active) {
        format_cut(buffer, n, "%s%s M%d", prefix, "-", 0);
        return;
    }
    const TroopDef *t = troop_by_index(active->troop);
    const char *name = t && t->name[0] ? t->name : "-";
    // Shots are added only while some are left: 2 moves and 12 shots end in "M2,S12", without
    // shots just "M2".
    if (active->shots > 0)
        format_cut(buffer, n, "%s%s M%d,S%d", prefix, name, active->moves, active->shots);
    else
        format_cut(buffer, n, "%s%s M%d", prefix, name, active->moves);
}

void combat_render_frame(const CombatState *state, const Game *game, const SpriteBank *sprites) {
    if (!state) return;
    const Layout &l = g_layout;
    // The legacy frame clears the whole design area itself. In the modern mode present_modern has
    // already drawn the ring around the field, which a clear here would wipe out.
    if (!l.modern) gfx_rect(0, 0, l.design_w, l.design_h, PAL[0]);
    int ox, oy;
    combat_field_origin(&ox, &oy);
    // Painted from back to front: each layer covers the one before, so flashes lie over the stacks
    // and the cursor over both. Without a bank the field is skipped, but the legacy status line
    // still appears.
    if (sprites) {
        draw_ground(state, game, sprites, ox, oy);
        draw_wall_row(state, sprites, ox, oy);
        draw_obstacles(state, sprites, ox, oy);
        draw_stacks(state, sprites, ox, oy);
        draw_flashes(state, sprites, ox, oy);
        draw_cursor(state, sprites, ox, oy);
    }
    if (!l.modern) {
        char title[80];
        combat_format_title(state, game, title, sizeof title);
        chrome_draw_with_status(game, sprites, title);
    }
}

// Draws and shows one whole frame. Drawing must stay between present_begin and present_end, and
// the finished target is scaled out only afterwards.
void combat_present(CombatState *state, Game *game, SpriteBank *sprites, RenderTarget *target) {
    if (!target) return;
    present_refit(target);
    present_begin(*target);
    if (g_layout.modern) {
        present_modern(state, game, sprites);
    } else {
        combat_render_frame(state, game, sprites);
        // The legacy layers go on in this order, so a prompt covers a note, which covers the spell
        // window, which covers a view.
        if (views_active() != 0) overlay_draw(game, nullptr, nullptr, sprites);
        if (state && state->picker.cast_step == 1) combat_draw_legacy_spell_window(state);
        if (dialog_is_active()) overlay_draw_note();
        if (prompt_is_active()) prompt_draw();
    }
    present_end();
    present_scaled(*target);
    // Reached even when state is null, so a frame without a battle is still ended properly.
    frame_host_end_frame();
}

// Same frame as combat_present; the map and the fog have no part in it.
void combat_present_public(CombatState *state, Game *game, Map *map, Fog *fog, SpriteBank *sprites,
                           RenderTarget *target) {
    (void)map;
    (void)fog;
    combat_present(state, game, sprites, target);
}
