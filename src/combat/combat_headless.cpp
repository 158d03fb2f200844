// Whole battles without a screen: the runner with its step budget, stall test
// and policy callback, the recording the screens replay, and the damage digest.
#include "combat/combat_headless.h"

#include <climits>
#include <cstring>

#include "combat/combat_ai.h"
#include "resources/resources.h"
#include "world/army.h"

namespace {

// A battle whose signature stays the same for this many steps in a row has
// stalled.
constexpr int kStallLimit = 510;

// Recording entries hold 16-bit counts, so a plain cast of a stack of 40000 would wrap to a
// negative number; here it is stored as 32767.
int16_t clamp16(int v) {
    if (v > INT16_MAX) return INT16_MAX;
    if (v < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(v);
}

// Sign extension makes a negative value wrap like a subtraction: adding widen(-1) lowers a
// uint64_t by one. Unsigned arithmetic keeps the overflow in the hash well defined.
uint64_t widen(int v) {
    return static_cast<uint64_t>(static_cast<int64_t>(v));
}

uint64_t mix(uint64_t h, int v) {
    return h * 31u + widen(v);
}

// The battle's signature h = h * 31 + v over count, wound and shots of the
// ten stacks, then over the hero's charges of every catalog spell. The
// charges rarely change, so their part is kept and only folded in:
// h = h_stacks * 31^spells + h_charges.
struct Signature {
    // Size of the charge cache. With more catalog spells than this the cached part is never
    // reused, and the charges are hashed again at each step.
    static constexpr int kKept = 64;
    int spells = 0;
    uint64_t scale = 1;  // 31^spells
    uint64_t charges_part = 0;
    int kept[kKept] = {};
    bool fresh = false;

    // A negative spell count is treated as 0, which leaves scale at 1 and the signature made of
    // the stacks alone.
    explicit Signature(int spell_count) : spells(spell_count > 0 ? spell_count : 0) {
        for (int i = 0; i < spells; ++i)
            scale *= 31u;
    }

    // Reads 0 for a spell beyond the game's own table, so looping over the catalog's count cannot
    // run past a shorter or null array.
    int charge(const Game *game, int i) const {
        return game->spell_charges && i < game->spell_count ? game->spell_charges[i] : 0;
    }

    uint64_t of(const CombatState *state, const Game *game) {
        // Three steps of h * 31 + v at once: h * 31^3 + (count * 31 + wound) * 31 + shots.
        uint64_t h = 0;
        // 29791 is 31 cubed. A stack with count 2, wound 3 and shots 4 adds (2 * 31 + 3) * 31 + 4
        // = 2019. Positions are not hashed, so walking alone does not change the signature.
        for (const auto &side : state->units)
            for (const CombatUnit &u : side)
                h = h * 29791u + mix(mix(widen(u.count), u.wound), u.shots);
        const bool whole = game->spell_charges && game->spell_count >= spells;
        // The order of the tests matters: memcmp reads `spells` ints from both arrays, so both
        // must first be known to be that long.
        bool same = fresh && spells <= kKept && whole &&
                    std::memcmp(kept, game->spell_charges, sizeof(int) * static_cast<size_t>(spells)) == 0;
        if (!same) {
            charges_part = 0;
            for (int i = 0; i < spells; ++i) {
                int v = charge(game, i);
                if (i < kKept) kept[i] = v;
                charges_part = mix(charges_part, v);
            }
            fresh = true;
        }
        // Multiplying by scale makes room for the charges, as if they had been mixed in one by
        // one. With two spells holding 3 and 1 charges, the kept part is 94 and the result is h *
        // 961 + 94.
        return h * scale + charges_part;
    }
};

// Works out what the action was by comparing the state after it with the counts and position taken
// before it. It must run before combat_compact, while side and slot still name the stack that
// acted.
void record_action(const CombatState *state, int side, int slot, int x_before, int y_before,
                   const int (&before)[COMBAT_SIDES][COMBAT_SLOTS], CombatRecordingEntry *e) {
    *e = CombatRecordingEntry{};
    e->side = static_cast<uint8_t>(side);
    e->slot = static_cast<uint8_t>(slot);
    e->x_before = static_cast<uint8_t>(x_before);
    e->y_before = static_cast<uint8_t>(y_before);
    e->target_side = COMBAT_NO_TARGET;
    e->target_slot = COMBAT_NO_TARGET;
    const CombatUnit &actor = state->units[side][slot];
    // An actor slot that was emptied during the action has no position of its own, so the old one
    // is used and the entry shows no movement.
    const bool empty = actor.troop < 0;
    const int x_after = empty ? x_before : actor.x, y_after = empty ? y_before : actor.y;
    e->x_after = static_cast<uint8_t>(x_after);
    e->y_after = static_cast<uint8_t>(y_after);
    e->actor_count = empty ? 0 : clamp16(actor.count);
    const int other = 1 - side;
    // The first opposing slot that lost creatures becomes the target. Such a loss takes precedence
    // over movement, so a stack that steps and strikes is recorded as an attack. Damage that only
    // wounds does not count.
    int hit = -1;
    for (int i = 0; i < COMBAT_SLOTS && hit < 0; ++i)
        if (state->units[other][i].count < before[other][i]) hit = i;
    if (hit >= 0) {
        const CombatUnit &t = state->units[other][hit];
        e->target_side = static_cast<uint8_t>(other);
        e->target_slot = static_cast<uint8_t>(hit);
        e->target_count = clamp16(t.count);
        // Distance is taken from where the actor ended up, and diagonals count as adjacent. From
        // (2,2), a target at (3,3) gives melee and one at (4,2) gives ranged.
        int dx = t.x - x_after, dy = t.y - y_after;
        bool next_to = dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
        e->kind = next_to ? COMBAT_ACTION_MELEE : COMBAT_ACTION_RANGED;
    } else {
        int dx = x_after - x_before, dy = y_after - y_before;
        if (empty || (dx == 0 && dy == 0))
            e->kind = COMBAT_ACTION_NONE;
        else if (dx >= 2 || dx <= -2 || dy >= 2 || dy <= -2)
            e->kind = COMBAT_ACTION_FLY;
        else
            e->kind = COMBAT_ACTION_WALK;
    }
    if (state->log_count > 0) std::memcpy(e->log, state->log[state->log_count - 1], sizeof e->log);
    e->log[sizeof e->log - 1] = '\0';
}

// Copies the surviving stacks and the spoils into the game. The gold is summed in 64 bits and then
// held to the int range, so a large prize cannot overflow.
void write_back_win(const CombatState *state, Game *game) {
    int64_t gold = int64_t{game->gold} + state->spoils[1];
    game->gold = gold > INT_MAX ? INT_MAX : gold < INT_MIN ? INT_MIN : static_cast<int>(gold);
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        const CombatUnit &u = state->units[0][i];
        ArmySlot &a = game->army[i];
        if (u.troop >= 0 && u.count != 0) {
            if (const TroopDef *t = troop_by_index(u.troop)) {
                game_copy_id(a.troop_id, sizeof a.troop_id, t->id);
                a.count = u.count;
            }
        } else if (u.troop < 0) {
            game_copy_id(a.troop_id, sizeof a.troop_id, "");
            a.count = 0;
        }
    }
    GameCompactArmy(game);
}

}  // namespace

// Gives side 0 the same AI that the runner uses for side 1.
int combat_default_player_fn(CombatState *state, void *) {
    return combat_ai_action(state);
}

// Sets up a battle on the stack, then lets one unit act per pass until a side is dead, the budget
// is spent or the battle stalls. A loss, a stall, a spent budget and a failed start return 1 and
// leave army and gold alone; charges spent through combat_cast_spell are taken at once, whatever
// the result.
int combat_run_headless_rec(Game *game, int is_foe, const CombatTarget *target, int steps,
                            CombatPolicyFn policy, void *user, CombatRecording *recording) {
    if (!game) return 1;
    if (!policy) policy = combat_default_player_fn;
    // Cleared before any battle work, so a return for want of a first unit still leaves a valid,
    // empty recording.
    if (recording) {
        recording->count = 0;
        recording->outcome = COMBAT_RESULT_ONGOING;
        recording->surviving_stacks = 0;
        recording->surviving_hit_points = 0;
    }

    CombatState state;
    combat_init(&state, game, is_foe, target);
    combat_seed_rng(&state, game, is_foe, target);
    combat_prepare_player(&state, game);
    if (is_foe)
        combat_prepare_foe(&state, target);
    else
        combat_prepare_castle(&state, target);
    combat_reset_match(&state);
    combat_reset_turn(&state, 1);
    state.unit_id = combat_next_unit(&state);
    if (state.unit_id < 0) return 1;

    // Each pass costs one, including passes where nothing was done. Ten steps allow 640 passes;
    // the product is 64-bit so a large step count cannot overflow.
    int64_t budget = steps < 1 ? 4096 : int64_t{steps} * 64;
    const bool keep_entries = recording && recording->entries;
    // Only the recording's entries show the battle's lines.
    state.log_off = !keep_entries;
    uint64_t previous = ~uint64_t{0};
    int unchanged = 0;
    Signature signer(spells_count());
    for (; state.result == COMBAT_RESULT_ONGOING && budget > 0; --budget) {
        uint64_t signature = signer.of(&state, game);
        if (signature == previous) {
            // The first match raises the counter to 1, and the 512th in a row finds it at 511 and
            // stops. The result stays ongoing, so the caller gets 1.
            if (unchanged > kStallLimit) break;
            ++unchanged;
        } else {
            previous = signature;
            unchanged = 0;
        }

        // Taken before the action, because the recorder needs the stack that acted even if the
        // callback changes the active one.
        const int side = state.side, slot = state.unit_id;
        const bool on_record = slot >= 0 && slot < COMBAT_SLOTS && side >= 0 && side < COMBAT_SIDES;
        int x_before = 0, y_before = 0;
        int before[COMBAT_SIDES][COMBAT_SLOTS] = {};
        if (keep_entries) {
            if (on_record) {
                x_before = state.units[side][slot].x;
                y_before = state.units[side][slot].y;
            }
            for (int s = 0; s < COMBAT_SIDES; ++s)
                for (int i = 0; i < COMBAT_SLOTS; ++i)
                    before[s][i] = state.units[s][i].count;
        }

        int acted = side == 0 ? policy(&state, user) : combat_ai_action(&state);
        // No unit is advanced here, so the next pass asks again. A policy that keeps returning 0
        // without changing the state is ended by the stall test.
        if (!acted) continue;

        // Once the entries are full, further actions go unrecorded but the battle continues.
        if (keep_entries && on_record && recording->count < recording->capacity)
            record_action(&state, side, slot, x_before, y_before, before,
                          &recording->entries[recording->count++]);
        combat_compact(&state);
        // Side 1 is tested first, so if both sides are dead the hero wins.
        if (combat_test_dead(&state, 1)) {
            state.result = COMBAT_RESULT_WON;
            break;
        }
        if (combat_test_dead(&state, 0)) {
            state.result = COMBAT_RESULT_LOST;
            break;
        }
        int next = combat_next_unit(&state);
        if (next < 0)
            combat_next_turn(&state);
        else
            state.unit_id = next;
    }

    // Sums up what is left of side 1, also after an unresolved battle. Wounds are not subtracted:
    // three creatures of 10 hit points count as 30 whatever the wound.
    if (recording) {
        recording->outcome = state.result;
        for (const CombatUnit &u : state.units[1]) {
            if (!combat_unit_alive(&u)) continue;
            ++recording->surviving_stacks;
            const TroopDef *t = troop_by_index(u.troop);
            recording->surviving_hit_points += int64_t{u.count} * (t ? t->hit_points : 0);
        }
    }
    if (state.result != COMBAT_RESULT_WON) return 1;
    write_back_win(&state, game);
    return 0;
}

int combat_run_headless(Game *game, int is_foe, const CombatTarget *target, int steps) {
    return combat_run_headless_rec(game, is_foe, target, steps, nullptr, nullptr, nullptr);
}

int combat_run_headless_ex(Game *game, int is_foe, const CombatTarget *target, int steps,
                           CombatPolicyFn policy, void *user) {
    return combat_run_headless_rec(game, is_foe, target, steps, policy, user, nullptr);
}

// Builds a fixed board by hand, with the two stacks on neighbouring cells, so the result depends
// on the arguments and the loaded catalog rather than on a game.
uint64_t combat_test_digest(uint64_t seed, const char *troop_a, int count_a, const char *troop_b, int count_b,
                            int exchanges) {
    const TroopDef *ta = troop_by_id(troop_a);
    const TroopDef *tb = troop_by_id(troop_b);
    if (!ta || !tb) return 0;
    const Resources *res = resources_current();
    CombatState state;
    std::memset(static_cast<void *>(&state), 0, sizeof state);
    // Zeroed memory would make every slot hold troop 0, a real catalog index, so the slots are
    // marked empty explicitly.
    for (auto &side : state.units)
        for (CombatUnit &u : side)
            u.troop = -1;
    // A zero seed is replaced, so seeds 0 and 1 give the same digest.
    state.rng = seed ? seed : 1;
    CombatUnit &a = state.units[0][0];
    CombatUnit &b = state.units[1][0];
    combat_init_unit(&a, static_cast<int>(ta - res->troops), count_a);
    combat_init_unit(&b, static_cast<int>(tb - res->troops), count_b);
    a.x = 2;
    a.y = 2;
    b.x = 3;
    b.y = 2;
    a.shots = ta->ranged[2];
    b.shots = tb->ranged[2];
    state.occupancy[2][2] = static_cast<uint8_t>(combat_unit_code(0, 0));
    state.occupancy[2][3] = static_cast<uint8_t>(combat_unit_code(1, 0));

    constexpr uint64_t P = 0x100000001B3ull;
    uint64_t d = 0xCBF29CE484222325ull;
    auto ext = [](int v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); };
    // Every value is xored in and then multiplied, so order matters as well as content. With no
    // exchanges, or an empty stack at the start, the starting constant is returned.
    for (int i = 0; i < exchanges && a.count > 0 && b.count > 0; ++i) {
        a.count_snapshot = a.count;
        b.count_snapshot = b.count;
        int k = combat_deal_damage(&state, 0, 0, 1, 0, false, false, 0, false);
        d = (d ^ ext(a.count)) * P;
        d = (d ^ ext(a.wound)) * P;
        d = (d ^ ext(b.count)) * P;
        d = (d ^ ext(b.wound)) * P;
        d = (d ^ static_cast<uint64_t>(static_cast<uint32_t>(k))) * P;
        // Including the generator state exposes a change in the random draws even when the damage
        // comes out equal.
        d = (d ^ state.rng) * P;
        // Clearing both flags lets the next exchange include a retaliation again.
        a.retaliated = false;
        b.retaliated = false;
    }
    return d;
}
