// The agents' battle policy: a one-step look-ahead that casts the most valuable
// combat spell, then tries every action of the active stack on a scratch copy
// of the battle and carries out the best. The demo and the solver each own a
// fork with its own scratch records.
#include "agents/combat_policy.h"

#include <climits>
#include <cstdlib>

#include "combat/combat_spells.h"
#include "resources/resources.h"
#include "world/game.h"

namespace {

// The solver never looks past the first fourteen catalog spells.
constexpr int kAutoplaySpellLimit = 14;

// One fork of the policy: its scratch records and where it differs.
struct Fork {
    CombatState cand;   // one candidate action is tried here
    CombatState probe;  // one spell or one attack is simulated here
    Game cand_hero;     // the hero as every candidate state sees him
    Game probe_hero;    // the hero as a probe sees him
    bool autoplay;      // spells 0 to 13 only, and only the second use of teleport

    explicit Fork(bool solver) : cand(), probe(), cand_hero(), probe_hero(), autoplay(solver) {}
};

Fork s_demo(false);
Fork s_autoplay(true);

// ---------------------------------------------------------------- small measures

const TroopDef *unit_troop(const CombatUnit &u) {
    return u.troop >= 0 ? troop_by_index(u.troop) : nullptr;
}

int chebyshev(int ax, int ay, int bx, int by) {
    int dx = std::abs(ax - bx), dy = std::abs(ay - by);
    return dx > dy ? dx : dy;
}

// The smallest Chebyshev distance from (x, y) to the live stacks of `side`;
// INT_MAX when it has none.
int nearest_of_side(const CombatState *state, int side, int x, int y) {
    int best = INT_MAX;
    for (const CombatUnit &u : state->units[side])
        if (combat_unit_alive(&u)) {
            int d = chebyshev(x, y, u.x, u.y);
            if (d < best) best = d;
        }
    return best;
}

bool cell_free(const CombatState *state, int x, int y) {
    return combat_in_bounds(x, y) && !state->obstacles[y][x] && !state->occupancy[y][x];
}

// The probes ask this hundreds of times a decision, so the catalog is looked
// up once a call.
int64_t hp_of(const CombatState *state, int side) {
    const TroopDef *troops = troops_table();
    const int n = troops ? troops_count() : 0;
    int64_t total = 0;
    for (const CombatUnit &u : state->units[side]) {
        if (!combat_unit_alive(&u)) continue;
        const TroopDef *t = u.troop >= 0 && u.troop < n ? &troops[u.troop] : nullptr;
        total += int64_t{u.count} * (t ? t->hit_points : 1) - u.wound;
    }
    return total;
}

bool is_scratch(const Fork &f, const Game *g) {
    return g == &f.cand_hero || g == &f.probe_hero;
}

// A copy of `src` in `dst` whose hero pointers (those that name a real game)
// lead to `scratch`, freshly copied from that game, so that nothing simulated
// reaches the real one. A state that already points at scratch copies keeps
// them. Copying a state onto itself leaves it as it is. A battle reads and
// changes only what a battle copy of the game holds.
void copy_state(const Fork &f, CombatState *dst, const CombatState *src, Game *scratch) {
    if (dst != src) {
        *dst = *src;
        dst->log_off = true;  // nobody reads a probe's lines
    }
    for (Game *&g : dst->games) {
        if (!g || is_scratch(f, g)) continue;
        GameCopyForBattle(scratch, g);
        Game *real = g;
        for (Game *&other : dst->games)
            if (other == real) other = scratch;
    }
}

ProbeAttackResult attack(Fork &f, const CombatState *state, int a_side, int a_slot, int t_side, int t_slot,
                         bool ranged) {
    ProbeAttackResult r{};
    copy_state(f, &f.probe, state, &f.probe_hero);
    CombatState *p = &f.probe;
    const int64_t target_before = hp_of(p, t_side), attacker_before = hp_of(p, a_side);
    const int count_before = p->units[t_side][t_slot].count;
    combat_hit_unit(p, a_side, a_slot, t_side, t_slot, ranged);
    const CombatUnit &t = p->units[t_side][t_slot];
    r.target_side_lost = target_before - hp_of(p, t_side);
    r.attacker_side_lost = attacker_before - hp_of(p, a_side);
    r.destroyed = count_before > 0 && (t.count <= 0 || t.dead);
    r.killed = count_before - (t.count > 0 ? t.count : 0);
    return r;
}

// Hit points `side` would lose to enemy stack j's next attack: a shooter with
// shots left that is not surrounded shoots the side's biggest stack, any other
// stack strikes the first of the side's stacks standing next to it.
int64_t enemy_output(Fork &f, const CombatState *state, int side, int j) {
    const int e = 1 - side;
    const CombatUnit &u = state->units[e][j];
    if (!combat_unit_alive(&u) || u.dead || u.frozen) return 0;
    const TroopDef *t = unit_troop(u);
    if (t && t->ranged[2] > 0 && u.shots > 0 && !combat_unit_surrounded(state, e, j)) {
        int target = -1;
        for (int i = 0; i < COMBAT_SLOTS; ++i) {
            const CombatUnit &o = state->units[side][i];
            if (combat_unit_alive(&o) && (target < 0 || o.count > state->units[side][target].count)) target = i;
        }
        return target < 0 ? 0 : attack(f, state, e, j, side, target, true).target_side_lost;
    }
    for (int i = 0; i < COMBAT_SLOTS; ++i) {
        const CombatUnit &o = state->units[side][i];
        if (combat_unit_alive(&o) && chebyshev(o.x, o.y, u.x, u.y) <= 1)
            return attack(f, state, e, j, side, i, false).target_side_lost;
    }
    return 0;
}

// Damage dealt minus damage taken minus the enemy's remaining threat, on the
// candidate state.
int64_t cand_score(Fork &f, int side, int64_t e0, int64_t o0) {
    const CombatState *c = &f.cand;
    int64_t threat = 0;
    for (int j = 0; j < COMBAT_SLOTS; ++j)
        threat += enemy_output(f, c, side, j);
    return (hp_of(c, side) + e0) - (hp_of(c, 1 - side) + o0 + threat);
}

// ---------------------------------------------------------------- spell phase

struct SpellChoice {
    int64_t value = 0;
    int spell = -1;
    int target_side = 0;
    int target_slot = 0;
    int x = 0;
    int y = 0;
};

class SpellPhase {
   public:
    SpellPhase(Fork &f, CombatState *state, int side) : f_(f), state_(state), side_(side), enemy_(1 - side) {}

    void consider(int spell, int target_side, int target_slot, int x, int y, int64_t value) {
        if (value > 0 && value > best_.value) best_ = {value, spell, target_side, target_slot, x, y};
    }

    // The threat of enemy stack j on the real state; the same every time it
    // is asked within one phase, so it is worked out once.
    int64_t threat(int j) {
        if (!threat_known_[j]) {
            threat_[j] = enemy_output(f_, state_, side_, j);
            threat_known_[j] = true;
        }
        return threat_[j];
    }

    // A fresh probe of the real state with its own copy of the hero.
    CombatState *fresh_probe() {
        copy_state(f_, &f_.probe, state_, &f_.probe_hero);
        return &f_.probe;
    }

    void enemy_spell(int spell) {
        for (int j = 0; j < COMBAT_SLOTS; ++j) {
            const CombatUnit &real = state_->units[enemy_][j];
            if (!combat_unit_alive(&real)) continue;
            const int64_t before = hp_of(state_, enemy_);
            const int had = real.count;
            const bool was_frozen = real.frozen;
            CombatState *p = fresh_probe();
            if (combat_cast_spell(p, side_, spell, enemy_, j, real.x, real.y) != 1) continue;
            const CombatUnit &after = p->units[enemy_][j];
            const int64_t loss = before - hp_of(p, enemy_);
            const bool destroyed = after.count <= 0 || after.dead;
            const int killed = had - (after.count > 0 ? after.count : 0);
            const bool froze = after.frozen && !was_frozen;
            int64_t value = 0;
            if (loss > 0) {
                const int64_t t = threat(j);
                value = loss + (destroyed ? t : (had > 0 ? t * killed / had : 0));
            } else if (froze && threat(j) > 0) {
                value = threat(j);
            }
            consider(spell, enemy_, j, real.x, real.y, value);
        }
    }

    void own_spell(int spell) {
        for (int k = 0; k < COMBAT_SLOTS; ++k) {
            const CombatUnit &real = state_->units[side_][k];
            if (!combat_unit_alive(&real)) continue;
            const int64_t before = hp_of(state_, side_);
            CombatState *p = fresh_probe();
            if (combat_cast_spell(p, side_, spell, side_, k, real.x, real.y) != 1) continue;
            consider(spell, side_, k, real.x, real.y, hp_of(p, side_) - before);
        }
    }

    // Push a walking enemy as far from the side's stacks as the field allows.
    void teleport_away(int spell) {
        for (int j = 0; j < COMBAT_SLOTS; ++j) {
            const CombatUnit &u = state_->units[enemy_][j];
            if (!combat_unit_alive(&u)) continue;
            const TroopDef *t = unit_troop(u);
            if (!t || (t->abilities & TROOP_FLY) || (t->ranged[2] > 0 && u.shots > 0)) continue;
            const int64_t th = threat(j);
            if (th <= 0) continue;
            int d0 = nearest_of_side(state_, side_, u.x, u.y);
            if (d0 == INT_MAX) d0 = 0;
            int best = d0, bx = -1, by = -1;
            for (int y = 0; y < COMBAT_ROWS; ++y)
                for (int x = 0; x < COMBAT_COLS; ++x) {
                    if (!cell_free(state_, x, y)) continue;
                    int d = nearest_of_side(state_, side_, x, y);
                    if (d != INT_MAX && d > best) {
                        best = d;
                        bx = x;
                        by = y;
                    }
                }
            if (bx < 0) continue;
            CombatState *p = fresh_probe();
            if (combat_cast_spell(p, side_, spell, enemy_, j, bx, by) != 1) continue;
            consider(spell, enemy_, j, bx, by, (best - d0) * th);
        }
    }

    // Bring the strongest stack next to the biggest threat and strike it.
    void teleport_strike(int spell) {
        int strong = -1;
        int64_t strong_hp = 0;
        for (int k = 0; k < COMBAT_SLOTS; ++k) {
            const CombatUnit &u = state_->units[side_][k];
            if (!combat_unit_alive(&u)) continue;
            const TroopDef *t = unit_troop(u);
            int64_t hp = int64_t{u.count} * (t ? t->hit_points : 1) - u.wound;
            if (hp > strong_hp) {
                strong_hp = hp;
                strong = k;
            }
        }
        int foe = -1;
        int64_t foe_threat = 0;
        for (int j = 0; j < COMBAT_SLOTS; ++j) {
            if (!combat_unit_alive(&state_->units[enemy_][j])) continue;
            const int64_t th = threat(j);
            if (foe < 0 || th > foe_threat) {
                foe = j;
                foe_threat = th;
            }
        }
        if (strong < 0 || foe < 0) return;
        const CombatUnit &s = state_->units[side_][strong];
        const CombatUnit &e = state_->units[enemy_][foe];
        if (chebyshev(s.x, s.y, e.x, e.y) <= 1) return;
        static const int kOrder[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        for (const auto &d : kOrder) {
            const int x = e.x + d[0], y = e.y + d[1];
            if (!cell_free(state_, x, y)) continue;
            CombatState *p = fresh_probe();
            if (combat_cast_spell(p, side_, spell, side_, strong, x, y) != 1) return;
            const ProbeAttackResult r = attack(f_, p, side_, strong, enemy_, foe, false);
            consider(spell, side_, strong, x, y,
                     (r.destroyed ? foe_threat : 0) + r.target_side_lost - r.attacker_side_lost);
            return;
        }
    }

    void run() {
        const Game *hero = state_->games[side_];
        if (!hero || !hero->knows_magic || state_->spells_cast > 0 || !hero->spell_charges) return;
        int limit = hero->spell_count;
        if (f_.autoplay && limit > kAutoplaySpellLimit) limit = kAutoplaySpellLimit;
        for (int i = 0; i < limit; ++i) {
            const SpellDef *spell = spell_by_index(i);
            if (!spell || spell->is_adventure || hero->spell_charges[i] <= 0) continue;
            switch (combat_spell_target_filter(i)) {
                case CELL_ENEMY_OR_WILD:
                case CELL_UNDEAD:
                    enemy_spell(i);
                    break;
                case CELL_OWN_IN_CONTROL:
                    own_spell(i);
                    break;
                case CELL_OCCUPIED:
                    if (!f_.autoplay) teleport_away(i);
                    teleport_strike(i);
                    break;
                default:
                    break;
            }
        }
        if (best_.spell >= 0)
            combat_cast_spell(state_, side_, best_.spell, best_.target_side, best_.target_slot, best_.x, best_.y);
    }

   private:
    Fork &f_;
    CombatState *state_;
    int side_, enemy_;
    SpellChoice best_;
    int64_t threat_[COMBAT_SLOTS] = {};
    bool threat_known_[COMBAT_SLOTS] = {};
};

// ---------------------------------------------------------------- action phase

enum ActionKind { ACT_HIT, ACT_FLY, ACT_STEP, ACT_WAIT };

struct Action {
    ActionKind kind = ACT_WAIT;
    int target = 0;  // hit: the enemy slot
    bool ranged = false;
    int x = 0, y = 0;  // fly: the cell; step: dx, dy
};

int policy(Fork &f, CombatState *state) {
    const int side = state->side;
    if (side < 0 || side >= COMBAT_SIDES) return 0;
    const int slot = state->unit_id;
    if (slot < 0 || slot >= COMBAT_SLOTS) return 0;
    CombatUnit &me = state->units[side][slot];
    const TroopDef *troop = unit_troop(me);
    if (!troop || me.frozen) {
        me.acted = true;
        return 1;
    }
    const int enemy = 1 - side;

    SpellPhase(f, state, side).run();

    const bool can_shoot = me.shots > 0 && !combat_unit_surrounded(state, side, slot);
    bool pressure = state->spells_cast > 0;
    for (int i = 0; i < COMBAT_SLOTS && !pressure; ++i)
        if (combat_unit_alive(&state->units[side][i]) && state->units[side][i].shots > 0 &&
            !combat_unit_surrounded(state, side, i))
            pressure = true;
    const int64_t e0 = hp_of(state, enemy), o0 = hp_of(state, side);
    if (Game *hero = state->games[side]) GameCopyForBattle(&f.cand_hero, hero);

    // Each candidate starts from the real state, seen through the candidate
    // hero; the first one is taken, a later one only when strictly better.
    auto fresh = [&]() -> CombatState * {
        f.cand = *state;
        f.cand.log_off = true;
        for (Game *&g : f.cand.games)
            if (g && g == state->games[side]) g = &f.cand_hero;
        return &f.cand;
    };
    bool have = false;
    Action best;
    int64_t best_score = 0;
    auto offer = [&](const Action &a) {
        int64_t score = cand_score(f, side, e0, o0);
        if (!have || score > best_score) {
            have = true;
            best = a;
            best_score = score;
        }
    };

    for (int i = 0; i < COMBAT_SLOTS; ++i) {
        const CombatUnit &e = state->units[enemy][i];
        if (!combat_unit_alive(&e)) continue;
        if (can_shoot) {
            combat_hit_unit(fresh(), side, slot, enemy, i, true);
            offer({ACT_HIT, i, true});
        }
        if (chebyshev(me.x, me.y, e.x, e.y) <= 1) {
            combat_hit_unit(fresh(), side, slot, enemy, i, false);
            offer({ACT_HIT, i, false});
        }
    }

    if ((troop->abilities & TROOP_FLY) && me.fly_moves > 0) {
        const bool keep_away = pressure || can_shoot;
        int far_x = -1, far_y = -1, far_d = -1;
        for (int y = 0; y < COMBAT_ROWS; ++y)
            for (int x = 0; x < COMBAT_COLS; ++x) {
                if ((x == me.x && y == me.y) || !cell_free(state, x, y)) continue;
                const int d = nearest_of_side(state, enemy, x, y);
                if (keep_away && d > far_d) {
                    far_d = d;
                    far_x = x;
                    far_y = y;
                }
                if (d < 2 && combat_fly_unit(fresh(), side, slot, x, y) == 1) offer({ACT_FLY, 0, false, x, y});
            }
        if (far_x >= 0 && combat_fly_unit(fresh(), side, slot, far_x, far_y) == 1)
            offer({ACT_FLY, 0, false, far_x, far_y});
    }

    if (me.moves > 0) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dy) continue;
                if (!pressure && !can_shoot) {
                    bool nearer = false;
                    for (const CombatUnit &e : state->units[enemy])
                        if (combat_unit_alive(&e) &&
                            chebyshev(me.x + dx, me.y + dy, e.x, e.y) < chebyshev(me.x, me.y, e.x, e.y))
                            nearer = true;
                    if (!nearer) continue;
                }
                if (combat_move_unit(fresh(), side, slot, dx, dy) == 1) offer({ACT_STEP, 0, false, dx, dy});
            }
    }

    fresh()->units[side][slot].acted = true;
    {
        int64_t score = cand_score(f, side, e0, o0);
        if (!have || score > best_score) best = Action{};
    }

    switch (best.kind) {
        case ACT_HIT:
            combat_hit_unit(state, side, slot, enemy, best.target, best.ranged);
            me.acted = true;
            break;
        case ACT_FLY:
            if (combat_fly_unit(state, side, slot, best.x, best.y) != 1) me.acted = true;
            break;
        case ACT_STEP:
            if (combat_move_unit(state, side, slot, best.x, best.y) == 0) me.acted = true;
            break;
        case ACT_WAIT:
            me.acted = true;
            break;
    }
    return 1;
}

}  // namespace

int demo_combat_policy(CombatState *state, void *) {
    return state ? policy(s_demo, state) : 0;
}

int autoplay_combat_policy(CombatState *state, void *) {
    return state ? policy(s_autoplay, state) : 0;
}

int demo_player_fn(CombatState *state, void *user) {
    return demo_combat_policy(state, user);
}

int64_t probe_side_hp(const CombatState *state, int side) {
    return state && side >= 0 && side < COMBAT_SIDES ? hp_of(state, side) : 0;
}

int64_t side_hp(const CombatState *state, int side) {
    return probe_side_hp(state, side);
}

int64_t probe_enemy_output(const CombatState *state, int side, int enemy_slot) {
    if (!state || side < 0 || side >= COMBAT_SIDES || enemy_slot < 0 || enemy_slot >= COMBAT_SLOTS) return 0;
    return enemy_output(s_demo, state, side, enemy_slot);
}

int64_t autoplay_enemy_output(const CombatState *state, int side, int enemy_slot) {
    if (!state || side < 0 || side >= COMBAT_SIDES || enemy_slot < 0 || enemy_slot >= COMBAT_SLOTS) return 0;
    return enemy_output(s_autoplay, state, side, enemy_slot);
}

ProbeAttackResult probe_attack(const CombatState *state, int attacker_side, int attacker_slot, int target_side,
                               int target_slot, bool ranged) {
    if (!state || !combat_valid_stack(attacker_side, attacker_slot) || !combat_valid_stack(target_side, target_slot))
        return {};
    return attack(s_demo, state, attacker_side, attacker_slot, target_side, target_slot, ranged);
}

ProbeAttackResult autoplay_probe_attack(const CombatState *state, int attacker_side, int attacker_slot,
                                        int target_side, int target_slot, bool ranged) {
    if (!state || !combat_valid_stack(attacker_side, attacker_slot) || !combat_valid_stack(target_side, target_slot))
        return {};
    return attack(s_autoplay, state, attacker_side, attacker_slot, target_side, target_slot, ranged);
}
