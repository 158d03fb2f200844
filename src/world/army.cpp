// The hero's army, recruiting, garrisons and the wandering armies that follow him.
#include "world/army.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "recorder/recorder.h"
#include "resources/resources.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/map.h"
#include "world/purse.h"
#include "world/rule_tables.h"

namespace {

// Changes and queries the hero's stacks, moves troops between army and castle garrisons, and steps
// foes after the hero. The functions that add, buy or move troops make all their checks before the
// first write, so a nonzero result means that nothing changed. Counts are added in 64 bits and
// tested with fits_int before they are stored. Taking a whole stack out of the army or a garrison
// closes the gap, so slot numbers held by a caller can then point to other stacks. GameFoesFollow
// updates the foe list and the map stamps together, and both must stay in step.
bool filled(const ArmySlot &s) {
    return s.troop_id[0] && s.count != 0;
}

// Stricter than filled: a count below 0 is no stack to merge with here, while filled still treats
// it as occupying its slot.
bool holds(const ArmySlot &s) {
    return s.troop_id[0] && s.count > 0;
}

bool valid_slot(int slot) {
    return slot >= 0 && slot < GAME_ARMY_SLOTS;
}

void empty_slot(ArmySlot &s) {
    std::memset(&s, 0, sizeof s);
}

// Called after a change has been made, so refused requests leave no label. A label longer than 79
// characters is cut.
void record(const char *what, const char *troop_id, int n) {
    char label[80];
    std::snprintf(label, sizeof label, "%s:%s:%d", what, troop_id, n);
    recorder_capture(label);
}

// Slots 0 to 4 of the army whose troop is this one.
int64_t army_total_of(const Game *game, const char *troop_id) {
    // Summed in 64 bits because several stacks of the same troop can together pass the int range.
    int64_t total = 0;
    for (const ArmySlot &s : game->army)
        if (std::strcmp(s.troop_id, troop_id) == 0) total += s.count;
    return total;
}

// The army slot that takes more of a troop: the stack already holding it,
// else the first unused one. -1 when neither exists.
int army_slot_for(const Game *game, const char *troop_id) {
    // Two passes, so that an existing stack in a later slot wins over an unused slot before it.
    // With slots empty, A, empty, more of A goes to slot 1.
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
        if (holds(game->army[i]) && std::strcmp(game->army[i].troop_id, troop_id) == 0) return i;
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
        if (!game->army[i].troop_id[0] || game->army[i].count == 0) return i;
    return -1;
}

bool fits_int(int64_t count) {
    return count <= INT_MAX;
}

// The castle the hero owns and stands at, or null.
Castle *owned_castle_here(Game *game, const char *castle_id) {
    // The empty id is refused first, since it would otherwise match an empty at_castle when the
    // hero is at no castle.
    if (!castle_id || !*castle_id || std::strcmp(castle_id, game->at_castle) != 0) return nullptr;
    Castle *c = GameFindCastle(game, castle_id);
    return c && c->owner == OWNER_PLAYER ? c : nullptr;
}

bool foe_stands_at(const Game *game, int x, int y) {
    for (int i = 0; i < game->foes.count; ++i) {
        const Foe &f = game->foes.items[i];
        if (f.alive && f.x == x && f.y == y && std::strcmp(f.zone, game->zone) == 0) return true;
    }
    return false;
}

bool gate_next_to(const Map *map, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // The square itself is left out; only its eight neighbours are looked at.
            if (dx == 0 && dy == 0) continue;
            const MapTile *t = MapGetTile(map, x + dx, y + dy);
            if (t && t->interaction == INTERACT_CASTLE_GATE) return true;
        }
    return false;
}

bool event_at(const ZoneDef *zone, int x, int y) {
    for (int i = 0; zone && i < zone->event_count; ++i)
        if (zone->events[i].x == x && zone->events[i].y == y) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- army

int GameArmyStackCount(const Game *game) {
    if (!game) return 0;
    int n = 0;
    // A slot with a troop id counts even when its count is 0, unlike in filled.
    for (const ArmySlot &s : game->army)
        if (s.troop_id[0]) ++n;
    return n;
}

// Adds count times hit points over the stacks in 64 bits and clamps the sum to the int range. Ids
// without a troop definition add nothing.
int GameArmyTotalLeadership(const Game *game) {
    if (!game) return 0;
    int64_t total = 0;
    for (const ArmySlot &s : game->army) {
        if (!s.troop_id[0]) continue;
        if (const TroopDef *t = troop_by_id(s.troop_id))
            total += static_cast<int64_t>(s.count) * t->hit_points;
    }
    return total > INT_MAX ? INT_MAX : (total < INT_MIN ? INT_MIN : static_cast<int>(total));
}

// Moves used stacks to the front in their old order: A, empty, B becomes A, B, empty. Since to
// does not overtake from, no stack is overwritten before it has been copied.
void GameCompactArmy(Game *game) {
    if (!game) return;
    int to = 0;
    for (int from = 0; from < GAME_ARMY_SLOTS; ++from) {
        if (!filled(game->army[from])) continue;
        if (to != from) game->army[to] = game->army[from];
        ++to;
    }
    // Clears the tail, which still holds the old copies of stacks that moved forward.
    for (; to < GAME_ARMY_SLOTS; ++to)
        empty_slot(game->army[to]);
}

// One 'L' against another stack decides the result at once, and 'H' needs an 'H' against each
// known other stack. A lone stack therefore gets 'H', and an empty slot or unknown troop 'N'.
char GameArmySlotMorale(const Game *game, int slot) {
    if (!game || !valid_slot(slot)) return 'N';
    const TroopDef *self = troop_by_id(game->army[slot].troop_id);
    if (!self) return 'N';
    bool all_high = true;
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        if (i == slot || !filled(game->army[i])) continue;
        const TroopDef *other = troop_by_id(game->army[i].troop_id);
        if (!other) continue;
        const char r = morale_result(self->morale_group, other->morale_group);
        if (r == 'L') return 'L';
        if (r != 'H') all_high = false;
    }
    return all_high ? 'H' : 'N';
}

// Adds troops without looking at gold or leadership. Returns 0 when added and 1 when refused,
// which covers bad arguments, a full army and a count that would pass the int range.
int GameAddTroop(Game *game, const char *troop_id, int n) {
    if (!game || !troop_id || !*troop_id || n <= 0) return 1;
    // The id is first brought to the form it has in a slot, so the comparisons and the stored text
    // agree.
    char id[sizeof game->army[0].troop_id];
    game_copy_id(id, sizeof id, troop_id);
    const int slot = army_slot_for(game, id);
    if (slot < 0) return 1;
    ArmySlot &s = game->army[slot];
    // The chosen slot may still carry an old id with a count of 0; in that case the stack is
    // started afresh and not added to.
    const bool same = holds(s) && std::strcmp(s.troop_id, id) == 0;
    if (!fits_int(static_cast<int64_t>(same ? s.count : 0) + n)) return 1;
    if (!same) {
        game_copy_id(s.troop_id, sizeof s.troop_id, id);
        s.count = 0;
    }
    s.count += n;
    record("add", id, n);
    return 0;
}

// ---------------------------------------------------------------- recruiting

int GameMaxRecruitable(const Game *game, const char *troop_id) {
    if (!game || !troop_id) return 0;
    const TroopDef *t = troop_by_id(troop_id);
    // Hit points of 0 would divide by zero below.
    if (!t || t->hit_points <= 0) return 0;
    // Only stacks of this same troop use up the room; other troops in the army do not reduce it.
    // With leadership 100, 10 hit points and 4 already held, (100 - 40) / 10 leaves 6.
    const int64_t room =
        (game->leadership_current - t->hit_points * army_total_of(game, t->id)) / t->hit_points;
    // The room is negative when the hero holds more of the troop than his leadership covers, and
    // counts as 0.
    return room < 0 ? 0 : (room > INT_MAX ? INT_MAX : static_cast<int>(room));
}

// Leadership must be enough for six of the troop: 10 hit points need 60. Stacks already in the
// army play no part.
bool GameCastleOffersTroop(const Game *game, const TroopDef *troop) {
    if (!game || !troop || troop->hit_points <= 0) return false;
    return game->leadership_current >= 6 * static_cast<int64_t>(troop->hit_points);
}

// Returns how many can be bought where the hero stands. -1 means the troop is not offered here,
// while 0 comes from a dwelling that offers it but has none left. A matching dwelling is looked at
// before the castle.
int GameRecruitLocationCap(const Game *game, const char *troop_id) {
    if (!game || !troop_id) return -1;
    const TroopDef *t = troop_by_id(troop_id);
    if (!t) return -1;
    if (game->at_dwelling_troop[0] && std::strcmp(game->at_dwelling_troop, t->id) == 0) {
        for (int i = 0; i < game->dwellings.count; ++i) {
            const Dwelling &d = game->dwellings.items[i];
            if (d.x == game->at_dwelling_x && d.y == game->at_dwelling_y &&
                std::strcmp(d.zone, game->zone) == 0 && std::strcmp(d.troop_id, t->id) == 0)
                return d.count;
        }
        // The hero is marked as being at a dwelling of this troop but no entry matches, so the
        // search ends here without trying the castle.
        return -1;
    }
    if (std::strcmp(t->dwelling, "castle") == 0 && game->at_home_castle[0])
        return GameCastleOffersTroop(game, t) ? CASTLE_RECRUIT_CAP : -1;
    return -1;
}

// Returns 0 when bought, 1 for too little gold, 2 for a bad request or no slot, 3 for too little
// leadership or a count too large, and 4 when the place does not offer that many. The tests run in
// the order 4, 1, 3, so a request failing several reports the first of these. The dwelling's own
// count is not changed here.
int GameBuyTroop(Game *game, const char *troop_id, int n) {
    if (!game || !troop_id || n <= 0) return 2;
    const TroopDef *t = troop_by_id(troop_id);
    if (!t) return 2;
    const int cap = GameRecruitLocationCap(game, t->id);
    if (cap < 0 || cap < n) return 4;
    const int64_t price = purse_price(t->recruit_cost, n);
    if (game->gold < price) return 1;
    if (GameMaxRecruitable(game, t->id) < n) return 3;
    // Unlike army_slot_for, this takes a stack with the same id whatever its count, and otherwise
    // only a slot without an id. A slot with another troop's id and a count of 0 is not reused.
    int slot = -1;
    for (int i = 0; i < GAME_ARMY_SLOTS && slot < 0; ++i)
        if (std::strcmp(game->army[i].troop_id, t->id) == 0) slot = i;
    for (int i = 0; i < GAME_ARMY_SLOTS && slot < 0; ++i)
        if (!game->army[i].troop_id[0]) slot = i;
    if (slot < 0) return 2;
    ArmySlot &s = game->army[slot];
    // Other stacks of the troop with counts below 0 (a damaged save) would let
    // the leadership test pass a stack that no longer fits an int.
    if (!fits_int(static_cast<int64_t>(s.troop_id[0] ? s.count : 0) + n)) return 3;
    // A slot without an id may still hold a leftover count, which must not be added to the
    // purchase.
    if (!s.troop_id[0]) s.count = 0;
    game_copy_id(s.troop_id, sizeof s.troop_id, t->id);
    s.count += n;
    purse_pay(game, price);
    record("buy", t->id, n);
    return 0;
}

// ---------------------------------------------------------------- garrisons

int GameGarrisonTroopCount(Game *game, const char *castle_id, int army_slot, int n) {
    if (!game || !valid_slot(army_slot)) return 1;
    Castle *castle = owned_castle_here(game, castle_id);
    if (!castle) return 1;
    ArmySlot &from = game->army[army_slot];
    if (!from.troop_id[0] || from.count == 0 || n <= 0 || n > from.count) return 1;
    // Giving away a whole stack needs another stack with a count above 0, so the army is not left
    // empty. With a single stack of 10, moving 10 returns 2 while moving 9 is allowed.
    const bool whole = n == from.count;
    if (whole) {
        bool others = false;
        for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
            if (i != army_slot && holds(game->army[i])) others = true;
        if (!others) return 2;
    }
    char id[sizeof castle->garrison[0].troop_id];
    game_copy_id(id, sizeof id, from.troop_id);
    int slot = -1;
    // Same order as army_slot_for: first a stack of this troop, then a slot that is unused or has
    // a count of 0.
    for (int i = 0; i < GAME_ARMY_SLOTS && slot < 0; ++i) {
        const GarrisonSlot &g = castle->garrison[i];
        if (g.troop_id[0] && g.count > 0 && std::strcmp(g.troop_id, id) == 0) slot = i;
    }
    for (int i = 0; i < GAME_ARMY_SLOTS && slot < 0; ++i)
        if (!castle->garrison[i].troop_id[0] || castle->garrison[i].count == 0) slot = i;
    if (slot < 0) return 1;
    GarrisonSlot &to = castle->garrison[slot];
    const bool same = to.count > 0 && std::strcmp(to.troop_id, id) == 0;
    // Tested before the garrison is touched, so a refusal leaves both sides as they were.
    if (!fits_int(static_cast<int64_t>(same ? to.count : 0) + n)) return 1;
    if (!same) to.count = 0;
    game_copy_id(to.troop_id, sizeof to.troop_id, id);
    to.count += n;
    if (whole) {
        empty_slot(from);
        // Compacting moves later stacks forward, so from and army_slot may now refer to a
        // different stack.
        GameCompactArmy(game);
    } else {
        from.count -= n;
    }
    return 0;
}

// Moves the complete stack. An empty slot passes a count of 0, which the called function refuses
// with 1.
int GameGarrisonTroop(Game *game, const char *castle_id, int army_slot) {
    if (!game || !valid_slot(army_slot)) return 1;
    return GameGarrisonTroopCount(game, castle_id, army_slot, game->army[army_slot].count);
}

// The way back from garrison to army. It needs the same owned castle and a matching or unused army
// slot, but makes no leadership test.
int GameUngarrisonTroopCount(Game *game, const char *castle_id, int garrison_slot, int n) {
    if (!game || !valid_slot(garrison_slot)) return 1;
    Castle *castle = owned_castle_here(game, castle_id);
    if (!castle) return 1;
    GarrisonSlot &from = castle->garrison[garrison_slot];
    if (!from.troop_id[0] || from.count == 0 || n <= 0 || n > from.count) return 1;
    const int slot = army_slot_for(game, from.troop_id);
    if (slot < 0) return 1;
    ArmySlot &to = game->army[slot];
    const bool same = holds(to) && std::strcmp(to.troop_id, from.troop_id) == 0;
    if (!fits_int(static_cast<int64_t>(same ? to.count : 0) + n)) return 1;
    // The id is copied while from still holds it; the garrison slot is changed only after the army
    // has its troops.
    if (!same) {
        game_copy_id(to.troop_id, sizeof to.troop_id, from.troop_id);
        to.count = 0;
    }
    to.count += n;
    if (n == from.count) {
        // Closes the gap by moving later stacks down one place: taking B from A, B, C leaves A, C.
        // The last slot is zeroed afterwards, as it would otherwise remain as a second copy of the
        // stack before it.
        for (int i = garrison_slot; i + 1 < GAME_ARMY_SLOTS; ++i)
            castle->garrison[i] = castle->garrison[i + 1];
        std::memset(&castle->garrison[GAME_ARMY_SLOTS - 1], 0, sizeof(GarrisonSlot));
    } else {
        from.count -= n;
    }
    return 0;
}

int GameUngarrisonTroop(Game *game, const char *castle_id, int garrison_slot) {
    if (!game || !valid_slot(garrison_slot)) return 1;
    // This lookup only supplies the count; ownership and the hero's presence are tested in the
    // called function.
    const Castle *castle = GameFindCastleConst(game, castle_id);
    if (!castle) return 1;
    return GameUngarrisonTroopCount(game, castle_id, garrison_slot, castle->garrison[garrison_slot].count);
}

// ---------------------------------------------------------------- wandering armies

bool GameFriendlyFoeOriginAt(const Game *game, const char *zone_id, int x, int y) {
    if (!game || !zone_id) return false;
    for (int i = 0; i < game->foes.count; ++i) {
        const Foe &f = game->foes.items[i];
        // Whether the foe is alive is not asked, so a friendly foe that has moved away or is gone
        // still matches at its origin.
        if (f.friendly && f.origin_x == x && f.origin_y == y && std::strcmp(f.zone, zone_id) == 0)
            return true;
    }
    return false;
}

// A foe without a required troop bars nobody. Otherwise one stack of that troop with a count above
// 0 is enough to get past.
bool GameFoeBarsHero(const Game *game, const Foe *foe) {
    if (!game || !foe || !foe->requires_troop[0]) return false;
    for (const ArmySlot &s : game->army)
        if (s.count > 0 && std::strcmp(s.troop_id, foe->requires_troop) == 0) return false;
    return true;
}

// Moves each eligible foe by at most one square towards the hero's last position and returns the
// index of a foe that reached him, or -1. If several reach him in one call, the highest index is
// returned.
int GameFoesFollow(Game *game, Map *map) {
    if (!game || !map || game->foes.count <= 0) return -1;
    // Stamps the living foes of this zone before any of them moves. The hero's own square is left
    // without a stamp.
    for (int i = 0; i < game->foes.count; ++i) {
        const Foe &f = game->foes.items[i];
        if (f.alive && std::strcmp(f.zone, game->zone) == 0 && !(f.x == game->x && f.y == game->y))
            MapStampFoe(map, f.x, f.y, f.id);
    }
    const ZoneDef *zone = game->resources ? resources_zone_by_id(game->resources, game->zone) : nullptr;
    // The target is the square the hero came from, so followers trail behind him instead of
    // heading for where he stands now.
    const int tx = game->last_x;
    const int ty = game->last_y;
    // A flying hero cannot be caught unless autoplay is on; his square is then left out of the
    // choice below.
    const bool hero_out_of_reach = game->mount == MOUNT_FLY && !game->autoplay;
    int caught = -1;
    for (int i = 0; i < game->foes.count; ++i) {
        Foe &f = game->foes.items[i];
        if (!f.alive || f.is_static || std::strcmp(f.zone, game->zone) != 0) continue;
        // Only foes within 2 squares on both axes react, a 5 x 5 area around the target.
        if (f.x - tx > 2 || tx - f.x > 2 || f.y - ty > 2 || ty - f.y > 2) continue;
        int best_x = f.x;
        int best_y = f.y;
        int64_t best = INT64_MAX;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int sx = f.x + dx;
                const int sy = f.y + dy;
                const MapTile *t = MapGetTile(map, sx, sy);
                if (!t) continue;
                const bool hero_square = sx == game->x && sy == game->y;
                if (hero_square && hero_out_of_reach) continue;
                // The foe's own square skips the terrain and occupancy tests, so staying put is a
                // candidate like the others.
                if (dx != 0 || dy != 0) {
                    if (t->blocked || t->terrain != TERRAIN_GRASS || t->bridge ||
                        t->interaction != INTERACT_NONE)
                        continue;
                    if (gate_next_to(map, sx, sy) || event_at(zone, sx, sy)) continue;
                    // On the hero's square another foe is no obstacle unless he travels by boat,
                    // so more than one foe can reach him in the same call.
                    if (!(hero_square && game->travel_mode != TRAVEL_BOAT) && foe_stands_at(game, sx, sy))
                        continue;
                }
                const int64_t ex = tx - sx;
                const int64_t ey = ty - sy;
                const int64_t d = ex * ex + ey * ey;
                // Squared distance, where a tie keeps the square found first, the one with the
                // lower y and then the lower x. With the target at 5,5 and a foe at 7,5, square
                // 6,4 scores 2 and 6,5 scores 1, so the foe goes to 6,5.
                if (d < best) {
                    best = d;
                    best_x = sx;
                    best_y = sy;
                }
            }
        if (best_x == f.x && best_y == f.y) continue;
        if (best_x == game->x && best_y == game->y) {
            // A foe that catches the hero loses its old stamp and gets no new one on his square.
            MapClearFoeStamp(map, f.x, f.y);
            caught = i;
        } else {
            MapMoveFoeStamp(map, f.x, f.y, best_x, best_y, f.id);
        }
        // Written at once, so foes later in the list see this one on its new square.
        f.x = best_x;
        f.y = best_y;
    }
    return caught;
}

bool GameFoeCanEvade(const Game *game, const Map *map, const Fog *fog) {
    (void)fog;
    if (!game || !map) return false;
    // Unless the resources ask for a free square, evading is possible everywhere.
    if (!game->resources || !game->resources->evade_needs_free_square) return true;
    // An empty boat_zone counts as the current zone.
    const bool own_boat_here =
        game->has_boat && (!game->boat_zone[0] || std::strcmp(game->boat_zone, game->zone) == 0);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const int x = game->x + dx;
            const int y = game->y + dy;
            const MapTile *t = MapGetTile(map, x, y);
            // A square with an interaction does not count as free, even where the hero could enter
            // it.
            if (!t || t->interaction != INTERACT_NONE) continue;
            bool enter;
            // Flying is tested before the boat, so it decides whenever both apply. On foot, the
            // square holding the hero's own boat also counts as a way out.
            if (game->mount == MOUNT_FLY)
                enter = adventure_walkable_in_flight(t);
            else if (game->travel_mode == TRAVEL_BOAT)
                enter = t->terrain == TERRAIN_WATER || t->bridge;
            else
                enter = adventure_walkable_on_foot(t) ||
                        (own_boat_here && x == game->boat_x && y == game->boat_y);
            // One enterable square without a living foe is enough.
            if (enter && !foe_stands_at(game, x, y)) return true;
        }
    return false;
}
