// The hero's step on small fixture maps: moving by travel mode, the boat,
// every kind of square he can enter, the rollback of a stop, events, time,
// the bands that follow him and the week end.
#include "adventure/adventure_step.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adventure/flow_fixture.h"
#include "screens/location_screens.h"
#include "screens/town_view.h"
#include "screens/views.h"
#include "world/chest_dwelling.h"
#include "world/mutations.h"

namespace {

using Strings = std::vector<std::string>;

// The fixture zone "z" is 8 x 6 grass; the hero starts at (2, 2) on foot.
class StepWorld : public FlowWorld {
   public:
    StepWorld() {
        // The texts are short and differ from one another, so a line of queue() shows both which
        // branch posted it and how the placeholders were filled. They are written to the catalog
        // before begin_step starts the game.
        BannerTable &b = res()->banners;
        SET_TEXT(b.castle_uncharted, "uncharted");
        SET_TEXT(b.castle_header, "Keep %NAME%");
        SET_TEXT(b.castle_siege_monsters, "monsters inside");
        SET_TEXT(b.castle_siege_ask, "Lay siege?");
        SET_TEXT(b.castle_gate_owner, "Held by %OWNER%.");
        SET_TEXT(b.town_intel_no_garrison, " No guards.");
        SET_TEXT(b.town_intel_monsters_generic, " Monsters.");
        SET_TEXT(b.alcove_offer, "magic for %COST% in %ZONE%");
        SET_TEXT(b.alcove_already, "you know %ZONE%");
        SET_TEXT(b.dwelling_recruit_prompt, "%COUNT% %TROOP% at %COST%, gold %GOLD%, up to %CAP%");
        SET_TEXT(b.dwelling_none_this_week, "none this week");
        SET_TEXT(b.dwelling_empty, "empty dwelling");
        SET_TEXT(b.artifact_found, "Found %ARTIFACT%");
        SET_TEXT(b.artifact_map_piece, "a map piece");
        SET_TEXT(b.chest_gold, "%GOLD% gold or %LEADERSHIP% men");
        SET_TEXT(b.chest_empty, "an empty chest");
        SET_TEXT(b.telecave_teleport, "whoosh");
        SET_TEXT(b.telecave_inert, "a dark cave");
        SET_TEXT(b.navmap_pickup, "a map of %ZONE%");
        SET_TEXT(b.crystal_ball_pickup, "you see %ZONE%");
        SET_TEXT(b.foe_requires_troop, "only with %TROOP%");
        SET_TEXT(b.signpost_with_body, "%TITLE%: %BODY%");
        SET_TEXT(b.signpost_title_only, "[%TITLE%]");
        DialogTitleTexts &t = res()->ui.dialog_titles;
        SET_TEXT(t.teleport_cave, "Cave");
        SET_TEXT(t.crystal_ball, "Orb");
        SET_TEXT(t.alcove_offer, "Alcove offer");
        // Zone 1 is "y". Its name differs from its id, so a note that printed the id instead would
        // fail.
        ZoneDef &y = zone_at(1);
        SET_TEXT(y.name, "Yonder");
    }

    // The values follow begin(), which sets up the game, so that they are the ones in force when a
    // test steps. With 1000 leadership a troop of 10 hit points has room for 100, the figure the
    // dwelling cases rely on.
    void begin_step() {
        begin();
        game.leadership_base = game.leadership_current = 1000;
        game.facing = FACING_DOWN;
    }

    // The result tells whether the hero ended on a new square. A step stopped by a town or a
    // castle is false although it opened something.
    bool step(int dx, int dy) { return GameStep(&game, &map, &fog, res(), dx, dy); }

    void ground(int x, int y, unsigned char code) {
        // In a helper a failed ASSERT leaves just the helper; the calling test runs on and reports
        // its own failures after it.
        ASSERT_TRUE(MapSetTileFromCode(&map, res(), x, y, code));
    }

    // Writes straight onto the loaded map, not into the game's placements, so a later reload of
    // the zone would not bring the object back. The teleport cave test, which reloads, adds
    // placements instead.
    void put(int x, int y, int kind, const char *object) {
        MapTile *t = MapGetTile(&map, x, y);
        ASSERT_NE(t, nullptr);
        t->interaction = static_cast<uint8_t>(kind);
        t->object = MapStrIntern(&map, object);
    }

    // Fills one of the game's castle rows. A test that leaves the row out gets a castle the game
    // does not hold, which the step treats differently from one it knows.
    Castle &game_castle(int i, const char *id, int owner) {
        Castle &c = game.castles[i];
        SET_TEXT(c.id, id);
        c.owner = owner;
        return c;
    }

    // The queue, head first, one line per message.
    Strings queue() {
        Strings out;
        for (int i = 0; i < game.io_count; ++i) {
            // The messages lie in a ring, so the index wraps: with the head at 3 and a capacity of
            // 4, the second message is in slot (3 + 1) % 4 = 0. Reading this way takes nothing off
            // the queue, so a test can still answer the question afterwards.
            const PlayerIoMessage &m = game.io_messages[(game.io_head + i) % game.io_capacity];
            switch (m.channel) {
                case PIO_CHANNEL_NOTE:
                    out.push_back(std::string("note:") + m.header + "|" + m.body);
                    break;
                case PIO_CHANNEL_ASK:
                    // A question carries its id and a view just its number, so an expected line
                    // looks like "ask3:header|body" or "view11".
                    out.push_back("ask" + std::to_string(m.question_id) + ":" + m.header + "|" + m.body);
                    break;
                default:
                    out.push_back("view" + std::to_string(m.view_id));
                    break;
            }
        }
        return out;
    }

    // Compares the square but not the zone, which is enough while a test takes things in one zone.
    bool consumed(int x, int y) const {
        for (int i = 0; i < game.consumed.count; ++i)
            if (game.consumed.items[i].x == x && game.consumed.items[i].y == y) return true;
        return false;
    }
};

TEST(GameStep, MovingByTravelMode) {
    // The position, travel mode, boat and steps are those after the step. A boat at -1, -1 means
    // there is none, and 40 steps left mean that the step cost no time or that a new day began.
    struct Case {
        const char *name;
        std::function<void(StepWorld &)> setup;
        int dx, dy;
        bool moved;
        int x, y;
        int travel;
        int boat_x, boat_y;
        int steps_left;
    };
    const Case cases[] = {
        {"grass on foot", [](StepWorld &) {}, 1, 0, true, 3, 2, TRAVEL_FOOT, -1, -1, 39},
        {"off the map", [](StepWorld &w) { w.game.x = 0; }, -1, 0, false, 0, 2, TRAVEL_FOOT, -1, -1, 40},
        {"a mountain on foot", [](StepWorld &w) { w.ground(3, 2, '^'); }, 1, 0, false, 2, 2, TRAVEL_FOOT, -1,
         -1, 40},
        {"water on foot", [](StepWorld &w) { w.ground(2, 3, '~'); }, 0, 1, false, 2, 2, TRAVEL_FOOT, -1, -1,
         40},
        {"boarding the boat on water",
         [](StepWorld &w) {
             // The boat waits on the water the hero steps to diagonally, so the blocked move of
             // the case before becomes a boarding.
             w.ground(3, 3, '~');
             w.game.has_boat = true;
             w.game.boat_x = w.game.boat_y = 3;
         },
         1, 1, true, 3, 3, TRAVEL_BOAT, 3, 3, 39},
        {"a boat of this zone by name",
         [](StepWorld &w) {
             w.ground(3, 3, '~');
             w.game.has_boat = true;
             w.game.boat_x = w.game.boat_y = 3;
             SET_TEXT(w.game.boat_zone, "z");
         },
         1, 1, true, 3, 3, TRAVEL_BOAT, 3, 3, 39},
        {"a boat left in another zone is not boarded",
         [](StepWorld &w) {
             // The same coordinates as above, but the boat lies in zone y. Comparing the
             // coordinates alone would let him board it from here.
             w.ground(3, 3, '~');
             w.game.has_boat = true;
             w.game.boat_x = w.game.boat_y = 3;
             SET_TEXT(w.game.boat_zone, "y");
         },
         1, 1, false, 2, 2, TRAVEL_FOOT, 3, 3, 40},
        {"the boat sails on with the hero",
         [](StepWorld &w) {
             // He sails from water to water, and the stored boat moves to 3, 2 with him; if it
             // stayed behind he would later land far from it.
             w.ground(2, 2, '~');
             w.ground(3, 2, '~');
             w.game.travel_mode = TRAVEL_BOAT;
             w.game.has_boat = true;
             w.game.boat_x = w.game.boat_y = 2;
         },
         1, 0, true, 3, 2, TRAVEL_BOAT, 3, 2, 39},
        {"the boat passes under a bridge",
         [](StepWorld &w) {
             // A bridge can be walked on as well as sailed under. A hero who comes by boat stays
             // in the boat and does not land on it.
             w.ground(3, 2, '=');
             w.game.travel_mode = TRAVEL_BOAT;
             w.game.has_boat = true;
             w.game.boat_x = w.game.boat_y = 2;
         },
         1, 0, true, 3, 2, TRAVEL_BOAT, 3, 2, 39},
        {"landing leaves the boat behind",
         [](StepWorld &w) {
             // Stepping onto grass ends the sailing. The boat keeps the last water square, 2, 2,
             // where he can board it again.
             w.ground(2, 2, '~');
             w.game.travel_mode = TRAVEL_BOAT;
             w.game.has_boat = true;
             w.game.boat_x = w.game.boat_y = 2;
         },
         1, 0, true, 3, 2, TRAVEL_FOOT, 2, 2, 39},
        {"the boat cannot climb a mountain",
         [](StepWorld &w) {
             w.ground(3, 2, '^');
             w.game.travel_mode = TRAVEL_BOAT;
             w.game.has_boat = true;
             w.game.boat_x = w.game.boat_y = 2;
         },
         1, 0, false, 2, 2, TRAVEL_BOAT, 2, 2, 40},
        {"flying over a mountain",
         [](StepWorld &w) {
             // Flight is kept in mount, apart from travel_mode, which stays on foot throughout.
             w.ground(3, 2, '^');
             w.game.mount = MOUNT_FLY;
         },
         1, 0, true, 3, 2, TRAVEL_FOOT, -1, -1, 39},
        {"desert takes the whole day", [](StepWorld &w) { w.ground(3, 2, 'D'); }, 1, 0, true, 3, 2,
         TRAVEL_FOOT, -1, -1, 40},
        {"flying over desert costs one step",
         [](StepWorld &w) {
             // In the air the desert costs the usual single step, where the walker in the case
             // before loses the rest of his day.
             w.ground(3, 2, 'D');
             w.game.mount = MOUNT_FLY;
         },
         1, 0, true, 3, 2, TRAVEL_FOOT, -1, -1, 39},
        {"no direction", [](StepWorld &) {}, 0, 0, false, 2, 2, TRAVEL_FOOT, -1, -1, 40},
        {"two squares at once", [](StepWorld &) {}, 2, 0, false, 2, 2, TRAVEL_FOOT, -1, -1, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case, with the day count read after the setup, so a setup may change
        // the calendar.
        StepWorld w;
        w.begin_step();
        c.setup(w);
        const int days = w.game.days_left;
        EXPECT_EQ(w.step(c.dx, c.dy), c.moved);
        EXPECT_EQ(w.game.x, c.x);
        EXPECT_EQ(w.game.y, c.y);
        EXPECT_EQ(w.game.travel_mode, c.travel);
        EXPECT_EQ(w.game.boat_x, c.boat_x);
        EXPECT_EQ(w.game.boat_y, c.boat_y);
        EXPECT_EQ(w.game.steps_left_today, c.steps_left);
        // The case's name decides the expected day count, so a desert case must keep "whole day"
        // in its name. Its steps read 40 because the step used up the day and the next one began
        // with a full count.
        const bool whole_day = std::strstr(c.name, "whole day") != nullptr;
        EXPECT_EQ(w.game.days_left, whole_day ? days - 1 : days);
        // After a move the new square is uncovered in the fog and the previous square is the one
        // he left, which a later stop or a band needs to put him back.
        if (c.moved) {
            EXPECT_TRUE(FogSeen(&w.fog, c.x, c.y));
            EXPECT_EQ(w.game.last_x, 2);
            EXPECT_EQ(w.game.last_y, 2);
        }
        EXPECT_EQ(w.queue(), Strings{});
    }
}

// The vertical facing shows only on a purely vertical step; a diagonal one faces left or right.
// facing_left changes with a horizontal part alone, so after the first step it stays true through
// the step down and turns false at the first step right.
TEST(GameStep, FacingFollowsTheHorizontalPartOfAStep) {
    struct Case {
        int dx, dy;
        int facing;
        bool left;
    };
    // One walk, each step from where the last one ended.
    const Case walk[] = {{-1, -1, FACING_LEFT, true},
                         {0, 1, FACING_DOWN, true},
                         {1, 1, FACING_RIGHT, false},
                         {0, -1, FACING_UP, false},
                         {1, 0, FACING_RIGHT, false}};
    StepWorld w;
    w.begin_step();
    for (const Case &c : walk) {
        // Fatal, because each row starts where the last one ended: 2, 2 goes to 1, 1, then 1, 2,
        // then 2, 3, then 2, 2 and ends at 3, 2.
        ASSERT_TRUE(w.step(c.dx, c.dy));
        EXPECT_EQ(w.game.facing, c.facing) << c.dx << "," << c.dy;
        EXPECT_EQ(w.game.facing_left, c.left) << c.dx << "," << c.dy;
    }
}

TEST(GameStep, BlockedStepsStillLeaveTheLocation) {
    StepWorld w;
    w.begin_step();
    w.ground(3, 2, '^');
    // The hero is put in several locations at once, which play does not need, so that one step can
    // show every field being cleared.
    SET_TEXT(w.game.at_town, "ville");
    SET_TEXT(w.game.at_castle, "keep");
    SET_TEXT(w.game.at_dwelling_troop, "elf");
    w.game.at_dwelling_x = 4;
    // A step without a direction returns before the location is left, so it cannot close a town by
    // accident.
    EXPECT_FALSE(w.step(0, 0));
    EXPECT_STREQ(w.game.at_town, "ville");  // no direction changes nothing
    // The mountain blocks the move, yet the location is cleared first: trying to walk away counts
    // as leaving.
    EXPECT_FALSE(w.step(1, 0));
    EXPECT_STREQ(w.game.at_town, "");
    EXPECT_STREQ(w.game.at_castle, "");
    EXPECT_STREQ(w.game.at_dwelling_troop, "");
    EXPECT_EQ(w.game.at_dwelling_x, -1);
    EXPECT_EQ(w.game.at_dwelling_y, -1);
    EXPECT_FALSE(GameStep(nullptr, &w.map, &w.fog, w.res(), 1, 0));
}

// The locations that stop the hero: he stays where he was, with his travel
// mode and boat, while the location or its question takes over.
TEST(GameStep, TownsAndCastlesStopTheHero) {
    struct Case {
        const char *name;
        std::function<void(StepWorld &)> setup;
        Strings queue;
        int flow;
        const char *pending_castle;
    };
    // Sets up castle 0 for the villain v0. The siege flag gives the hero siege weapons and the
    // reports flag turns on the pack's gate report; the four combinations decide between a
    // question, a note and silence.
    const auto villain_keep = [](StepWorld &w, bool siege, bool reports) {
        w.game_castle(0, "dread", OWNER_VILLAIN);
        SET_TEXT(w.game.castles[0].villain, "v0");
        w.game.siege_weapons = siege ? 1 : 0;
        w.res()->castle_gate_report = reports ? 1 : 0;
    };
    const auto monster_keep = [](StepWorld &w, bool siege, bool reports) {
        w.game_castle(0, "dread", OWNER_MONSTERS);
        w.game.siege_weapons = siege ? 1 : 0;
        w.res()->castle_gate_report = reports ? 1 : 0;
    };
    // The numbers in the queue are 11 for the town view, 12 for the home castle and 13 for the
    // hero's own castle. With siege weapons the gate asks, and the report changes just the
    // wording. Without them the gate is silent, or with the report posts a note and asks nothing.
    const Case cases[] = {
        {"a town", [](StepWorld &w) { w.put(3, 2, INTERACT_TOWN, "ville"); }, {"view11"}, 0, ""},
        {"the king's castle",
         [](StepWorld &w) { w.put(3, 2, INTERACT_CASTLE_GATE, "palace"); },
         {"view12"},
         0,
         "palace"},
        {"a castle the game does not hold",
         [](StepWorld &w) { w.put(3, 2, INTERACT_CASTLE_GATE, "ruin"); },
         {"note:|uncharted"},
         0,
         ""},
        {"a villain's castle with siege weapons",
         [&](StepWorld &w) { villain_keep(w, true, false); },
         {"ask8:Castle Dread Keep|Morbus and\narmy occupy this castle.\n\n\n                Lay Siege"},
         FLOW_SIEGE_VILLAIN,
         "dread"},
        {"a villain's castle with the gate report",
         [&](StepWorld &w) { villain_keep(w, true, true); },
         {"ask8:Castle Dread Keep|Held by Morbus. No guards.\nLay siege?"},
         FLOW_SIEGE_VILLAIN,
         "dread"},
        {"a villain's castle without siege weapons",
         [&](StepWorld &w) { villain_keep(w, false, false); },
         {},
         0,
         ""},
        {"a villain's castle without siege weapons, reported",
         [&](StepWorld &w) { villain_keep(w, false, true); },
         {"note:Keep Dread Keep|Held by Morbus. No guards."},
         0,
         ""},
        {"a monsters' castle with siege weapons",
         [&](StepWorld &w) { monster_keep(w, true, false); },
         {"ask7:Keep Dread Keep|monsters inside"},
         FLOW_SIEGE_MONSTER,
         "dread"},
        {"a monsters' castle with the gate report",
         [&](StepWorld &w) { monster_keep(w, true, true); },
         {"ask7:Keep Dread Keep|Held by . Monsters.\nLay siege?"},
         FLOW_SIEGE_MONSTER,
         "dread"},
        {"a monsters' castle without siege weapons",
         [&](StepWorld &w) { monster_keep(w, false, false); },
         {},
         0,
         ""},
        {"a monsters' castle without siege weapons, reported",
         [&](StepWorld &w) { monster_keep(w, false, true); },
         {"note:Keep Dread Keep|Held by . Monsters."},
         0,
         ""},
        {"the hero's own castle",
         [](StepWorld &w) { w.game_castle(0, "dread", OWNER_PLAYER); },
         {"view13"},
         0,
         ""},
        {"a special castle",
         [](StepWorld &w) { w.game_castle(0, "dread", OWNER_SPECIAL); },
         {"note:|uncharted"},
         0,
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StepWorld w;
        // Catalog rows come before begin_step and the game's castle rows after it. Catalog and
        // game use the same order: 0 is dread, 1 the palace.
        TownDef &t = w.town("ville", 3, 2);
        SET_TEXT(t.name, "Villeneuve");
        w.castle("dread");
        SET_TEXT(w.castle("palace").flow, "audience");
        CastleDef &dread = w.res()->castles[0];
        SET_TEXT(dread.name, "Dread Keep");
        w.villain("v0", "Morbus");
        w.begin_step();
        w.game_castle(1, "palace", OWNER_SPECIAL);
        // The default square is the gate of dread. It is placed before the setup runs, so the
        // cases for the town, the palace and the ruin can overwrite it.
        w.put(3, 2, INTERACT_CASTLE_GATE, "dread");
        // The tile's boat square should come back in the town's message, which is checked further
        // down.
        MapGetTile(&w.map, 3, 2)->boat_x = 4;
        MapGetTile(&w.map, 3, 2)->boat_y = 3;
        // He arrives by boat along the coast.
        w.game.travel_mode = TRAVEL_BOAT;
        w.game.has_boat = true;
        w.game.boat_x = w.game.boat_y = 2;
        w.game.last_x = 7;
        c.setup(w);

        EXPECT_FALSE(w.step(1, 0));
        EXPECT_EQ(w.game.x, 2);
        EXPECT_EQ(w.game.y, 2);
        EXPECT_EQ(w.game.last_x, 2);
        // Facing is the one part of the step that is kept; the position, travel mode, boat and
        // steps are as before.
        EXPECT_EQ(w.game.facing, FACING_RIGHT);
        EXPECT_EQ(w.game.travel_mode, TRAVEL_BOAT);
        EXPECT_EQ(w.game.boat_x, 2);
        EXPECT_EQ(w.game.steps_left_today, 40);
        EXPECT_EQ(w.queue(), c.queue);
        EXPECT_EQ(pending_flow, c.flow);
        EXPECT_STREQ(pending_castle_id, c.pending_castle);
        // Null when nothing was posted. It is read only in the branches for a view, where the
        // queue holds a message.
        const PlayerIoMessage *front = player_io_front(&w.game);
        const std::string first = c.queue.empty() ? "" : c.queue[0];
        if (first == "view11") {
            EXPECT_STREQ(w.game.at_town, "ville");
            EXPECT_TRUE(front->replace);
            EXPECT_STREQ(front->town_id, "ville");
            EXPECT_EQ(front->boat_x, 4);
            EXPECT_EQ(front->boat_y, 3);
            EXPECT_STREQ(views_town_name(), "Villeneuve");
            EXPECT_TRUE(w.game.towns[0].visited);
        } else {
            EXPECT_STREQ(w.game.at_town, "");
        }
        // The three locations exclude one another: a view sets its own field, and the others must
        // be empty.
        EXPECT_STREQ(w.game.at_home_castle, first == "view12" ? "palace" : "");
        EXPECT_STREQ(w.game.at_castle, first == "view13" ? "dread" : "");
        if (first == "view13") {
            EXPECT_STREQ(front->castle_id, "dread");
        }
        // Skipped when the setup gave dread no row in the game. Reaching the gate marks the castle
        // visited even if he is turned away, but known is set for a villain's castle alone.
        if (w.game.castles[0].id[0]) {
            EXPECT_TRUE(w.game.castles[0].visited);
            EXPECT_EQ(w.game.castles[0].known, w.game.castles[0].owner == OWNER_VILLAIN);
        }
    }
}

TEST(GameStep, Dwellings) {
    // The cap is the smallest of what the gold buys, what the dwelling holds and what the
    // leadership leaves room for. In the first case 300 / 50 = 6 is below both 12 and 100; in the
    // second 3000 / 50 = 60, so the 4 elves decide.
    struct Case {
        const char *name;
        const char *troop;  // the dwelling's troop, "" none
        int population;
        int cost;
        int gold;
        Strings queue;
        int cap;
        bool at_dwelling;
    };
    // Elves have 10 hit points; leadership 1000 leaves room for 100.
    const Case cases[] = {
        {"gold limits the cap",
         "elf",
         12,
         50,
         300,
         {"view14", "ask3:The elf|12 The elf at 50, gold 300, up to 6"},
         6,
         true},
        {"the population limits it",
         "elf",
         4,
         50,
         3000,
         {"view14", "ask3:The elf|4 The elf at 50, gold 3000, up to 4"},
         4,
         true},
        {"a free troop is limited by the rest",
         "elf",
         300,
         0,
         0,
         {"view14", "ask3:The elf|300 The elf at 0, gold 0, up to 100"},
         100,
         true},
        {"none left this week", "elf", 0, 50, 300, {"note:|none this week"}, 0, true},
        {"a troop the pack does not know", "ghost", 5, 50, 300, {"note:|empty dwelling"}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StepWorld w;
        // Just the elf is in the catalog, so "ghost" names a troop nobody can look up. A cost of 0
        // must not be divided by: the gold then sets no limit, and the room for 100 does.
        w.troop("elf", "forest", 10, c.cost);
        w.begin_step();
        w.game.gold = c.gold;
        w.put(3, 2, INTERACT_DWELLING_FOREST, "");
        // Room is reserved before the row past the end is written and counted; the row is then
        // zeroed and filled. Its zone and square must match the tile, as the dwelling is found
        // through them.
        ASSERT_TRUE(GameReserveDwellings(&w.game, 1));
        Dwelling &d = w.game.dwellings.items[w.game.dwellings.count++];
        d = Dwelling{};
        SET_TEXT(d.zone, "z");
        d.x = 3;
        d.y = 2;
        SET_TEXT(d.troop_id, c.troop);
        d.count = c.population;

        EXPECT_FALSE(w.step(1, 0));
        EXPECT_EQ(w.game.x, 2);
        EXPECT_EQ(w.queue(), c.queue);
        // An empty dwelling still counts as the place he is at, though no question follows; a
        // dwelling with an unknown troop does not.
        EXPECT_STREQ(w.game.at_dwelling_troop, c.at_dwelling ? "elf" : "");
        EXPECT_EQ(w.game.at_dwelling_x, c.at_dwelling ? 3 : -1);
        const bool asked = pending_flow == FLOW_RECRUIT;
        EXPECT_EQ(asked, c.cap > 0);
        if (asked) {
            // The limit of the number prompt is the cap shown in the text, so he cannot ask for
            // more than he was offered.
            EXPECT_EQ(w.ask()->max_value, c.cap);
            EXPECT_EQ(w.ask()->max_digits, 4);
            EXPECT_EQ(w.ask()->kind, PIO_ASK_NUMBER_IN_PLACE);
            EXPECT_STREQ(pending_dwelling_troop, "elf");
            EXPECT_STREQ(pending_dwelling_zone, "z");
            EXPECT_EQ(pending_dwelling_x, 3);
            int troop = -1, population = 0, cost = 0, gold = 0, cap = 0;
            // The dwelling's screen keeps figures of its own. Reading them back shows that picture
            // and question agree on population and cap.
            EXPECT_EQ(screen_dwelling_state(&troop, &population, &cost, &gold, &cap), 1);
            EXPECT_EQ(population, c.population);
            EXPECT_EQ(cap, c.cap);
        }
    }
}

TEST(GameStep, TheAlcove) {
    struct Case {
        const char *name;
        bool knows;
        bool rites_per_zone;
        Strings queue;
        int flow;
    };
    // The last two cases differ in the pack's rule alone: with rites per zone the screen opens
    // before the note, without it the note comes by itself.
    const Case cases[] = {
        {"an offer", false, false, {"ask5:Alcove offer|magic for 300 in Zeeland"}, FLOW_ALCOVE},
        {"magic already known", true, false, {"note:|you know Zeeland"}, 0},
        {"the zone's rites already held", true, true, {"view15", "note:|you know Zeeland"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StepWorld w;
        w.zone_at(0).alcove_cost = 300;
        w.res()->rites_per_zone = c.rites_per_zone ? 1 : 0;
        w.begin_step();
        // Both kinds of knowledge are set together, so whichever one the rule consults gives the
        // same answer.
        w.game.knows_magic = c.knows;
        w.game.zone_rites[0] = c.knows;
        w.put(3, 2, INTERACT_ALCOVE, "");
        EXPECT_FALSE(w.step(1, 0));
        EXPECT_EQ(w.game.x, 2);
        Strings q = w.queue();
        // The table lists just the question for an offer. The view has to be ahead of it, because
        // the question is shown in place on that screen.
        if (c.flow) {
            // The alcove screen's request comes first; the ask follows it.
            EXPECT_EQ(q, (Strings{"view15", c.queue[0]}));
            EXPECT_EQ(w.ask()->kind, PIO_ASK_IN_PLACE);
        } else {
            EXPECT_EQ(q, c.queue);
            // Whether or not the screen opens, there is exactly one note, so the refusal is not
            // told twice.
            EXPECT_EQ(w.notes().size(), 1u);
        }
        EXPECT_EQ(pending_flow, c.flow);
    }
}

TEST(GameStep, SquaresThatAreTakenOrRead) {
    struct Case {
        const char *name;
        std::function<void(StepWorld &)> setup;
        Strings queue;
        bool cleared;
        int flow;
    };
    // The crown is number 0 of zone z, so "relic_0" finds it by number and "crown" by id. The orb
    // of y belongs to another zone, and an artifact already found gives nothing again; in both
    // cases the square stays as it was.
    const Case cases[] = {
        {"an artifact",
         [](StepWorld &w) { w.put(3, 2, INTERACT_ARTIFACT, "crown"); },
         {"note:Found Crown|Shiny.\n\na map piece"},
         true,
         0},
        {"an artifact named by its number",
         [](StepWorld &w) { w.put(3, 2, INTERACT_ARTIFACT, "relic_0"); },
         {"note:Found Crown|Shiny.\n\na map piece"},
         true,
         0},
        {"an artifact already found",
         [](StepWorld &w) {
             w.put(3, 2, INTERACT_ARTIFACT, "crown");
             w.game.artifacts_found[0] = true;
         },
         {},
         false,
         0},
        {"an artifact whose number is not of this zone",
         [](StepWorld &w) { w.put(3, 2, INTERACT_ARTIFACT, "orb_of_y"); },
         {},
         false,
         0},
        {"a chest of gold or men",
         [](StepWorld &w) {
             // A chance of 101 in a hundred leaves no roll that misses the gold. With these bounds
             // the offer is a fixed 500 gold or 10 men, so the test does not depend on the random
             // numbers.
             w.put(3, 2, INTERACT_CHEST, "");
             w.res()->chance_gold[0] = 101;
             w.res()->gold_min[0] = 4;
             w.res()->gold_max[0] = 1;
         },
         {"ask10:|500 gold or 10 men"},
         true,
         FLOW_CHEST_CHOICE},
        {"an empty chest",
         [](StepWorld &w) { w.put(3, 2, INTERACT_CHEST, ""); },
         {"note:|an empty chest"},
         true,
         0},
        {"a crystal ball",
         [](StepWorld &w) { w.put(3, 2, INTERACT_ORB, "orb"); },
         {"note:Orb|you see Zeeland"},
         true,
         0},
        {"a sign with a body",
         [](StepWorld &w) {
             // Title and body belong to the tile, the header to the pack. The next case sets no
             // header text, and its note has an empty one.
             w.put(3, 2, INTERACT_SIGN, "");
             MapGetTile(&w.map, 3, 2)->title = MapStrIntern(&w.map, "North");
             MapGetTile(&w.map, 3, 2)->body = MapStrIntern(&w.map, "Dragons");
             SET_TEXT(w.res()->banners.signpost_header, "Sign %TITLE%");
         },
         {"note:Sign North|North: Dragons"},
         false,
         0},
        {"a sign with a title only",
         [](StepWorld &w) {
             w.put(3, 2, INTERACT_SIGN, "");
             MapGetTile(&w.map, 3, 2)->title = MapStrIntern(&w.map, "North");
         },
         {"note:|[North]"},
         false,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StepWorld w;
        ArtifactDef &a = w.artifact("crown", ARTIFACT_POWER_NONE);
        SET_TEXT(a.name, "Crown");
        SET_TEXT(a.effect, "Shiny.");
        SET_TEXT(a.zone, "z");
        a.local_idx = 0;
        ArtifactDef &b = w.artifact("orb_of_y", ARTIFACT_POWER_NONE);
        // Zone y and number 5: neither matches a find in zone z.
        SET_TEXT(b.zone, "y");
        b.local_idx = 5;
        w.begin_step();
        c.setup(w);
        // Read after the setup and before the step, so a square that should stay is compared with
        // what was put there.
        const int before = MapGetTile(&w.map, 3, 2)->interaction;
        // These squares let him in, unlike towns and dwellings, and he stands on them while the
        // note or question is up.
        EXPECT_TRUE(w.step(1, 0));
        EXPECT_EQ(w.game.x, 3);
        EXPECT_EQ(w.queue(), c.queue);
        EXPECT_EQ(MapGetTile(&w.map, 3, 2)->interaction, c.cleared ? INTERACT_NONE : before);
        // A cleared square must also be recorded in the game: the map is rebuilt on a reload, and
        // without the record the object would be back.
        EXPECT_EQ(w.consumed(3, 2), c.cleared);
        EXPECT_EQ(pending_flow, c.flow);
        if (c.flow == FLOW_CHEST_CHOICE) {
            EXPECT_EQ(w.ask()->answer_type, ASK_AB);
            // The amounts are kept aside with the question, so the answer pays what was offered
            // and does not roll again.
            EXPECT_EQ(pending_chest_gold, 500);
            EXPECT_EQ(pending_chest_leadership, 10);
        }
        if (std::strstr(c.name, "crystal")) {
            EXPECT_TRUE(w.game.orbs_found[0]);
        }
    }
}

TEST(GameStep, SignsWithoutAPublishedPack) {
    StepWorld w;
    w.begin_step();
    w.put(3, 2, INTERACT_SIGN, "");
    MapGetTile(&w.map, 3, 2)->title = MapStrIntern(&w.map, "North");
    MapGetTile(&w.map, 3, 2)->body = MapStrIntern(&w.map, "Dragons");
    w.put(4, 2, INTERACT_SIGN, "");
    MapGetTile(&w.map, 4, 2)->title = MapStrIntern(&w.map, "East");
    // With no published pack the banner texts cannot be looked up, and the sign uses its built-in
    // wording. The step still gets its resources as an argument, so the move itself is unaffected.
    resources_republish(nullptr);
    EXPECT_TRUE(w.step(1, 0));
    EXPECT_TRUE(w.step(1, 0));
    // Put back before the checks, so a failure below does not leave the following tests without a
    // pack.
    resources_republish(w.res());
    EXPECT_EQ(w.queue(),
              (Strings{"note:|A sign reads:\n\n\"North\nDragons\"", "note:|A sign reads:\n\n\"East\""}));
}

TEST(GameStep, NavigationMaps) {
    // The number in the id picks a zone. If that zone is the hero's own, is known already or does
    // not exist, the first other zone still unknown is taken: number 1 with zone 1 known gives 2,
    // number 9 gives 1.
    struct Case {
        const char *name;
        const char *id;
        std::vector<int> discovered_before;
        int uncovered;  // -1 none
    };
    // Zones: z (0, the hero's), y (1, "Yonder"), x (2).
    const Case cases[] = {
        {"the zone it names", "navmap_2", {}, 2},
        {"its own zone names the first other", "navmap_0", {}, 1},
        {"a zone already known names the next", "navmap_1", {1}, 2},
        {"a number beyond the zones", "navmap_9", {}, 1},
        {"no number at all", "navmap", {}, 1},
        {"every zone known: it only disappears", "navmap_1", {1, 2}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StepWorld w;
        // The third zone is added before the game starts, so that zones_discovered has an entry
        // for it.
        w.zone("x", 4, 4, FlowWorld::rows(4, 4));
        w.begin_step();
        for (int i : c.discovered_before)
            w.game.zones_discovered[i] = true;
        w.put(3, 2, INTERACT_NAVMAP, c.id);
        EXPECT_TRUE(w.step(1, 0));
        // The map is used up even when no zone is left to uncover; then there is simply no note.
        EXPECT_EQ(MapGetTile(&w.map, 3, 2)->interaction, INTERACT_NONE);
        EXPECT_TRUE(w.consumed(3, 2));
        if (c.uncovered < 0) {
            EXPECT_EQ(w.queue(), Strings{});
        } else {
            EXPECT_TRUE(w.game.zones_discovered[c.uncovered]);
            EXPECT_EQ(w.queue(), Strings{c.uncovered == 1 ? "note:|a map of Yonder" : "note:|a map of x"});
        }
        // The hero's own zone is passed over, so its mark stays as the fixture left it.
        EXPECT_FALSE(w.game.zones_discovered[0]);
    }
}

TEST(GameStep, TeleportCavesPairUpInPlacementOrder) {
    struct Case {
        const char *name;
        int x, y;  // the cave entered, from its left
        int to_x, to_y;
        const char *note;
    };
    // Caves of zone z in placement order: A (3, 1), B (6, 4), C (1, 4);
    // one of zone y between them does not count.
    const Case cases[] = {
        {"A leads to B", 3, 1, 6, 4, "note:Cave|whoosh"},
        {"B leads back to A", 6, 4, 3, 1, "note:Cave|whoosh"},
        {"C has no partner", 1, 4, 1, 4, "note:Cave|a dark cave"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StepWorld w;
        w.begin_step();
        // The order of these calls is what the test is about: caves of one zone are paired first
        // with second, third with fourth. The one of zone y stands between A and B to show that it
        // is not counted.
        GameAddPlacement(&w.game, "z", 3, 1, INTERACT_TELECAVE, "cave_a");
        GameAddPlacement(&w.game, "y", 0, 0, INTERACT_TELECAVE, "cave_y");
        GameAddPlacement(&w.game, "z", 6, 4, INTERACT_TELECAVE, "cave_b");
        GameAddPlacement(&w.game, "z", 1, 4, INTERACT_TELECAVE, "cave_c");
        // The placements reach the tiles through the reload; the check after it makes sure the
        // entered square really holds a cave.
        ASSERT_TRUE(GameReloadZoneMap(&w.game, &w.map, "z"));
        ASSERT_EQ(MapGetTile(&w.map, c.x, c.y)->interaction, INTERACT_TELECAVE);
        // He starts one square to the left, so the same step right enters each of the caves. For C
        // that is 0, 4.
        w.game.x = w.game.last_x = c.x - 1;
        w.game.y = w.game.last_y = c.y;
        EXPECT_TRUE(w.step(1, 0));
        EXPECT_EQ(w.game.x, c.to_x);
        EXPECT_EQ(w.game.y, c.to_y);
        const bool moved_on = c.to_x != c.x;  // after a jump the partner cave is his previous square too
        EXPECT_EQ(w.game.last_x, moved_on ? c.to_x : c.x - 1);
        EXPECT_EQ(w.game.last_y, c.to_y);
        EXPECT_TRUE(FogSeen(&w.fog, c.to_x, c.to_y));
        EXPECT_EQ(w.queue(), Strings{c.note});
        // A cave is not used up, which lets him go back the way he came.
        EXPECT_EQ(MapGetTile(&w.map, c.x, c.y)->interaction, INTERACT_TELECAVE);
    }
}

TEST(GameStep, WanderingBandsOnTheSquareEntered) {
    struct Case {
        const char *name;
        std::function<void(StepWorld &, Foe &)> setup;
        bool moved;
        Strings queue;
        int flow;
    };
    // A hostile band stops him one square short and asks. A friendly one lets him onto its square
    // first. A band that requires a troop turns him away with a note until he has that troop, and
    // is then an ordinary hostile band.
    const Case cases[] = {
        {"a hostile band",
         [](StepWorld &, Foe &) {},
         false,
         {"ask9:Foes|Band: 20 The orc;"},
         FLOW_FOE_HOSTILE},
        {"a friendly band lets him onto its square",
         [](StepWorld &, Foe &f) { f.friendly = true; },
         true,
         {"ask11:Friends: The elf|6 The elf join?"},
         FLOW_FOE_FRIENDLY},
        {"a band that asks for a troop he lacks",
         [](StepWorld &, Foe &f) { SET_TEXT(f.requires_troop, "elf"); },
         false,
         {"note:|only with The elf"},
         0},
        {"the same with its scene",
         [](StepWorld &, Foe &f) {
             SET_TEXT(f.requires_troop, "elf");
             f.scene_index = 0;
             SET_TEXT(f.scene_title, "The Bridge");
         },
         false,
         {"note:The Bridge|only with The elf"},
         0},
        {"a scene without its own title",
         [](StepWorld &, Foe &f) {
             SET_TEXT(f.requires_troop, "elf");
             f.scene_index = 0;
         },
         false,
         {"note:Foes|only with The elf"},
         0},
        {"a band that asks for a troop he holds",
         [](StepWorld &w, Foe &f) {
             SET_TEXT(f.requires_troop, "elf");
             w.army({{"orc", 1}, {"elf", 1}});
         },
         false,
         {"ask9:Foes|Band: 20 The orc;"},
         FLOW_FOE_HOSTILE},
        {"a stamp the game keeps no band for",
         [](StepWorld &w, Foe &) { w.put(3, 2, INTERACT_FOE, "nobody"); },
         false,
         {"ask9:Foes|Band: who knows"},
         FLOW_FOE_HOSTILE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StepWorld w;
        w.troop("orc", "hills");
        // Friendly bands are limited to elves, and their count in the first tier is 6, so the
        // offer is the same on each run.
        w.troop("elf", "forest").tier_counts[0] = 6;
        w.spawn_only("elf");
        w.begin_step();
        // He holds just an orc, so the demand for an elf fails unless a case gives him one.
        w.army({{"orc", 1}});
        Foe &f = w.foe("z", "band", 3, 2);
        // -1 means no scene. With scene 0 the note gets a header: the scene's title, or the
        // general one for foes if the title is empty.
        f.scene_index = -1;
        SET_TEXT(f.garrison[0].troop_id, "orc");
        f.garrison[0].count = 20;
        // A static band does not follow him, so what happens comes from his step and not from the
        // band's.
        f.is_static = true;
        // The band exists twice, as the game's record and as a stamp on the map, linked by its id.
        // The last case replaces the stamp's id, so no record is found and the question cannot say
        // who is there.
        MapStampFoe(&w.map, 3, 2, "band");
        c.setup(w, f);

        EXPECT_EQ(w.step(1, 0), c.moved);
        EXPECT_EQ(w.game.x, c.moved ? 3 : 2);
        // The friendly meeting costs a step because he moved; the stops do not.
        EXPECT_EQ(w.game.steps_left_today, c.moved ? 39 : 40);
        EXPECT_EQ(w.queue(), c.queue);
        EXPECT_EQ(pending_flow, c.flow);
        if (c.flow == FLOW_FOE_HOSTILE) {
            EXPECT_EQ(pending_foe_x, 3);
            // He walked into the band and still stands on his own square, so there is nowhere to
            // push him back to.
            EXPECT_FALSE(pending_foe_bounce);
            EXPECT_FALSE(pending_foe_evade_blocked);
        }
    }
}

TEST(GameStep, FlyingEntersNothing) {
    StepWorld w;
    // A town and a chest lie in a row on his way, one that would stop a rider and one that he
    // would empty.
    w.town("ville", 3, 2);
    w.begin_step();
    w.game.mount = MOUNT_FLY;
    w.put(3, 2, INTERACT_TOWN, "ville");
    w.put(4, 2, INTERACT_CHEST, "");
    ZoneEvent ev{};
    SET_TEXT(ev.id, "gate");
    ev.x = 4;
    ev.y = 2;
    ev.scene_index = -1;
    SET_TEXT(ev.body, "It opens");
    // The event is added to the chest's square after the game began; both the list and its count
    // must be set for it to be seen.
    w.zone_at(0).events = w.list<ZoneEvent>({ev});
    w.zone_at(0).event_count = 1;
    EXPECT_TRUE(w.step(1, 0));
    EXPECT_TRUE(w.step(1, 0));
    EXPECT_EQ(w.game.x, 4);
    EXPECT_STREQ(w.game.at_town, "");
    EXPECT_EQ(MapGetTile(&w.map, 4, 2)->interaction, INTERACT_CHEST);
    // Neither location was opened and nothing was taken, yet both steps were counted and the event
    // fired: flying skips what stands on a square, not what happens there.
    EXPECT_EQ(w.game.consumed.count, 0);
    EXPECT_EQ(w.game.steps_left_today, 38);
    EXPECT_EQ(w.queue(), Strings{"note:|It opens"});  // the event fired
    EXPECT_TRUE(GameEventFired(&w.game, "z", "gate"));
}

TEST(GameStep, AStopSkipsEventsAndTime) {
    StepWorld w;
    w.town("ville", 3, 2);
    w.begin_step();
    w.put(3, 2, INTERACT_TOWN, "ville");
    ZoneEvent ev{};
    SET_TEXT(ev.id, "gate");
    // The event shares the town's square. As the stop takes him back, it must stay unfired for a
    // later visit, and the day keeps its 40 steps.
    ev.x = 3;
    ev.y = 2;
    ev.scene_index = -1;
    w.zone_at(0).events = w.list<ZoneEvent>({ev});
    w.zone_at(0).event_count = 1;
    EXPECT_FALSE(w.step(1, 0));
    EXPECT_FALSE(GameEventFired(&w.game, "z", "gate"));
    EXPECT_EQ(w.game.steps_left_today, 40);
}

TEST(GameStep, BandsThatFollowTheHero) {
    struct Case {
        const char *name;
        // The setup gets the band too, so a case can change its temper or pin it down before the
        // step.
        std::function<void(StepWorld &, Foe &)> setup;
        int flow;
        bool held;
    };
    // The band stands at (4, 2), two squares from where the hero steps off
    // (2, 2); he steps to (3, 2), next to it.
    const Case cases[] = {
        {"a hostile band catches him", [](StepWorld &, Foe &) {}, FLOW_FOE_HOSTILE, false},
        {"a friendly band catches him", [](StepWorld &, Foe &f) { f.friendly = true; }, FLOW_FOE_FRIENDLY,
         false},
        {"no band moves in a step that time stop pays for", [](StepWorld &w, Foe &) { w.game.time_stop = 1; },
         0, false},
        {"a band waits behind the chest question",
         [](StepWorld &w, Foe &) {
             // The chest's question is asked before the bands move. The band that reaches him
             // meanwhile must not overwrite it, so it is held until the answer.
             w.put(3, 2, INTERACT_CHEST, "");
             w.res()->chance_gold[0] = 101;
         },
         FLOW_CHEST_CHOICE, true},
        {"a static band stays", [](StepWorld &, Foe &f) { f.is_static = true; }, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StepWorld w;
        w.troop("elf", "forest").tier_counts[0] = 6;
        w.spawn_only("elf");
        w.begin_step();
        w.army({{"elf", 1}});
        w.game.travel_mode = TRAVEL_FOOT;
        // Figures found nowhere else in the test, so the checks below can tell that the boat's
        // place was carried into the pending fight.
        w.game.boat_x = 7;
        w.game.boat_y = 5;
        Foe &f = w.foe("z", "band", 4, 2);
        SET_TEXT(f.garrison[0].troop_id, "elf");
        f.garrison[0].count = 3;
        MapStampFoe(&w.map, 4, 2, "band");
        c.setup(w, f);

        EXPECT_TRUE(w.step(1, 0));
        EXPECT_EQ(w.game.x, 3);
        EXPECT_EQ(pending_flow, c.flow);
        const bool caught = c.flow != 0;
        // A band that catches him moves onto his square, 3, 2; the one held behind the chest has
        // moved there as well.
        EXPECT_EQ(f.x, caught ? 3 : 4);
        EXPECT_EQ(pending_foe_held, c.held);
        if (c.flow == FLOW_FOE_HOSTILE) {
            // Here the band came to him, so after the fight he may have to be sent back. The
            // square he left, his travel mode and the boat are all kept for that.
            EXPECT_TRUE(pending_foe_bounce);
            EXPECT_EQ(pending_foe_x, 3);
            EXPECT_EQ(pending_foe_back_x, 2);
            EXPECT_EQ(pending_foe_back_y, 2);
            EXPECT_EQ(pending_foe_back_travel, TRAVEL_FOOT);
            EXPECT_EQ(pending_foe_back_boat_x, 7);
            EXPECT_EQ(pending_foe_back_boat_y, 5);
        }
        if (c.held) {
            EXPECT_STREQ(pending_foe_held_id, "band");
            // The held band has a set of fields of its own, since the ordinary ones are not in use
            // until its question is asked.
            EXPECT_FALSE(pending_foe_held_friendly);
            EXPECT_EQ(pending_foe_held_x, 3);
            EXPECT_EQ(pending_foe_held_back_x, 2);
            EXPECT_EQ(pending_foe_held_back_boat_x, 7);
            // Taking the gold brings the band's question at once.
            player_io_answer(&w.game, &w.map, &w.fog, w.res(), player_answer(ANSWER_A), FIGHT_NONE, nullptr);
            EXPECT_EQ(pending_flow, FLOW_FOE_HOSTILE);
            EXPECT_TRUE(pending_foe_bounce);
            EXPECT_EQ(pending_foe_back_x, 2);
        }
        if (std::strstr(c.name, "time stop")) {
            // The single step of stopped time is used up by this move, so the next one would let
            // the band go.
            EXPECT_EQ(w.game.time_stop, 0);
        }
    }
}

TEST(GameStep, EvasionFlagWhenNoSquareIsFree) {
    for (const bool rule : {true, false}) {
        SCOPED_TRACE(rule);
        StepWorld w;
        // Both settings of the pack's rule run on the same ground; the flag should follow the
        // rule, not just the lack of room.
        w.res()->evade_needs_free_square = rule ? 1 : 0;
        w.begin_step();
        // In the corner he has three neighbours on the map: mountains at 0, 1 and 1, 1, and the
        // band at 1, 0. That leaves no square to evade to.
        w.game.x = w.game.last_x = 0;
        w.game.y = w.game.last_y = 0;
        w.ground(0, 1, '^');
        w.ground(1, 1, '^');
        // Static, so the band stays on the one square that would otherwise come free.
        w.foe("z", "band", 1, 0).is_static = true;
        MapStampFoe(&w.map, 1, 0, "band");
        EXPECT_FALSE(w.step(1, 0));
        EXPECT_EQ(pending_flow, FLOW_FOE_HOSTILE);
        EXPECT_EQ(pending_foe_evade_blocked, rule);
    }
}

TEST(GameStep, TheWeekEndAndTheLastDay) {
    struct Case {
        const char *name;
        int days_left;
        int week_phase;
        Strings queue;
        bool over;
    };
    // The step ends the day: 896 days left become 895, a week's end.
    const Case cases[] = {
        {"a week ends", 896, 1, {}, false},
        {"a day ends within the week", 898, 0, {}, false},
        {"the last day ends the game", 1, 0, {"view18"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StepWorld w;
        // The placeholder shows that the closing text is filled with the hero's name, given below
        // once the game has begun.
        SET_TEXT(w.res()->lose.body, "Lost, %NAME%.");
        w.begin_step();
        SET_TEXT(w.game.name, "Ada");
        w.game.days_left = c.days_left;
        // One step is left, so a plain step on grass is enough to end the day.
        w.game.steps_left_today = 1;
        w.game.commission_weekly = 900;
        EXPECT_TRUE(w.step(1, 0));
        EXPECT_EQ(w.game.days_left, c.days_left - 1);
        EXPECT_EQ(pending_week_phase, c.week_phase);
        // The commission is paid at the week's end alone; on the other days the amount stays 0,
        // though the same 900 is due.
        EXPECT_EQ(pending_week_paid, c.week_phase ? 900 : 0);
        EXPECT_EQ(w.queue(), c.queue);
        EXPECT_EQ(w.game.game_over, c.over);
        if (c.over) {
            EXPECT_STREQ(screen_end_game_text(), "Lost, Ada.");
        }
    }
}

}  // namespace
