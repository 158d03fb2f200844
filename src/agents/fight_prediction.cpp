// The solver's fight layer: whether a simulated battle of a possibly changed
// hero against an enemy army would be won, memoised by everything that decides
// it, and the notes kept on the villain-castle sieges it fights.
#include "agents/fight_prediction.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "adventure/pending_flows.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/exec_utils.h"
#include "agents/autoplay/record_sink.h"
#include "agents/combat_policy.h"
#include "combat/combat_headless.h"
#include "combat/combat_targets.h"
#include "resources/resources.h"
#include "world/calendar.h"
#include "world/castle_report.h"
#include "world/game_rng.h"
#include "world/zone_travel.h"

namespace {

// Limit on the charges read from a table the caller supplies; the game's own table is read to its
// full count.
constexpr int kKeyedSpells = 14;

// Each key has exactly one possible slot, so a newer prediction simply replaces an older one
// there.
FightCacheSlot s_cache[FIGHT_CACHE_SLOTS];
SiegeNote s_siege_notes[SIEGE_NOTE_SLOTS];
// The single scratch game that predictions fight on. It is overwritten by each new simulation, so
// two must not run at the same time.
Game s_sim_game;

uint32_t feed(uint32_t h, const char *text) {
    return text ? game_fnv1a(h, text, std::strlen(text)) : h;
}

// The bytes are taken lowest first, so the key does not depend on the machine's byte order: 258
// feeds 2, 1, 0, 0.
uint32_t feed(uint32_t h, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    const unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                    static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return game_fnv1a(h, bytes, sizeof bytes);
}

// How many charges the key covers, and from which table.
int keyed_spells(const Game *game, const int *given) {
    // With 20 spells a supplied table counts for 14 and the game's own for 20. The prediction
    // copies charges by this same number, so the key covers exactly the charges that were
    // replaced.
    if (given && game->spell_count > kKeyedSpells) return kKeyedSpells;
    return game->spell_count > 0 ? game->spell_count : 0;
}

int64_t garrison_hp(const GarrisonSlot *slots, int count) {
    int64_t total = 0;
    for (int i = 0; slots && i < count; ++i) {
        if (!slots[i].troop_id[0] || slots[i].count <= 0) continue;
        const TroopDef *t = troop_by_id(slots[i].troop_id);
        // Widened to 64 bits before multiplying, so large stacks cannot overflow. A troop without
        // a definition counts one hit point per head.
        total += int64_t{slots[i].count} * (t ? t->hit_points : 1);
    }
    return total;
}

void describe_army(const Game *game, char *out, size_t size) {
    out[0] = '\0';
    size_t used = 0;
    for (const ArmySlot &s : game->army) {
        if (!s.troop_id[0] || s.count <= 0) continue;
        int n = std::snprintf(out + used, size - used, "%s%d %s", used ? ", " : "", s.count, s.troop_id);
        if (n < 0) break;
        // snprintf returns the length it wanted, not what it wrote, so used can pass the end; it
        // is then pulled back to the terminator and the list stops, cut short.
        used += static_cast<size_t>(n);
        if (used >= size) {
            used = size - 1;
            break;
        }
    }
}

// Battles already simulated, by everything a simulated battle reads: the
// target and its grown garrison, and the hero's army, leadership, spells,
// powers and world seed. A prediction the cache no longer holds (its slot
// went to another key) gets the outcome of the same battle from here instead
// of fighting it again; the battle is deterministic in these.
class FightStore {
   public:
    void reset() {
        // Empties the slots but keeps their memory. The key set by begin is left alone, which keep
        // depends on when it resets a full store.
        std::fill(index_.begin(), index_.end(), Entry{});
        bytes_.clear();
        count_ = 0;
    }

    // The key of the battle about to be fought on sim against target.
    void begin(const Game *sim, int is_foe, const CombatTarget &target) {
        // Writes the battle into key_ and hashes it; find and keep then work on that key, so the
        // order is begin, find and, after a miss, keep. It must run before the battle, which
        // changes sim.
        key_.clear();
        put(is_foe);
        put(target.id);
        put(target.name);
        put(target.full_band ? 1 : 0);
        for (int i = 0; i < target.slot_count && target.army; ++i) {
            put(target.army[i].troop_id);
            put(target.army[i].count);
        }
        for (const ArmySlot &slot : sim->army) {
            put(slot.troop_id);
            put(slot.count);
        }
        put(sim->leadership_current);
        put(sim->knows_magic ? 1 : 0);
        put(sim->spell_power);
        put(sim->spell_count);
        for (int i = 0; sim->spell_charges && i < sim->spell_count; ++i) put(sim->spell_charges[i]);
        put(combat_player_powers(sim));
        put(static_cast<int>(sim->seed));
        put(static_cast<int>(sim->seed >> 32));
        // The address of the resources takes part, so outcomes reached under one loaded set are
        // not reused for a set at another address.
        const uintptr_t res = reinterpret_cast<uintptr_t>(sim->resources);
        put(static_cast<int>(res));
        put(static_cast<int>(static_cast<uint64_t>(res) >> 32));
        // A 64-bit FNV-1a hash of the key bytes. It chooses the starting slot and spares most byte
        // comparisons.
        hash_ = 0xcbf29ce484222325ull;
        for (uint8_t b : key_) hash_ = (hash_ ^ b) * 0x100000001B3ull;
    }

    bool find(bool *win, int64_t *enemy_hp_left) const {
        if (index_.empty()) return false;
        // Probes slot by slot, wrapping at the end. At most half the slots are in use, so an
        // unused one is always met and ends the search; on a miss the outputs stay untouched.
        for (size_t at = hash_ & (SLOTS - 1);; at = (at + 1) & (SLOTS - 1)) {
            const Entry &e = index_[at];
            if (!e.used) return false;
            // The full key bytes are compared as well, so two battles with the same hash cannot be
            // given each other's outcome.
            if (e.hash == hash_ && e.size == key_.size() &&
                std::memcmp(bytes_.data() + e.offset, key_.data(), key_.size()) == 0) {
                *win = e.win != 0;
                *enemy_hp_left = e.enemy_hp_left;
                return true;
            }
        }
    }

    // Expects that find has just missed, since it does not look for an existing entry and would
    // store the battle twice.
    void keep(bool win, int64_t enemy_hp_left) {
        if (index_.empty()) index_.resize(SLOTS);
        // A full store is emptied entirely rather than entry by entry: after 65536 battles the
        // next one is stored alone and the count is 1.
        if (count_ >= ENTRIES_MAX) reset();
        size_t at = hash_ & (SLOTS - 1);
        while (index_[at].used) at = (at + 1) & (SLOTS - 1);
        // The entry takes bytes_.size() as its offset before the key is appended; in the reverse
        // order it would point past its own key.
        index_[at] = {true, win ? uint8_t{1} : uint8_t{0}, hash_, bytes_.size(), key_.size(), enemy_hp_left};
        bytes_.insert(bytes_.end(), key_.begin(), key_.end());
        ++count_;
    }

    int count() const { return count_; }

   private:
    // A power of two, 131072, so that masking with SLOTS - 1 wraps a probe.
    static constexpr size_t SLOTS = size_t{1} << 17;
    static constexpr int ENTRIES_MAX = 1 << 16;  // half the slots, so that probes stay short
    struct Entry {
        bool used;
        uint8_t win;
        uint64_t hash;
        size_t offset;
        size_t size;
        int64_t enemy_hp_left;
    };

    void put(int v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) key_.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    // The length goes in front of the text, so neighbouring strings cannot run together: "ab", "c"
    // and "a", "bc" give different keys. A null text is stored like an empty one.
    void put(const char *text) {
        const size_t n = text ? std::strlen(text) : 0;
        put(static_cast<int>(n));
        key_.insert(key_.end(), text, text + n);
    }

    std::vector<Entry> index_;  // made at the first battle kept
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> key_;
    uint64_t hash_ = 0;
    int count_ = 0;
};

FightStore s_store;

int days_used(const Game *game) {
    const Resources *res = game->resources;
    const int d = game->difficulty;
    // Without resources, or with a difficulty outside 0 to 3, the total is 0 and the result is
    // days_left negated.
    const int total = res && d >= 0 && d < 4 ? res->days_per_difficulty[d] : 0;
    return total - game->days_left;
}

}  // namespace

// A null hero_army, a negative leadership or null charges stand for the game's own values, so
// passing the current army explicitly gives the same key as passing null. The enemy table must be
// present with all its slots.
uint32_t fight_prediction_key(const Game *game, int is_foe, const char *target_id,
                              const GarrisonSlot enemy[GAME_ARMY_SLOTS], const ArmySlot hero_army[GAME_ARMY_SLOTS],
                              int leadership, const int *spell_charges, int weeks_of_growth) {
    uint32_t h = GAME_FNV_BASIS;
    h = feed(h, is_foe);
    h = feed(h, target_id);
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        h = feed(h, enemy[i].troop_id);
        h = feed(h, enemy[i].count);
    }
    const ArmySlot *army = hero_army ? hero_army : game->army;
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        h = feed(h, army[i].troop_id);
        h = feed(h, army[i].count);
    }
    h = feed(h, leadership >= 0 ? leadership : game->leadership_current);
    const int n = keyed_spells(game, spell_charges);
    const int *charges = spell_charges ? spell_charges : game->spell_charges;
    for (int i = 0; charges && i < n; ++i)
        h = feed(h, charges[i]);
    h = feed(h, weeks_of_growth);
    h = feed(h, static_cast<int32_t>(static_cast<uint32_t>(game->seed)));
    const unsigned char magic = game->knows_magic ? 1 : 0;
    h = game_fnv1a(h, &magic, 1);
    return feed(h, game->spell_power);
}

const FightCacheSlot *fight_cache_slot(uint32_t key) {
    // The slot is found by the low bits alone and may hold another key or nothing; the caller has
    // to check used and key before believing it.
    return &s_cache[key & (FIGHT_CACHE_SLOTS - 1)];
}

// Answers from the slot cache if it can, then from the store, and only then by fighting the battle
// on a copy of the game. The live game is not changed. A missing context or enemy, or a failed
// copy, reads as a loss with 0 enemy hit points left.
bool predict_combat_cached(AutoplayContext *ctx, int is_foe, const char *target_id, const char *target_name,
                           const GarrisonSlot enemy[GAME_ARMY_SLOTS], const ArmySlot hero_army[GAME_ARMY_SLOTS],
                           int leadership, const int *spell_charges, int weeks_of_growth, int64_t *enemy_hp_left) {
    if (enemy_hp_left) *enemy_hp_left = 0;
    if (!ctx || !ctx->game || !enemy) return false;
    const Game *game = ctx->game;
    const uint32_t key =
        fight_prediction_key(game, is_foe, target_id, enemy, hero_army, leadership, spell_charges, weeks_of_growth);
    FightCacheSlot &slot = s_cache[key & (FIGHT_CACHE_SLOTS - 1)];
    if (slot.used && slot.key == key) {
        if (enemy_hp_left) *enemy_hp_left = slot.enemy_hp_left;
        return slot.win != 0;
    }

    // The simulated battle reads and changes only what a battle copy holds.
    const uint64_t rng = GameRngSnapshot();
    // The random state has been saved just before and is put back on each way out from here on, so
    // a prediction does not alter the rolls of the live game.
    if (!GameCopyForBattle(&s_sim_game, game)) {
        GameRngRestore(rng);
        return false;
    }
    Game *sim = &s_sim_game;
    // The overrides go into the copy only, and before the store's key is built from it.
    if (hero_army) std::memcpy(sim->army, hero_army, sizeof sim->army);
    if (leadership >= 0) sim->leadership_current = leadership;
    if (spell_charges && sim->spell_charges)
        std::memcpy(sim->spell_charges, spell_charges, sizeof(int) * static_cast<size_t>(keyed_spells(game, spell_charges)));

    GarrisonSlot grown[GAME_ARMY_SLOTS];
    std::memcpy(grown, enemy, sizeof grown);
    // Growth starts with the week after the present one: in week 5 with two weeks of growth, the
    // creatures of weeks 6 and 7 are looked up.
    int week = GameWeekId(game) + 1;
    for (int w = 0; w < weeks_of_growth; ++w, ++week) {
        const TroopDef *t = troop_by_index(GamePickAstrologyCreature(game, week));
        if (!t || !t->id[0] || t->growth_per_week <= 0) continue;
        // Each living stack of that week's creature grows: 10 troops with a growth of 4 become 14,
        // and 18 if the next week picks them again. Empty slots stay empty.
        for (GarrisonSlot &g : grown)
            if (g.troop_id[0] && g.count > 0 && std::strcmp(g.troop_id, t->id) == 0) g.count += t->growth_per_week;
    }

    CombatTarget target{};
    const char *name = target_name ? target_name : target_id ? target_id : "target";
    std::snprintf(target.name, sizeof target.name, "%s", name);
    // The target points at the local array, so it is valid only during this call. As the store's
    // key is read from the grown counts, different week numbers that lead to the same garrison
    // share one outcome.
    target.army = grown;
    target.slot_count = GAME_ARMY_SLOTS;
    std::snprintf(target.id, sizeof target.id, "%s", target_id ? target_id : "");
    target.full_band = is_foe == 1 && target_id && CombatFoeFieldsFullBand(game, GameFindFoeConst(game, target_id));

    s_store.begin(sim, is_foe, target);
    bool win = false;
    int64_t hp_left = 0;
    if (!s_store.find(&win, &hp_left)) {
        CombatRecording recording{};
        // Only result 0 is a win; any other result is kept as a loss, with the hit points the
        // recording reports.
        const int result = combat_run_headless_rec(sim, is_foe, &target, FIGHT_STEP_BUDGET, autoplay_combat_policy,
                                                   nullptr, &recording);
        win = result == 0;
        hp_left = recording.surviving_hit_points;
        s_store.keep(win, hp_left);
    }
    GameRngRestore(rng);

    // The slot is taken over whatever it held; the outcome it displaces can still be found in the
    // store until that is reset.
    slot.key = key;
    slot.used = 1;
    slot.win = win ? 1 : 0;
    slot.enemy_hp_left = hp_left;
    if (enemy_hp_left) *enemy_hp_left = slot.enemy_hp_left;
    if (tmk_diag_verbose())
        std::printf("[RECRUIT-SIM] target=%s mode=%d lead=%d grow=%d -> %s ai_hp=%" PRId64 "\n",
                    target_id ? target_id : "?", is_foe, leadership >= 0 ? leadership : game->leadership_current,
                    weeks_of_growth, slot.win ? "WIN" : "LOSS", slot.enemy_hp_left);
    return slot.win != 0;
}

// Asks about the hero as he stands: null, -1 and null leave army, leadership and charges
// unchanged.
bool exec_fight_winnable(AutoplayContext *ctx, int is_foe, const char *target_id, const char *target_name,
                         const GarrisonSlot enemy[GAME_ARMY_SLOTS], int weeks_of_growth, int64_t *enemy_hp_left) {
    return predict_combat_cached(ctx, is_foe, target_id, target_name, enemy, nullptr, -1, nullptr, weeks_of_growth,
                                 enemy_hp_left);
}

// Answers the pending fight question for real, on the live game. It returns false, with nothing
// recorded, when the flow is not a fight or no target can be made; otherwise it returns true even
// if the battle is lost, and the outcome is in lost.
bool exec_fight(AutoplayContext *ctx, bool accept, int *lost) {
    if (!ctx || !ctx->game) return false;
    Game *game = ctx->game;
    const int flow = pending_flow;
    if (flow != FLOW_SIEGE_MONSTER && flow != FLOW_SIEGE_VILLAIN && flow != FLOW_FOE_HOSTILE) return false;
    if (!accept) {
        // Declining is recorded and applied as answer 2 without a battle, and is reported as lost
        // = 1.
        rec_push_answer(game, flow, player_answer(2), FIGHT_NONE);
        player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(2), FIGHT_NONE, nullptr);
        if (lost) *lost = 1;
        return true;
    }
    int is_foe = 0;
    CombatTarget target{};
    if (!CombatTargetForPendingFlow(game, &is_foe, &target)) return false;
    // The entry is completed with the battle's outcome below.
    RecEntry *entry = rec_push_answer(game, flow, player_answer(1), FIGHT_NONE);
    SiegeNote *note = nullptr;
    if (flow == FLOW_SIEGE_VILLAIN && entry) {
        // The note has to begin before the battle, because it takes down the army, gold and
        // garrison as they are now. If no slot is free the claim is null, and the begin and finish
        // calls do nothing.
        note = siege_note_claim(entry->fp);
        siege_note_begin(note, entry->fp, game, &target);
    }
    const int result =
        combat_run_headless_ex(game, is_foe, &target, FIGHT_STEP_BUDGET, autoplay_combat_policy, nullptr);
    siege_note_finish(note, result == 0, game);
    const int fight = result == 0 ? FIGHT_WON : FIGHT_LOST;
    // The entry was pushed with FIGHT_NONE before the battle; its real outcome is filled in here.
    if (entry) entry->fight = static_cast<uint8_t>(fight);
    AnswerOutcome outcome{};
    player_io_answer(game, ctx->map, ctx->fog, ctx->resources, player_answer(1), fight, &outcome);
    // The defeat is carried out only after the answer has been applied, since it is the answer
    // that reports it.
    if (outcome.defeated) GameTempDeath(game, ctx->map, ctx->fog, ctx->resources);
    exec_pump_passive(ctx);
    // Passes on the battle's raw result, so 0 means won and any other value means not won.
    if (lost) *lost = result;
    return true;
}

void exec_temp_death(AutoplayContext *ctx) {
    if (ctx && ctx->game) GameTempDeath(ctx->game, ctx->map, ctx->fog, ctx->resources);
}

// Measured as garrison_hp measures the enemy, stack count times hit points with 1 for an unknown
// troop, so the two figures in a siege note can be compared.
int64_t army_hp(const Game *game) {
    int64_t total = 0;
    if (!game) return 0;
    for (const ArmySlot &s : game->army) {
        if (!s.troop_id[0] || s.count <= 0) continue;
        const TroopDef *t = troop_by_id(s.troop_id);
        total += int64_t{s.count} * (t ? t->hit_points : 1);
    }
    return total;
}

void fight_store_reset() {
    s_store.reset();
}

int fight_store_count() {
    return s_store.count();
}

void siege_notes_reset() {
    std::memset(s_siege_notes, 0, sizeof s_siege_notes);
}

// Starts at the key's own slot and goes on, wrapping round, to the first that is free or already
// has this key. It does not mark the slot; siege_note_begin does. Null means that other keys fill
// the whole table.
SiegeNote *siege_note_claim(uint32_t key) {
    for (uint32_t i = 0; i < SIEGE_NOTE_SLOTS; ++i) {
        SiegeNote &n = s_siege_notes[(key + i) & (SIEGE_NOTE_SLOTS - 1)];
        if (!n.used || n.key == key) return &n;
    }
    return nullptr;
}

const SiegeNote *siege_note_find(uint32_t key) {
    const SiegeNote *n = siege_note_claim(key);
    // A free slot returned by the claim means the key has no note. Stopping there is sound because
    // notes are not removed one by one, only all together.
    return n && n->used ? n : nullptr;
}

void siege_note_begin(SiegeNote *note, uint32_t key, const Game *game, const CombatTarget *target) {
    if (!note || !game) return;
    *note = SiegeNote{};
    note->used = 1;
    note->key = key;
    note->day = days_used(game);
    note->gold = game->gold;
    note->hero_hp_before = army_hp(game);
    describe_army(game, note->army_before, sizeof note->army_before);
    note->garrison_hp = target ? garrison_hp(target->army, target->slot_count) : 0;
    const Castle *castle = target ? GameFindCastleConst(game, target->id) : nullptr;
    // The villain is read from the castle while he still owns it; a target that is no villain's
    // castle is noted as "?".
    std::snprintf(note->villain, sizeof note->villain, "%s",
                  castle && castle->owner == OWNER_VILLAIN ? castle->villain : "?");
}

// Adds the outcome and the army that is left; the values from before the battle stay as
// siege_note_begin set them.
void siege_note_finish(SiegeNote *note, bool won, const Game *game) {
    if (!note || !game) return;
    note->won = won ? 1 : 0;
    note->hero_hp_after = army_hp(game);
    describe_army(game, note->army_after, sizeof note->army_after);
}

void siege_note_print(const SiegeNote *note) {
    if (!note) {
        std::printf("[SIEGE] (no note)\n");
        return;
    }
    const int64_t change = note->hero_hp_after - note->hero_hp_before;
    // Whole percent, cut toward zero: from 800 to 600 hit points is -200 * 100 / 800 = -25. An
    // army that began with 0 gives 0 instead of a division by zero.
    const int64_t pct = note->hero_hp_before ? change * 100 / note->hero_hp_before : 0;
    std::printf("[SIEGE] day %3d %-14s %s  gold %7" PRId64 "  hero %6" PRId64 " HP  garrison %6" PRId64
                " HP  change %+6" PRId64 " (%+" PRId64 "%%)\n",
                note->day, note->villain, note->won ? "won " : "LOST", note->gold, note->hero_hp_before,
                note->garrison_hp, change, pct);
    std::printf("[SIEGE]     army before: %s\n", note->army_before);
    std::printf("[SIEGE]     army after:  %s\n", note->army_after);
}

void autoplay_print_sieges() {
    const RecSink *sink = recsink();
    if (!sink || !sink->entries) return;
    for (int i = 0; i < sink->count; ++i) {
        const RecEntry &e = sink->entries[i];
        // Only sieges that were accepted are printed, in the order recorded. The entry's fp is the
        // key its note was claimed with; an entry whose note is gone prints the "(no note)" line.
        if (e.kind == REC_ANSWER && e.flow == FLOW_SIEGE_VILLAIN && e.answer == 1) siege_note_print(siege_note_find(e.fp));
    }
}
