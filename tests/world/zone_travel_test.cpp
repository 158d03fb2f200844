// Zone switching with the stored fogs and the boat, the gate list and journey,
// the temporary death, flying and landing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/zone_travel.h"
#include "world_fixture.h"

namespace {

// Zone "a" (home): land on the left, sea on the right; its arrival from "b"
// is on the water. Zone "b": arrival from "a" on land. Zone "c": its spawn is
// on the water. Zone "broken": a map with a code the pack does not know.
struct TravelWorld : TestWorld {
    // The tests below share these three: game holds the hero and the stored fog of each zone, map
    // and fog belong to the zone he stands in.
    Game game{};
    Map map{};
    Fog fog{};

    TravelWorld() {
        // Rows are eight tiles wide. '.' loads as grass, '~' as water and '=' as a bridge that can
        // be landed on, so (5,1) is water and (4,4) is the bridge.
        ZoneDef &a = zone("a", 8, 5, "........\n....~~~~\n....~~~~\n........\n....=...\n");
        a.hero_spawn_x = 1;
        a.hero_spawn_y = 3;
        // Each entry names the zone the hero comes from and the tile he lands on: from b at (5,1)
        // in the water, from c at (2,0) on grass.
        a.arrivals = list<ZoneArrival>({ZoneArrival{"b", 5, 1}, ZoneArrival{"c", 2, 0}});
        a.arrival_count = 2;
        a.is_home = 1;
        // The home spawn (0,0) differs from the hero spawn (1,3) and from both arrivals, so a test
        // can tell which of them was used.
        a.home_spawn_x = 0;
        a.home_spawn_y = 0;
        ZoneDef &b = zone("b", 6, 4, "......\n......\n~~~...\n~~~...\n");
        b.hero_spawn_x = 4;
        b.hero_spawn_y = 0;
        // There is no entry for c here, and the arrival (4,1) differs from the spawn (4,0), so
        // reading the wrong one shows.
        b.arrivals = list<ZoneArrival>({ZoneArrival{"a", 4, 1}});
        b.arrival_count = 1;
        ZoneDef &c = zone("c", 4, 4, "....\n....\n~~~~\n~~~~\n");
        c.hero_spawn_x = 0;
        c.hero_spawn_y = 3;
        zone("broken", 2, 1, "?.\n");
        // The first spell added has index 0, which is why the gate tests read and write
        // spell_charges[0].
        add_spell("town_gate", true);
        add_troop("peasants", "plains");
        snprintf(res()->temp_death_troop, sizeof res()->temp_death_troop, "peasants");
        res()->temp_death_count = 20;
    }
    ~TravelWorld() {
        // Tests that build a world for each table row free it here at the end of each pass.
        MapFree(&map);
        FogFree(&fog);
        GameFree(&game);
    }

    // A game standing in zone `zone` at x, y, with that zone's map loaded.
    void start(const char *zone = "a", int x = 1, int y = 3) {
        // A test that changes zones, troops or towns does so before calling start, because the map
        // is loaded from that data here.
        open();
        game.resources = res();
        // A failed ASSERT returns from start only; the test that called it goes on running.
        ASSERT_TRUE(GameAlloc(&game));
        game_copy_id(game.zone, sizeof game.zone, zone);
        game.x = game.last_x = x;
        game.y = game.last_y = y;
        // -1 in both coordinates stands for no boat; the temporary death is expected to restore
        // the same values.
        game.boat_x = game.boat_y = -1;
        int i = resources_zone_index(res(), zone);
        // The index is used unchecked, so start needs the id of a zone that was added to the pack.
        game.zones_discovered[i] = true;
        ASSERT_TRUE(GameReloadZoneMap(&game, &map, zone));
        // The fog is revealed after the load because FogReveal works on the loaded map.
        FogReveal(&fog, &map, x, y);
    }

    int zi(const char *zone) { return resources_zone_index(res(), zone); }
};

TEST(ZoneSwitch, FogIsStoredPerZoneAndArrivalsFollowTheOrigin) {
    TravelWorld w;
    w.start();
    Game &g = w.game;
    // From the arrival (5,1) this tile is three rows away, so finding it seen after the return
    // proves that the stored fog was brought back and not just revealed again.
    FogSet(&w.fog, 7, 4, 1);  // a sighting far from every arrival
    Fog left{};
    // A copy is needed because the switch replaces the contents of w.fog with b's fog.
    ASSERT_TRUE(FogCopy(&left, &w.fog));

    ASSERT_TRUE(GameSwitchZone(&g, &w.map, &w.fog, "b"));
    EXPECT_STREQ(g.zone, "b");
    EXPECT_STREQ(w.map.zone_id, "b");
    // (4,1) is b's entry for a; the plain spawn would have given row 0.
    EXPECT_EQ(g.x, 4);
    EXPECT_EQ(g.y, 1);
    EXPECT_EQ(g.last_x, 4);
    EXPECT_EQ(g.last_y, 1);
    EXPECT_EQ(g.travel_mode, TRAVEL_FOOT);
    EXPECT_FALSE(g.has_boat);
    EXPECT_TRUE(g.zones_discovered[w.zi("b")]);
    // 40 is zone a's 8 by 5 cells. The stored fog must match what was on show at the moment of
    // leaving.
    EXPECT_EQ(0, std::memcmp(g.zone_fog[w.zi("a")].cells, left.cells, 40));
    EXPECT_TRUE(FogSeen(&w.fog, 2, 0));   // revealed around the arrival
    EXPECT_FALSE(FogSeen(&w.fog, 1, 3));  // nothing of zone a came along

    // Back in a: its fog is as it was left, plus the new arrival's surroundings,
    // and the arrival from b is on the water, so the hero is in a boat.
    FogSet(&w.fog, 0, 3, 1);
    // The cell (0,3) just marked lies four columns from b's arrival, so only storing the fog on
    // departure can put it into b's slot.
    ASSERT_TRUE(GameSwitchZone(&g, &w.map, &w.fog, "a"));
    EXPECT_EQ(g.x, 5);
    EXPECT_EQ(g.y, 1);
    EXPECT_TRUE(FogSeen(&w.fog, 7, 4));
    EXPECT_TRUE(FogSeen(&w.fog, 0, 3));  // seen from the start spot before leaving
    EXPECT_TRUE(FogSeen(&w.fog, 7, 3));
    EXPECT_TRUE(FogSeen(&g.zone_fog[w.zi("b")], 0, 3));  // b's own fog was stored too
    // No boat existed before this switch; landing on the water tile (5,1) creates one under the
    // hero and records its tile and zone.
    EXPECT_EQ(g.travel_mode, TRAVEL_BOAT);
    EXPECT_TRUE(g.has_boat);
    EXPECT_EQ(g.boat_x, 5);
    EXPECT_EQ(g.boat_y, 1);
    EXPECT_STREQ(g.boat_zone, "a");

    // The boat travels along and lands with the hero on b's beach.
    ASSERT_TRUE(GameSwitchZone(&g, &w.map, &w.fog, "b"));
    // On land he walks, but the boat is kept and its position becomes his arrival tile, although
    // (4,1) is grass.
    EXPECT_EQ(g.travel_mode, TRAVEL_FOOT);
    EXPECT_TRUE(g.has_boat);
    EXPECT_EQ(g.boat_x, 4);
    EXPECT_EQ(g.boat_y, 1);
    EXPECT_STREQ(g.boat_zone, "b");
    FogFree(&left);
}

TEST(ZoneSwitch, ArrivalOnWaterGivesABoat) {
    struct Case {
        const char *from;
        int x, y;
        const char *to;
        int ax, ay;
        bool boat;
    };
    // The rows cover the three ways to a landing tile: no entry for the origin, a matching entry,
    // and a switch to the zone he is already in, which has no entry for itself.
    const Case cases[] = {
        {"b", 4, 0, "c", 0, 3, true},   // no entry for b: c's spawn, on the water
        {"c", 0, 3, "a", 2, 0, false},  // a's entry for c, on land
        {"a", 1, 3, "a", 1, 3, false},  // the same zone again: its spawn
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        TravelWorld w;
        // start gives no boat even when it puts him on c's water at (0,3), so has_boat afterwards
        // tells about the arrival alone.
        w.start(c.from, c.x, c.y);
        ASSERT_TRUE(GameSwitchZone(&w.game, &w.map, &w.fog, c.to));
        EXPECT_EQ(w.game.x, c.ax);
        EXPECT_EQ(w.game.y, c.ay);
        EXPECT_EQ(w.game.has_boat, c.boat);
        EXPECT_EQ(w.game.travel_mode, c.boat ? TRAVEL_BOAT : TRAVEL_FOOT);
    }
}

TEST(ZoneSwitch, AFailedLoadKeepsTheZoneTheMapAndTheFog) {
    TravelWorld w;
    w.start();
    Game &g = w.game;
    // The consumed tile is recorded before the reference map is loaded, so that map is built from
    // the same game state the switch works with.
    GameAddConsumed(&g, "a", 6, 4);
    Map before{};
    ASSERT_TRUE(GameReloadZoneMap(&g, &before, "a"));
    Fog fog_before{};
    ASSERT_TRUE(FogCopy(&fog_before, &w.fog));
    uint32_t print = GameFingerprint(&g, GAME_FNV_BASIS);

    // The failure is reported on stdout, so the capture must begin before the call and end before
    // the text is searched.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(GameSwitchZone(&g, &w.map, &w.fog, "broken"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("GameSwitchZone: cannot load zone 'broken'; staying in 'a'"), std::string::npos)
        << out;

    EXPECT_STREQ(g.zone, "a");
    EXPECT_EQ(g.x, 1);
    EXPECT_EQ(g.y, 3);
    // A zone counts as discovered only once its map has loaded.
    EXPECT_FALSE(g.zones_discovered[w.zi("broken")]);
    // The sizes are asserted first because the loop below reads w.map with the bounds of the
    // reference map.
    ASSERT_EQ(w.map.width, before.width);
    ASSERT_EQ(w.map.height, before.height);
    EXPECT_STREQ(w.map.zone_id, "a");
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            const MapTile *t = MapGetTile(&w.map, x, y);
            EXPECT_EQ(t->terrain, MapGetTile(&before, x, y)->terrain);
            EXPECT_EQ(t->interaction, MapGetTile(&before, x, y)->interaction);
        }
    EXPECT_EQ(0, std::memcmp(w.fog.cells, fog_before.cells, 40));
    // Only the stored fog of the zone he is still in changed, to what it shows.
    EXPECT_EQ(0, std::memcmp(g.zone_fog[w.zi("a")].cells, fog_before.cells, 40));

    // Zones the pack lacks and bad arguments change nothing at all.
    print = GameFingerprint(&g, GAME_FNV_BASIS);
    // The fingerprint was taken again just above because the failed load did update the stored fog
    // of a. From here on even that must stay the same.
    EXPECT_FALSE(GameSwitchZone(&g, &w.map, &w.fog, "atlantis"));
    EXPECT_FALSE(GameSwitchZone(&g, &w.map, &w.fog, ""));
    EXPECT_FALSE(GameSwitchZone(&g, &w.map, nullptr, "b"));
    EXPECT_FALSE(GameSwitchZone(&g, nullptr, &w.fog, "b"));
    EXPECT_EQ(GameFingerprint(&g, GAME_FNV_BASIS), print);
    MapFree(&before);
    FogFree(&fog_before);
}

TEST(ZoneSwitch, RevealedEventFogAndTileEffectsComeBack) {
    TravelWorld w;
    ZoneDef &a = w.zone_at(0);
    // The first effect reveals the zone, the second turns (7,0) into water. Both arrays are static
    // because the zone keeps pointers to them.
    static EventEffect effects[] = {{1, 0, 0, 0}, {0, 7, 0, '~'}};
    static ZoneEvent ev{};
    std::snprintf(ev.id, sizeof ev.id, "lookout");
    ev.x = 2;
    ev.y = 3;
    ev.scene_index = -1;
    ev.effects = effects;
    ev.effect_count = 2;
    // The event is attached before start, so it is part of the zone when the game opens and the
    // map is loaded.
    a.events = &ev;
    a.event_count = 1;
    w.start();
    Game &g = w.game;
    ASSERT_TRUE(GameTryFireEvent(&g, &w.map, &w.fog, 2, 3));
    ASSERT_TRUE(GameSwitchZone(&g, &w.map, &w.fog, "b"));
    // The event revealed zone a only; b starts with its own fog, and (0,3) is out of sight from
    // (4,1).
    EXPECT_FALSE(FogSeen(&w.fog, 0, 3));
    ASSERT_TRUE(GameSwitchZone(&g, &w.map, &w.fog, "a"));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_TRUE(FogSeen(&w.fog, x, y)) << x << "," << y;
    // The zone's text has grass at (7,0), so water here means the fired event was applied again to
    // the freshly loaded map.
    EXPECT_EQ(MapGetTile(&w.map, 7, 0)->terrain, TERRAIN_WATER);
}

// Towns t0..t4 and castles k0..k3 for the gate list.
struct GateWorld : TravelWorld {
    GateWorld() {
        // Each town stands at (3,3), so a 3 in an expected row shows a coordinate taken from the
        // town and not from its gate.
        auto add_town = [&](const char *id, const char *name, const char *zone, int gx, int gy) {
            TownDef &t = town(id, 3, 3);
            snprintf(t.name, sizeof t.name, "%s", name);
            snprintf(t.zone, sizeof t.zone, "%s", zone);
            t.gate_x = gx;
            t.gate_y = gy;
        };
        add_town("t0", "harbour", "b", 2, 1);
        // Half a gate: x 1 is given and y is -1. The fallback works for each coordinate alone, so
        // the row becomes (1,3).
        add_town("t1", "Harbour", "a", 1, -1);
        add_town("t2", "Har", "b", -1, -1);
        add_town("t3", "", "a", -1, -1);
        add_town("t4", "Zenith", "", 0, 0);  // no zone: never a destination
        // Castles stand at (4,2) with the gate at (-1,3), which gives (4,3) by the same rule.
        auto add_castle = [&](const char *id, const char *name, const char *zone, const char *flow) {
            CastleDef &c = castle(id);
            snprintf(c.name, sizeof c.name, "%s", name);
            snprintf(c.zone, sizeof c.zone, "%s", zone);
            snprintf(c.flow, sizeof c.flow, "%s", flow);
            c.x = 4;
            c.y = 2;
            c.gate_x = -1;
            c.gate_y = 3;
        };
        // The flow "audience" is what marks the king's castle and keeps it off the list.
        add_castle("k0", "Palace", "a", "audience");
        add_castle("k1", "Bastion", "b", "");
        add_castle("k2", "Aerie", "a", "");
        add_castle("k3", "Crag", "", "");
    }
};

TEST(GateList, VisitedPlacesSortedByName) {
    GateWorld w;
    w.start();
    Game &g = w.game;
    for (int i = 0; i < g.town_count; ++i)
        g.towns[i].visited = true;
    for (int i = 0; i < g.castle_count; ++i)
        g.castles[i].visited = true;
    // Aerie is the one unvisited castle. With Palace left out for its flow and Crag for its empty
    // zone, Bastion remains.
    g.castles[2].visited = false;

    GateDestination rows[8];
    int n = GameGateDestinations(&g, true, rows, 8);
    struct Row {
        const char *name, *zone;
        int x, y;
    };
    const Row towns[] = {
        {"Har", "b", 3, 3},      // a prefix of the names after it
        {"Harbour", "a", 1, 3},  // equal names ignoring case: by zone id
        {"harbour", "b", 2, 1},
        {"t3", "a", 3, 3},  // no name: the id
    };
    // An assert, because the loop indexes the four expected rows by n. Zenith was visited too but
    // has no zone.
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(rows[i].name, towns[i].name);
        EXPECT_STREQ(rows[i].zone, towns[i].zone);
        EXPECT_EQ(rows[i].x, towns[i].x);
        EXPECT_EQ(rows[i].y, towns[i].y);
    }
    // The limit applies while collecting, before the sort: t0 and t1 fill the two rows, and Har is
    // missing although it would sort first.
    EXPECT_EQ(GameGateDestinations(&g, true, rows, 2), 2);
    EXPECT_STREQ(rows[0].name, "Harbour");  // the first two rows found, then sorted
    EXPECT_STREQ(rows[1].name, "harbour");

    // Without t0 the towns t1, t2 and t3 are left.
    g.towns[0].visited = false;
    EXPECT_EQ(GameGateDestinations(&g, true, rows, 8), 3);

    // Castles: the king's castle, unvisited ones and zoneless ones are left out.
    n = GameGateDestinations(&g, false, rows, 8);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(rows[0].name, "Bastion");
    EXPECT_EQ(rows[0].x, 4);
    EXPECT_EQ(rows[0].y, 3);
    EXPECT_EQ(GameGateDestinations(&g, false, rows, 0), 0);
    EXPECT_EQ(GameGateDestinations(nullptr, false, rows, 8), 0);
}

TEST(GateJourney, TheRentedBoatStaysWhereItWasLeft) {
    struct Case {
        const char *name;
        bool sailing, has_boat;
        int charges;
        bool boat_after;
        int boat_x, boat_y;
        const char *boat_zone;
        int charges_after;
    };
    // Sailing leaves the boat on the tile of departure, a moored boat is not touched, and without
    // a boat the water arrival in c must not hand one out. A charge count of 0 stays 0.
    const Case cases[] = {
        {"sailing", true, true, 2, true, 5, 1, "a", 1},
        {"boat moored elsewhere", false, true, 1, true, 6, 2, "a", 0},
        {"no boat", false, false, 0, false, -1, -1, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GateWorld w;
        // (5,1) is water. boat_x and boat_y stay -1 in this case, so the expected (5,1) has to
        // come from the hero's own position.
        if (c.sailing)
            w.start("a", 5, 1);
        else
            w.start();
        Game &g = w.game;
        g.travel_mode = c.sailing ? TRAVEL_BOAT : TRAVEL_FOOT;
        g.has_boat = c.has_boat;
        if (c.has_boat && !c.sailing) {
            g.boat_x = 6;
            g.boat_y = 2;
            game_copy_id(g.boat_zone, sizeof g.boat_zone, "a");
        }
        g.spell_charges[0] = c.charges;

        // Into c, whose arrival lies on the water, then on to a town gate.
        GateDestination row{"Bay", "c", 1, 1};
        // c has no arrivals, so the zone switch alone would leave him on the water at (0,3), in a
        // boat. The journey then moves him to the row's spot (1,1), on land and on foot.
        ASSERT_TRUE(GameGateTeleport(&g, &w.map, &w.fog, &row, "town_gate"));
        EXPECT_STREQ(g.zone, "c");
        EXPECT_EQ(g.x, 1);
        EXPECT_EQ(g.y, 1);
        EXPECT_EQ(g.last_x, 1);
        EXPECT_EQ(g.last_y, 1);
        EXPECT_EQ(g.travel_mode, TRAVEL_FOOT);
        EXPECT_EQ(g.has_boat, c.boat_after);
        EXPECT_EQ(g.boat_x, c.boat_x);
        EXPECT_EQ(g.boat_y, c.boat_y);
        EXPECT_STREQ(g.boat_zone, c.boat_zone);
        EXPECT_EQ(g.spell_charges[0], c.charges_after);
    }
}

TEST(GateJourney, RowsWithoutASpotAndFailures) {
    GateWorld w;
    w.start();
    Game &g = w.game;
    g.spell_charges[0] = 3;
    // One negative coordinate voids the whole spot: y 2 is ignored and he stays at the arrival
    // tile.
    GateDestination no_spot{"Somewhere", "b", -1, 2};
    ASSERT_TRUE(GameGateTeleport(&g, &w.map, &w.fog, &no_spot, nullptr));
    EXPECT_EQ(g.x, 4);  // b's arrival from a
    EXPECT_EQ(g.y, 1);
    EXPECT_EQ(g.spell_charges[0], 3);  // no spell named

    GateDestination broken{"Ruin", "broken", 0, 0};
    // He is in b by now. A journey that fails must leave him there and cost no charge, even with
    // the spell named.
    EXPECT_FALSE(GameGateTeleport(&g, &w.map, &w.fog, &broken, "town_gate"));
    GateDestination empty{"Nowhere", "", 0, 0};
    EXPECT_FALSE(GameGateTeleport(&g, &w.map, &w.fog, &empty, "town_gate"));
    EXPECT_STREQ(g.zone, "b");
    EXPECT_EQ(g.spell_charges[0], 3);
}

TEST(TempDeath, HomeWithTheMinimalArmy) {
    struct Case {
        const char *name;
        const char *from;
        bool has_home;
        const char *temp_troop;
        const char *zone_after;
        int x, y;
        bool army;
    };
    // The columns after the start zone say whether a is a home zone and which troop makes up the
    // minimal army. Without a home he stays at (2,1); with an unknown troop he goes home with an
    // empty army.
    const Case cases[] = {
        {"from afar", "b", true, "peasants", "a", 0, 0, true},
        {"at home", "a", true, "peasants", "a", 0, 0, true},
        {"no home zone", "b", false, "peasants", "b", 2, 1, true},
        {"unknown troop", "b", true, "ghouls", "a", 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TravelWorld w;
        w.zone_at(0).is_home = c.has_home;
        // The home arrival from b lies on the water: no boat may come of it.
        w.zone_at(0).arrivals[0] = ZoneArrival{"b", 5, 1};
        snprintf(w.res()->temp_death_troop, 32, "%s", c.temp_troop);
        w.start(c.from, 2, 1);
        Game &g = w.game;
        // Gold is the one thing set here that must survive; siege weapons, mount, boat and army
        // all have to be reset.
        g.gold = 777;
        g.siege_weapons = 1;
        g.mount = MOUNT_FLY;
        g.has_boat = true;
        g.boat_x = 1;
        g.boat_y = 2;
        game_copy_id(g.boat_zone, sizeof g.boat_zone, c.from);
        // Every slot is filled, so a slot that is not cleared shows up in the loop below.
        for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
            game_copy_id(g.army[i].troop_id, 32, "knights");
            g.army[i].count = 10 + i;
        }
        GameTempDeath(&g, &w.map, &w.fog, w.res());
        EXPECT_STREQ(g.zone, c.zone_after);
        EXPECT_EQ(g.x, c.x);
        EXPECT_EQ(g.y, c.y);
        EXPECT_EQ(g.last_x, c.x);
        EXPECT_EQ(g.last_y, c.y);
        // An unknown troop leaves even the first slot empty; otherwise it holds the 20 peasants of
        // the pack setting.
        EXPECT_STREQ(g.army[0].troop_id, c.army ? "peasants" : "");
        EXPECT_EQ(g.army[0].count, c.army ? 20 : 0);
        for (int i = 1; i < GAME_ARMY_SLOTS; ++i) {
            EXPECT_STREQ(g.army[i].troop_id, "");
            EXPECT_EQ(g.army[i].count, 0);
        }
        EXPECT_FALSE(g.has_boat);
        EXPECT_EQ(g.boat_x, -1);
        EXPECT_EQ(g.boat_y, -1);
        EXPECT_STREQ(g.boat_zone, "");
        EXPECT_EQ(g.travel_mode, TRAVEL_FOOT);
        EXPECT_EQ(g.mount, MOUNT_RIDE);
        EXPECT_EQ(g.siege_weapons, 0);
        EXPECT_EQ(g.gold, 777);
    }
}

TEST(Flying, WholeArmyMustFly) {
    TravelWorld w;
    TroopDef &dragons = w.add_troop("dragons", "dungeon");
    dragons.abilities = TROOP_FLY;
    dragons.skill_level = 5;
    TroopDef &sprites = w.add_troop("sprites", "forest");
    // Sprites have the fly flag but skill level 1, and they keep the army on the ground; griffins
    // at level 2 do not.
    sprites.abilities = TROOP_FLY | TROOP_MAGIC;
    sprites.skill_level = 1;
    TroopDef &griffins = w.add_troop("griffins", "hill");
    griffins.abilities = TROOP_FLY;
    griffins.skill_level = 2;
    w.start();
    struct Case {
        const char *name;
        const char *troops[2];
        int counts[2];
        bool flies;
    };
    // A slot is skipped when its count is exactly 0, not when it is below 0. An army with no
    // filled slot can fly, and a troop id without a definition cannot.
    const Case cases[] = {
        {"empty army", {"", ""}, {0, 0}, true},
        {"dragons", {"dragons", ""}, {3, 0}, true},
        {"dragons and griffins", {"dragons", "griffins"}, {3, 4}, true},
        {"dragons and sprites", {"dragons", "sprites"}, {3, 9}, false},
        {"peasants do not fly", {"peasants", ""}, {3, 0}, false},
        {"a troop the pack lacks", {"dragons", "rocs"}, {3, 1}, false},
        {"an emptied slot is ignored", {"dragons", "sprites"}, {3, 0}, true},
        {"a negative count counts", {"dragons", "sprites"}, {3, -2}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Game &g = w.game;
        // One world serves all rows, so the slots and the mount are reset each time.
        for (ArmySlot &s : g.army)
            s = ArmySlot{};
        for (int i = 0; i < 2; ++i) {
            game_copy_id(g.army[i].troop_id, 32, c.troops[i]);
            g.army[i].count = c.counts[i];
        }
        EXPECT_EQ(GamePlayerCanFly(&g), c.flies);
        g.mount = MOUNT_RIDE;
        EXPECT_EQ(GameMountFly(&g), c.flies);
        EXPECT_EQ(g.mount, c.flies ? MOUNT_FLY : MOUNT_RIDE);
        // The second call fails in both situations: the hero is flying already, or his army cannot
        // fly.
        EXPECT_FALSE(GameMountFly(&g));  // already up, or never
    }
    EXPECT_FALSE(GameTroopFlies(nullptr));
    EXPECT_FALSE(GamePlayerCanFly(nullptr));
}

TEST(Flying, LandingOnlyOnFreeGrass) {
    TravelWorld w;
    w.town("harbour", 2, 3);
    // The zone lists its towns by index; 0 is the harbour just added at (2,3).
    w.zone_at(0).towns = w.list<int>({0});
    w.zone_at(0).town_count = 1;
    w.start();
    Game &g = w.game;
    MapGetTile(&w.map, 3, 3)->blocked = 1;  // grass that an object blocks
    // (6,1) is water in the zone's text, and the laid bridge makes it a place to land.
    ASSERT_TRUE(MapLayBridge(&w.map, 6, 1, false));
    struct Case {
        const char *name;
        int x, y;
        bool lands;
    };
    // (4,4) is the '=' of the map text, and x 8 is the first column past the right edge.
    const Case cases[] = {
        {"grass", 1, 3, true},    {"water", 5, 2, false},      {"town", 2, 3, false},
        {"blocked", 3, 3, false}, {"laid bridge", 6, 1, true}, {"bridge code", 4, 4, true},
        {"outside", 8, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameCanLandAt(&g, &w.map, c.x, c.y), c.lands);
        // GameCanLandAt takes the tile as arguments, GameLandHere uses the hero's position, so he
        // is moved there first. A refused landing must leave him flying.
        g.x = c.x;
        g.y = c.y;
        g.mount = MOUNT_FLY;
        EXPECT_EQ(GameLandHere(&g, &w.map), c.lands);
        EXPECT_EQ(g.mount, c.lands ? MOUNT_RIDE : MOUNT_FLY);
    }
    // Back on grass that allows landing, so the refusal can only come from the mount.
    g.x = 1;
    g.y = 3;
    g.mount = MOUNT_RIDE;
    EXPECT_FALSE(GameLandHere(&g, &w.map));  // not flying
    MapTile *forest = MapGetTile(&w.map, 0, 0);
    // The tile was grass; changing the terrain alone is enough to forbid landing.
    forest->terrain = TERRAIN_FOREST;
    EXPECT_FALSE(GameCanLandAt(&g, &w.map, 0, 0));
    EXPECT_FALSE(GameCanLandAt(nullptr, &w.map, 1, 3));
}

}  // namespace
