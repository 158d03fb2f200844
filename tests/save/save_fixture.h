// A small world for the save and snapshot tests: two zones, a town, castles,
// troops with an alias, spells, a villain, an artifact and a wandering army,
// and a game standing in it with its map and fog; plus JSON file helpers.
#pragma once

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/views.h"
#include "support/temp_dir.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "world/fog.h"
#include "world/game_rng.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/rules_fixture.h"

// Positions in the lists are what the tests index by: meadow is zone 0 (10 by 3), isle zone 1 (6
// by 4), keep castle 0 and tower castle 1. Changing an order or a size here breaks the index paths
// and the bounds quoted in the expected error lines.
struct SaveWorld : RulesWorld {
    Map map{};
    Fog fog{};
    TempDir tmp;

    SaveWorld() {
        SET_TEXT(res()->pack_id, "testpack");
        ZoneDef &meadow = zone("meadow", 10, 3, "..........\n..~~~~....\n..........\n");
        meadow.hero_spawn_x = 1;
        meadow.hero_spawn_y = 2;
        // A band in a save with the id wolves takes its missing members from this row: static, the
        // troop it requires, the scene and the title.
        WanderingArmyDef *wolves = list<WanderingArmyDef>({WanderingArmyDef{}});
        SET_TEXT(wolves->id, "wolves");
        wolves->x = 7;
        wolves->y = 2;
        wolves->is_static = 1;
        SET_TEXT(wolves->requires_troop, "archer");
        wolves->scene_index = 0;
        SET_TEXT(wolves->title, "The Wolves");
        meadow.wandering_armies = wolves;
        meadow.wandering_army_count = 1;
        zone("isle", 6, 4, "......\n......\n......\n......\n");
        TownDef &oak = town("oakton", 1, 0);
        SET_TEXT(oak.zone, "meadow");
        SET_TEXT(oak.name, "Oakton");
        oak.gate_x = 1;
        oak.gate_y = 1;
        CastleDef &keep = castle("keep");
        SET_TEXT(keep.flow, "audience");
        SET_TEXT(keep.zone, "meadow");
        keep.x = 4;
        keep.y = 0;
        keep.gate_x = keep.gate_y = -1;
        CastleDef &tower = castle("tower");
        SET_TEXT(tower.zone, "isle");
        tower.x = 3;
        tower.y = 1;
        tower.gate_x = 3;
        tower.gate_y = 2;
        troop("peasant", "plains");
        troop("archer", "forest");
        res()->troop_alias_names = ids({"farmer"});
        res()->troop_alias_ids = ids({"peasant"});
        res()->troop_alias_count = 1;
        add_spell("bridge", true);
        spell("fireball");
        villain("rogue", "Rogue");
        artifact("crown", 0);
        // res() gets a pointer to this object's own array, so the scenes must not be read after
        // the world is gone. One scene makes 0 the highest valid scene_index.
        SET_TEXT(scenes_[0], "scenes/wolves.png");
        res()->scenes = scenes_;
        res()->scene_count = 1;
        usual_calendar();
        // Dialog, prompt and view are state outside this object, so what an earlier test left open
        // is closed first.
        dialog_dismiss();
        prompt_dismiss();
        views_set(VIEW_NONE);
    }
    ~SaveWorld() {
        MapFree(&map);
        FogFree(&fog);
    }

    // The game in the meadow at 1, 2 with its map loaded and the fog around him.
    void play() {
        start();
        game_copy_id(game.name, sizeof game.name, "Ada");
        // Index and seed are kept in step, as a catalog save is restored from its index.
        game.seed_from_catalog = true;
        game.seed_index = 7;
        game.seed = GameSeedFromIndex(7);
        game_copy_id(game.zone, sizeof game.zone, "meadow");
        game.x = game.last_x = 1;
        game.y = game.last_y = 2;
        game.hud_visible = true;
        game.zones_discovered[0] = true;
        game.days_left = 300;
        game.steps_left_today = 40;
        for (int i = 0; i < game.town_count; ++i)
            game_copy_id(game.towns[i].id, sizeof game.towns[i].id, res()->towns[i].id);
        for (int i = 0; i < game.castle_count; ++i) {
            game_copy_id(game.castles[i].id, sizeof game.castles[i].id, res()->castles[i].id);
            game.castles[i].owner = OWNER_MONSTERS;
        }
        game_copy_id(game.scepter_zone, sizeof game.scepter_zone, "isle");
        game.scepter_x = 2;
        game.scepter_y = 3;
        // A failed ASSERT returns from play() alone; the calling test goes on without a map. The
        // fog can only be revealed after this, as FogReveal is given the loaded map.
        ASSERT_TRUE(GameReloadZoneMap(&game, &map, "meadow"));
        FogReveal(&fog, &map, game.x, game.y);
    }

    std::string path(const char *name = "save.json") const { return tmp / name; }

   private:
    ResPath scenes_[1] = {};
};

// A parsed JSON file, deleted at the end.
struct JsonFile {
    cJSON *doc = nullptr;
    explicit JsonFile(const std::string &path) {
        std::string text = read_file_text(path);
        doc = cJSON_Parse(text.c_str());
    }
    explicit JsonFile(cJSON *owned) : doc(owned) {}
    ~JsonFile() { cJSON_Delete(doc); }
    // Two copies would delete the same tree twice.
    JsonFile(const JsonFile &) = delete;
    JsonFile &operator=(const JsonFile &) = delete;
};

inline std::vector<std::string> member_names(const cJSON *obj) {
    std::vector<std::string> names;
    const cJSON *m;
    // Names come in document order. An item without a name, such as an array element, gives an
    // empty text, and a null obj gives an empty list.
    cJSON_ArrayForEach(m, obj) names.push_back(m->string ? m->string : "");
    return names;
}

// A member by dotted path ("stats.gold"), or null.
inline const cJSON *json_at(const cJSON *doc, const std::string &dotted) {
    // For "stats.gold" the first turn looks up stats, the second gold. Array positions are not
    // understood, so a number as a part finds no element.
    const cJSON *at = doc;
    size_t start = 0;
    while (at && start <= dotted.size()) {
        size_t dot = dotted.find('.', start);
        std::string key = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        at = cJSON_GetObjectItemCaseSensitive(at, key.c_str());
        // Has to come before the step below: npos + 1 wraps to 0 and would start the path again.
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return at;
}
