// Finders of the game's castle and wandering-army records, the count words
// and the informant's report on a castle's owner and garrison.
#include "world/castle_report.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "resources/resources.h"
#include "world/game.h"

namespace {

// The text limit without its terminator; the array below has one more byte for it.
constexpr size_t REPORT_CHARS = 511;
constexpr int PIECE_SIZE = 256;

// The length excludes the terminator. A report must start zeroed, so that it is a valid empty
// string before the first append.
struct Report {
    char text[REPORT_CHARS + 1];
    size_t len;
};

// Appends while the report has room, cutting the last piece that fits.
void append(Report &r, const char *piece) {
    if (r.len >= REPORT_CHARS) return;
    size_t n = std::strlen(piece);
    // With 500 characters stored and a piece of 20, only 11 are copied. Later pieces are then
    // dropped by the test above. The cut is made by bytes.
    if (n > REPORT_CHARS - r.len) n = REPORT_CHARS - r.len;
    std::memcpy(r.text + r.len, piece, n);
    r.len += n;
    r.text[r.len] = '\0';
}

void append_filled(Report &r, const char *templ, const TemplatePair *pairs, int n) {
    char piece[PIECE_SIZE];
    resources_format_template(piece, sizeof piece, templ, pairs, n);
    append(r, piece);
}

// A villain who is not in the catalog, or has no name there, is shown by his id. Owners without a
// case of their own, monsters included, get the text for no owner.
const char *owner_text(const Resources *res, const Castle &c) {
    switch (c.owner) {
        case OWNER_PLAYER:
            return res->banners.town_intel_owner_player;
        case OWNER_VILLAIN: {
            const VillainDef *v = villain_by_id(c.villain);
            return v && v->name[0] ? v->name : c.villain;
        }
        case OWNER_SPECIAL:
            return res->banners.town_intel_owner_king;
        default:
            return res->banners.town_intel_owner_none;
    }
}

bool castle_report(const Game *game, const char *castle_id, char *text, size_t size, bool gate_form) {
    if (!text || size == 0) return false;
    // Emptied before the other checks, so each failure after this point leaves an empty string for
    // the caller to show.
    text[0] = '\0';
    if (!game || !castle_id || !*castle_id || !game->resources) return false;
    const Resources *res = game->resources;
    const CastleDef *def = resources_castle_by_id(res, castle_id);
    const Castle *castle = GameFindCastleConst(game, castle_id);
    if (!def || !castle) return false;
    const BannerTable &b = res->banners;

    Report r{};
    // The gate form drops the castle's name only when the pack has its own owner line for gates.
    // Otherwise it falls back to the informant's two opening lines.
    const bool name_line = !gate_form || !b.castle_gate_owner[0];
    if (name_line) {
        const TemplatePair name[] = {{"NAME", def->name[0] ? def->name : def->id}};
        append_filled(r, b.town_intel_castle_under, name, 1);
    }
    const TemplatePair owner[] = {{"OWNER", owner_text(res, *castle)}};
    append_filled(r, name_line ? b.town_intel_owner_rule : b.castle_gate_owner, owner, 1);

    // Each garrison slot adds at most one entry, so this array must have at least as many places
    // as the garrison has slots.
    struct Entry {
        const char *troop;
        long long count;
    } entries[GAME_ARMY_SLOTS];
    int n = 0;
    for (const GarrisonSlot &s : castle->garrison) {
        if (!s.troop_id[0] || s.count == 0) continue;
        Entry *same = nullptr;
        // Stacks of one troop are merged only when the pack sets castle_gate_report, and then in
        // both forms of the report. Stacks of 30 and 20 become one line for 50; without the
        // setting they stay two lines.
        for (int i = 0; res->castle_gate_report && i < n && !same; ++i)
            if (std::strcmp(entries[i].troop, s.troop_id) == 0) same = &entries[i];
        if (same)
            same->count += s.count;
        else
            entries[n++] = {s.troop_id, s.count};
    }
    for (int i = 0; i < n; ++i) {
        // Five summed stacks of a saved game may pass what an int holds.
        const long long total = entries[i].count;
        const int count = total > INT_MAX ? INT_MAX : (total < INT_MIN ? INT_MIN : static_cast<int>(total));
        const TroopDef *t = troop_by_id(entries[i].troop);
        const char *troop = t && t->name[0] ? t->name : entries[i].troop;
        // A count word is preferred, and the number is printed when there is none. A count below 0
        // has no word, so it also ends up as a number.
        const char *word = GameNumberName(game, count);
        if (*word) {
            const TemplatePair pairs[] = {{"LABEL", word}, {"TROOP", troop}};
            append_filled(r, b.town_intel_count_named, pairs, 2);
        } else {
            char number[16];
            std::snprintf(number, sizeof number, "%d", count);
            const TemplatePair pairs[] = {{"COUNT", number}, {"TROOP", troop}};
            append_filled(r, b.town_intel_count_numeric, pairs, 2);
        }
    }
    // An empty garrison still gets a line, with a separate text for castles held by monsters.
    if (n == 0)
        append(r, castle->owner == OWNER_MONSTERS ? b.town_intel_monsters_generic : b.town_intel_no_garrison);
    // One byte of the caller's buffer is kept for the terminator: a report of 40 characters in a
    // buffer of 10 gives the first 9.
    const size_t len = r.len < size - 1 ? r.len : size - 1;
    std::memcpy(text, r.text, len);
    text[len] = '\0';
    return true;
}

}  // namespace

const Castle *GameFindCastleConst(const Game *game, const char *castle_id) {
    // An empty id is refused here, so it cannot match a record whose own id is empty.
    if (!game || !castle_id || !*castle_id || !game->castles) return nullptr;
    for (int i = 0; i < game->castle_count; ++i)
        if (std::strcmp(game->castles[i].id, castle_id) == 0) return &game->castles[i];
    return nullptr;
}

Castle *GameFindCastle(Game *game, const char *castle_id) {
    // Casting const away is correct because the game came in as non-const. The search itself is
    // kept in one place, and GameFindFoe does the same.
    return const_cast<Castle *>(GameFindCastleConst(game, castle_id));
}

const Foe *GameFindFoeConst(const Game *game, const char *foe_id) {
    if (!game || !foe_id || !*foe_id) return nullptr;
    for (int i = 0; i < game->foes.count; ++i) {
        const Foe &f = game->foes.items[i];
        // While the hero is in a zone, an army with this id in another zone is passed over, so one
        // id may be used in several zones.
        if (std::strcmp(f.id, foe_id) == 0 && (!game->zone[0] || std::strcmp(f.zone, game->zone) == 0))
            return &f;
    }
    return nullptr;
}

Foe *GameFindFoe(Game *game, const char *foe_id) {
    return const_cast<Foe *>(GameFindFoeConst(game, foe_id));
}

const char *GameNumberName(const Game *game, int n) {
    if (n <= 0 || !game || !game->resources) return "";
    const CombatSettings &c = game->resources->combat;
    if (c.number_name_count <= 0 || !c.number_name_mins || !c.number_name_labels) return "";
    // The first minimum not above n wins, so the list has to run from the largest to the smallest.
    // With minimums 500, 100 and 20, a count of 150 skips 500 and takes the word for 100. In
    // rising order the smallest would match nearly everything.
    for (int i = 0; i < c.number_name_count; ++i)
        if (c.number_name_mins[i] <= n) return c.number_name_labels[i];
    // A count below all the minimums takes the last word.
    return c.number_name_labels[c.number_name_count - 1];
}

bool GameCastleReport(const Game *game, const char *castle_id, char *text, size_t size) {
    return castle_report(game, castle_id, text, size, false);
}

bool GameCastleGateReport(const Game *game, const char *castle_id, char *text, size_t size) {
    return castle_report(game, castle_id, text, size, true);
}
