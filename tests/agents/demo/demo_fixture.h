// A small world for the demo agent's tests: the question-and-answer world with
// fighting troops, the whole zone seen, and the agent started on it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "adventure/flow_fixture.h"
#include "agents/demo/demo.h"
#include "agents/demo/demo_brain.h"
#include "world/fog.h"

class DemoWorld : public FlowWorld {
   public:
    // Troop indexes: peasant, knight, ogre, archer.
    DemoWorld() {
        for (auto &row : res()->combat.morale_chart)
            for (char &cell : row)
                cell = 'N';
        res()->combat.field_obstacle_chance = 0;
        fighter("peasant", "plains", 1, 1, 1, 1, 10);
        fighter("knight", "castle", 10, 5, 5, 8, 300);
        fighter("ogre", "hill", 40, 4, 6, 10, 750);
        TroopDef &a = fighter("archer", "castle", 10, 2, 1, 2, 250);
        a.ranged[0] = 1;
        a.ranged[1] = 3;
        a.ranged[2] = 12;
    }
    ~DemoWorld() { demo_end(); }

    TroopDef &fighter(const char *id, const char *dwelling, int hp, int skill, int lo, int hi, int cost) {
        TroopDef &t = troop(id, dwelling, hp, cost);
        t.skill_level = skill;
        t.melee[0] = lo;
        t.melee[1] = hi;
        t.move_rate = 1;
        return t;
    }

    // The game in zone "z" at (2, 2), every cell seen, the agent begun.
    void play() {
        begin();
        game.leadership_base = game.leadership_current = 1000;
        FogRevealRect(&fog, &map, 0, 0, 16, 16);
        ASSERT_TRUE(demo_begin(&game, &map, &fog));
    }

    bool tick() { return demo_brain_tick(&game, &map, &fog, res()); }
    void morale_low(char a, char b) { res()->combat.morale_chart[a - 'A'][b - 'A'] = 'L'; }
    DemoMemory &mem() { return *demo_state(); }

    // Poses the question of a hostile band standing at (x, y).
    Foe &band(const char *id, int x, int y, std::initializer_list<std::pair<const char *, int>> troops) {
        Foe &f = foe("z", id, x, y);
        int i = 0;
        for (const auto &[troop_id, n] : troops) {
            SET_TEXT(f.garrison[i].troop_id, troop_id);
            f.garrison[i++].count = n;
        }
        return f;
    }
};
