// The built-in combat opponent: attack what stands next to the stack, else
// shoot, else fly next to a target, else step toward it.
#include "combat/combat_ai.h"

#include <cmath>
#include <cstdint>

#include "resources/resources.h"

namespace {

// The neighbouring cells in the order the opponent tries them.
constexpr int kAround[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Gives the whole part of the square root, 0 for zero or less. A double holds 53 bits, so the root
// of a large value may be off by one; the loops correct it either way.
int isqrt(int64_t v) {
    if (v <= 0) return 0;
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return static_cast<int>(r);
}

int hit_points_of(const Resources *res, const CombatUnit *u) {
    const TroopDef *t = combat_troop_row(res, u->troop);
    return t ? t->hit_points : 0;
}

// Undoes side * 5 + slot + 1: code 8 is side 1, slot 2. Code 0 means no stack and has to be ruled
// out before the call.
const CombatUnit *unit_of_code(const CombatState *state, int code) {
    return combat_unit_at(state, (code - 1) / COMBAT_SLOTS, (code - 1) % COMBAT_SLOTS);
}

// Both of the opponent's choices in one pass over the candidates: the best
// neighbour and the best target anywhere (codes, 0 for none).
void pick_targets(const CombatState *state, int side, int slot, int *adjacent, int *any) {
    *adjacent = *any = 0;
    const CombatUnit *self = combat_unit_at(state, side, slot);
    if (!self) return;
    int best_near = -1, best_any = -1;
    const Resources *res = resources_current();
    for (int s = 0; s < COMBAT_SIDES; ++s) {
        // A stack out of control takes its own side for candidates too.
        if (s == side && !self->ooc) continue;
        for (int i = 0; i < COMBAT_SLOTS; ++i) {
            const CombatUnit &c = state->units[s][i];
            if (&c == self || c.troop < 0 || c.count <= 0) continue;
            const int dx = c.x - self->x, dy = c.y - self->y;
            const bool near = dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
            // A distant shooter outranks other stacks by hit points, and the strict comparison
            // keeps the first one found.
            if (c.shots > 0 && !near) {
                if (10000 > best_any) {
                    best_any = 10000;
                    *any = combat_unit_code(s, i);
                }
                continue;
            }
            // Fewer hit points score higher: 10 give 990, 50 give 950. The neighbour is chosen by
            // this alone, while a neighbouring shooter still counts 10000 for the choice anywhere.
            const int weak = 1000 - hit_points_of(res, &c);
            const int score = c.shots > 0 ? 10000 : weak;
            if (score > best_any) {
                best_any = score;
                *any = combat_unit_code(s, i);
            }
            if (near && weak > best_near) {
                best_near = weak;
                *adjacent = combat_unit_code(s, i);
            }
        }
    }
}

// Takes one step, which becomes a melee attack when it leads onto an enemy: a neighbouring
// target's own cell is at distance 0 and wins. With no way to go the stack is marked as done, so
// that it can't be picked again without end.
int walk_toward(CombatState *state, CombatUnit *s, const CombatUnit *target) {
    int dx = 0, dy = 0;
    unit_move_offset(state, s, target->x, target->y, &dx, &dy);
    if (dx == 0 && dy == 0) {
        s->acted = true;
        return 1;
    }
    if (combat_move_unit(state, state->side, state->unit_id, dx, dy) == 0) s->acted = true;
    return 1;
}

}  // namespace

int ai_pick_target(const CombatState *state, int side, int slot, bool adjacent_only) {
    int adjacent = 0, any = 0;
    pick_targets(state, side, slot, &adjacent, &any);
    return adjacent_only ? adjacent : any;
}

int unit_move_offset(const CombatState *state, const CombatUnit *unit, int target_x, int target_y, int *dx,
                     int *dy) {
    int bx = 0, by = 0;
    int64_t best = -1;
    int side = -1;
    if (state && unit) {
        // A unit doesn't record its side, so it is worked out from its place in state->units: the
        // stack at index 7 is on side 1. A copy held elsewhere gets no side and no step.
        const auto at = reinterpret_cast<uintptr_t>(unit),
                   first = reinterpret_cast<uintptr_t>(&state->units[0][0]);
        if (at >= first && at < first + sizeof state->units && (at - first) % sizeof(CombatUnit) == 0)
            side = static_cast<int>((at - first) / sizeof(CombatUnit)) / COMBAT_SLOTS;
    }
    if (side >= 0) {
        for (const auto &step : kAround) {
            int x = unit->x + step[0], y = unit->y + step[1];
            if (!combat_in_bounds(x, y) || state->obstacles[y][x]) continue;
            int code = state->occupancy[y][x];
            // Friends in control block the way. Other occupied cells stay open, because stepping
            // there is an attack.
            if (code && !unit->ooc) {
                const CombatUnit *o = unit_of_code(state, code);
                if (o && (code - 1) / COMBAT_SLOTS == side && !o->ooc) continue;
            }
            int64_t ex = int64_t{target_x} - x, ey = int64_t{target_y} - y;
            int64_t d2 = ex * ex + ey * ey;
            // Ties go to the earlier entry of kAround. The present distance isn't compared, so the
            // step may lead away when nearer cells are blocked.
            if (best < 0 || d2 < best) {
                best = d2;
                bx = step[0];
                by = step[1];
            }
        }
    }
    if (dx) *dx = bx;
    if (dy) *dy = by;
    // Ten times the distance, rounded down: one cell off diagonally gives isqrt(200) = 14.
    return best < 0 ? 0 : isqrt(best * 100);
}

int combat_ai_action(CombatState *state) {
    if (!state || state->unit_id < 0) return 0;
    CombatUnit *s = combat_unit_at(state, state->side, state->unit_id);
    if (!s) return 0;
    const TroopDef *troop = troop_by_index(s->troop);
    if (!troop || s->frozen) {
        s->acted = true;
        return 1;
    }
    const int side = state->side, slot = state->unit_id;
    int adjacent = 0, code = 0;
    pick_targets(state, side, slot, &adjacent, &code);
    // Melee comes before shooting, even for a stack with shots left.
    if (adjacent) return walk_toward(state, s, unit_of_code(state, adjacent));

    const CombatUnit *target = code ? unit_of_code(state, code) : nullptr;
    if (target && s->shots > 0 && !combat_unit_surrounded(state, side, slot)) {
        combat_hit_unit(state, side, slot, (code - 1) / COMBAT_SLOTS, (code - 1) % COMBAT_SLOTS, true);
        // combat_hit_unit leaves this flag alone, so the shot has to end the stack's turn here.
        s->acted = true;
        return 1;
    }
    // Lands on the first free cell around the target and ends the turn, even with a flight left.
    // If none is free, the stack walks instead.
    if (target && (troop->abilities & TROOP_FLY) && s->fly_moves > 0) {
        for (const auto &step : kAround) {
            int x = target->x + step[0], y = target->y + step[1];
            if (!combat_in_bounds(x, y) || state->obstacles[y][x] || state->occupancy[y][x]) continue;
            combat_fly_unit(state, side, slot, x, y);
            s->acted = true;
            return 1;
        }
    }
    if (!target) {
        s->acted = true;
        return 1;
    }
    return walk_toward(state, s, target);
}
