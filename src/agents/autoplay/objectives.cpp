// The solver's objective universe (every chest, artifact, map, orb, alcove,
// vista, castle, villain, hostile band and the scepter of a world), whether
// each is done, the prerequisites an objective needs and what gates it.
#include "agents/autoplay/objectives.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/exec_utils.h"
#include "resources/resources.h"
#include "world/army.h"
#include "world/career.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/towns.h"

namespace {

// Holds the rows of the last build. plan_universe() hands out this same array and the planner
// passes it back in as the output, so plansteps_enumerate skips its copies when set is s_set.
PlanStep s_set[STEP_MAX];
int s_count;
// Raised when a row had to be dropped. plansteps_enumerate then fails as a whole, since a
// shortened universe could look solved with objectives left out.
bool s_step_overflow;

// Appends at the shared s_count, so it only makes sense inside one build that has reset the count.
// The row is zeroed before it is filled, a null id becomes an empty one, and the label is put
// together in a wider buffer before being copied into its field.
void add_step(PlanStep *set, int kind, int zone, int x, int y, const char *id, const char *word, const char *rest) {
    if (s_count >= STEP_MAX) {
        s_step_overflow = true;
        return;
    }
    PlanStep &s = set[s_count++];
    std::memset(&s, 0, sizeof s);
    s.kind = kind;
    s.zone = zone;
    s.x = x;
    s.y = y;
    game_copy_id(s.id, sizeof s.id, id ? id : "");
    char label[128];
    std::snprintf(label, sizeof label, "%s:%s", word, rest ? rest : "");
    game_copy_id(s.label, sizeof s.label, label);
}

const char *zone_id_at(const Game *game, int zone) {
    const Resources *res = game->resources;
    return res && zone >= 0 && zone < res->zone_count ? res->zones[zone].id : nullptr;
}

// Looks an event up by a step's id. Step ids were copied into STEP_ID_SIZE bytes when the step was
// made, so each event id goes through the same copy before comparing; a longer one would otherwise
// never match its own step.
const ZoneEvent *find_event(const Game *game, int zone, const char *id) {
    const Resources *res = game->resources;
    if (!res || zone < 0 || zone >= res->zone_count) return nullptr;
    const ZoneDef &def = res->zones[zone];
    for (int i = 0; i < def.event_count; ++i) {
        char cut[STEP_ID_SIZE];
        game_copy_id(cut, sizeof cut, def.events[i].id);
        if (std::strcmp(cut, id) == 0) return &def.events[i];
    }
    return nullptr;
}

// Pairs a tile's interaction with its step kind. kTileWords runs parallel to it and the loop in
// plansteps_enumerate counts to 5 by hand, so a new row means changing all three.
const int kTileKinds[][2] = {{INTERACT_CHEST, STEP_CHEST},
                             {INTERACT_ARTIFACT, STEP_ARTIFACT},
                             {INTERACT_NAVMAP, STEP_NAVMAP},
                             {INTERACT_ORB, STEP_ORB},
                             {INTERACT_ALCOVE, STEP_ALCOVE}};
const char *const kTileWords[] = {"chest", "artifact", "navmap", "orb", "alcove"};

// The parts of a game the universe is built from (with the pack), as the
// last build that succeeded saw them: a game that still has them all gets
// that build again without the zones being loaded.
struct UniverseInputs {
    // Both flags must hold for a build to be reused: on is the caller's permission, valid says
    // that the bytes below belong to a build that succeeded.
    bool on = false;
    bool valid = false;
    const Resources *res = nullptr;
    std::vector<uint8_t> bytes;
};
UniverseInputs s_inputs;

// Writes the row count before the raw rows, so that neighbouring arrays can't blur: two rows then
// none differs from one row then one, even with equal row bytes. A null pointer or a count of zero
// or less is written as 0. Rows are compared as memory, padding included, so a chance difference
// costs a rebuild and not a wrong match.
template <typename T>
void put_rows(std::vector<uint8_t> &out, const T *rows, int n) {
    const int count = rows && n > 0 ? n : 0;
    const uint8_t *c = reinterpret_cast<const uint8_t *>(&count);
    out.insert(out.end(), c, c + sizeof count);
    if (count > 0) {
        const uint8_t *b = reinterpret_cast<const uint8_t *>(rows);
        out.insert(out.end(), b, b + sizeof(T) * static_cast<size_t>(count));
    }
}

// Lays out the key that decides whether a build may be reused. Whatever else the enumeration comes
// to read from the game has to be added here, or a changed game would get stale rows back.
void universe_inputs(const Game *game, std::vector<uint8_t> &out) {
    out.clear();
    put_rows(out, game->placements.items, game->placements.count);
    put_rows(out, game->foes.items, game->foes.count);
    put_rows(out, game->consumed.items, game->consumed.count);
    put_rows(out, game->bridges.items, game->bridges.count);
    put_rows(out, game->events_done.items, game->events_done.count);
    put_rows(out, game->castles, game->castle_count);
    put_rows(out, game->scepter_zone, static_cast<int>(sizeof game->scepter_zone));
    const int spot[2] = {game->scepter_x, game->scepter_y};
    put_rows(out, spot, 2);
}

}  // namespace

// Rows come out in a fixed order: for each zone its tiles row by row and then its vistas, after
// that the castles, the foes and last the scepter. Callers address objectives by row number, so
// the order matters to them.
bool plansteps_enumerate(const Game *game, Map *scratch, PlanStep *set) {
    if (!game || !scratch || !set || !game->resources) return false;
    const Resources *res = game->resources;
    static std::vector<uint8_t> inputs;
    universe_inputs(game, inputs);
    // The pack is compared by address and the rest byte for byte. s_count still belongs to the
    // rows in s_set here, because it is reset only once this test has failed.
    if (s_inputs.on && s_inputs.valid && s_inputs.res == res && s_inputs.bytes == inputs) {
        if (set != s_set) std::memcpy(set, s_set, sizeof(PlanStep) * static_cast<size_t>(s_count));
        return true;
    }
    // Cleared before the work starts, so a zone that fails to load or an overflow leaves nothing
    // that a later call could take for a finished build.
    s_inputs.valid = false;
    s_count = 0;
    s_step_overflow = false;
    Game *mutable_game = const_cast<Game *>(game);  // the tile replay only reads the game
    for (int z = 0; z < res->zone_count; ++z) {
        const ZoneDef &zone = res->zones[z];
        if (!MapLoadZoneWithPlacements(scratch, res, zone.id, game)) return false;
        // Has to follow the load, which fills the scratch map afresh; the replay then brings that
        // map to the state the game has reached.
        GameApplyTileMutations(mutable_game, scratch, zone.id);
        for (int y = 0; y < scratch->height; ++y) {
            for (int x = 0; x < scratch->width; ++x) {
                const MapTile *tile = MapGetTile(scratch, x, y);
                for (int k = 0; k < 5; ++k) {
                    if (tile->interaction != kTileKinds[k][0]) continue;
                    char text[64];
                    // Only the label's coordinates are reduced: x = 70 shows as 70 % 64 = 6, while
                    // the step itself keeps 70.
                    std::snprintf(text, sizeof text, "%.31s:%d,%d", zone.id, x % 64, y % 128);
                    add_step(set, kTileKinds[k][1], z, x, y, MapStrGet(scratch, tile->object), kTileWords[k], text);
                }
            }
        }
        for (int e = 0; e < zone.event_count; ++e)
            add_step(set, STEP_VISTA, z, zone.events[e].x, zone.events[e].y, zone.events[e].id, "vista",
                     zone.events[e].id);
    }
    for (int i = 0; i < game->castle_count; ++i) {
        const Castle &castle = game->castles[i];
        if (!castle.id[0] || castle.owner == OWNER_SPECIAL) continue;
        const CastleDef *def = resources_castle_by_id(res, castle.id);
        const int zone = def ? zone_index_of(res, def->zone) : -1;
        if (zone < 0) continue;
        // A castle marked as villain-held but naming no villain counts as a plain castle. With a
        // name it becomes a villain step that carries the villain's id and the castle's position,
        // so a villain with two castles gives two rows. Castles the player owns stay in and count
        // as done.
        if (castle.owner == OWNER_PLAYER || castle.owner == OWNER_MONSTERS ||
            (castle.owner == OWNER_VILLAIN && !castle.villain[0]))
            add_step(set, STEP_CASTLE, zone, def->x, def->y, castle.id, "castle", castle.id);
        else if (castle.owner == OWNER_VILLAIN)
            add_step(set, STEP_VILLAIN, zone, def->x, def->y, castle.villain, "villain", castle.villain);
    }
    for (int i = 0; i < game->foes.count; ++i) {
        const Foe &foe = game->foes.items[i];
        // Beaten bands get no row, so a later build can be shorter than an earlier one and the
        // rows behind them move up. An index kept across builds has to be checked again, as
        // find_objective does in the planner.
        if (!foe.alive || foe.friendly || !foe.id[0]) continue;
        const int zone = zone_index_of(res, foe.zone);
        if (zone < 0) continue;
        add_step(set, STEP_FOE, zone, foe.x, foe.y, foe.id, "foe", foe.id);
    }
    int scepter_zone = zone_index_of(res, game->scepter_zone);
    if (scepter_zone < 0) scepter_zone = 0;
    add_step(set, STEP_SCEPTER, scepter_zone, game->scepter_x, game->scepter_y, "scepter", "scepter",
             game->scepter_zone);
    // With a caller's own buffer the rows are copied back as well, so that plan_universe() and the
    // reuse path serve the same build.
    if (set != s_set) std::memcpy(s_set, set, sizeof(PlanStep) * static_cast<size_t>(s_count));
    if (s_step_overflow) {
        std::printf("[PLANNER] objective universe exceeds STEP_MAX (%d); cannot evaluate this pack\n", STEP_MAX);
        return false;
    }
    s_inputs.valid = true;
    s_inputs.res = res;
    // Swapping hands over the new key without a copy; the static buffer takes the old bytes, which
    // universe_inputs clears on the next call.
    s_inputs.bytes.swap(inputs);
    return true;
}

// Drops only the key. The rows and the count stay readable through plan_universe() until the next
// build.
void plansteps_memo_enable(bool on) {
    s_inputs.on = on;
    s_inputs.valid = false;
    s_inputs.bytes.clear();
}

const PlanStep *plan_universe() {
    return s_set;
}

int plan_universe_count() {
    return s_count;
}

// An FNV-1a hash over kind, zone, position and id that names an objective independently of its
// row, so the planner's memo survives a rebuild. The label is left out. Zero marks a free memo
// slot, so a hash of 0 is turned into 1.
int obj_key(const PlanStep *step) {
    uint32_t h = GAME_FNV_BASIS;
    const int32_t values[4] = {step->kind, step->zone, step->x, step->y};
    for (int32_t v : values) {
        // Bytes are taken lowest first by shifting, which gives the same key whatever the
        // machine's byte order.
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
        h = game_fnv1a(h, b, 4);
    }
    h = game_fnv1a(h, step->id, std::strlen(step->id));
    const int key = static_cast<int>(h);
    return key == 0 ? 1 : key;
}

// Judged from the game as it stands and not from a stored flag, so the answer follows a rollback
// by itself.
bool planstep_is_done(const Game *game, const PlanStep *step) {
    if (!game || !step) return false;
    const char *zone_id = zone_id_at(game, step->zone);
    switch (step->kind) {
        case STEP_CHEST:
        case STEP_ARTIFACT:
        case STEP_NAVMAP:
        case STEP_ORB:
            if (!zone_id) return false;
            for (int i = 0; i < game->consumed.count; ++i) {
                const ConsumedTile &c = game->consumed.items[i];
                // A consumed record is matched by place alone; the four kinds need no telling
                // apart because a step already stands for one tile.
                if (c.x == step->x && c.y == step->y && std::strncmp(c.zone, zone_id, sizeof c.zone - 1) == 0)
                    return true;
            }
            return false;
        case STEP_ALCOVE:
            // With a known zone the question is whether that zone's rites are held; without one
            // the general knowledge of magic decides.
            return game->resources && zone_id ? GameHasRites(game, zone_id) : game->knows_magic;
        case STEP_SIEGE_WEAPONS:
            return game->siege_weapons > 0;
        case STEP_CASTLE: {
            const Castle *castle = GameFindCastleConst(game, step->id);
            return castle && (castle->taken || castle->owner == OWNER_PLAYER);
        }
        case STEP_VILLAIN: {
            const VillainDef *villain = villain_by_id(step->id);
            return villain && game->villains_caught && villain->index >= 0 && villain->index < game->villain_count &&
                   game->villains_caught[villain->index];
        }
        case STEP_FOE:
            // A band no longer in the list counts as beaten, just like one that is listed but
            // dead.
            return plan_find_foe(game, step->id, step->zone) == nullptr ||
                   !plan_find_foe(game, step->id, step->zone)->alive;
        case STEP_SCEPTER:
            return game->won;
        case STEP_VISTA:
            return zone_id && GameEventFired(game, zone_id, step->id);
        case STEP_MUSTER:
            // One unit of the wanted troop in any slot is enough.
            for (const ArmySlot &slot : game->army)
                if (slot.count > 0 && std::strcmp(slot.troop_id, step->id) == 0) return true;
            return false;
        default:
            return false;
    }
}

// Returns dead bands too, so callers test alive themselves. The result points into the game's own
// list and shouldn't be kept across anything that may change or restore that list.
const Foe *plan_find_foe(const Game *game, const char *id, int zone) {
    if (!game || !id || !id[0]) return nullptr;
    const char *zone_id = zone_id_at(game, zone);
    if (!zone_id) return nullptr;
    for (int i = 0; i < game->foes.count; ++i) {
        const Foe &foe = game->foes.items[i];
        if (std::strcmp(foe.id, id) == 0 && std::strncmp(foe.zone, zone_id, sizeof foe.zone - 1) == 0) return &foe;
    }
    return nullptr;
}

// Writes at most one row, whatever max allows. The step it makes has x = y = -1 because it stands
// for a purchase or a muster and not for a map cell.
int prereq_unmet(AutoplayContext *ctx, const PlanStep *step, PlanStep *out, int max) {
    const Game *game = ctx->game;
    if (!step || !out || max <= 0) return 0;
    if (step->kind == STEP_CASTLE || step->kind == STEP_VILLAIN) {
        if (game->siege_weapons > 0) return 0;
        PlanStep &p = out[0];
        std::memset(&p, 0, sizeof p);
        p.kind = STEP_SIEGE_WEAPONS;
        p.zone = 0;
        p.x = p.y = -1;
        game_copy_id(p.id, sizeof p.id, "siege_weapons");
        game_copy_id(p.label, sizeof p.label, "buy:siege-weapons");
        return 1;
    }
    if (step->kind == STEP_FOE) {
        const Foe *foe = plan_find_foe(game, step->id, step->zone);
        // A muster is asked for only while the band is alive, names a troop and bars the hero;
        // otherwise the fight can be tried as it is.
        if (!foe || !foe->alive || !foe->requires_troop[0] || !GameFoeBarsHero(game, foe)) return 0;
        PlanStep &p = out[0];
        std::memset(&p, 0, sizeof p);
        p.kind = STEP_MUSTER;
        p.zone = step->zone;
        p.x = p.y = -1;
        game_copy_id(p.id, sizeof p.id, foe->requires_troop);
        std::snprintf(p.label, sizeof p.label, "muster:%s", p.id);
        return 1;
    }
    return 0;
}

// Collects the gates as bits that can add up: a villain in an undiscovered zone, with no
// obtainable contract and no siege weapons, gives 1 + 2 + 8 = 11. The caller supplies undone, the
// number of other open objectives, which matters only for the scepter.
int prereq_gated(AutoplayContext *ctx, const PlanStep *step, int undone) {
    const Game *game = ctx->game;
    const Resources *res = ctx->resources;
    int bits = 0;
    const bool valid_zone = res && step->zone >= 0 && step->zone < res->zone_count;
    if (valid_zone && game->zones_discovered && !game->zones_discovered[step->zone]) bits |= GATE_BIT_ZONE;
    switch (step->kind) {
        case STEP_ALCOVE: {
            const char *zone_id = valid_zone ? res->zones[step->zone].id : game->zone;
            if (GameHasRites(game, zone_id)) break;
            if (game->gold < GameAlcoveCost(game, zone_id)) bits |= GATE_BIT_MAGIC;
            break;
        }
        case STEP_VILLAIN:
            if (!GameVillainContractObtainable(game, step->id)) bits |= GATE_BIT_CONTRACT;
            if (game->siege_weapons <= 0) bits |= GATE_BIT_SIEGE;
            break;
        case STEP_CASTLE:
            if (game->siege_weapons <= 0) bits |= GATE_BIT_SIEGE;
            break;
        case STEP_SCEPTER:
            if (undone > 0) bits |= GATE_BIT_FINALE;
            break;
        case STEP_VISTA: {
            const ZoneEvent *ev = find_event(game, step->zone, step->id);
            for (int i = 0; ev && i < ev->requirement_count; ++i) {
                const EventRequirement &req = ev->requirements[i];
                // Spell charges are checked only while magic is unknown, and an id that names no
                // spell counts as gated.
                if (req.kind == REQ_SPELL && !game->knows_magic) {
                    const int spell = spell_index_by_id(req.id);
                    if (spell < 0 || spell_charges(game, spell) < req.count) bits |= GATE_BIT_MAGIC;
                } else if (req.kind == REQ_ARTIFACT) {
                    const ArtifactDef *art = artifact_by_id(req.id);
                    if (!art || !game->artifacts_found || art->index < 0 || art->index >= game->artifact_count ||
                        !game->artifacts_found[art->index])
                        bits |= GATE_BIT_ARTIFACT;
                }
            }
            break;
        }
        default:
            break;
    }
    return bits;
}

// The set must be the universe last built, since its length is taken from s_count. The open
// objectives are counted first because the scepter's gate depends on that number.
void prereq_dump(AutoplayContext *ctx, const PlanStep *set) {
    if (!tmk_diag_verbose() || !set) return;
    const Game *game = ctx->game;
    int undone = 0;
    for (int i = 0; i < s_count; ++i)
        if (set[i].kind != STEP_SCEPTER && !planstep_is_done(game, &set[i])) ++undone;
    int actionable = 0, zone = 0, contract = 0, siege = 0, magic = 0;
    for (int i = 0; i < s_count; ++i) {
        const int bits = prereq_gated(ctx, &set[i], undone);
        // Siege and magic are soft gates: a castle whose only bit is 8 is counted both as
        // actionable and under siege.
        if (!(bits & (GATE_BIT_ZONE | GATE_BIT_CONTRACT | GATE_BIT_FINALE | GATE_BIT_ARTIFACT))) ++actionable;
        if (bits & GATE_BIT_ZONE) ++zone;
        if (bits & GATE_BIT_CONTRACT) ++contract;
        if (bits & GATE_BIT_SIEGE) ++siege;
        if (bits & GATE_BIT_MAGIC) ++magic;
    }
    std::printf("[PREREQ] %d objectives (initial): hard-actionable=%d | gated zone=%d contract=%d | soft siege=%d "
                "magic=%d | magic_enabled=%d\n",
                s_count, actionable, zone, contract, siege, magic, game->knows_magic ? 1 : 0);
    std::printf("[PREREQ] villain window:");
    for (int i = 0; i < s_count; ++i) {
        if (set[i].kind != STEP_VILLAIN) continue;
        const int bits = prereq_gated(ctx, &set[i], undone);
        std::printf(" %s%s", set[i].id, bits & GATE_BIT_CONTRACT ? "-x" : bits & GATE_BIT_ZONE ? "-z" : "-ok");
    }
    std::printf("\n");
}

bool prereq_magic_enabled(const Game *game) {
    return game && game->knows_magic;
}
