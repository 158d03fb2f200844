// Placed objects, used-up tiles, bridges and zone events: the tables, their
// replay onto a fresh map and the firing of an event.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adventure/player_io.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world_fixture.h"

namespace {

// Zone "z" (6 x 3): grass with a water column at x = 3, a chest at 1,1 and an
// event at 4,1; zone "y" elsewhere.
struct EventWorld : TestWorld {
    Game game{};
    Map map{};
    Fog fog{};

    // The order of the add calls fixes the indices the tests use: "bridge" becomes spell 0 and
    // "crown" artifact 0, so the cases set spell_charges[0] and artifacts_found[0].
    EventWorld() {
        add_spell("bridge", true);
        add_troop("ogres", "hill");
        add_troop("elves", "forest");
        add_artifact("crown", 0);
        // No row of either zone holds a '#'. The code is defined for the event's effect, which
        // writes '#' to 5,0 and needs a terrain for it.
        code('#', "mountain", 2, true);
        zone("y", 2, 2, "..\n..\n");
        ZoneDef &z = zone("z", 6, 3, "...~..\n...~..\n...~..\n");
        z.chests = list<ChestSpot>({ChestSpot{1, 1, "ch", 0, 0, ""}});
        z.chest_count = 1;
        // event() attaches its event through this pointer. The tests call event() before start(),
        // so the zone is complete when the pack is opened and the map loaded.
        events_ = &z;
    }
    ~EventWorld() {
        MapFree(&map);
        FogFree(&fog);
        GameFree(&game);
    }

    // One event at 4,1 that needs `req` and turns 5,0 into mountain.
    void event(const std::vector<EventRequirement> &reqs, const char *hint, bool reveal = false) {
        // The zone event stores a bare pointer to its requirements, and callers pass temporaries
        // such as {}. The copy in reqs_ keeps the array alive after the call.
        reqs_ = reqs;
        ZoneEvent &ev = event_;
        ev = ZoneEvent{};
        std::snprintf(ev.id, sizeof ev.id, "gate_of_stone");
        ev.x = 4;
        ev.y = 1;
        ev.scene_index = 2;
        std::snprintf(ev.title, sizeof ev.title, "The Gate");
        std::snprintf(ev.body, sizeof ev.body, "Stone moves.");
        std::snprintf(ev.hint, sizeof ev.hint, "%s", hint);
        ev.requirement_count = static_cast<int>(reqs.size());
        ev.requirements = reqs_.empty() ? nullptr : reqs_.data();
        if (reveal) {
            // The first field of an effect picks its kind: 1 uncovers the zone, 0 sets the tile at
            // the given cell. With the reveal in front, a changed tile shows that the list is
            // worked through past its first entry.
            ev.effects = list<EventEffect>({EventEffect{1, 0, 0, 0}, EventEffect{0, 5, 0, '#'}});
            ev.effect_count = 2;
        } else {
            ev.effects = list<EventEffect>({EventEffect{0, 5, 0, '#'}});
            ev.effect_count = 1;
        }
        // The zone points at this member, not at a copy of it. A copied EventWorld would still
        // lead to the event of the first one.
        events_->events = &event_;
        events_->event_count = 1;
    }

    // The order matters: pack opened, resources set, game allocated, zone named, map loaded. A
    // failed ASSERT leaves only this helper, so the test body would run on with a half-built
    // world.
    void start() {
        open();
        game.resources = res();
        ASSERT_TRUE(GameAlloc(&game));
        // GameTryFireEvent looks for events in the zone named here; with an empty name nothing
        // fires.
        game_copy_id(game.zone, sizeof game.zone, "z");
        ASSERT_TRUE(GameReloadZoneMap(&game, &map, "z"));
    }

    int notes() const { return game.io_count; }
    // The messages form a ring, and the newest sits count - 1 places after the head. With capacity
    // 8, head 6 and count 3 that is 8 % 8 = slot 0. With no message the index names a slot without
    // a note, so callers first assert that notes() is 1.
    const PlayerIoMessage &last_note() const {
        return game.io_messages[(game.io_head + game.io_count - 1) % game.io_capacity];
    }

   private:
    ZoneDef *events_ = nullptr;
    ZoneEvent event_{};
    std::vector<EventRequirement> reqs_;
};

// Gold needs no id, where the other kinds name a spell, a troop or an artifact. consume decides
// whether the amount is taken or only has to be in hand: 1000 gold held against a count of 1000
// leaves 0 or 1000.
EventRequirement gold(int count, bool consume) {
    return EventRequirement{REQ_GOLD, "", count, static_cast<uint8_t>(consume)};
}

TEST(TileMutations, TablesKeepOneRecordPerCell) {
    Game game{};
    // The repeated cell is dropped, while the same cell in another zone counts on its own: three
    // calls, two records.
    GameAddConsumed(&game, "z", 1, 1);
    GameAddConsumed(&game, "z", 1, 1);
    GameAddConsumed(&game, "y", 1, 1);
    EXPECT_EQ(game.consumed.count, 2);
    GameAddBridge(&game, "z", 3, 0, 1);
    GameAddBridge(&game, "z", 3, 0, 0);
    EXPECT_EQ(game.bridges.count, 1);
    EXPECT_EQ(game.bridges.items[0].vertical, 1);  // the first direction stands
    // Placements are not matched against earlier ones: the same call twice gives two records,
    // unlike the two tables above.
    GameAddPlacement(&game, "z", 2, 2, INTERACT_ORB, "orb_0");
    GameAddPlacement(&game, "z", 2, 2, INTERACT_ORB, "orb_0");
    EXPECT_EQ(game.placements.count, 2);

    // Ids are cut to their fields, and a cut id still finds its record.
    const char *long_zone = "a_zone_id_of_thirty_characters";
    // The 30 characters are stored as 23. The second call has to compare in the cut form; against
    // the full id it would find no match and the count would become 4.
    GameAddConsumed(&game, long_zone, 0, 0);
    GameAddConsumed(&game, long_zone, 0, 0);
    EXPECT_EQ(game.consumed.count, 3);
    EXPECT_EQ(std::strlen(game.consumed.items[2].zone), 23u);
    GameAddPlacement(&game, "z", 0, 0, INTERACT_NAVMAP, "a_navigation_map_id_well_beyond_its_field");
    EXPECT_EQ(std::strlen(game.placements.items[2].id), 31u);

    // A null game or zone is ignored without a crash and without a record, so both counts stay at
    // 3.
    GameAddConsumed(nullptr, "z", 0, 0);
    GameAddConsumed(&game, nullptr, 0, 0);
    GameAddPlacement(&game, nullptr, 0, 0, 1, "x");
    EXPECT_EQ(game.consumed.count, 3);
    EXPECT_EQ(game.placements.count, 3);
    GameFree(&game);
}

TEST(TileMutations, ReplayOnEveryLoad) {
    EventWorld w;
    w.event({}, "");
    w.start();
    GameAddConsumed(&w.game, "z", 1, 1);
    GameAddConsumed(&w.game, "y", 4, 1);  // another zone's record
    GameAddBridge(&w.game, "z", 3, 1, 1);
    GameAddBridge(&w.game, "z", 2, 1, 0);  // grass: the map refuses it
    ASSERT_TRUE(GameEventFired(&w.game, "z", "gate_of_stone") == false);
    // Room has to be reserved before the next slot is written through items[count++]. The event is
    // marked done by hand and not fired, so the mountain at 5,0 can only come from the replay.
    ASSERT_TRUE(GameReserveEventsDone(&w.game, 1));
    EventDone &done = w.game.events_done.items[w.game.events_done.count++];
    game_copy_id(done.zone, sizeof done.zone, "z");
    game_copy_id(done.event_id, sizeof done.event_id, "gate_of_stone");

    ASSERT_TRUE(GameReloadZoneMap(&w.game, &w.map, "z"));
    EXPECT_EQ(MapGetTile(&w.map, 1, 1)->interaction, INTERACT_NONE);
    EXPECT_EQ(MapGetTile(&w.map, 3, 1)->bridge, 1);
    // 3,0 is water too but has no record, so the replay touches the recorded cell and not the
    // whole column.
    EXPECT_EQ(MapGetTile(&w.map, 3, 0)->bridge, 0);
    EXPECT_EQ(MapGetTile(&w.map, 2, 1)->bridge, 0);
    EXPECT_EQ(MapGetTile(&w.map, 5, 0)->terrain, TERRAIN_MOUNTAIN);
    EXPECT_TRUE(GameEventFired(&w.game, "z", "gate_of_stone"));
    // An event counts as fired by zone and id together, so another zone may use the same id.
    EXPECT_FALSE(GameEventFired(&w.game, "y", "gate_of_stone"));

    // A bare load shows none of it.
    ASSERT_TRUE(MapLoadZone(&w.map, w.res(), "z"));
    // The changes live in the Game's tables and not in the zone's data, so a load from the
    // resources alone brings the chest and the grass back.
    EXPECT_EQ(MapGetTile(&w.map, 1, 1)->interaction, INTERACT_CHEST);
    EXPECT_EQ(MapGetTile(&w.map, 5, 0)->terrain, TERRAIN_GRASS);

    // A shallow copy, kept to compare the tile pointer: a refused reload must leave the map with
    // the buffer it had. w.map still owns that buffer, so kept is not freed.
    Map kept = w.map;
    EXPECT_FALSE(GameReloadZoneMap(&w.game, &w.map, "nowhere"));
    EXPECT_FALSE(GameReloadZoneMap(&w.game, &w.map, ""));
    EXPECT_FALSE(GameReloadZoneMap(nullptr, &w.map, "z"));
    EXPECT_EQ(w.map.tiles, kept.tiles);
}

TEST(ZoneEvents, RequirementsAndConsumption) {
    struct Case {
        const char *name;
        std::vector<EventRequirement> reqs;
        const char *hint;
        int gold, charges;
        // Ogres stand in slots 0 and 2 with elves between them, so a count has to pass over
        // another troop.
        int ogres_a, ogres_b;
        bool crown;
        bool fires;
        int gold_after, charges_after;
        bool hint_note;
    };
    // "Two stacks" passes because 20 + 15 = 35 covers 30, while 20 alone does not. An unknown
    // troop counts as 0, which fails against 1 and passes against 0. In the last case the 500 gold
    // stays whole although 100 was affordable: payment waits until the full list is met.
    const Case cases[] = {
        {"gold paid", {gold(1000, true)}, "Bring gold.", 1500, 0, 0, 0, false, true, 500, 0, false},
        {"gold short", {gold(1000, true)}, "Bring gold.", 900, 0, 0, 0, false, false, 900, 0, true},
        {"gold shown", {gold(1000, false)}, "", 1000, 0, 0, 0, false, true, 1000, 0, false},
        // A pack's price below 0 costs nothing and gives nothing.
        {"gold below zero", {gold(-700, true)}, "", 50, 0, 0, 0, false, true, 50, 0, false},
        {"charges below zero",
         {EventRequirement{REQ_SPELL, "bridge", -4, 1}},
         "h",
         0,
         3,
         0,
         0,
         false,
         true,
         0,
         3,
         false},
        {"short, no hint", {gold(1000, true)}, "", 10, 0, 0, 0, false, false, 10, 0, false},
        {"spell paid",
         {EventRequirement{REQ_SPELL, "bridge", 2, 1}},
         "h",
         0,
         3,
         0,
         0,
         false,
         true,
         0,
         1,
         false},
        {"two stacks count together",
         {EventRequirement{REQ_TROOP, "ogres", 30, 1}},
         "h",
         0,
         0,
         20,
         15,
         false,
         true,
         0,
         0,
         false},
        {"one stack short",
         {EventRequirement{REQ_TROOP, "ogres", 30, 1}},
         "h",
         0,
         0,
         20,
         0,
         false,
         false,
         0,
         0,
         true},
        {"artifact found",
         {EventRequirement{REQ_ARTIFACT, "crown", 1, 1}},
         "h",
         0,
         0,
         0,
         0,
         true,
         true,
         0,
         0,
         false},
        {"artifact missing",
         {EventRequirement{REQ_ARTIFACT, "crown", 1, 1}},
         "h",
         0,
         0,
         0,
         0,
         false,
         false,
         0,
         0,
         true},
        {"unknown troop",
         {EventRequirement{REQ_TROOP, "griffins", 1, 1}},
         "h",
         0,
         0,
         0,
         0,
         false,
         false,
         0,
         0,
         true},
        {"unknown troop, count 0",
         {EventRequirement{REQ_TROOP, "griffins", 0, 1}},
         "h",
         0,
         0,
         0,
         0,
         false,
         true,
         0,
         0,
         false},
        {"second requirement fails",
         {gold(100, true), EventRequirement{REQ_SPELL, "bridge", 1, 1}},
         "h",
         500,
         0,
         0,
         0,
         false,
         false,
         500,
         0,
         true},
    };
    // Firing changes the game, the map and the done table, so a case gets a world of its own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EventWorld w;
        w.event(c.reqs, c.hint);
        w.start();
        Game &g = w.game;
        g.gold = c.gold;
        g.spell_charges[0] = c.charges;
        game_copy_id(g.army[0].troop_id, 32, "ogres");
        g.army[0].count = c.ogres_a;
        game_copy_id(g.army[1].troop_id, 32, "elves");
        g.army[1].count = 7;
        game_copy_id(g.army[2].troop_id, 32, "ogres");
        g.army[2].count = c.ogres_b;
        g.artifacts_found[0] = c.crown;

        EXPECT_EQ(GameTryFireEvent(&g, &w.map, &w.fog, 4, 1), c.fires);
        EXPECT_EQ(g.gold, c.gold_after);
        EXPECT_EQ(g.spell_charges[0], c.charges_after);
        EXPECT_EQ(g.army[0].count, c.ogres_a);  // troops are never taken
        EXPECT_EQ(g.artifacts_found[0], c.crown);
        EXPECT_EQ(GameEventFired(&g, "z", "gate_of_stone"), c.fires);
        EXPECT_EQ(MapGetTile(&w.map, 5, 0)->terrain, c.fires ? TERRAIN_MOUNTAIN : TERRAIN_GRASS);
        // A fired event posts exactly one scene note, with the scene index and body text of the
        // event.
        if (c.fires) {
            ASSERT_EQ(w.notes(), 1);
            EXPECT_EQ(w.last_note().kind, PIO_NOTE_SCENE);
            EXPECT_EQ(w.last_note().face_kind, FACE_EVENT_SCENE);
            EXPECT_EQ(w.last_note().face_index, 2);
            EXPECT_STREQ(w.last_note().body, "Stone moves.");
        } else if (c.hint_note) {
            // A refusal posts the hint as a plain note under the event's title; with an empty hint
            // it stays silent.
            ASSERT_EQ(w.notes(), 1);
            EXPECT_EQ(w.last_note().kind, PIO_NOTE);
            EXPECT_STREQ(w.last_note().header, "The Gate");
            EXPECT_STREQ(w.last_note().body, c.hint);
        } else {
            EXPECT_EQ(w.notes(), 0);
        }
    }
}

TEST(ZoneEvents, FiresOnceAndOnlyOnItsSquare) {
    EventWorld w;
    w.event({gold(1000, true)}, "Bring gold.");
    w.start();
    w.game.gold = 5000;
    EXPECT_FALSE(GameTryFireEvent(&w.game, &w.map, &w.fog, 3, 1));
    EXPECT_TRUE(GameTryFireEvent(&w.game, &w.map, &w.fog, 4, 1));
    // Clears the note of the first firing, so the count below speaks for the second try alone.
    // Gold of 4000 shows that the price was taken once.
    player_io_reset(&w.game);
    EXPECT_FALSE(GameTryFireEvent(&w.game, &w.map, &w.fog, 4, 1));
    EXPECT_EQ(w.game.gold, 4000);
    EXPECT_EQ(w.notes(), 0);
    EXPECT_EQ(w.game.events_done.count, 1);

    // Another zone, no zone, no resources: nothing fires.
    game_copy_id(w.game.zone, sizeof w.game.zone, "y");
    // The name in game.zone picks the events, not the loaded map, which is still that of z.
    EXPECT_FALSE(GameTryFireEvent(&w.game, &w.map, &w.fog, 4, 1));
    w.game.zone[0] = '\0';
    EXPECT_FALSE(GameTryFireEvent(&w.game, &w.map, &w.fog, 4, 1));
    EXPECT_FALSE(GameTryFireEvent(&w.game, nullptr, &w.fog, 4, 1));
}

TEST(ZoneEvents, RevealUncoversTheWholeZone) {
    EventWorld w;
    w.event({}, "", true);
    w.start();
    FogReveal(&w.fog, &w.map, 0, 0);
    // The corner lies outside the first view, so seeing it later is the work of the event.
    EXPECT_FALSE(FogSeen(&w.fog, 5, 2));
    EXPECT_TRUE(GameTryFireEvent(&w.game, &w.map, &w.fog, 4, 1));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_TRUE(FogSeen(&w.fog, x, y)) << x << "," << y;
    EXPECT_EQ(MapGetTile(&w.map, 5, 0)->terrain, TERRAIN_MOUNTAIN);

    // Without a fog the tile effect still applies.
    EventWorld v;
    v.event({}, "", true);
    v.start();
    EXPECT_TRUE(GameTryFireEvent(&v.game, &v.map, nullptr, 4, 1));
    EXPECT_EQ(MapGetTile(&v.map, 5, 0)->terrain, TERRAIN_MOUNTAIN);
}

}  // namespace
