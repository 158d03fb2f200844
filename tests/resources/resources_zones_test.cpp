// Zones of game.json: the key tree of one zone, its warnings, the scene-name
// list and the two zone lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "res_fixture.h"
#include "resources/resources.h"

namespace {

// The text is a run of members without outer braces, for game_json to put into a whole document.
// In this raw string the JSON itself holds two backslashes in the tile "\\x41", and the parser
// hands on the four characters \x41. Entries of a wrong type are there on purpose, and their
// position matters because the tests index the arrays after the load.
const char *ZONE_FIXTURE = R"(
"towns":[{"id":"ashby"},{"id":"brill"}],
"troops":[{"index":0,"id":"elf"}],
"zones":[
 {"id":"north","name":"The North","map":"assets/garnovel/maps/north.txt","width":32,"height":40,
  "hero_spawn":{"x":10,"y":12},"alcove_cost":250,"tile_set":"deep","tile_set_arts":["grass",4,"sand"],
  "army_art":"band","alcove_art":"shrine","field_grid":"art/grid/north",
  "arrivals":{"south":{"x":3},"east":{"y":7},"west":5,"":{"x":1,"y":1},"south2":{"x":"a","y":2}},
  "events":[
   {"id":"e1","x":4,"y":5,"scene":"cave","title":"T","body":"B","hint":"H",
    "requires":[{"troop":"elves","count":20},{"troop":"elves"},{"gold":500},{"gold":500,"count":50},
                {"spell":3},{"spell":"","troop":"x"},{"artifact":"orb","consume":true},{"gold":9,"consume":1},7],
    "effects":[{"reveal":true,"tile":"a"},{"tile":"\\x41","x":2,"y":3},{"tile":"\\x4G"},{"tile":"ab"},
               {"tile":"."},{"reveal":1},{"x":1},"no"]},
   "skip",
   {"id":"e2","scene":"","requires":{},"effects":[]},
   {"id":"e3","scene":"tower"}],
  "neighbors":["south",1,"east"],
  "signs":[{"id":"s1","x":2,"y":3,"title":"Short","body":"Text"},
           {"id":"s2","title":"0123456789012345678901234567890123456789012345678901234567890123456789"},
           "odd"],
  "towns":[{"id":"brill"},{"id":"nowhere"},{"id":"ashby"}],
  "castles":[{"id":"c1","x":5,"y":6,"decorations":[{"dx":1,"dy":-1,"art":"flag"},{}]},
             {"id":"c2","decorations":{"dx":1}}],
  "chests":[{"id":"ch1","x":1,"y":2,"gold":300,"fixed":true,"artifact":"ring"},{"fixed":1},3],
  "artifacts":[{"id":"a1","x":7,"y":8}],
  "dwellings":[{"id":"d1","x":1,"y":1,"kind":"forest","troop":"elf"}],
  "wandering_armies":[{"id":"w1","x":9,"y":9,"static":true,"requires_troop":"elf","scene":"cave","title":"Band",
                       "army":[{"troop":"elf","count":5},{"troop":"orc"},2,{},{},{},{}]},
                      {"id":"w2","static":1,"scene":"lair"}],
  "salt":{"artifacts":2,"navmaps":"1","orbs":1,"telecaves":3,"dwellings":4,"friendly_foes":5,
          "preferred_troops":["elf",9,"orc"],"dwelling_range":[5,"x"]},
  "is_home":true,"home_spawn":{"x":4},"magic_alcove":{"x":6,"y":7}},
 {"id":"south","map":"maps/south.txt","tile_set":"deep","events":[{"scene":"lair"},{"scene":"tower"}],
  "salt":{"dwelling_range":[1,2,3]}},
 {}
]
)";

class ZoneTest : public ResLoadTest {
   protected:
    // Runs before each test, so each one reads a fresh load. The load is refused, yet the zones
    // stay readable in res_, and the tests rely on that.
    void SetUp() override {
        res_ = new_resources();
        // Refused for the locale texts only, after the two zone warnings.
        EXPECT_FALSE(load(res_.get(), game_json(ZONE_FIXTURE)));
        // Pins the reason for the refusal; a fixture broken in some other place would return false
        // as well.
        EXPECT_NE(out_.find("resources: pack is missing"), std::string::npos) << out_;
        ASSERT_EQ(res_->zone_count, 3);
        north_ = &res_->zones[0];
    }
    ResPtr res_;
    const ZoneDef *north_ = nullptr;
};

TEST_F(ZoneTest, WarningsPrintedOnceEach) {
    const std::string sign = "resources: sign 's2' cut to 63/255 characters\n";
    const std::string town = "resources: zone 'north' town 'nowhere' not in top-level towns[], skipped\n";
    // The search after this starts one character past the first hit and so sees a repeat. The
    // ASSERT is needed because a text that never appears would pass the no-repeat check too.
    ASSERT_NE(out_.find(sign), std::string::npos) << out_;
    EXPECT_EQ(out_.find(sign, out_.find(sign) + 1), std::string::npos);
    ASSERT_NE(out_.find(town), std::string::npos) << out_;
    EXPECT_EQ(out_.find(town, out_.find(town) + 1), std::string::npos);
    EXPECT_EQ(out_.find("sign 's1'"), std::string::npos);
}

TEST_F(ZoneTest, ZoneFields) {
    const ZoneDef &z = *north_;
    EXPECT_STREQ(z.name, "The North");
    EXPECT_STREQ(z.map, "maps/north.txt");
    EXPECT_STREQ(res_->zones[1].map, "maps/south.txt");
    EXPECT_EQ(z.width, 32);
    EXPECT_EQ(z.height, 40);
    EXPECT_EQ(z.alcove_cost, 250);
    // The list is ["grass",4,"sand"]: the number is dropped and the rest closes up, which puts
    // sand at index 1.
    ASSERT_EQ(z.tile_set_art_count, 2);
    EXPECT_STREQ(z.tile_set_arts[1], "sand");
    ASSERT_EQ(z.neighbor_count, 2);
    EXPECT_STREQ(z.neighbors[1], "east");
    ASSERT_EQ(z.town_count, 2);
    // The zone's own order counts, not that of the top-level list, where brill is towns[1]. The
    // dropped nowhere leaves no gap, so ashby follows at index 1.
    EXPECT_EQ(resources_zone_town(res_.get(), &z, 0), &res_->towns[1]);
    EXPECT_EQ(resources_zone_town(res_.get(), &z, 1), &res_->towns[0]);
    // Unlike neighbors, signs keep a slot for an entry of the wrong type: the text "odd" becomes a
    // third sign with an empty id.
    ASSERT_EQ(z.sign_count, 3);
    EXPECT_EQ(strlen(z.signs[1].title), 63u);
    EXPECT_STREQ(z.signs[2].id, "");
    ASSERT_EQ(z.castle_count, 2);
    ASSERT_EQ(z.castles[0].decoration_count, 2);
    EXPECT_EQ(z.castles[0].decorations[0].dy, -1);
    EXPECT_STREQ(z.castles[0].decorations[0].art, "flag");
    EXPECT_EQ(z.castles[1].decoration_count, 0);
    ASSERT_EQ(z.chest_count, 3);
    EXPECT_EQ(z.chests[0].fixed, 1);
    EXPECT_EQ(z.chests[0].gold, 300);
    EXPECT_STREQ(z.chests[0].artifact, "ring");
    // Only a JSON true sets the flag; the number 1 leaves it 0. The same holds for static in the
    // wandering armies.
    EXPECT_EQ(z.chests[1].fixed, 0);
    EXPECT_EQ(z.artifacts[0].x, 7);
    EXPECT_STREQ(z.dwellings[0].kind, "forest");
    ASSERT_EQ(z.wandering_army_count, 2);
    const WanderingArmyDef &w = z.wandering_armies[0];
    EXPECT_EQ(w.is_static, 1);
    // Seven army entries are given and five slots remain. The orc without a count keeps its slot
    // with count 0.
    EXPECT_EQ(w.army_slot_count, 5);
    EXPECT_EQ(w.army_counts[0], 5);
    EXPECT_STREQ(w.army_troops[1], "orc");
    EXPECT_EQ(w.army_counts[1], 0);
    EXPECT_STREQ(w.army_troops[2], "");
    EXPECT_EQ(z.wandering_armies[1].is_static, 0);
    EXPECT_EQ(z.salt_artifacts, 2);
    EXPECT_EQ(z.salt_navmaps, 0);
    EXPECT_EQ(z.salt_friendly_foes, 5);
    ASSERT_EQ(z.preferred_troop_count, 2);
    EXPECT_STREQ(z.preferred_troops[1], "orc");
    EXPECT_EQ(z.dwelling_range_lo, 5);
    // The ends of [5,"x"] are read on their own: 5 stands and the text becomes -1. The second
    // zone's range of three elements is ignored whole.
    EXPECT_EQ(z.dwelling_range_hi, -1);
    EXPECT_EQ(res_->zones[1].dwelling_range_lo, -1);
    EXPECT_EQ(z.is_home, 1);
    EXPECT_EQ(z.home_spawn_x, 4);
    EXPECT_EQ(z.home_spawn_y, -1);
    EXPECT_EQ(z.magic_alcove_y, 7);
    // The zone's art names join the map objects.
    EXPECT_TRUE(resources_art_is_object(res_.get(), "band"));
    EXPECT_TRUE(resources_art_is_object(res_.get(), "shrine"));
    EXPECT_TRUE(resources_art_is_object(res_.get(), "flag"));
}

TEST_F(ZoneTest, EmptyZoneTakesDefaults) {
    const ZoneDef &z = res_->zones[2];
    EXPECT_STREQ(z.id, "");
    EXPECT_EQ(z.width, 64);
    EXPECT_EQ(z.height, 64);
    // The hero's spawn defaults to 0, while the home spawn and the magic alcove default to -1,
    // which is no square.
    EXPECT_EQ(z.hero_spawn_x, 0);
    EXPECT_EQ(z.alcove_cost, -1);
    EXPECT_EQ(z.dwelling_range_lo, -1);
    EXPECT_EQ(z.dwelling_range_hi, -1);
    EXPECT_EQ(z.home_spawn_x, -1);
    EXPECT_EQ(z.magic_alcove_x, -1);
    // One sum checks five counts at once. With no events there is no array either, so a reader has
    // to go by the count before touching events.
    EXPECT_EQ(z.event_count + z.sign_count + z.town_count + z.castle_count + z.arrival_count, 0);
    EXPECT_EQ(z.events, nullptr);
}

TEST_F(ZoneTest, Requirements) {
    ASSERT_EQ(north_->event_count, 3);
    const ZoneEvent &e = north_->events[0];
    EXPECT_EQ(e.x, 4);
    EXPECT_STREQ(e.hint, "H");
    // One row for each entry of e1's requires list, in order; the closing 7 is dropped. With both
    // gold and count, count wins (500 and 50 give 50). {"spell":3} has no text to name a kind and
    // ends as gold 0, whereas an empty spell text still counts as a spell and beats the troop
    // beside it. consume needs a JSON true, so 1 gives 0.
    const struct {
        int kind;
        const char *id;
        int count;
        int consume;
    } want[] = {{REQ_TROOP, "elves", 20, 0}, {REQ_TROOP, "elves", 1, 0}, {REQ_GOLD, "", 500, 0},
                {REQ_GOLD, "", 50, 0},       {REQ_GOLD, "", 0, 0},       {REQ_SPELL, "", 1, 0},
                {REQ_ARTIFACT, "orb", 1, 1}, {REQ_GOLD, "", 9, 0}};
    ASSERT_EQ(e.requirement_count, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(e.requirements[i].kind, want[i].kind) << i;
        EXPECT_STREQ(e.requirements[i].id, want[i].id) << i;
        EXPECT_EQ(e.requirements[i].count, want[i].count) << i;
        EXPECT_EQ(e.requirements[i].consume, want[i].consume) << i;
    }
    EXPECT_EQ(north_->events[1].requirement_count, 0);
    EXPECT_EQ(north_->events[1].x, -1);
}

TEST_F(ZoneTest, Effects) {
    const ZoneEvent &e = north_->events[0];
    // Eight entries leave three. A true reveal wins over the tile beside it, hence code 0. \x41
    // gives 0x41, while \x4G is no hex pair and ab is more than one character, so both are
    // dropped, as are a reveal of 1, an entry with x alone and a plain text.
    const struct { int reveal, x, y, code; } want[] = {{1, -1, -1, 0}, {0, 2, 3, 0x41}, {0, -1, -1, '.'}};
    ASSERT_EQ(e.effect_count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e.effects[i].reveal, want[i].reveal) << i;
        EXPECT_EQ(e.effects[i].x, want[i].x) << i;
        EXPECT_EQ(e.effects[i].y, want[i].y) << i;
        EXPECT_EQ(e.effects[i].tile_code, want[i].code) << i;
    }
}

TEST_F(ZoneTest, ArrivalsFallBackToTheHeroSpawn) {
    // Each coordinate falls back by itself to the hero's spawn at 10, 12: south gives only x, so 3
    // and 12; south2 has a text for x, so 10 and 2.
    const struct {
        const char *origin;
        int x, y;
    } cases[] = {{"south", 3, 12},  {"east", 10, 7},  {"north", 10, 12}, {"", 10, 12},
                 {nullptr, 10, 12}, {"west", 10, 12}, {"south2", 10, 2}};
    EXPECT_EQ(north_->arrival_count, 3);  // "west" is not an object, "" has no name
    for (const auto &c : cases) {
        // -9 is expected in none of the cases, so an output left unwritten fails the comparison.
        int x = -9, y = -9;
        resources_zone_arrival(north_, c.origin, &x, &y);
        EXPECT_EQ(x, c.x) << (c.origin ? c.origin : "null");
        EXPECT_EQ(y, c.y) << (c.origin ? c.origin : "null");
    }
}

TEST_F(ZoneTest, SceneNamesShareOneIndexPerName) {
    ASSERT_EQ(res_->scene_count, 3);
    // Indexes follow first appearance. tower comes before lair because north's events are walked
    // before its armies; south then reuses both indexes.
    EXPECT_STREQ(res_->scenes[0], "cave");
    EXPECT_STREQ(res_->scenes[1], "tower");
    EXPECT_STREQ(res_->scenes[2], "lair");
    EXPECT_EQ(north_->events[0].scene_index, 0);
    EXPECT_EQ(north_->events[1].scene_index, -1);
    EXPECT_EQ(north_->events[2].scene_index, 1);
    EXPECT_EQ(north_->wandering_armies[0].scene_index, 0);
    EXPECT_EQ(north_->wandering_armies[1].scene_index, 2);
    EXPECT_EQ(res_->zones[1].events[0].scene_index, 2);
    EXPECT_EQ(res_->zones[1].events[1].scene_index, 1);
}

TEST_F(ZoneTest, TileFromSet) {
    EXPECT_TRUE(resources_tile_from_set(res_.get(), "deep", "grass"));
    EXPECT_TRUE(resources_tile_from_set(res_.get(), "deep", "lava"));  // the second zone lists nothing
    EXPECT_FALSE(resources_tile_from_set(res_.get(), "deep", nullptr));
    EXPECT_FALSE(resources_tile_from_set(res_.get(), "", "grass"));
    EXPECT_FALSE(resources_tile_from_set(res_.get(), "other", "grass"));
    EXPECT_FALSE(resources_tile_from_set(nullptr, "deep", "grass"));
}

TEST_F(ResLoadTest, ZoneEdgeValues) {
    // A map that is nothing but the stripped prefix ends up empty. A range needs exactly two
    // elements, so [5] leaves both ends at -1, while ["a",4] loses only its low end.
    const struct {
        const char *zone;
        const char *map;
        int lo, hi;
    } cases[] = {
        {R"({"map":"assets/garnovel/"})", "", -1, -1},
        {R"({"map":"maps/a.dat","salt":{"dwelling_range":[5]}})", "maps/a.dat", -1, -1},
        {R"({"salt":{"dwelling_range":[3,4]}})", "", 3, 4},
        {R"({"salt":{"dwelling_range":["a",4]},"width":1,"height":1024})", "", -1, 4},
    };
    for (const auto &c : cases) {
        ResPtr res = new_resources();
        load_whole(res.get(), game_json(std::string("\"zones\":[") + c.zone + "]"));
        ASSERT_EQ(res->zone_count, 1) << c.zone;
        EXPECT_STREQ(res->zones[0].map, c.map) << c.zone;
        EXPECT_EQ(res->zones[0].dwelling_range_lo, c.lo) << c.zone;
        EXPECT_EQ(res->zones[0].dwelling_range_hi, c.hi) << c.zone;
    }
    // Without troops there is no scene-name list.
    ResPtr res = new_resources();
    // zones is an object with named members here and is read like an array. The event names a
    // scene, yet its index stays -1 because no list was built.
    load_whole(res.get(), game_json(R"("zones":{"a":{"id":"a","events":[{"scene":"cave"}]}})"));
    EXPECT_EQ(res->scene_count, 0);
    EXPECT_EQ(res->zones[0].events[0].scene_index, -1);
    EXPECT_STREQ(res->zones[0].id, "a");
}

}  // namespace
