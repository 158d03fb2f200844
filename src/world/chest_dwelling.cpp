// Treasure chests rolled from a position hash of the world, and dwellings
// with their troop chosen the same way.
#include "world/chest_dwelling.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "recorder/recorder.h"
#include "resources/resources.h"
#include "world/game.h"
#include "world/map.h"
#include "world/purse.h"
#include "world/towns.h"

namespace {

// One world always holds the same chests: every draw is a step of this
// generator over the square's position and the world seed, on 32 bits.
uint32_t step(uint32_t v) {
    // The arithmetic is unsigned and wraps by design. A step from 1 gives 1015568748, which makes
    // a chest roll of 49. Changing either constant changes the chests and dwelling troops of
    // existing worlds.
    return v * 1664525u + 1013904223u;
}

// Different factors keep mirrored squares apart: (10, 3) gives 1310 ^ 291 = 1085, while (3, 10)
// gives 393 ^ 970 = 579.
uint32_t position_mix(int x, int y) {
    return (static_cast<uint32_t>(x) * 131u) ^ (static_cast<uint32_t>(y) * 97u);
}

// Bits of the seed above the low 32 have no part in the rolls.
uint32_t seed_low(const Game *game) {
    return static_cast<uint32_t>(game->seed);
}

// A range of values from the pack: M when it is 2 or more, else 1.
uint32_t span(int max) {
    // The result is used as a divisor for remainders, so it must not be 0.
    return max >= 2 ? static_cast<uint32_t>(max) : 1u;
}

int clamp_int(int64_t v) {
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// Adds to a counter of the game without passing what an int holds.
void add_to(int &field, int64_t gain) {
    field = clamp_int(field + gain);
}

void fill(char *text, size_t size, const char *templ, const TemplatePair *pairs, int n) {
    // A caller that wants no text may pass null; the outcome is still rolled and applied.
    if (!text || size == 0) return;
    resources_format_template(text, size > INT_MAX ? INT_MAX : static_cast<int>(size), templ, pairs, n);
}

void fill_number(char *text, size_t size, const char *templ, const char *key, int value) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    const TemplatePair pairs[] = {{key, number}};
    fill(text, size, templ, pairs, 1);
}

// The amounts only go into values and the text. The gold or the leadership is added later by
// GameAcceptChestGold or GameAcceptChestLeadership. Here values must not be null, which
// GameRollChest ensures with its scratch array.
ChestOutcome offer_gold(const Game *game, int gold, int leadership, char *text, size_t size, int values[2]) {
    values[0] = gold;
    values[1] = leadership;
    char g[16], l[16];
    std::snprintf(g, sizeof g, "%d", gold);
    std::snprintf(l, sizeof l, "%d", leadership);
    const TemplatePair pairs[] = {{"GOLD", g}, {"LEADERSHIP", l}};
    fill(text, size, game->resources->banners.chest_gold, pairs, 2);
    return CHEST_GOLD_OR_LEADERSHIP;
}

// The gold-or-leadership offer of an ordinary chest; nothing is applied yet.
ChestOutcome gold_choice(const Game *game, int tier, uint32_t m, char *text, size_t size, int values[2]) {
    const Resources *res = game->resources;
    // Each draw mixes in its own constant, so the amount is not simply the number that chose the
    // kind of chest.
    const uint32_t roll = step(m ^ seed_low(game) ^ 0xC0FFECu) % span(res->gold_max[tier]);
    // k runs from minimum + 1 to minimum + maximum. With a minimum of 5 and a maximum of 15 that
    // is 6 to 20: 600 to 2000 gold against 12 to 40 leadership, or 24 to 80 with the artifact's
    // power.
    int64_t k = static_cast<int64_t>(res->gold_min[tier]) + roll + 1;
    if (k < 0) k = 0;  // a pack's minimum below 0 offers nothing, never a debt
    const int factor = GameArtifactPowerFound(game, ARTIFACT_DOUBLE_LEADERSHIP) ? 4 : 2;
    return offer_gold(game, clamp_int(100 * k), clamp_int(factor * k), text, size, values);
}

const Dwelling *find_dwelling(const Game *game, const char *zone_id, int x, int y) {
    for (int i = 0; i < game->dwellings.count; ++i) {
        const Dwelling &d = game->dwellings.items[i];
        if (d.x == x && d.y == y && std::strcmp(d.zone, zone_id) == 0) return &d;
    }
    return nullptr;
}

// Appends a zeroed dwelling record; null when the table cannot grow.
Dwelling *append_dwelling(Game *game, const char *zone_id, int x, int y) {
    // Room is reserved before the count rises, so a failure leaves the table unchanged.
    if (!GameReserveDwellings(game, game->dwellings.count + 1)) return nullptr;
    Dwelling &d = game->dwellings.items[game->dwellings.count++];
    // Clearing the record leaves it without a troop and with a count of 0 until settle fills it.
    std::memset(&d, 0, sizeof d);
    game_copy_id(d.zone, sizeof d.zone, zone_id);
    d.x = x;
    d.y = y;
    return &d;
}

// A new dwelling starts full, with its count at the maximum.
void settle(Dwelling &d, const TroopDef &troop) {
    game_copy_id(d.troop_id, sizeof d.troop_id, troop.id);
    // A population below 0 from the pack counts as an empty dwelling.
    d.max_population = troop.max_population > 0 ? troop.max_population : 0;
    d.count = d.max_population;
}

}  // namespace

ChestOutcome GameRollChest(Game *game, int zone_position, int x, int y, char *text, size_t text_size,
                           int values[2]) {
    int scratch[2];
    if (!values) values = scratch;
    values[0] = values[1] = 0;
    if (text && text_size > 0) text[0] = '\0';
    if (!game || !game->resources) return CHEST_NOTHING;
    const Resources *res = game->resources;
    const BannerTable &b = res->banners;
    // The pack's chance tables are read for tiers 0 to 3; any other zone position uses tier 0.
    const int tier = zone_position >= 0 && zone_position <= 3 ? zone_position : 0;

    if (zone_position >= 0 && zone_position < res->zone_count) {
        const ZoneDef &zone = res->zones[zone_position];
        int gold = 0;
        // Gold fixed by the pack for this square goes before any roll. If the zone lists the
        // square twice, the later entry counts.
        for (int i = 0; i < zone.chest_count; ++i)
            if (zone.chests[i].x == x && zone.chests[i].y == y && zone.chests[i].gold > 0)
                gold = zone.chests[i].gold;
        if (gold > 0) {
            // The division comes first and drops the remainder: 120 gold gives 2 leadership, or 4
            // with the artifact. It is the same rate of 50 to 1 as in a rolled offer.
            const int lead = gold / 50 * (GameArtifactPowerFound(game, ARTIFACT_DOUBLE_LEADERSHIP) ? 2 : 1);
            return offer_gold(game, gold, lead, text, text_size, values);
        }
    }

    const uint32_t m = position_mix(x, y);
    const uint32_t h = m ^ seed_low(game);
    // The roll lies from 1 to 100. The chances below are running limits tested in order with a
    // strict less-than: limits of 61 and 81 give gold for rolls 1 to 60 and commission for 61 to
    // 80. A limit not above the one before it makes its outcome impossible.
    const int roll = static_cast<int>(step(h ^ 0xC0FFEFu) % 100u) + 1;
    if (roll < res->chance_gold[tier]) return gold_choice(game, tier, m, text, text_size, values);
    if (roll < res->chance_commission[tier]) {
        const uint32_t r = step(h ^ 0xC0FFEDu) % span(res->commission_max[tier]);
        const int gain = clamp_int(purse_gain(static_cast<int64_t>(res->commission_min[tier]) + r + 1));
        // From here on the gain is applied at once, unlike the gold offer, so rolling the same
        // chest again would add it again.
        add_to(game->commission_weekly, gain);
        fill_number(text, text_size, b.chest_commission, "POINTS", gain);
        return CHEST_COMMISSION;
    }
    if (roll < res->chance_spell_power[tier]) {
        add_to(game->spell_power, 1);
        fill_number(text, text_size, b.chest_spell_power, "POINTS", 1);
        return CHEST_SPELL_POWER;
    }
    if (roll < res->chance_max_spells[tier]) {
        const int64_t base = purse_gain(res->max_spells_base[tier]);
        // The doubling is done in 64 bits and clamped afterwards, so it cannot overflow.
        const int gain =
            clamp_int(GameArtifactPowerFound(game, ARTIFACT_DOUBLE_MAX_SPELLS) ? 2 * base : base);
        add_to(game->max_spells, gain);
        fill_number(text, text_size, b.chest_max_spells, "POINTS", gain);
        return CHEST_MAX_SPELLS;
    }
    const int spells = spells_count();
    // A pack without spells goes on to the empty chest; the test also keeps the remainder below
    // from dividing by 0.
    if (roll < res->chance_new_spell[tier] && spells > 0) {
        const int i = static_cast<int>(step(h ^ 0xC0FFEAu) % static_cast<uint32_t>(spells));
        // The number of charges runs from 1 to tier + 1, so 1 to 3 in tier 2.
        int k = static_cast<int>(step(h ^ 0xC0FFEBu) % static_cast<uint32_t>(tier + 1)) + 1;
        if (res->max_per_spell) {
            const int room = GameSpellRoom(game, i);
            // When the pack limits charges and this spell is full, the chest turns into a
            // gold-or-leadership offer instead of being wasted.
            if (room <= 0) return gold_choice(game, tier, m, text, text_size, values);
            if (k > room) k = room;
        }
        if (game->spell_charges && i < game->spell_count) add_to(game->spell_charges[i], k);
        const SpellDef *spell = spell_by_index(i);
        char count[16];
        std::snprintf(count, sizeof count, "%d", k);
        const TemplatePair pairs[] = {{"COUNT", count}, {"SPELL", spell ? spell->name : "(unknown)"}};
        fill(text, text_size, b.chest_new_spell, pairs, 2);
        return CHEST_SPELL_CHARGES;
    }
    fill(text, text_size, b.chest_empty, nullptr, 0);
    return CHEST_NOTHING;
}

void GameAcceptChestGold(Game *game, int gold) {
    if (!game || gold <= 0) return;
    add_to(game->gold, gold);
    char label[32];
    std::snprintf(label, sizeof label, "chest:gold:%d", gold);
    recorder_capture(label);
}

void GameAcceptChestLeadership(Game *game, int n) {
    if (!game || n <= 0) return;
    // Both values rise, so the current leadership gains at once what the base gains.
    add_to(game->leadership_base, n);
    add_to(game->leadership_current, n);
    char label[32];
    std::snprintf(label, sizeof label, "chest:lead:%d", n);
    recorder_capture(label);
}

// A first pass counts the troops of this kind and a second returns the chosen one in catalog
// order. The choice depends on position, seed and that count, so adding a troop of the kind to the
// catalog can change it.
const TroopDef *GameDwellingTroopAt(const Game *game, const char *kind, int x, int y) {
    if (!game || !kind || !*kind) return nullptr;
    uint32_t n = 0;
    for (int i = 0; i < troops_count(); ++i)
        if (std::strcmp(troop_by_index(i)->dwelling, kind) == 0) ++n;
    if (n == 0) return nullptr;
    uint32_t want = step(position_mix(x, y) ^ seed_low(game)) % n;
    for (int i = 0; i < troops_count(); ++i) {
        const TroopDef *t = troop_by_index(i);
        // The countdown runs only for troops of the right kind, because && skips it for the
        // others. With want at 1, the first match lowers it to 0 and the second is returned.
        if (std::strcmp(t->dwelling, kind) == 0 && want-- == 0) return t;
    }
    return nullptr;
}

Dwelling *GameTouchDwelling(Game *game, const char *zone_id, int x, int y, const char *kind) {
    return game_enforce_dwelling(game, zone_id, x, y, kind);
}

Dwelling *game_enforce_dwelling(Game *game, const char *zone_id, int x, int y, const char *kind) {
    if (!game || !zone_id || !*zone_id) return nullptr;
    // A known dwelling is returned untouched: its troop and remaining count stay, and the kind
    // passed in is ignored.
    if (const Dwelling *d = find_dwelling(game, zone_id, x, y)) return const_cast<Dwelling *>(d);
    // Packs write "hills" as well as the catalog's "hill".
    const char *word = DwellingCatalogKind(DwellingInteractFromKind(kind));
    // A kind without a catalog word is looked up as it was written.
    const TroopDef *troop = GameDwellingTroopAt(game, word ? word : kind, x, y);
    Dwelling *d = append_dwelling(game, zone_id, x, y);
    // When no troop fits, the dwelling is still recorded, empty, so later calls find the same
    // record.
    if (d && troop) settle(*d, *troop);
    return d;
}

Dwelling *game_enforce_dwelling_pinned(Game *game, const char *zone_id, int x, int y, const char *troop_id) {
    if (!game || !zone_id || !*zone_id || !troop_id || !*troop_id) return nullptr;
    const TroopDef *troop = troop_by_id(troop_id);
    // Unlike the unpinned form, an unknown troop creates no record.
    if (!troop) return nullptr;
    // An existing dwelling keeps its own troop even when another is asked for here, so pinning has
    // to happen before the square is first touched.
    if (const Dwelling *d = find_dwelling(game, zone_id, x, y)) return const_cast<Dwelling *>(d);
    Dwelling *d = append_dwelling(game, zone_id, x, y);
    if (d) settle(*d, *troop);
    return d;
}
