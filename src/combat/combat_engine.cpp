// The battle record and its core rules: preparing the sides, obstacles, turn
// order, morale, damage and retaliation, walking and flying, and the battle log.
#include "combat/combat_engine.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "recorder/recorder.h"
#include "resources/resources.h"
#include "world/purse.h"
#include "world/rule_tables.h"
#include "world/towns.h"

namespace {

// Walls of a siege and the starting cells (stack codes) of both sides, [y][x].
constexpr uint8_t kCastleOmap[COMBAT_ROWS][COMBAT_COLS] = {
    {8, 0, 0, 0, 0, 9}, {8, 0, 0, 0, 0, 9}, {8, 0, 0, 0, 0, 9}, {8, 0, 0, 0, 0, 9}, {5, 7, 0, 0, 10, 6},
};
// Each code from 1 to 10 stands here once, on a cell without a wall: 6 at (2, 0) is side 1, slot
// 0, and 3 at (2, 3) is side 0, slot 2.
constexpr uint8_t kCastleUmap[COMBAT_ROWS][COMBAT_COLS] = {
    {0, 8, 6, 7, 9, 0}, {0, 0, 10, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 5, 3, 4, 0, 0}, {0, 0, 1, 2, 0, 0},
};

// Narrows a 64-bit result by stopping at the int limits instead of wrapping.
int clamp_int(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Writes v in decimal at p and returns the end. Battles format a number for
// every blow, and printf would be most of a headless battle's time.
char *put_int(char *p, int v) {
    // No terminator is written here or below, so a caller that ends its text with a number has to
    // add one.
    if (v >= 0 && v < 10) {
        *p++ = static_cast<char>('0' + v);
        return p;
    }
    // Negating as unsigned also works for INT_MIN, whose magnitude doesn't fit an int. Ten digits
    // are enough for a 32-bit value.
    uint32_t u = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    if (v < 0) *p++ = '-';
    char digits[10];
    int n = 0;
    // Digits come out lowest first and are then copied in reverse.
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    while (n)
        *p++ = digits[--n];
    return p;
}

// N includes the literal's terminator, which is left out so that the next piece can follow
// directly.
template <size_t N>
char *put_text(char *p, const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

// One step of a linear congruential generator modulo 2^64. The upper half is returned because the
// low bits of such a generator repeat quickly. Each call moves the state on, so adding, dropping
// or reordering draws changes the rest of a seeded battle.
uint32_t draw(CombatState *state) {
    state->rng = state->rng * 0x5DEECE66Dull + 11u;
    return static_cast<uint32_t>(state->rng >> 32);
}

const TroopDef *unit_troop(const CombatUnit *unit) {
    return unit ? troop_by_index(unit->troop) : nullptr;
}

// The index is a pointer difference, so the row has to belong to the table of the current
// resources.
int troop_index_of(const TroopDef *troop) {
    const Resources *res = resources_current();
    if (!troop || !res || !res->troops) return -1;
    return static_cast<int>(troop - res->troops);
}

const char *troop_name(const CombatUnit *unit) {
    const TroopDef *t = unit_troop(unit);
    return t ? t->name : "";
}

// A side without a game has no tally to add to.
void add_followers_killed(Game *game, int kills) {
    if (game && kills > 0) game->followers_killed = clamp_int(int64_t{game->followers_killed} + kills);
}

void add_spoils(CombatState *state, int side, const TroopDef *troop, int count) {
    // Both numbers may be near the int limit: their product fits 64 bits, five times it may not.
    const int64_t per_stack = purse_gain(troop->spoils_factor) * count;
    // INT_MAX is already enough to fill a total that isn't negative, so stopping there before
    // multiplying loses nothing.
    const int64_t add = per_stack > INT_MAX ? INT_MAX : per_stack * 5;
    state->spoils[side] = clamp_int(int64_t{state->spoils[side]} + add);
}

void set_occupant(CombatState *state, int x, int y, int code) {
    if (combat_in_bounds(x, y)) state->occupancy[y][x] = static_cast<uint8_t>(code);
}

// Rebuilds the whole occupancy map from the stacks' coordinates, so these have to be final first.
// Stacks that aren't alive get no cell.
void place_units(CombatState *state) {
    std::memset(state->occupancy, 0, sizeof state->occupancy);
    for (int side = 0; side < COMBAT_SIDES; ++side)
        for (int slot = 0; slot < COMBAT_SLOTS; ++slot) {
            const CombatUnit &u = state->units[side][slot];
            if (combat_unit_alive(&u)) set_occupant(state, u.x, u.y, combat_unit_code(side, slot));
        }
}

// Fields the garrison of a band or castle into side 1, at most `limit` stacks.
void prepare_garrison(CombatState *state, const CombatTarget *target, int limit, bool placed) {
    if (!target || !target->army || target->slot_count <= 0) return;
    // Neither the target's own slots nor the side's five are overrun.
    int taken = target->slot_count < COMBAT_SLOTS ? target->slot_count : COMBAT_SLOTS;
    int j = 0;
    for (int i = 0; i < taken && j < limit; ++i) {
        const GarrisonSlot &g = target->army[i];
        // A negative count is a damaged record, not a stack.
        if (!g.troop_id[0] || g.count <= 0) continue;
        const TroopDef *troop = troop_by_id(g.troop_id);
        if (!troop) continue;
        // j moves on only for a stack that was fielded, so the garrison is packed: with entries 0
        // and 2 usable, they take slots 0 and 1.
        CombatUnit &u = state->units[1][j];
        combat_init_unit(&u, troop_index_of(troop), g.count);
        // In the field the stacks line up in the last column, one row per slot. A castle garrison
        // gets its cells later, from kCastleUmap in combat_reset_match.
        if (placed) {
            u.x = COMBAT_COLS - 1;
            u.y = j;
        }
        add_spoils(state, 1, troop, g.count);
        ++j;
    }
}

// The death of a stack: its losses are what it held at the start of the
// exchange, never more than it held when it fell.
int kill_stack(CombatUnit *t, int count_before) {
    int kills = t->count_snapshot;
    if (kills > count_before) kills = count_before;
    if (kills < 0) kills = 0;
    // The troop index stays until combat_compact, so the log can still name the fallen stack.
    t->dead = true;
    t->count = 0;
    return kills;
}

// Takes `damage` plus `extra` whole creatures off a stack; returns the kills
// and the damage spent in *spent.
int apply_loss(CombatUnit *t, const TroopDef *troop, int64_t damage, int64_t extra, int64_t *spent) {
    int p = troop->hit_points;
    int before = t->count;
    // Without hit points there is nothing to divide by, so any blow destroys the stack.
    if (p <= 0) {
        t->wound = 0;
        int kills = kill_stack(t, before);
        *spent = int64_t{p} * kills;
        return kills;
    }
    // Earlier wounds count again. With 10 hit points, a wound of 4, damage 27 and one extra
    // creature the total is 41: four die and a wound of 1 remains.
    int64_t total = damage + t->wound + extra * p;
    int64_t kills = total / p;
    t->wound = static_cast<int>(total % p);
    if (kills < before) {
        t->count = before - static_cast<int>(kills);
        *spent = total;
        return static_cast<int>(kills);
    }
    // Damage beyond the stack's end isn't counted as spent: 200 damage on five creatures of 10 hit
    // points spends 50 at most. Leeching attackers grow by this figure.
    int dead = kill_stack(t, before);
    *spent = int64_t{p} * dead;
    return dead;
}

}  // namespace

// Clears everything else, position included. count_snapshot is the strength that blows are
// reckoned from, and initial_count is the ceiling for leeching.
void combat_init_unit(CombatUnit *unit, int troop, int count) {
    if (!unit) return;
    *unit = CombatUnit{};
    unit->troop = troop;
    unit->count = count;
    unit->count_snapshot = count;
    unit->initial_count = count;
}

// Each stack is measured alone against the full leadership: with 100, ten creatures of 10 hit
// points obey and eleven don't.
bool unit_under_control(const Game *game, int troop, int count) {
    const TroopDef *t = troop_by_index(troop);
    if (!game || !t) return false;
    return int64_t{game->leadership_current} >= int64_t{count} * t->hit_points;
}

// Sharing a side isn't enough: a stack out of control is nobody's friend.
bool units_are_friendly(const CombatState *state, int side_a, int slot_a, int side_b, int slot_b) {
    const CombatUnit *a = combat_unit_at(state, side_a, slot_a);
    const CombatUnit *b = combat_unit_at(state, side_b, slot_b);
    return a && b && side_a == side_b && !a->ooc && !b->ooc;
}

uint8_t combat_player_powers(const Game *game) {
    uint8_t bits = 0;
    if (GameArtifactPowerFound(game, ARTIFACT_INCREASED_DAMAGE)) bits |= COMBAT_POWER_INCREASED_DAMAGE;
    if (GameArtifactPowerFound(game, ARTIFACT_QUARTER_PROTECTION)) bits |= COMBAT_POWER_QUARTER_PROTECTION;
    return bits;
}

// ---------------------------------------------------------------- set-up

void combat_init(CombatState *state, Game *game, int is_foe, const CombatTarget *target) {
    if (!state) return;
    // games[1] stays null, which keeps the morale adjustment and the tally of lost followers away
    // from side 1. Since everything is wiped, preparing the sides and seeding have to come
    // afterwards.
    std::memset(static_cast<void *>(state), 0, sizeof *state);
    state->is_foe = is_foe;
    state->siege = !is_foe;
    state->games[0] = game;
    state->artifact_powers[0] = combat_player_powers(game);
    state->result = COMBAT_RESULT_ONGOING;
    if (target && target->name[0])
        game_copy_id(state->opponent_name, sizeof state->opponent_name, target->name);
    // Index 0 is a real troop row, so empty slots need -1.
    for (auto &side : state->units)
        for (CombatUnit &u : side)
            u.troop = -1;
}

// The same game seed, kind of battle and target give the same sequence of draws. The text is mixed
// in character by character, so its order matters, and the name serves only when the id is empty.
void combat_seed_rng(CombatState *state, const Game *game, int is_foe, const CombatTarget *target) {
    if (!state) return;
    uint64_t s = static_cast<uint64_t>(is_foe) * 0xBF58476D1CE4E5B9ull;
    s ^= game ? game->seed : 0;
    s ^= 0x5DEECE66Dull;
    if (target) {
        const char *text = target->id[0] ? target->id : target->name;
        for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; ++c)
            s = s * 131u + *c;
    }
    state->rng = s ? s : 1;
}

// Both ends are included: for 2 to 5 the span is 4, and a draw of 10 gives 2 + 10 % 4 = 4. An
// empty or single-value range returns lo without using up a draw.
int combat_rand(CombatState *state, int lo, int hi) {
    if (!state || lo >= hi) return lo;
    uint32_t r = draw(state);
    uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
    // The full int range makes the span wrap to 0; the raw draw then serves as the offset.
    uint32_t off = span ? r % span : r;
    return static_cast<int>(static_cast<uint32_t>(lo) + off);
}

void combat_prepare_player(CombatState *state, Game *game) {
    if (!state || !game) return;
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        const ArmySlot &a = game->army[i];
        // A negative count is a damaged record, not a stack.
        if (!a.troop_id[0] || a.count <= 0) continue;
        const TroopDef *troop = troop_by_id(a.troop_id);
        if (!troop) continue;
        // The army slot number is kept as the battle slot and row, so gaps in the army stay gaps,
        // unlike in a garrison.
        CombatUnit &u = state->units[0][i];
        combat_init_unit(&u, troop_index_of(troop), a.count);
        u.x = 0;
        u.y = i;
        u.ooc = !unit_under_control(game, u.troop, a.count);
        add_spoils(state, 0, troop, a.count);
    }
}

void combat_prepare_foe(CombatState *state, const CombatTarget *target) {
    if (!state || !target) return;
    // An ordinary band fields its first three usable stacks, a full one up to five.
    prepare_garrison(state, target, target->full_band ? COMBAT_SLOTS : 3, true);
}

void combat_prepare_castle(CombatState *state, const CombatTarget *target) {
    if (!state) return;
    prepare_garrison(state, target, COMBAT_SLOTS, false);
}

// Call it after the sides are prepared: it places and equips the stacks it finds in the record.
void combat_reset_match(CombatState *state) {
    if (!state) return;
    std::memset(state->obstacles, 0, sizeof state->obstacles);
    std::memset(state->occupancy, 0, sizeof state->occupancy);
    if (state->siege) {
        for (int y = 0; y < COMBAT_ROWS; ++y)
            for (int x = 0; x < COMBAT_COLS; ++x) {
                state->obstacles[y][x] = kCastleOmap[y][x];
                int code = kCastleUmap[y][x];
                if (!code) continue;
                CombatUnit &u = state->units[(code - 1) / COMBAT_SLOTS][(code - 1) % COMBAT_SLOTS];
                // An empty slot keeps no start cell; the living stacks move to theirs before the
                // occupancy map is built.
                if (u.troop >= 0 && u.count > 0) {
                    u.x = x;
                    u.y = y;
                }
            }
    } else {
        const Resources *res = resources_current();
        int chance = res ? res->combat.field_obstacle_chance : 10;
        // Rocks fall in columns 1 to 3, leaving both starting columns and the one before the foe
        // clear.
        for (int y = 0; y < COMBAT_ROWS; ++y)
            for (int x = 1; x <= 3; ++x) {
                uint32_t r = draw(state);
                // Both tests mean one in ten at a chance of 10, but they pick different draws: 40
                // passes the first and fails the second. Merging them would move the rocks of a
                // seeded battle.
                bool rock = chance == 10 ? r % 10 == 0 : static_cast<int64_t>(r % 100) < chance;
                // The kind of rock, 1 to 3, costs a second draw, taken only where a rock lies.
                if (rock) state->obstacles[y][x] = static_cast<uint8_t>(draw(state) % 3 + 1);
            }
    }
    for (auto &side : state->units)
        for (CombatUnit &u : side) {
            if (u.troop < 0 || u.count <= 0) continue;
            const TroopDef *t = unit_troop(&u);
            // The third ranged number is the ammunition; the first two are the damage range.
            u.shots = t ? t->ranged[2] : 0;
            u.wound = 0;
            u.frozen = false;
            u.count_snapshot = u.count;
        }
    place_units(state);
    state->turn = 0;
    state->phase = 0;
    state->spells_cast = 0;
    state->side = 0;
    // With -1 the search in combat_next_unit begins at slot 0. Moves aren't dealt out here but in
    // combat_reset_turn.
    state->unit_id = -1;
    state->first_kill_seen = false;
    state->stacks_destroyed = 0;
    state->log_count = 0;
    std::memset(state->log, 0, sizeof state->log);
    state->banner[0] = '\0';
}

// ---------------------------------------------------------------- turn order

void combat_reset_turn(CombatState *state, int finished_side) {
    if (!state) return;
    const Resources *res = resources_current();
    // Both sides are refreshed whenever either one finishes, so a stack may retaliate again in
    // each side's turn.
    for (auto &side : state->units)
        for (CombatUnit &u : side) {
            if (u.troop < 0 || u.count <= 0) continue;
            const TroopDef *t = combat_troop_row(res, u.troop);
            if (!t) continue;
            u.count_snapshot = u.count;
            u.acted = false;
            u.retaliated = false;
            u.moves = t->move_rate;
            u.fly_moves = (t->abilities & TROOP_FLY) ? 2 : 0;
            // Thawing and regeneration wait for side 1 to finish, which makes them happen once a
            // round.
            if (finished_side == 1) {
                u.frozen = false;
                if (t->abilities & TROOP_REGEN) u.wound = 0;
            }
        }
    state->phase = 0;
    state->spells_cast = 0;
}

// Returns the slot to act next, or -1, and leaves storing it in unit_id to the caller.
int combat_next_unit(CombatState *state) {
    if (!state) return -1;
    // Losses can bring a stack back under control: with leadership 100, twelve creatures of 10 hit
    // points obey once two have died. Nothing here takes control away.
    if (const Game *game = state->games[0]) {
        for (CombatUnit &u : state->units[0])
            if (u.ooc && combat_unit_alive(&u) && unit_under_control(game, u.troop, u.count)) u.ooc = false;
    }
    if (state->side < 0 || state->side >= COMBAT_SIDES) return -1;
    const CombatUnit *units = state->units[state->side];
    auto able = [&](int slot) { return combat_unit_alive(&units[slot]) && !units[slot].acted; };
    // Out-of-range values are pulled in so that both loops stay inside the five slots.
    int active = state->unit_id;
    if (active < -1) active = -1;
    if (active >= COMBAT_SLOTS) active = COMBAT_SLOTS - 1;
    int found = -1;
    for (int slot = active + 1; slot < COMBAT_SLOTS; ++slot)
        if (able(slot)) {
            found = slot;
            break;
        }
    // The search wraps round and ends with the active stack itself: from slot 3 it tries 4, then 0
    // to 3. The phase goes up for the wrap even if nobody is found.
    if (found < 0) {
        ++state->phase;
        for (int slot = 0; slot <= active; ++slot)
            if (able(slot)) {
                found = slot;
                break;
            }
    }
    if (found < 0) return -1;
    state->banner[0] = '\0';
    return found;
}

void combat_next_turn(CombatState *state) {
    if (!state) return;
    int finished = state->side;
    state->side = finished == 0 ? 1 : 0;
    combat_reset_turn(state, finished);
    // A turn covers both sides, so it is counted when side 0 comes up again.
    if (state->side == 0) ++state->turn;
    state->unit_id = -1;
    int next = combat_next_unit(state);
    // When nobody can act the id becomes 0, not -1, so it doesn't prove that slot 0 is able to
    // act.
    state->unit_id = next < 0 ? 0 : next;
    char label[48];
    char *p = put_int(put_text(label, "combat:turn:"), state->turn);
    *put_int(put_text(p, ":side:"), state->side) = '\0';
    recorder_capture(label);
}

// ---------------------------------------------------------------- morale

int morale_to_rank(char letter) {
    // 0 is normal morale, 1 low and 2 high. These are labels that combat_deal_damage tests one by
    // one, not a rising scale.
    if (letter == 'L') return 1;
    if (letter == 'H') return 2;
    return 0;
}

int troop_morale_for_unit(const CombatState *state, int side, int slot) {
    const CombatUnit *self = combat_unit_at(state, side, slot);
    if (!self || self->troop < 0) return 0;
    const Resources *res = resources_current();
    const TroopDef *troop = combat_troop_row(res, self->troop);
    if (!troop) return 0;
    const char g = troop->morale_group;
    const bool army_view = res && res->combat.morale_as_army_view;
    if (!army_view) {
        // Here the stack itself is among those compared, and the smallest rank number found is
        // kept.
        int rank = 2;
        for (const CombatUnit &u : state->units[side]) {
            if (!combat_unit_alive(&u)) continue;
            const TroopDef *t = combat_troop_row(res, u.troop);
            if (!t) continue;
            int r = morale_to_rank(morale_result(t->morale_group, g));
            if (r < rank) rank = r;
        }
        return rank;
    }
    // The other reading leaves the stack itself out and swaps the arguments of morale_result. One
    // low answer decides; a lone stack or nothing but high answers gives high, and a mixture gives
    // normal.
    bool any_other = false, any_low = false, all_high = true;
    for (int i = 0; i < COMBAT_SLOTS; ++i) {
        if (i == slot) continue;
        const CombatUnit &u = state->units[side][i];
        if (!combat_unit_alive(&u)) continue;
        const TroopDef *t = combat_troop_row(res, u.troop);
        if (!t) continue;
        any_other = true;
        char cell = morale_result(g, t->morale_group);
        if (cell == 'L') any_low = true;
        if (cell != 'H') all_high = false;
    }
    if (any_low) return 1;
    if (!any_other || all_high) return 2;
    return 0;
}

int combat_unit_morale_rank(const CombatState *state, int side, int slot) {
    return troop_morale_for_unit(state, side, slot);
}

// ---------------------------------------------------------------- damage

int combat_deal_damage(CombatState *state, int a_side, int a_slot, int t_side, int t_slot, bool ranged,
                       bool no_attacker, int fixed_damage, bool is_retaliation) {
    CombatUnit *t = combat_unit_at(state, t_side, t_slot);
    const TroopDef *d = unit_troop(t);
    // The result is the number killed: 0 also stands for a blow that couldn't take place, and -1
    // for magic against an immune target.
    if (!d || t->count <= 0) return 0;
    CombatUnit *a = nullptr;
    const TroopDef *r = nullptr;
    int64_t damage = 0, extra = 0;
    if (no_attacker) {
        // Fixed damage has no attacking stack, so skill, morale, artifacts, absorbing, leeching
        // and retaliation are all passed over.
        damage = fixed_damage > 0 ? fixed_damage : 0;
    } else {
        a = combat_unit_at(state, a_side, a_slot);
        r = unit_troop(a);
        if (!r || a == t || !combat_unit_alive(a)) return 0;
        // Eleven draws in a hundred, 89 to 99, also kill half the target, rounded up: 4 of 7.
        // Troops without the ability use no draw here.
        if ((r->abilities & TROOP_SCYTHE) && draw(state) % 100 >= 89) extra = (int64_t{t->count} + 1) / 2;
        int base;
        if (ranged) {
            // The shot is spent before immunity is tested, so a missile without effect still costs
            // one.
            if (a->shots > 0) --a->shots;
            if (r->abilities & TROOP_MAGIC) {
                if (d->abilities & TROOP_IMMUNE) return -1;
                base = r->ranged[0];
            } else {
                base = combat_rand(state, r->ranged[0], r->ranged[1]);
            }
        } else {
            base = combat_rand(state, r->melee[0], r->melee[1]);
        }
        // A skill gap beyond the factor's floor, a negative table value or a
        // negative count deals nothing rather than healing the target.
        int64_t factor = int64_t{r->skill_level} - d->skill_level + 5;
        // Strength comes from the snapshot, so a struck stack hits back with the number it had
        // before the blow. Base 3, twenty creatures and skill 4 against 2 give 3 * 20 * 7 = 420,
        // and so 42 damage.
        int64_t g = int64_t{base > 0 ? base : 0} * (a->count_snapshot > 0 ? a->count_snapshot : 0) *
                    (factor > 0 ? factor : 0);
        int64_t h = g / 10;
        // Morale moves the damage by half: 42 becomes 63 when high and 21 when low. Stacks out of
        // control and sides without a game are left as they are.
        if (state->games[a_side] && !a->ooc) {
            int rank = troop_morale_for_unit(state, a_side, a_slot);
            if (rank == 2) h += g / 20;
            if (rank == 1) h = g / 20;
        }
        // Artifacts come after morale, with fractions dropped at each step: 63 grows to 94, and
        // protection turns that into 94 / 4 * 3 = 69.
        if (state->artifact_powers[a_side] & COMBAT_POWER_INCREASED_DAMAGE) h += h / 2;
        damage = (state->artifact_powers[t_side] & COMBAT_POWER_QUARTER_PROTECTION) ? h / 4 * 3 : h;
    }

    int64_t spent = 0;
    int kills = apply_loss(t, d, damage, extra, &spent);
    add_followers_killed(state->games[t_side], kills);

    if (a) {
        // Absorbing has no ceiling, unlike leeching below.
        if (r->abilities & TROOP_ABSORB) a->count = clamp_int(int64_t{a->count} + kills);
        if ((r->abilities & TROOP_LEECH) && r->hit_points > 0) {
            int64_t grown = int64_t{a->count} + spent / r->hit_points;
            if (grown > a->initial_count) {
                // Leeching stops at the starting number and heals the wound there, but a stack
                // that is already larger isn't cut down.
                a->count = a->initial_count > a->count ? a->initial_count : a->count;
                a->wound = 0;
            } else {
                a->count = static_cast<int>(grown);
            }
        }
        // Only a survivor of a first melee blow strikes back, once until combat_reset_turn. The
        // last argument keeps the answer from being answered, so the recursion is one level deep.
        // It meets the attacker after any growth above.
        if (!ranged && !is_retaliation && !t->retaliated && t->count > 0) {
            t->retaliated = true;
            int back = combat_deal_damage(state, t_side, t_slot, a_side, a_slot, false, false, 0, true);
            state->retaliation_losses = back;
        }
    }
    return kills;
}

int combat_hit_unit(CombatState *state, int a_side, int a_slot, int t_side, int t_slot, bool ranged) {
    CombatUnit *a = combat_unit_at(state, a_side, a_slot);
    CombatUnit *t = combat_unit_at(state, t_side, t_slot);
    // A command naming no live pair of stacks is no attack at all.
    if (!combat_unit_alive(a) || !combat_unit_alive(t) || a == t) return 0;
    // Fresh snapshots for both: they set the strength of the blow and of the answer, and limit the
    // losses if a stack falls.
    a->count_snapshot = a->count;
    t->count_snapshot = t->count;
    ++state->attack_serial;
    state->last_attack_side = a_side;
    state->last_attack_x = a->x;
    state->last_attack_y = a->y;
    state->retaliation_losses = 0;

    int k = combat_deal_damage(state, a_side, a_slot, t_side, t_slot, ranged, false, 0, false);
    const auto logs = combat_log_strings(state);
    char count[16];
    *put_int(count, k) = '\0';
    // The pairs point at the count buffer, so writing a new number there also changes what a later
    // template prints.
    const TemplatePair pairs[] = {{"ATK", troop_name(a)}, {"TGT", troop_name(t)}, {"COUNT", count}};
    // A blow that kills nobody still flashes; one stopped by immunity doesn't.
    if (k >= 0) t->hit_flash = 3;
    if (k > 0) combat_log_template(state, logs[ranged ? CLOG_ranged_hit : CLOG_melee_hit], pairs, 3);
    if (k == -1) combat_log_template(state, logs[CLOG_no_effect_msg], pairs, 3);
    // An empty no-kill template turns off both this line and the retaliation line. In the latter
    // the names aren't swapped: ATK remains the one who struck first.
    if (logs[CLOG_melee_no_kill][0]) {
        if (k == 0)
            combat_log_template(state, logs[ranged ? CLOG_ranged_no_effect : CLOG_melee_no_kill], pairs, 2);
        if (state->retaliation_losses > 0) {
            *put_int(count, state->retaliation_losses) = '\0';
            combat_log_template(state, logs[CLOG_retaliate], pairs, 3);
        }
    }
    // Five numbers of up to 11 characters, the fixed text and the terminator come to 76 bytes. A
    // blow reads like combat:hit:s0:u1->s1:u2:4.
    char label[80];
    char *p = put_int(put_text(label, "combat:hit:s"), a_side);
    p = put_int(put_text(p, ":u"), a_slot);
    p = put_int(put_text(p, "->s"), t_side);
    p = put_int(put_text(p, ":u"), t_slot);
    *put_int(put_text(p, ":"), k) = '\0';
    recorder_capture(label);
    return k;
}

// ---------------------------------------------------------------- movement

int combat_move_unit(CombatState *state, int side, int slot, int dx, int dy) {
    // Returns 0 when the step is impossible, 1 when the stack walked and 2 when the step became an
    // attack.
    CombatUnit *u = combat_unit_at(state, side, slot);
    if (!combat_unit_alive(u) || (dx == 0 && dy == 0)) return 0;
    // Added in 64 bits so that a huge offset can't overflow before the bounds test.
    int64_t nx = int64_t{u->x} + dx, ny = int64_t{u->y} + dy;
    if (nx < 0 || nx >= COMBAT_COLS || ny < 0 || ny >= COMBAT_ROWS) return 0;
    int x = static_cast<int>(nx), y = static_cast<int>(ny);
    if (state->obstacles[y][x]) return 0;
    int code = state->occupancy[y][x];
    if (code == 0) {
        // Occupancy and coordinates have to change together, since targets are found through the
        // map and distances through the stack.
        set_occupant(state, u->x, u->y, 0);
        u->x = x;
        u->y = y;
        set_occupant(state, x, y, combat_unit_code(side, slot));
        if (u->moves > 0) --u->moves;
        if (u->moves == 0) u->acted = true;
        return 1;
    }
    int o_side = (code - 1) / COMBAT_SLOTS, o_slot = (code - 1) % COMBAT_SLOTS;
    const CombatUnit *other = combat_unit_at(state, o_side, o_slot);
    if (!other || other == u) return 0;
    // A friend in control blocks the step. If either stack is out of control, it is an attack even
    // within one side.
    if (!u->ooc && !other->ooc && o_side == side) return 0;
    combat_hit_unit(state, side, slot, o_side, o_slot, false);
    // An attack ends the stack's turn however many moves are left.
    u->acted = true;
    return 2;
}

int combat_fly_unit(CombatState *state, int side, int slot, int x, int y) {
    // Distance, the ability to fly and the flights left aren't tested here; the caller does that,
    // as combat_ai_action shows. Walking moves stay untouched.
    CombatUnit *u = combat_unit_at(state, side, slot);
    if (!combat_unit_alive(u) || !combat_in_bounds(x, y)) return 0;
    if (state->obstacles[y][x] || state->occupancy[y][x]) return 0;
    set_occupant(state, u->x, u->y, 0);
    u->x = x;
    u->y = y;
    set_occupant(state, x, y, combat_unit_code(side, slot));
    if (u->fly_moves > 0) --u->fly_moves;
    if (u->fly_moves == 0) u->acted = true;
    return 1;
}

// ---------------------------------------------------------------- state tests

void combat_compact(CombatState *state) {
    if (!state) return;
    bool removed = false;
    for (auto &side : state->units)
        for (CombatUnit &u : side)
            if (u.dead) {
                // Slots are emptied in place and nobody moves up, so the stack codes of the others
                // stay valid.
                u.troop = -1;
                u.count = 0;
                u.dead = false;
                removed = true;
            }
    if (!removed) return;
    // Until now the fallen still held their cells; the rebuilt map opens them.
    place_units(state);
    state->first_kill_seen = true;
    ++state->stacks_destroyed;
}

bool combat_test_dead(const CombatState *state, int side) {
    // A side that doesn't exist counts as beaten.
    if (!state || side < 0 || side >= COMBAT_SIDES) return true;
    for (const CombatUnit &u : state->units[side])
        if (combat_unit_alive(&u)) return false;
    return true;
}

// One hostile neighbour is enough. Anyone out of control counts as hostile, whichever side it
// belongs to; walls and the board's edge don't count.
bool combat_unit_surrounded(const CombatState *state, int side, int slot) {
    const CombatUnit *u = combat_unit_at(state, side, slot);
    if (!u) return false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            int x = u->x + dx, y = u->y + dy;
            if (!combat_in_bounds(x, y)) continue;
            int code = state->occupancy[y][x];
            if (!code) continue;
            int o_side = (code - 1) / COMBAT_SLOTS;
            const CombatUnit *other = combat_unit_at(state, o_side, (code - 1) % COMBAT_SLOTS);
            if (!other) continue;
            if (u->ooc || other->ooc || o_side != side) return true;
        }
    return false;
}

bool combat_cell_passes_filter(const CombatState *state, int x, int y, int side, int filter) {
    if (!state || !combat_in_bounds(x, y) || side < 0 || side >= COMBAT_SIDES) return false;
    // The active stack is looked up on the given side, so unit_id has to refer to that side.
    const CombatUnit *active = combat_unit_at(state, side, state->unit_id);
    const bool active_ooc = active && active->ooc;
    const int code = state->occupancy[y][x];
    const CombatUnit *occupant =
        code ? combat_unit_at(state, (code - 1) / COMBAT_SLOTS, (code - 1) % COMBAT_SLOTS) : nullptr;
    const int o_side = code ? (code - 1) / COMBAT_SLOTS : -1;
    switch (filter) {
        case CELL_ANY:
            return true;
        case CELL_EMPTY:
            return !code && !state->obstacles[y][x];
        case CELL_OCCUPIED:
            return occupant != nullptr;
        case CELL_OWN_IN_CONTROL:
            // For an occupied cell this and the next case are exact opposites. An active stack out
            // of control has no friends, so every occupant falls under the next one.
            return occupant && !active_ooc && o_side == side && !occupant->ooc;
        case CELL_ENEMY_OR_WILD:
            return occupant && (active_ooc || o_side != side || occupant->ooc);
        case CELL_UNDEAD: {
            // An empty cell has no troop and fails here. Undead pass unless they are friends of
            // the active side.
            const TroopDef *t = unit_troop(occupant);
            if (!t || !(t->abilities & TROOP_UNDEAD)) return false;
            return !(o_side == side && !occupant->ooc && !active_ooc);
        }
        default:
            return false;
    }
}

// ---------------------------------------------------------------- the battle log

namespace {

// The slot a new line goes to: the next free one, or the last after the
// others moved up by one.
char *next_line(CombatState *state) {
    if (state->log_count < COMBAT_LOG_LINES) return state->log[state->log_count++];
    // Source and target overlap, which memmove allows and memcpy doesn't.
    std::memmove(state->log[0], state->log[1], sizeof state->log[0] * (COMBAT_LOG_LINES - 1));
    return state->log[COMBAT_LOG_LINES - 1];
}

// The line is written zero-filled, so equal lines leave equal bytes.
void show_line(CombatState *state, const char *line) {
    // Copies a full line's width, so the source has to be a whole log line and not a shorter
    // string.
    std::memcpy(state->banner, line, COMBAT_LINE_SIZE);
}

// Stands in when there are no resources: combat_log_template skips empty templates, so nothing is
// logged.
const char s_no_templates[COMBAT_LOG_SLOT_COUNT][LOCALE_TEXT_WIDTH] = {};

}  // namespace

void combat_log(CombatState *state, const char *format, ...) {
    // Tested before a slot is taken, so a silenced battle keeps its old lines and banner.
    if (!state || !format || state->log_off) return;
    char *line = next_line(state);
    // The line is cleared before the arguments are read, so they mustn't point into the log
    // itself. Text that is too long is cut off.
    std::memset(line, 0, COMBAT_LINE_SIZE);
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, COMBAT_LINE_SIZE, format, args);
    va_end(args);
    show_line(state, line);
}

void combat_log_template(CombatState *state, const char *templ, const TemplatePair *pairs, int pair_count) {
    // An empty template leaves no blank line behind and doesn't touch the banner.
    if (!state || !templ || !templ[0] || state->log_off) return;
    char *line = next_line(state);
    std::memset(line, 0, COMBAT_LINE_SIZE);
    resources_format_template(line, COMBAT_LINE_SIZE, templ, pairs, pair_count);
    show_line(state, line);
}

const char (*combat_log_strings(const CombatState *state))[LOCALE_TEXT_WIDTH] {
    // The texts of the player's game come before the current resources. The result is never null,
    // so callers can index it directly.
    const Resources *res = state && state->games[0] ? state->games[0]->resources : nullptr;
    if (!res) res = resources_current();
    return res ? res->combat_log : s_no_templates;
}
