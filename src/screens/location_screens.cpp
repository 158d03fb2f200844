// The location screens: what each one shows (picked when it opens), the
// screen requests that open them, the legacy recruit screen's input and the
// legacy drawing over the location backdrops.
#include "screens/location_screens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "adventure/rule_texts.h"
#include "gfx/gfx.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "gfx/text_box.h"
#include "input/input.h"
#include "input/touch.h"
#include "input/touch_bars.h"
#include "resources/resources.h"
#include "screens/legacy_overlay.h"
#include "screens/modern_castle.h"
#include "screens/modern_overlay.h"
#include "screens/overlay.h"
#include "screens/views.h"
#include "uikit/pages.h"
#include "uikit/ui_kit.h"
#include "uikit/ui_services.h"
#include "world/army.h"
#include "world/castle_report.h"
#include "world/game.h"

namespace {

constexpr double CASTLE_FRAME_SECONDS = 0.15;
constexpr double RECRUIT_TICK_SECONDS = 0.09;
constexpr double ALCOVE_TICK_SECONDS = 0.05;
constexpr int RECRUIT_ERROR_SIZE = 64;
constexpr int END_BODY_SIZE = 1024;
constexpr int END_PIECE_CHARS = 159;
// Fewer glyphs than this beside the ending picture make no readable line.
constexpr int END_MIN_COLUMNS = 16;
constexpr int LINE_SIZE = 160;
// The legacy recruit screen keeps this much gold back from every purchase.
constexpr unsigned RECRUIT_GOLD_KEPT = 1000;
// The tap list of the modern end page's button.
constexpr int END_TOUCH_LIST = 11;

// A picture that changes frame every `period` seconds of UI time.
struct Ticker {
    // Holds the current frame, which tick() does not change: each caller advances it after a true
    // result, with its own wrap rule.
    int frame;
    double last;
    void reset() {
        frame = 0;
        last = ui_anim_time();
    }
    // True when it moved on.
    bool tick(double period) {
        // The next period counts from now, not from the missed deadline, so a pause gives one step
        // and no burst of catching up: at a period of 0.15, a gap of one second still moves the
        // picture a single frame.
        const double now = ui_anim_time();
        if (now - last < period) return false;
        last = now;
        return true;
    }
};

// A troop of -1 stands for no troop to show, here and in the other screen records.
struct HomeCastle {
    int troop = -1;
    Ticker anim;
    int cursor;
} s_home;

// The pool holds catalog indexes, not ids. `whom` is a pool row counted from 1, and 0 means that
// no troop has been picked yet; that one value decides between the choosing and the counting step
// in both input and drawing.
struct Recruit {
    int pool[RECRUIT_POOL_MAX];
    int pool_count;
    int troop = -1;
    int whom;
    int max = 9999;
    char input[RECRUIT_DIGITS_MAX + 1];
    int input_len;
    char error[RECRUIT_ERROR_SIZE];
    bool error_just_set;
    int twirl;
    int troop_frame = 3;
    int troop_delay;
    double last_tick;
} s_recruit;

// With garrison_mode off the legacy screen lists the castle's garrison, with it on the hero's
// army.
struct OwnCastle {
    char castle_id[24];
    bool garrison_mode;
    int cursor = 1;
    int troop = -1;
    Ticker anim;
} s_own;

// A snapshot taken when the screen opens. Drawing reads these values and not the game, so a change
// in the game shows only once the screen is opened again.
struct DwellingScreen {
    int kind;
    int troop = -1;
    char troop_name[32];
    int population, cost, gold, cap;
} s_dwelling;

struct Alcove {
    int troop = -1;
    Ticker anim;
} s_alcove;

bool s_end_won;
char s_end_text[END_BODY_SIZE];

// Clears the whole buffer, then copies at most size - 1 bytes, so the result is always terminated
// and a null source gives an empty string. The source must not lie inside the destination, as the
// clearing would wipe it before the copy; size must be at least 1.
void copy_text(char *dst, size_t size, const char *src) {
    std::memset(dst, 0, size);
    if (src) std::memcpy(dst, src, strnlen(src, size - 1));
}

// The game's own pack wins over the current one. Callers still test the result for null and fall
// back to empty texts.
const Resources *res_of(const Game *game) {
    return game && game->resources ? game->resources : resources_current();
}

void fill(char *out, size_t size, const char *templ, std::initializer_list<TemplatePair> pairs) {
    rule_fill(out, size, templ ? templ : "", pairs.begin(), static_cast<int>(pairs.size()));
}

bool castle_dwelling(const TroopDef *t) {
    return t && std::strcmp(t->dwelling, "castle") == 0;
}

// The n-th troop, in catalog order, of those whose dwelling is the castle.
int castle_troop(uint64_t h) {
    // Two passes: the first counts the castle troops, the second walks to the chosen one. With 5
    // of them and h = 12, want is 2, so the third in catalog order is returned. Without any, -1
    // comes back before the modulo could divide by zero.
    int n = 0;
    for (int i = 0; i < troops_count(); ++i)
        if (castle_dwelling(troop_by_index(i))) ++n;
    if (n == 0) return -1;
    int want = static_cast<int>(h % static_cast<uint64_t>(n));
    for (int i = 0; i < troops_count(); ++i)
        if (castle_dwelling(troop_by_index(i)) && want-- == 0) return i;
    return -1;
}

// The king's castle and its recruit screen change their troop with the days.
uint64_t home_hash(const Game *game) {
    // Widening through a signed type gives a negative day count a defined bit pattern. The result
    // depends only on the days left and the game's seed, so reopening the castle on the same day
    // shows the same troop.
    const uint64_t d = static_cast<uint64_t>(static_cast<int64_t>(game->days_left));
    return (d ^ game->seed ^ 0xC451E11Aull) * 0x9E3779B1ull + 0x9E3779B9ull;
}

const char *troop_name(const char *troop_id) {
    return rule_troop_name(troop_by_id(troop_id), troop_id);
}

// An unknown index costs 0, which lets the sort of the recruit pool compare entries without a null
// check.
int troop_cost(int index) {
    const TroopDef *t = troop_by_index(index);
    return t ? t->recruit_cost : 0;
}

// Length and bytes are reset together: typing appends at the length, while the purchase and the
// drawing read up to the terminator.
void clear_digits() {
    s_recruit.input_len = 0;
    std::memset(s_recruit.input, 0, sizeof s_recruit.input);
}

// A non-empty error takes over the recruit screen's input and drawing until a key dismisses it; an
// empty text leaves the screen as it was.
void set_error(const char *text) {
    copy_text(s_recruit.error, sizeof s_recruit.error, text);
    s_recruit.error_just_set = true;
}

// ---------------------------------------------------------------- the legacy text box

struct LocationBox {
    // Lines are placed by number: with y = 100, pad = 4 and pitch = 9, line(3) is 100 + 4 + 2 * 9
    // = 122.
    int x, y, w, h;
    int pad;
    int pitch;
    // The top of text line n, counted from 1.
    int line(int n) const { return y + pad + (n - 1) * pitch; }
};

// Paints the box as well as measuring it, so it has to be called after the backdrop, which it
// covers, and before any text that goes into it.
LocationBox location_box() {
    LocationBox box{};
    screens_text_rect(&box.x, &box.y, &box.w, &box.h);
    box.pad = screens_text_pad();
    box.pitch = bfont_glyph_h() + g_layout.unit;
    gfx_rect(box.x, box.y, box.w, box.h, PAL[1]);
    legacy_window_frame(box.x, box.y, box.w, box.h, PAL[14]);
    return box;
}

int left_x(const LocationBox &box) {
    return box.x + box.pad;
}

// Draws the text from line first_line on, one row for each newline-separated part; an empty part
// still uses up its row. Parts are not wrapped, and each shows at most 95 characters.
void draw_lines(const LocationBox &box, const char *text, int first_line) {
    const char *p = text ? text : "";
    for (int n = first_line;; ++n) {
        // Stops before a row whose glyphs would cross the bottom of the box, so long text is
        // dropped there and not drawn outside.
        if (box.line(n) + bfont_glyph_h() > box.y + box.h) break;
        const char *end = std::strchr(p, '\n');
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        char line[96];
        std::snprintf(line, sizeof line, "%.*s", static_cast<int>(std::min<size_t>(len, sizeof line - 1)), p);
        bfont_draw(line, left_x(box), box.line(n), PAL[15]);
        if (!end) break;
        p = end + 1;
    }
}

// ---------------------------------------------------------------- the end of the game

// A body piece broken into lines of at most `columns` characters: at the last
// space that fits, else cut; spaces opening a line are skipped.
int wrap_piece(TextBox *out, const char *piece, int columns, int x, int y, int bottom) {
    // The value returned is the top of the next free row, which lets the caller chain pieces.
    // `bottom` is the limit that no glyph may cross.
    const int g = bfont_glyph_h();
    const char *p = piece;
    // An empty piece comes from a blank source line and keeps its height as a blank row.
    if (!*p) return y + g;
    while (*p) {
        if (y + g > bottom) return y;
        const int len = static_cast<int>(std::strlen(p));
        int take = std::min(len, columns);
        if (take < len) {
            // The search starts at the character just past the limit, so a word that ends exactly
            // there keeps its full line. With 5 columns, "red wolf" steps back from index 5 to the
            // space at 3, giving "red" and then "wolf". A first word longer than the line finds no
            // space and is cut at the limit.
            int space = take;
            while (space > 0 && p[space] != ' ') --space;
            if (space > 0) take = space;
        }
        // Sized for the widest line the layout asks for, as it limits the columns to LINE_SIZE.
        char line[LINE_SIZE + 1];
        std::snprintf(line, sizeof line, "%.*s", take, p);
        text_box_add(out, line, x, y, PAL[15]);
        y += g;
        p += take;
        while (*p == ' ') ++p;
    }
    return y;
}

// The legacy end box: under the status line, 240 units and the HUD column
// wide, with the ending picture at its top right.
struct EndBox {
    int x, y, w, h;
    Texture picture;
    int cut;  // picture columns given up to the text
};

// Both the painter and the layout take their geometry from here, which keeps the filled box and
// the placed text in agreement.
EndBox end_box(const SpriteBank *bank) {
    const Layout &l = g_layout;
    EndBox b{};
    int x0;
    screens_viewport_origin(&x0, &b.y);
    b.w = 240 * l.unit + l.hud_w;
    // Centres the box between the left and right margins, not on the viewport; only the top edge
    // comes from the viewport.
    b.x = l.margin_left + (l.design_w - l.margin_left - l.margin_right - b.w) / 2;
    b.h = l.design_h - b.y - l.margin_bottom;
    b.picture = bank ? (s_end_won ? bank->ending_win : bank->ending_lose) : Texture{};
    // A wide picture gives up its left edge to the text.
    b.cut = b.picture.id && b.picture.width > 6 ? 6 : 0;
    return b;
}

// The order matters: area, box, picture, and the text last, because the text may run across a wide
// picture.
void end_game_legacy(const SpriteBank *bank) {
    const Layout &l = g_layout;
    const int u = l.unit;
    int x0, y0;
    screens_viewport_origin(&x0, &y0);
    gfx_rect(x0, y0, l.map_w + l.rail_gap + l.hud_w, l.map_h, PAL[0]);
    const EndBox b = end_box(bank);
    gfx_rect(b.x, b.y, b.w, b.h, PAL[1]);
    TextBox text;
    screen_end_game_legacy_layout(bank, &text);
    if (b.picture.id && b.picture.width > 0) {
        // The source loses the same left columns as the target rectangle, so the picture is
        // cropped and not squeezed: each remaining pixel covers one unit in both directions.
        const float sw = float(b.picture.width - b.cut);
        gfx_texture_draw(b.picture, RectF{float(b.cut), 0, sw, float(b.picture.height)},
                         RectF{float(text.picture.x), float(text.picture.y), sw * u, float(b.picture.height * u)},
                         0xffffffffu);
    }
    text_box_draw(text);
}

// The page has the single row 0; false for any other row says there is nothing to show. The user
// pointer carries the resources, which are only read.
bool end_row(void *user, int row, char *label, char *hint, int size) {
    (void)hint;
    const Resources *res = static_cast<const Resources *>(user);
    if (row != 0) return false;
    std::snprintf(label, static_cast<size_t>(size), "%s", res ? res->banners.castle_continue : "");
    return true;
}

void end_game_modern(const Game *game, const SpriteBank *bank) {
    const Resources *res = res_of(game);
    const EndText *text = res ? (s_end_won ? &res->win : &res->lose) : nullptr;
    // The pack's own header comes first, then the fallback title for a win or a loss, and an empty
    // title without resources.
    const char *title = text && text->header[0] ? text->header
                        : !res                  ? ""
                        : s_end_won             ? res->ui.dialog_titles.win_fallback
                                                : res->ui.dialog_titles.lose_fallback;
    const UiRect c = page_sheet(title, nullptr, KEY_ENTER);
    // The cast is needed because the callback's user pointer is not const; end_row turns it back
    // into a const pointer.
    const int band_y = uk_foot_rows(c, 1, 0, end_row, const_cast<Resources *>(res), END_TOUCH_LIST);
    const int avail_h = band_y - c.y;
    const Texture picture = bank ? (s_end_won ? bank->ending_win : bank->ending_lose) : Texture{};
    int pic_w = 0, pic_h = 0;
    if (picture.id && picture.width > 0 && picture.height > 0) {
        const int s = ui_fit_scale(picture.width, picture.height, c.w / 2, avail_h);
        // The limits hold the picture to half the sheet's width and to the height above the button
        // row, whatever scale was chosen, so the text keeps its column.
        pic_w = std::min(picture.width * s, c.w / 2);
        pic_h = std::min(picture.height * s, avail_h);
        ui_blit(c.x, c.y, pic_w, pic_h, picture);
    }
    const int band_w = 4 * g_layout.unit;
    if (pic_w > 0) lattice_band_v(c.x + pic_w, c.y, band_w, avail_h);
    // The text starts 16 pixels after the band, or 12 from the sheet's edge without a picture.
    // With c.x = 100, c.w = 600, pic_w = 300 and band_w = 8, text_x is 424 and text_w is 700 - 12
    // - 424 = 264.
    const int text_x = pic_w > 0 ? c.x + pic_w + band_w + 16 : c.x + 12;
    const int text_w = c.x + c.w - 12 - text_x;
    uk_flow(text_x, c.y + 12, text_w, text_x, c.y + 12, band_y - 12, s_end_text, PAL[15]);
}

// ---------------------------------------------------------------- recruit soldiers

void recruit_animate() {
    // Runs only from the choosing step, so marker and figure stand still while a count is typed or
    // an error is shown.
    const double now = ui_anim_time();
    if (now - s_recruit.last_tick < RECRUIT_TICK_SECONDS) return;
    s_recruit.last_tick = now;
    s_recruit.twirl = (s_recruit.twirl + 1) % 4;
    // The figure moves on every third tick, about 0.27 seconds, while the marker turns on each
    // one.
    if (++s_recruit.troop_delay % 3 == 0) s_recruit.troop_frame = (s_recruit.troop_frame + 1) % 4;
}

// Returns true for Escape alone. A letter key with no pool row, or one whose troop is not offered,
// is swallowed without changing the choice.
bool recruit_choose(const Game *game) {
    if (input_key_pressed(KEY_ESCAPE)) return true;
    for (int entry = 0; entry < RECRUIT_POOL_MAX; ++entry) {
        if (!input_key_pressed(KEY_A + entry)) continue;
        if (entry >= s_recruit.pool_count) return false;
        const TroopDef *t = troop_by_index(s_recruit.pool[entry]);
        if (!t || !GameCastleOffersTroop(game, t)) return false;
        s_recruit.whom = entry + 1;
        // The limit is taken once, at the pick, so the number on screen is the one the purchase
        // applies. Old digits go at the same time.
        s_recruit.max = recompute_max(game, entry);
        clear_digits();
        return false;
    }
    recruit_animate();
    return false;
}

void recruit_buy(Game *game) {
    // Needs a picked troop: a `whom` of 0 would give row -1. Only recruit_count calls this, and it
    // runs only after a pick.
    const int entry = s_recruit.whom - 1;
    // The cap shown while the count was typed.
    const long long typed = s_recruit.input_len > 0 ? std::atoll(s_recruit.input) : 0;
    // The limit is applied in the wide type, before narrowing to int. Typing 500 with a maximum of
    // 37 buys 37.
    const int n = static_cast<int>(std::min<long long>(typed, s_recruit.max));
    const TroopDef *t = troop_by_index(s_recruit.pool[entry]);
    const Resources *res = res_of(game);
    // No digits, or a count of 0, buys nothing and sets no error; the screen just returns to the
    // choice.
    if (n > 0 && t) {
        const int r = GameBuyTroop(game, t->id, n);
        if (r == 2) set_error(res ? res->banners.no_troop_slots : "");
        if (r == 1) set_error(res ? res->banners.town_no_gold : "");
    }
    // Gold and army may have changed with the purchase, so the stored limit is renewed before the
    // choice is given up.
    s_recruit.max = recompute_max(game, entry);
    s_recruit.whom = 0;
    clear_digits();
}

void recruit_count(Game *game) {
    touch_request(TOUCH_BAR_DIGITS);
    // Here Escape only drops the pick and goes back to the list; leaving the screen takes another
    // Escape there.
    if (input_key_pressed(KEY_ESCAPE)) {
        s_recruit.whom = 0;
        clear_digits();
        return;
    }
    if (input_key_pressed(KEY_BACKSPACE) && s_recruit.input_len > 0) s_recruit.input[--s_recruit.input_len] = '\0';
    for (int d = 0; d <= 9; ++d) {
        if (!input_key_pressed(KEY_ZERO + d) && !input_key_pressed(KEY_KP_0 + d)) continue;
        // The room check comes before the append, and the buffer has one byte more than the digit
        // limit, so the terminator below always fits. Digits are handled before Enter, so one
        // pressed in the same frame still counts.
        if (digit_allowed(s_recruit.input, s_recruit.input_len, '0' + d)) {
            s_recruit.input[s_recruit.input_len++] = static_cast<char>('0' + d);
            s_recruit.input[s_recruit.input_len] = '\0';
        }
    }
    if (input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER)) recruit_buy(game);
}

void draw_recruit(const Game *game, const SpriteBank *bank) {
    screens_draw_location_backdrop(game, bank, BACKDROP_CASTLE, s_recruit.troop, s_recruit.troop_frame);
    const LocationBox box = location_box();
    const Resources *res = res_of(game);
    const int gw = bfont_glyph_w();
    const int right = left_x(box) + 20 * gw;
    // An error replaces the whole content of the box.
    if (s_recruit.error[0]) {
        bfont_draw_centered(s_recruit.error, box.x + box.w / 2, box.line(3), PAL[15]);
        // Marks the error as seen. Until this has run, the update refuses to dismiss it, so the
        // Enter that caused the error cannot also clear it unseen.
        s_recruit.error_just_set = false;
        return;
    }
    char line[LINE_SIZE];
    bfont_draw(res ? res->ui.ui2.recruit_soldiers_title : "", left_x(box), box.line(1), PAL[15]);
    // Whole thousands, rounded down: 7950 gold shows as 7K.
    std::snprintf(line, sizeof line, "GP=%dK", game ? game->gold / 1000 : 0);
    bfont_draw(line, right, box.line(1), PAL[15]);

    // The name column is at least 11 wide and one more than the longest name, so the prices line
    // up and never touch a name.
    int width = 11;
    for (int i = 0; i < s_recruit.pool_count; ++i) {
        const TroopDef *t = troop_by_index(s_recruit.pool[i]);
        width = std::max(width, static_cast<int>(std::strlen(t ? t->name : "")) + 1);
    }
    const bool choosing = s_recruit.whom == 0;
    for (int i = 0; i < s_recruit.pool_count; ++i) {
        const TroopDef *t = troop_by_index(s_recruit.pool[i]);
        const bool offered = t && GameCastleOffersTroop(game, t);
        const char letter = static_cast<char>('A' + i);
        if (offered)
            std::snprintf(line, sizeof line, "%c) %-*s%d", letter, width, t->name, t->recruit_cost);
        else
            std::snprintf(line, sizeof line, "%c) %-*sn/a", letter, width, t ? t->name : "");
        bfont_draw(line, left_x(box), box.line(2 + i), PAL[15]);
        // A tap sends the same letter key that recruit_choose reads. Rows that are not offered get
        // no tile, and none has one once a troop is picked.
        if (choosing && offered) ui_tile(left_x(box), box.line(2 + i), 20 * gw, box.pitch, KEY_A + i);
    }
    bfont_draw(res ? res->ui.ui2.recruit_col_hint : "", right, box.line(2), PAL[15]);
    const int marker_x = right + 6 * gw;
    if (choosing) {
        // These are glyph codes of the bitmap font. The four entries match the wrap of twirl in
        // recruit_animate.
        static const char kSpinner[4] = {29, 5, 31, 28};
        const char glyph[2] = {kSpinner[s_recruit.twirl % 4], '\0'};
        bfont_draw(glyph, marker_x, box.line(2), PAL[15]);
        return;
    }
    // Turns the row counted from 1 back into its letter: 3 gives C.
    const char letter[2] = {static_cast<char>('A' + s_recruit.whom - 1), '\0'};
    bfont_draw(letter, marker_x, box.line(2), PAL[15]);
    std::snprintf(line, sizeof line, "Max=%d", s_recruit.max);
    bfont_draw(line, right, box.line(3), PAL[15]);
    bfont_draw(res ? res->ui.ui2.recruit_soldiers_how_many : "", right, box.line(4), PAL[15]);
    std::snprintf(line, sizeof line, "%s_", s_recruit.input);
    bfont_draw(line, right, box.line(5), PAL[15]);
}

}  // namespace

// ---------------------------------------------------------------- openings

void screen_home_castle_open(Game *game) {
    if (!game) return;
    s_home.troop = castle_troop(home_hash(game));
    s_home.anim.reset();
    s_home.cursor = 0;
    if (g_layout.modern) modern_castle_open(game, true, pending_castle_id);
    player_io_screen(game, VIEW_HOME_CASTLE, false, nullptr, nullptr);
}

void screen_own_castle_open(Game *game, const char *castle_id) {
    if (!game || !castle_id) return;
    // The hash below reads this copy, so it has to be filled first.
    copy_text(s_own.castle_id, sizeof s_own.castle_id, castle_id);
    s_own.garrison_mode = false;
    s_own.cursor = 1;
    // Built from the seed and the castle's id without the day, so a castle keeps the same troop
    // for the whole game, unlike the king's castle.
    uint64_t h = game->seed ^ 0x0CA571E5ull;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(s_own.castle_id); *c; ++c)
        h = h * 131u + *c;
    s_own.troop = castle_troop(h);
    s_own.anim.reset();
    if (g_layout.modern) modern_castle_open(game, false, s_own.castle_id);
    PlayerIoMessage *m = player_io_screen(game, VIEW_OWN_CASTLE, false, nullptr, nullptr);
    if (m) game_copy_id(m->castle_id, sizeof m->castle_id, castle_id);
}

void screen_dwelling_open(Game *game, int kind, const char *troop_id, int population, int cost, int gold,
                          int cap) {
    if (!game) return;
    // Drops the outcome of an earlier purchase, which would otherwise still be pending on this new
    // visit.
    loc_deal_clear();
    s_dwelling.kind = kind;
    const TroopDef *t = troop_by_id(troop_id);
    // An unknown troop leaves -1 and an empty name; the screen still opens with the numbers given.
    s_dwelling.troop = t ? t->index : -1;
    copy_text(s_dwelling.troop_name, sizeof s_dwelling.troop_name, t ? t->name : nullptr);
    s_dwelling.population = population;
    s_dwelling.cost = cost;
    s_dwelling.gold = gold;
    s_dwelling.cap = cap;
    PlayerIoMessage *m = player_io_screen(game, VIEW_DWELLING, false, nullptr, nullptr);
    if (m) {
        m->dwelling_kind = kind;
        m->dwelling_population = population;
        m->dwelling_cost = cost;
        m->dwelling_gold = gold;
        m->dwelling_cap = cap;
    }
}

// Returns the message so that the caller can go on using it; null without a game.
PlayerIoMessage *screen_alcove_open(Game *game) {
    if (!game) return nullptr;
    loc_deal_clear();
    const Resources *res = res_of(game);
    const TroopDef *t = res ? troop_by_id(res->sprites.alcove_troop) : nullptr;
    s_alcove.troop = t ? t->index : -1;
    s_alcove.anim.reset();
    return player_io_screen(game, VIEW_ALCOVE, false, nullptr, nullptr);
}

// Only stores the result and the text, cut to 1023 characters; it opens no view itself. Both the
// legacy and the modern page read them from here.
void screen_end_game_open(int won, const char *text) {
    s_end_won = won != 0;
    copy_text(s_end_text, sizeof s_end_text, text);
}

void screen_recruit_soldiers_open(Game *game) {
    s_recruit = Recruit{};
    // Starting from the current time keeps the first animation step from falling due at once.
    s_recruit.last_tick = ui_anim_time();
    for (int i = 0; i < troops_count() && s_recruit.pool_count < RECRUIT_POOL_MAX; ++i)
        if (castle_dwelling(troop_by_index(i))) s_recruit.pool[s_recruit.pool_count++] = i;
    // The stable sort leaves troops of equal price in catalog order, so each keeps the same letter
    // every time the screen opens.
    std::stable_sort(s_recruit.pool, s_recruit.pool + s_recruit.pool_count,
                     [](int a, int b) { return troop_cost(a) < troop_cost(b); });
    // Same hash as the king's castle, but applied to the pool sorted by price, so the two screens
    // can show different troops on one day. The count is tested first to avoid a modulo by zero.
    if (game && s_recruit.pool_count > 0)
        s_recruit.troop = s_recruit.pool[home_hash(game) % static_cast<uint64_t>(s_recruit.pool_count)];
    views_push(VIEW_RECRUIT);
}

// ---------------------------------------------------------------- input and accessors

bool screen_recruit_soldiers_update(Game *game) {
    if (!game) return true;
    touch_request(TOUCH_BAR_ESCAPE);
    if (s_recruit.error[0]) {
        // The error stays at least for the frame that draws it first.
        ui_dismiss_on_tap(KEY_ENTER);
        // Any key clears the error once it has been drawn. The key does nothing else, as the
        // update returns before the choosing and counting steps.
        if (!s_recruit.error_just_set && ui_any_key_pressed_ex(false)) s_recruit.error[0] = '\0';
        return false;
    }
    if (s_recruit.whom == 0) return recruit_choose(game);
    recruit_count(game);
    return false;
}

// The smaller of what the army can take and what the gold above the reserve can pay. With 5250
// gold, a price of 200 and room for 30: (5250 - 1000) / 200 = 21, so 21.
int recompute_max(const Game *game, int entry) {
    if (!game || entry < 0 || entry >= s_recruit.pool_count) return 0;
    const TroopDef *t = troop_by_index(s_recruit.pool[entry]);
    if (!t) return 0;
    int cap = std::max(GameMaxRecruitable(game, t->id), 0);
    // A free troop skips the gold limit, which also avoids dividing by zero.
    if (t->recruit_cost > 0) {
        // Raising the gold to at least 1000 keeps the unsigned subtraction from wrapping: 800 gold
        // then affords 0 and not a huge number.
        const unsigned gold = static_cast<unsigned>(std::max(game->gold, 1000));
        const unsigned affordable = (gold - RECRUIT_GOLD_KEPT) / static_cast<unsigned>(t->recruit_cost);
        cap = static_cast<int>(std::min<unsigned>(static_cast<unsigned>(cap), affordable));
    }
    return cap;
}

bool digit_allowed(const char *text, int length, int character) {
    (void)text;
    // Only the length and the character count, so leading zeros are accepted.
    return std::isdigit(character) && length < RECRUIT_DIGITS_MAX;
}

int screen_home_castle_cursor() {
    return s_home.cursor;
}
void screen_home_castle_set_cursor(int value) {
    s_home.cursor = value > 0 ? 1 : 0;
}
int screen_own_castle_cursor() {
    return s_own.cursor;
}
void screen_own_castle_set_cursor(int value) {
    // The upper bound is included, so the cursor has one position more than there are army slots.
    s_own.cursor = std::clamp(value, 0, GAME_ARMY_SLOTS);
}
bool screen_own_castle_is_garrison_mode() {
    return s_own.garrison_mode;
}
void screen_own_castle_toggle_mode() {
    s_own.garrison_mode = !s_own.garrison_mode;
}
const char *screen_own_castle_castle_id() {
    return s_own.castle_id;
}
int screen_home_castle_troop() {
    return s_home.troop;
}
int screen_own_castle_troop() {
    return s_own.troop;
}
int screen_alcove_troop() {
    return s_alcove.troop;
}

// Any pointer may be null when its value is not wanted. The kind is returned as stored, not
// limited to the known ones.
int screen_dwelling_state(int *troop_index, int *population, int *cost, int *gold, int *cap) {
    if (troop_index) *troop_index = s_dwelling.troop;
    if (population) *population = s_dwelling.population;
    if (cost) *cost = s_dwelling.cost;
    if (gold) *gold = s_dwelling.gold;
    if (cap) *cap = s_dwelling.cap;
    return s_dwelling.kind;
}

const char *screen_dwelling_info(const Game *game, int *troop_index, int *population, int *cost, int *cap) {
    // The values are filled in before the resources are checked, so they are valid even when the
    // label comes back empty.
    screen_dwelling_state(troop_index, population, cost, nullptr, cap);
    const Resources *res = res_of(game);
    if (!res) return "";
    const UiTextsSecond &t = res->ui.ui2;
    switch (s_dwelling.kind) {
        case 1:
            return t.dwelling_kind_forest;
        case 2:
            return t.dwelling_kind_hill;
        case 3:
            return t.dwelling_kind_dungeon;
        default:
            return t.dwelling_kind_plains;
    }
}

bool screen_end_game_won() {
    return s_end_won;
}
const char *screen_end_game_text() {
    return s_end_text;
}

// Copies at most `max` entries but returns the full pool size, so a caller with a smaller array
// must not take the result as the number written. A null array just asks for the size.
int screen_recruit_pool(int *troops, int max) {
    for (int i = 0; troops && i < s_recruit.pool_count && i < max; ++i)
        troops[i] = s_recruit.pool[i];
    return s_recruit.pool_count;
}
int screen_recruit_whom() {
    return s_recruit.whom;
}
const char *screen_recruit_digits() {
    return s_recruit.input;
}
int screen_recruit_max() {
    return s_recruit.max;
}
const char *screen_recruit_error() {
    return s_recruit.error;
}

// ---------------------------------------------------------------- drawing

void screen_home_castle_draw(Game *game, SpriteBank *sprites) {
    if (g_layout.modern) {
        modern_overlay_draw_castle(game, sprites);
        return;
    }
    if (s_home.anim.tick(CASTLE_FRAME_SECONDS)) s_home.anim.frame = (s_home.anim.frame + 1) % 4;
    screens_draw_location_backdrop(game, sprites, BACKDROP_CASTLE, s_home.troop, s_home.anim.frame);
    const LocationBox box = location_box();
    const Resources *res = res_of(game);
    draw_lines(box, res ? res->banners.body_home_castle : "", 1);
}

void screen_own_castle_draw(Game *game, SpriteBank *sprites) {
    if (g_layout.modern) {
        modern_overlay_draw_castle(game, sprites);
        return;
    }
    if (s_own.anim.tick(CASTLE_FRAME_SECONDS))
        s_own.anim.frame = s_own.anim.frame == 2147483647 ? 0 : s_own.anim.frame + 1;
    screens_draw_location_backdrop(game, sprites, BACKDROP_CASTLE, s_own.troop, s_own.anim.frame);
    const LocationBox box = location_box();
    const Resources *res = res_of(game);
    const CastleDef *def = res ? resources_castle_by_id(res, s_own.castle_id) : nullptr;
    char line[LINE_SIZE];
    // Falls back to the raw id when the castle has no definition or its name is empty.
    std::snprintf(line, sizeof line, "Castle %s", def && def->name[0] ? def->name : s_own.castle_id);
    bfont_draw(line, left_x(box), box.line(1), PAL[15]);
    const char *mode = !res                 ? ""
                       : s_own.garrison_mode ? res->ui.ui2.own_castle_mode_garrison
                                             : res->ui.ui2.own_castle_mode_remove;
    bfont_draw(mode, left_x(box), box.line(2), PAL[15]);
    // When the castle is not found, its slots are all listed as empty.
    const Castle *castle = GameFindCastleConst(game, s_own.castle_id);
    for (int slot = 0; slot < GAME_ARMY_SLOTS; ++slot) {
        const char *troop = "";
        int count = 0;
        if (s_own.garrison_mode && game) {
            troop = game->army[slot].troop_id;
            count = game->army[slot].count;
        } else if (!s_own.garrison_mode && castle) {
            troop = castle->garrison[slot].troop_id;
            count = castle->garrison[slot].count;
        }
        const char letter = static_cast<char>('A' + slot);
        if (troop[0] && count > 0)
            std::snprintf(line, sizeof line, "%c) %-11s%d", letter, troop_name(troop), count);
        else
            std::snprintf(line, sizeof line, "%c) %-11s-", letter, "(empty)");
        bfont_draw(line, left_x(box), box.line(3 + slot) + 1, PAL[15]);
    }
}

void screen_dwelling_draw(Game *game, SpriteBank *sprites) {
    // A kind outside 0 to 3 uses the plains backdrop, matching the default label. Adding the kind
    // to BACKDROP_PLAINS relies on the backdrops following the same order as the kinds.
    const int kind = s_dwelling.kind >= 0 && s_dwelling.kind <= 3 ? s_dwelling.kind : 0;
    screens_draw_location_backdrop(game, sprites, BACKDROP_PLAINS + kind, s_dwelling.troop, 0);
    const LocationBox box = location_box();
    const Resources *res = res_of(game);
    if (!res) return;
    const char *label = screen_dwelling_info(game, nullptr, nullptr, nullptr, nullptr);
    const int centre = box.x + box.w / 2;
    bfont_draw_centered(label, centre, box.line(1), PAL[15]);
    char dashes[29];
    // Underlines the label with as many dashes as it has characters, up to the 28 that fit before
    // the terminator.
    const int n = std::min(static_cast<int>(std::strlen(label)), 28);
    std::memset(dashes, '-', static_cast<size_t>(n));
    dashes[n] = '\0';
    bfont_draw_centered(dashes, centre, box.line(2), PAL[15]);

    const UiTextsSecond &t = res->ui.ui2;
    char line[LINE_SIZE], number[16];
    // One small buffer serves all the numbers, so each fill has to come before the next number is
    // written.
    std::snprintf(number, sizeof number, "%d", s_dwelling.population);
    fill(line, sizeof line, t.dwelling_info_available, {{"COUNT", number}, {"TROOP", s_dwelling.troop_name}});
    bfont_draw(line, left_x(box), box.line(3), PAL[15]);
    std::snprintf(number, sizeof number, "%d", s_dwelling.cost);
    fill(line, sizeof line, t.dwelling_info_cost, {{"COST", number}});
    bfont_draw(line, left_x(box), box.line(4), PAL[15]);
    std::snprintf(number, sizeof number, "%d", s_dwelling.gold / 1000);
    fill(line, sizeof line, t.dwelling_info_gold, {{"GOLD", number}});
    bfont_draw(line, left_x(box) + 20 * bfont_glyph_w(), box.line(4), PAL[15]);
    std::snprintf(number, sizeof number, "%d", s_dwelling.cap);
    fill(line, sizeof line, t.dwelling_info_recruit_cap, {{"CAP", number}});
    bfont_draw(line, left_x(box), box.line(5), PAL[15]);
    bfont_draw(t.dwelling_recruit_how_many, left_x(box), box.line(6), PAL[15]);
}

void screen_alcove_draw(Game *game, SpriteBank *sprites) {
    const Resources *res = res_of(game);
    int frame;
    // With a frame time from the pack and loaded figure frames, the frame follows directly from
    // the UI clock: at 120 ms, 3.0 seconds give frame 25. Otherwise the screen's own ticker
    // counts.
    if (res && res->sprites.alcove_figure_frame_ms > 0 && sprites && sprites->alcove_figure_anim_count > 0) {
        frame = static_cast<int>(std::fmod(ui_anim_time() * 1000.0 / res->sprites.alcove_figure_frame_ms,
                                           2147483647.0));
    } else {
        if (s_alcove.anim.tick(ALCOVE_TICK_SECONDS))
            s_alcove.anim.frame = s_alcove.anim.frame == 2147483647 ? 0 : s_alcove.anim.frame + 1;
        frame = s_alcove.anim.frame;
    }
    screens_draw_location_backdrop(game, sprites, BACKDROP_ALCOVE, s_alcove.troop, frame);
}

void screen_recruit_soldiers_draw(Game *game, SpriteBank *sprites) {
    draw_recruit(game, sprites);
}

// Computes positions without drawing, so the result can be read apart from the painting;
// end_game_legacy draws from this same layout.
void screen_end_game_legacy_layout(const SpriteBank *sprites, TextBox *out) {
    if (!out) return;
    *out = TextBox{};
    const Layout &l = g_layout;
    const int u = l.unit;
    const EndBox b = end_box(sprites);
    out->box = BoxRect{b.x, b.y, b.w, b.h};
    // The full width is subtracted although the picture is drawn 6 columns narrower: those columns
    // make up for the text's 6 unit indent. At unit 1, with a box of 300 and a picture of 100, the
    // text spans 6 to 206, just where the picture begins.
    const int full_w = b.picture.id ? b.picture.width * u : 0;
    if (b.picture.id && b.picture.width > 0) {
        const int sw = (b.picture.width - b.cut) * u;
        out->picture = BoxRect{b.x + b.w - sw, b.y, sw, b.picture.height * u};
    }
    // At least 1, so the divisions below are defined even for a font without a width.
    const int g = std::max(1, bfont_glyph_w());
    int columns = std::max(1, std::min(LINE_SIZE, (b.w - full_w) / g));
    // A picture as wide as the box (a whole ending scene) leaves no room
    // beside it: the text then runs over it across the box.
    if (columns < END_MIN_COLUMNS) columns = std::min(LINE_SIZE, (b.w - 12 * u) / g);
    int ty = b.y + 2 * u;
    const char *p = s_end_text;
    // Goes on only while a full row still fits; wrap_piece makes the same check for the rows
    // inside a piece.
    while (ty + bfont_glyph_h() <= b.y + b.h) {
        const char *end = std::strchr(p, '\n');
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        char piece[END_PIECE_CHARS + 1];
        std::snprintf(piece, sizeof piece, "%.*s", static_cast<int>(std::min<size_t>(len, END_PIECE_CHARS)), p);
        ty = wrap_piece(out, piece, columns, b.x + 6 * u, ty, b.y + b.h);
        if (!end) break;
        p = end + 1;
    }
}

void screen_end_game_draw(Game *game, SpriteBank *sprites) {
    if (g_layout.modern)
        end_game_modern(game, sprites);
    else
        end_game_legacy(sprites);
}
