// Small battles for the combat tests: troops made to measure, short log
// templates, a game, and a battle record whose stacks the test places by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "combat/combat_engine.h"
#include "resources/resources.h"
#include "world/rules_fixture.h"

// The troop values a combat test cares about.
struct TroopSpec {
    const char *id;
    int hit_points = 1;
    int skill = 1;
    int melee_min = 1;
    int melee_max = 1;
    int abilities = 0;
    int move_rate = 1;
    int ranged_min = 0;
    int ranged_max = 0;
    int shots = 0;
    char morale_group = 'A';
    int spoils = 0;
};

// The battle generator: the same steps the engine takes, for checking draws.
inline uint32_t lcg_draw(uint64_t *state) {
    *state = *state * 0x5DEECE66Dull + 11u;
    return static_cast<uint32_t>(*state >> 32);
}

class CombatWorld : public RulesWorld {
   public:
    CombatWorld() {
        CombatSettings &c = res()->combat;
        for (auto &row : c.morale_chart)
            for (char &cell : row)
                cell = 'N';
        c.field_obstacle_chance = 10;
        templates();
    }

    // Adds the troops of `specs` (before start()); returns the first index.
    int troops(std::initializer_list<TroopSpec> specs) {
        int first = res()->troop_count;
        for (const TroopSpec &s : specs) {
            TroopDef &t = troop(s.id, "plains", s.hit_points);
            apply(t, s);
        }
        return first;
    }

    // Rewrites the values of an existing troop row.
    void reshape(int index, const TroopSpec &s) { apply(res()->troops[index], s); }

    // Every battle-log line as a short text the tests can read back.
    void templates(bool no_kill_lines = true) {
        auto set = [&](int slot, const char *text) {
            std::snprintf(res()->combat_log[slot], LOCALE_TEXT_WIDTH, "%s", text);
        };
        set(CLOG_melee_hit, "hit %ATK%>%TGT% %COUNT%");
        set(CLOG_retaliate, "back %TGT%>%ATK% %COUNT%");
        set(CLOG_ranged_hit, "shot %ATK%>%TGT% %COUNT%");
        set(CLOG_ranged_no_effect, "shot none %ATK%>%TGT%");
        set(CLOG_melee_no_kill, no_kill_lines ? "none %ATK%>%TGT%" : "");
        set(CLOG_no_effect_msg, "no effect");
        set(CLOG_frozen, "frozen %TROOP%");
        set(CLOG_immune, "immune %TROOP%");
        set(CLOG_cloned, "cloned %COUNT% %TROOP%");
        set(CLOG_resurrected, "risen %COUNT% %TROOP%");
        set(CLOG_teleported, "teleported %TROOP%");
        set(CLOG_cast_fireball, "fireball %TROOP% %COUNT%");
        set(CLOG_cast_lightning, "lightning %TROOP% %COUNT%");
        set(CLOG_cast_turn_undead, "turn undead %TROOP% %COUNT%");
    }

    // Publishes the record, allocates the game and starts an empty field
    // battle on `st` with no obstacles.
    void begin(CombatState *st, int is_foe = 1) {
        start();
        game.leadership_current = 1000000;
        fresh(st, is_foe);
    }

    void fresh(CombatState *st, int is_foe = 1) {
        combat_init(st, &game, is_foe, nullptr);
        st->rng = 1;
        st->unit_id = -1;
    }

    // Puts a stack of troop `index` on the field, as preparation and the
    // start of a turn leave it.
    CombatUnit &put(CombatState *st, int side, int slot, int index, int count, int x, int y) {
        CombatUnit &u = st->units[side][slot];
        combat_init_unit(&u, index, count);
        u.x = x;
        u.y = y;
        st->occupancy[y][x] = static_cast<uint8_t>(combat_unit_code(side, slot));
        const TroopDef &t = res()->troops[index];
        u.shots = t.ranged[2];
        u.moves = t.move_rate;
        u.fly_moves = (t.abilities & TROOP_FLY) ? 2 : 0;
        return u;
    }

    void morale(char a, char b, char letter) { res()->combat.morale_chart[a - 'A'][b - 'A'] = letter; }

   private:
    static void apply(TroopDef &t, const TroopSpec &s) {
        std::snprintf(t.name, sizeof t.name, "%s", s.id);
        t.hit_points = s.hit_points;
        t.skill_level = s.skill;
        t.melee[0] = s.melee_min;
        t.melee[1] = s.melee_max;
        t.ranged[0] = s.ranged_min;
        t.ranged[1] = s.ranged_max;
        t.ranged[2] = s.shots;
        t.abilities = s.abilities;
        t.move_rate = s.move_rate;
        t.morale_group = s.morale_group;
        t.spoils_factor = s.spoils;
    }
};

inline std::string last_line(const CombatState &st) {
    return st.log_count > 0 ? std::string(st.log[st.log_count - 1]) : std::string();
}
