// State of the location screens and the screen requests that open them.
#include "screens/location_screens.h"

#include <cstring>

#include "adventure/player_io.h"
#include "gfx/layout.h"
#include "resources/resources.h"
#include "screens/modern_overlay.h"
#include "screens/views.h"
#include "world/game.h"

namespace {

struct HomeCastle {
    int troop = -1;
    int frame;
    int cursor;
} s_home;

struct OwnCastle {
    char castle_id[24];
    bool garrison_mode;
    int cursor = 1;
    int troop = -1;
    int frame;
} s_own;

struct DwellingScreen {
    int kind;
    int troop = -1;
    char troop_name[32];
    int population, cost, gold, cap;
} s_dwelling;

struct Alcove {
    int troop = -1;
    int frame;
} s_alcove;

bool s_end_won;
char s_end_text[1024];

void copy_text(char *dst, size_t size, const char *src) {
    std::memset(dst, 0, size);
    if (src) std::memcpy(dst, src, strnlen(src, size - 1));
}

// The n-th troop, in catalog order, of those whose dwelling is the castle.
int castle_troop(uint64_t h) {
    int n = 0;
    for (int i = 0; i < troops_count(); ++i)
        if (std::strcmp(troop_by_index(i)->dwelling, "castle") == 0) ++n;
    if (n == 0) return -1;
    int want = static_cast<int>(h % static_cast<uint64_t>(n));
    for (int i = 0; i < troops_count(); ++i)
        if (std::strcmp(troop_by_index(i)->dwelling, "castle") == 0 && want-- == 0) return i;
    return -1;
}

}  // namespace

void screen_home_castle_open(Game *game) {
    if (!game) return;
    uint64_t d = static_cast<uint64_t>(static_cast<int64_t>(game->days_left));
    uint64_t h = (d ^ game->seed ^ 0xC451E11Aull) * 0x9E3779B1ull + 0x9E3779B9ull;
    s_home.troop = castle_troop(h);
    s_home.frame = 0;
    s_home.cursor = 0;
    player_io_screen(game, VIEW_HOME_CASTLE, false, nullptr, nullptr);
}

void screen_own_castle_open(Game *game, const char *castle_id) {
    if (!game || !castle_id) return;
    copy_text(s_own.castle_id, sizeof s_own.castle_id, castle_id);
    s_own.garrison_mode = false;
    s_own.cursor = 1;
    uint64_t h = game->seed ^ 0x0CA571E5ull;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(s_own.castle_id); *c; ++c)
        h = h * 131u + *c;
    s_own.troop = castle_troop(h);
    s_own.frame = 0;
    PlayerIoMessage *m = player_io_screen(game, VIEW_OWN_CASTLE, false, nullptr, nullptr);
    if (m) game_copy_id(m->castle_id, sizeof m->castle_id, castle_id);
}

void screen_dwelling_open(Game *game, int kind, const char *troop_id, int population, int cost, int gold,
                          int cap) {
    if (!game) return;
    s_dwelling.kind = kind;
    const TroopDef *t = troop_by_id(troop_id);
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

PlayerIoMessage *screen_alcove_open(Game *game) {
    if (!game) return nullptr;
    const Resources *res = resources_current();
    const TroopDef *t = res ? troop_by_id(res->sprites.alcove_troop) : nullptr;
    s_alcove.troop = t ? t->index : -1;
    s_alcove.frame = 0;
    return player_io_screen(game, VIEW_ALCOVE, false, nullptr, nullptr);
}

void screen_end_game_open(int won, const char *text) {
    s_end_won = won != 0;
    copy_text(s_end_text, sizeof s_end_text, text);
}

int screen_home_castle_cursor() {
    return s_home.cursor;
}
int screen_own_castle_cursor() {
    return s_own.cursor;
}
bool screen_own_castle_is_garrison_mode() {
    return s_own.garrison_mode;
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

int screen_dwelling_state(int *troop_index, int *population, int *cost, int *gold, int *cap) {
    if (troop_index) *troop_index = s_dwelling.troop;
    if (population) *population = s_dwelling.population;
    if (cost) *cost = s_dwelling.cost;
    if (gold) *gold = s_dwelling.gold;
    if (cap) *cap = s_dwelling.cap;
    return s_dwelling.kind;
}

bool screen_end_game_won() {
    return s_end_won;
}
const char *screen_end_game_text() {
    return s_end_text;
}

void screen_own_castle_toggle_mode() {
    s_own.garrison_mode = !s_own.garrison_mode;
}

void screen_recruit_soldiers_open(Game *game) {
    (void)game;
    views_push(VIEW_RECRUIT);
}

bool screen_recruit_soldiers_update(Game *game) {
    (void)game;
    return true;
}

// The castles hand over to the modern castle overlay; the legacy location
// screens are drawn by their own module once it is built, and show nothing
// until then.
void screen_home_castle_draw(Game *game, SpriteBank *sprites) {
    if (g_layout.modern) modern_overlay_draw_castle(game, sprites);
}

void screen_own_castle_draw(Game *game, SpriteBank *sprites) {
    if (g_layout.modern) modern_overlay_draw_castle(game, sprites);
}

void screen_dwelling_draw(Game *game, SpriteBank *sprites) {
    (void)game;
    (void)sprites;
}

void screen_alcove_draw(Game *game, SpriteBank *sprites) {
    (void)game;
    (void)sprites;
}

void screen_recruit_soldiers_draw(Game *game, SpriteBank *sprites) {
    (void)game;
    (void)sprites;
}

void screen_end_game_draw(Game *game, SpriteBank *sprites) {
    (void)game;
    (void)sprites;
}
