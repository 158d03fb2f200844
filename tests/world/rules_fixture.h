// A hand-built world for the rule tests: the map fixture's record plus
// villains, artifacts, count words and a game allocated over it.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

#include "world/game.h"
#include "world/world_fixture.h"

class RulesWorld : public TestWorld {
   public:
    Game game{};

    ~RulesWorld() { GameFree(&game); }

    TroopDef &troop(const char *id, const char *dwelling, int hit_points = 1, int cost = 10) {
        add_troop(id, dwelling);
        TroopDef &t = res()->troops[res()->troop_count - 1];
        t.hit_points = hit_points;
        t.recruit_cost = cost;
        t.morale_group = 'A';
        return t;
    }

    SpellDef &spell(const char *id, int cost = 0) {
        add_spell(id, false);
        SpellDef &s = res()->spells[res()->spell_count - 1];
        std::snprintf(s.name, sizeof s.name, "Spell of %s", id);
        s.cost = cost;
        return s;
    }

    VillainDef &villain(const char *id, const char *name) {
        VillainDef &v = add_villain(id, "");
        std::snprintf(v.name, sizeof v.name, "%s", name);
        return v;
    }

    // The villain and artifact lists are the world's own, which every relink
    // republishes.
    ArtifactDef &artifact(const char *id, int power) { return add_artifact(id, power); }

    // The count words as the pack lists them: minimum and label, in order.
    void number_names(std::initializer_list<std::pair<int, const char *>> rows) {
        mins_.clear();
        labels_.clear();
        for (const auto &[min, label] : rows) {
            mins_.push_back(min);
            labels_.emplace_back();
            std::snprintf(labels_.back().text, sizeof labels_.back().text, "%s", label);
        }
        CombatSettings &c = res()->combat;
        c.number_name_count = static_cast<int>(mins_.size());
        c.number_name_mins = mins_.empty() ? nullptr : mins_.data();
        c.number_name_labels = labels_.empty() ? nullptr : reinterpret_cast<char(*)[24]>(labels_.data());
    }

    // Publishes the record and allocates the game over it.
    void start() {
        open();
        game.resources = res();
        ASSERT_TRUE(GameAlloc(&game));
        game.x = game.y = game.last_x = game.last_y = -1;
        game.boat_x = game.boat_y = -1;
    }

    Foe &foe(const char *zone, const char *id, int x, int y) {
        EXPECT_TRUE(GameReserveFoes(&game, game.foes.count + 1));
        Foe &f = game.foes.items[game.foes.count++];
        f = Foe{};
        game_copy_id(f.zone, sizeof f.zone, zone);
        game_copy_id(f.id, sizeof f.id, id);
        f.x = f.origin_x = x;
        f.y = f.origin_y = y;
        f.alive = true;
        return f;
    }

   private:
    struct Label {
        char text[24];
    };
    std::vector<int> mins_;
    std::vector<Label> labels_;
};

inline void set_text(char *dst, size_t size, const char *text) {
    std::snprintf(dst, size, "%s", text);
}
#define SET_TEXT(field, text) set_text(field, sizeof(field), text)
