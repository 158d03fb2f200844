// Adventure spells: each effect with its note and charge, the bridge and gate
// flags for the play loop, laying the bridge, instant armies, and combat
// spells cast on the map.
#include "adventure/adventure_spells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "uikit/prompt.h"
#include "world/fog.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/rules_fixture.h"

namespace {

// The meadow: water from x 2 to 5 on the middle row, the hero below it. One
// spell of each effect and a combat spell, a class whose second rank calls
// archers, a home castle and another one, and a town.
struct SpellWorld : RulesWorld {
    // Both start zeroed and are released in the destructor; the map is filled at the end of the
    // constructor.
    Map map{};
    Fog fog{};

    // The catalog is filled before start(), and the game's own rows are written after it. A new
    // spell, castle or town belongs above that call, and at the end of its kind, because the tests
    // address rows by index.
    SpellWorld() {
        // In the middle row x 2, 3 and 6 are water. The hero at 3, 2 stands on the grass just
        // south of the water at 3, 1.
        zone("meadow", 10, 3, "..........\n..~~..~...\n..........\n");
        // Unnamed spells take the titles of their effects, a named one its name.
        for (const char *id : {"bridge", "time_stop", "find_villain", "castle_gate", "town_gate",
                               "instant_army", "raise_control", "levitate"})
            add_spell(id, true);
        // Added without the adventure flag, so this is the combat spell of the catalog.
        spell("fireball");
        // Index 1 is time_stop, the second id in the list above.
        SET_TEXT(res()->spells[1].name, "Stop Time");
        troop("peasant", "plains");
        troop("archer", "forest");
        ClassDef &knight = add_class("knight");
        knight.rank_count = 2;
        // The rank's number picks a troop in the order they were added: 0 is the peasant, 1 the
        // archer.
        knight.ranks[0].instant_army = 0;
        knight.ranks[1].instant_army = 1;
        // The castles get the indices 0 palace, 1 tower and 2 ruin, which the gate cases below
        // use. The audience flow is what makes the palace the home castle.
        CastleDef &home = castle("palace");
        SET_TEXT(home.flow, "audience");
        SET_TEXT(home.zone, "meadow");
        CastleDef &tower = castle("tower");
        SET_TEXT(tower.zone, "meadow");
        SET_TEXT(tower.name, "The Tower");
        castle("ruin");  // no zone: no gate leads there
        // Town 0 has a zone and can be reached by a gate; town 1 has none.
        TownDef &oak = town("oakton", 8, 0);
        SET_TEXT(oak.zone, "meadow");
        town("lost", 0, 0);  // no zone
        villain("rogue", "Rogue");
        // The texts differ from one another, so the note a test reads tells which branch of the
        // spell code ran.
        BannerTable &b = res()->banners;
        SET_TEXT(b.spell_bridge_prompt, "Which way?");
        SET_TEXT(b.spell_time_stop, "Time stands for %STEPS% steps.");
        SET_TEXT(b.spell_find_villain_no_contract, "No contract.");
        SET_TEXT(b.spell_find_villain_success, "Found in %CASTLE%.");
        SET_TEXT(b.spell_find_villain_none, "Nowhere.");
        SET_TEXT(b.spell_castle_gate_none, "No castle to go to.");
        SET_TEXT(b.spell_town_gate_none, "No town to go to.");
        SET_TEXT(b.spell_instant_army_fizzle, "Fizzle.");
        SET_TEXT(b.spell_instant_army_no_room, "No room.");
        SET_TEXT(b.spell_instant_army_success, "%QTY% %TROOP% join.");
        SET_TEXT(b.spell_raise_control_success, "Control up by %AMOUNT%.");
        SET_TEXT(b.spell_unavailable, "No such spell.");
        SET_TEXT(b.spell_not_known, "You hold none.");
        SET_TEXT(b.spell_unknown, "Nothing happens.");
        SET_TEXT(b.spell_combat_only, "%SPELL% only in battle.");
        res()->instant_army_multiplier[0] = 2;
        res()->instant_army_multiplier[1] = 3;
        start();
        SET_TEXT(game.zone, "meadow");
        game.x = 3;
        game.y = 2;
        SET_TEXT(game.class_id, "knight");
        // The game's castles and towns take the catalog's ids row by row, so a lookup by id and
        // one by index reach the same place.
        for (int i = 0; i < game.castle_count; ++i)
            SET_TEXT(game.castles[i].id, res()->castles[i].id);
        for (int i = 0; i < game.town_count; ++i)
            SET_TEXT(game.towns[i].id, res()->towns[i].id);
        // With two charges a paid cast shows as 1 and an unpaid one stays at 2.
        for (int i = 0; i < game.spell_count; ++i)
            game.spell_charges[i] = 2;
        // EXPECT is used because a fatal ASSERT returns from its function with a value, which a
        // constructor does not allow.
        EXPECT_TRUE(GameReloadZoneMap(&game, &map, "meadow"));
        // The bridge, gate and pending flags are globals that outlive a world, so they are cleared
        // here and again in the destructor; otherwise one test's open gate would show up in the
        // next.
        spells_adventure_reset_ui();
        pending_reset();
    }
    ~SpellWorld() {
        MapFree(&map);
        FogFree(&fog);
        spells_adventure_reset_ui();
        pending_reset();
        prompt_dismiss();
    }

    int index(const char *id) { return spell_index_by_id(id); }
    int charges(const char *id) { return game.spell_charges[index(id)]; }

    // The one message the cast posted ("" when none), then the queue emptied.
    std::string posted() {
        std::string out;
        // The text is copied before the pop, since m points into the queue. A second message is
        // reported as a failure and then dropped, so it cannot be mistaken for the answer to the
        // next cast.
        if (PlayerIoMessage *m = player_io_front(&game)) {
            out = std::string(m->channel == PIO_CHANNEL_ASK ? "ask " : "note ") + m->header + ": " + m->body;
            player_io_pop_front(&game);
        }
        EXPECT_EQ(player_io_front(&game), nullptr) << "a second message";
        player_io_reset(&game);
        return out;
    }
};

TEST(AdventureSpells, BridgeWaitsForADirectionAndIsPaidWhenLaid) {
    SpellWorld w;
    // The cast only asks for a direction and raises bridge_state; the charge is still there until
    // something is laid.
    dispatch_adventure_spell(&w.game, w.index("bridge"));
    EXPECT_EQ(w.posted(), "note Bridge: Which way?");
    EXPECT_EQ(bridge_state, 1);
    EXPECT_EQ(w.charges("bridge"), 2);

    // The walk goes on from the hero's square while it meets water. From 2, 2 by 1, -1 it lays 3,
    // 1 and stops at the grass of 4, 0, so one tile. From 0, 2 eastward the first square is grass
    // and nothing is laid.
    struct Case {
        const char *name;
        int x, dx, dy;
        int laid;
    } const cases[] = {
        {"diagonal onto water, then grass", 2, 1, -1, 1},
        {"land first lays nothing", 0, 1, 0, 0},
        {"one row of water north", 2, 0, -1, 1},
        {"no direction", 3, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The bridges are forgotten before the map is reloaded, so the water of the previous case
        // is open again.
        w.game.bridges.count = 0;
        ASSERT_TRUE(GameReloadZoneMap(&w.game, &w.map, "meadow"));
        w.game.x = c.x;
        w.game.y = 2;
        EXPECT_EQ(try_build_bridge(&w.game, &w.map, c.dx, c.dy), c.laid);
        EXPECT_EQ(w.game.bridges.count, c.laid);
    }
    // Two tiles: the hero on the water's west shore, laying east.
    w.game.bridges.count = 0;
    ASSERT_TRUE(GameReloadZoneMap(&w.game, &w.map, "meadow"));
    // From 1, 1 eastward the squares 2, 1 and 3, 1 are water and 4, 1 is grass: two tiles, the
    // second at x 3 and not vertical.
    w.game.x = 1;
    w.game.y = 1;
    EXPECT_EQ(try_build_bridge(&w.game, &w.map, 1, 0), 2);
    ASSERT_EQ(w.game.bridges.count, 2);
    EXPECT_EQ(w.game.bridges.items[1].x, 3);
    EXPECT_EQ(w.game.bridges.items[1].vertical, 0);
    EXPECT_TRUE(MapGetTile(&w.map, 2, 1)->bridge);
    EXPECT_TRUE(MapGetTile(&w.map, 3, 1)->bridge);
    // Laying spends nothing here: the play loop pays for what was laid.
    EXPECT_EQ(w.charges("bridge"), 2);
}

TEST(AdventureSpells, GatesOpenOnlyWithSomewhereToGo) {
    // The visited lists hold indices: castle 0 is the home, 1 the tower, 2 has no zone; town 0 has
    // a zone, 1 has none. An empty note means the gate opened without a message.
    struct Case {
        const char *name;
        const char *spell;
        std::vector<int> visited_castles, visited_towns;
        std::string note;
        int state, mode;
    } const cases[] = {
        {"only the home castle", "castle_gate", {0}, {}, "note Castle Gate: No castle to go to.", 0, 0},
        {"a castle without a zone", "castle_gate", {2}, {}, "note Castle Gate: No castle to go to.", 0, 0},
        {"another castle", "castle_gate", {0, 1}, {}, "", 1, 0},
        {"no town", "town_gate", {}, {}, "note Town Gate: No town to go to.", 0, 0},
        {"a town without a zone", "town_gate", {}, {1}, "note Town Gate: No town to go to.", 0, 0},
        {"a town", "town_gate", {}, {0}, "", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so the visited marks do not carry over.
        SpellWorld w;
        for (int i : c.visited_castles)
            w.game.castles[i].visited = true;
        for (int i : c.visited_towns)
            w.game.towns[i].visited = true;
        // A value no gate uses, so the mode expected below must have been written by the cast. The
        // mode is compared only when the gate opened.
        gate_mode = 7;
        dispatch_adventure_spell(&w.game, w.index(c.spell));
        EXPECT_EQ(w.posted(), c.note);
        EXPECT_EQ(gate_state, c.state);
        if (c.state) {
            EXPECT_EQ(gate_mode, c.mode);
        }
        // Opening the list costs nothing, whether or not it has an entry; GameGateTeleport takes
        // the charge once the hero has arrived.
        EXPECT_EQ(w.charges(c.spell), 2);
    }
}

TEST(AdventureSpells, FindVillainNeedsAContract) {
    // Three casts share one world, and the charges run 2, 2, 1, 0: a cast without a contract is
    // free, while a search that finds nothing is paid for like a successful one.
    SpellWorld w;
    dispatch_adventure_spell(&w.game, w.index("find_villain"));
    EXPECT_EQ(w.posted(), "note Find Villain: No contract.");
    EXPECT_EQ(w.charges("find_villain"), 2);

    SET_TEXT(w.game.active_contract, "rogue");
    dispatch_adventure_spell(&w.game, w.index("find_villain"));
    EXPECT_EQ(w.posted(), "note Find Villain: Nowhere.");
    EXPECT_EQ(w.charges("find_villain"), 1);

    // Castle 1 is the tower. Both the owner and the villain's id are set to match the contract,
    // and finding him also marks the castle as known.
    w.game.castles[1].owner = OWNER_VILLAIN;
    SET_TEXT(w.game.castles[1].villain, "rogue");
    dispatch_adventure_spell(&w.game, w.index("find_villain"));
    EXPECT_EQ(w.posted(), "note Find Villain: Found in The Tower.");
    EXPECT_TRUE(w.game.castles[1].known);
    EXPECT_EQ(w.charges("find_villain"), 0);
}

TEST(AdventureSpells, TimeStopAndRaiseControlReportWhatTheyGave) {
    SpellWorld w;
    w.game.spell_power = 3;
    // With spell power 3 the control rises by 300, from 100 to 400.
    w.game.leadership_current = 100;
    dispatch_adventure_spell(&w.game, w.index("time_stop"));
    // The number of steps is taken from the game, so the test checks that note and state agree
    // without fixing the amount.
    EXPECT_EQ(w.posted(), "note Stop Time: Time stands for " + std::to_string(w.game.time_stop) + " steps.");
    EXPECT_GT(w.game.time_stop, 0);
    EXPECT_EQ(w.charges("time_stop"), 1);
    dispatch_adventure_spell(&w.game, w.index("raise_control"));
    EXPECT_EQ(w.posted(), "note Raise Control: Control up by 300.");
    EXPECT_EQ(w.game.leadership_current, 400);
    EXPECT_EQ(w.charges("raise_control"), 1);
}

TEST(AdventureSpells, InstantArmyCallsTheTroopOfTheHerosRank) {
    // The counts fit the multiplier times one more than the power: 3 * (2 + 1) = 9 and 2 * (1 + 1)
    // = 4. A product of zero still brings one troop. In this world %QTY% comes out empty, so a
    // success note starts with the space that follows it.
    struct Case {
        const char *name;
        int rank, spell_power, multiplier;
        bool full_army;
        const char *class_id;
        int added;
        std::string note;
    } const cases[] = {
        {"multiplier 3 and power 2", 1, 2, 3, false, "knight", 9, " The archer join."},
        {"multiplier 0 and power 0", 1, 0, 0, false, "knight", 1, " The archer join."},
        {"a rank beyond the class reads rank 0", 3, 1, 2, false, "knight", 4, " The peasant join."},
        {"no room in a full army", 1, 0, 3, true, "knight", 0, "No room."},
        {"no class", 0, 0, 3, false, "", 0, "Fizzle."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpellWorld w;
        w.game.rank_index = c.rank;
        w.game.spell_power = c.spell_power;
        // A rank past the table must not index it, so rank 3 writes 2 into entry 0, the entry that
        // rank falls back to.
        w.res()->instant_army_multiplier[c.rank < 2 ? c.rank : 0] = c.rank < 2 ? c.multiplier : 2;
        SET_TEXT(w.game.class_id, c.class_id);
        if (c.full_army)
            for (int s = 0; s < GAME_ARMY_SLOTS; ++s) {
                // Each slot holds a different foreign troop, which leaves neither a free slot nor
                // a stack the archers could join.
                std::snprintf(w.game.army[s].troop_id, sizeof w.game.army[s].troop_id, "other_%d", s);
                w.game.army[s].count = 1;
            }
        dispatch_adventure_spell(&w.game, w.index("instant_army"));
        EXPECT_EQ(w.posted(), "note Instant Army: " + c.note);
        // Whatever is not a filler counts, so the new troops are found in whichever slot they went
        // to.
        int total = 0;
        for (const ArmySlot &s : w.game.army)
            if (std::strncmp(s.troop_id, "other_", 6) != 0) total += s.count;
        EXPECT_EQ(total, c.added);
        EXPECT_EQ(w.charges("instant_army"), c.added > 0 ? 1 : 2);
    }
    // The same figures asked for directly, without a cast: rank 1 has multiplier 3, so power 2
    // gives 9. An unknown class has no troop, and a null game still answers 1.
    SpellWorld w;
    SET_TEXT(w.game.class_id, "knight");
    w.game.rank_index = 1;
    w.game.spell_power = 2;
    EXPECT_EQ(GameInstantArmyPerCast(&w.game), 9);
    EXPECT_STREQ(GameInstantArmyTroop(&w.game)->id, "archer");
    SET_TEXT(w.game.class_id, "nobody");
    EXPECT_EQ(GameInstantArmyTroop(&w.game), nullptr);
    EXPECT_EQ(GameInstantArmyPerCast(nullptr), 1);
}

TEST(AdventureSpells, ASpellWithoutChargesOrEffectDoesNothing) {
    SpellWorld w;
    for (int i = 0; i < w.game.spell_count; ++i)
        w.game.spell_charges[i] = 0;
    // Cast from the spells view: the note says why.
    dispatch_adventure_spell(&w.game, w.index("bridge"));
    EXPECT_EQ(w.posted(), "note Bridge: You hold none.");
    // An index beyond the catalog has no name to show, hence the empty header.
    dispatch_adventure_spell(&w.game, 99);
    EXPECT_EQ(w.posted(), "note : No such spell.");
    // Without charges the combat spell is refused before any offer to discard it.
    dispatch_adventure_spell(&w.game, w.index("fireball"));
    EXPECT_EQ(w.posted(), "note Spell of fireball: You hold none.");
    // Cast directly: silently, except those whose rules have a note.
    for (const char *id : {"bridge", "castle_gate", "town_gate", "instant_army", "raise_control"}) {
        SCOPED_TRACE(id);
        // True means the spell has an adventure effect, not that it worked: with no charges the
        // call still returns true but posts nothing and raises no flag. A combat spell, a bad
        // index or a null game returns false.
        EXPECT_TRUE(GameApplyAdventureSpellEffect(&w.game, w.index(id)));
        EXPECT_EQ(w.posted(), "");
    }
    EXPECT_EQ(bridge_state, 0);
    EXPECT_EQ(gate_state, 0);
    EXPECT_FALSE(GameApplyAdventureSpellEffect(&w.game, w.index("fireball")));
    EXPECT_FALSE(GameApplyAdventureSpellEffect(&w.game, 99));
    EXPECT_FALSE(GameApplyAdventureSpellEffect(nullptr, 0));
    // An adventure spell of the catalog whose id has no effect.
    w.game.spell_charges[w.index("levitate")] = 1;
    dispatch_adventure_spell(&w.game, w.index("levitate"));
    EXPECT_EQ(w.posted(), "note levitate: Nothing happens.");
    EXPECT_EQ(w.charges("levitate"), 1);
}

TEST(AdventureSpells, CombatSpellsAreOfferedForDiscardOrRefused) {
    SpellWorld w;
    const int fireball = w.index("fireball");
    dispatch_adventure_spell(&w.game, fireball);
    EXPECT_EQ(pending_flow, FLOW_DISCARD_SPELL);
    EXPECT_EQ(pending_discard_spell_idx, fireball);
    PlayerIoMessage *ask = player_io_front(&w.game);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->channel, PIO_CHANNEL_ASK);
    EXPECT_EQ(ask->question_id, FLOW_DISCARD_SPELL);
    EXPECT_STREQ(ask->header, "Spell of fireball");
    EXPECT_STREQ(ask->body,
                 "Spell of fireball cannot be cast in the field.\n\nDiscard it to free a spell slot?");
    // The answer goes through the same entry point as a player's, so the pending flow is resolved
    // too: one of two charges goes and the flow is cleared.
    player_io_answer(&w.game, &w.map, &w.fog, w.res(), player_answer(ANSWER_YES), FIGHT_NONE, nullptr);
    EXPECT_EQ(w.charges("fireball"), 1);
    EXPECT_EQ(pending_flow, FLOW_NONE);

    // One charge is left. With the limit lowered to 1 the cast no longer offers the discard and
    // just refuses.
    w.res()->max_per_spell = 1;
    dispatch_adventure_spell(&w.game, fireball);
    EXPECT_EQ(w.posted(), "note Spell of fireball: Spell of fireball only in battle.");
    EXPECT_EQ(pending_flow, FLOW_NONE);
    // An empty text for this refusal falls back to the one for an unavailable spell.
    w.res()->banners.spell_combat_only[0] = '\0';
    dispatch_adventure_spell(&w.game, fireball);
    EXPECT_EQ(w.posted(), "note Spell of fireball: No such spell.");
    EXPECT_EQ(w.charges("fireball"), 1);
}

TEST(AdventureSpells, HeadersAndTheResetOfTheFlags) {
    SpellWorld w;
    // A name in the catalog beats the title passed in; an unnamed or unknown spell takes the
    // title, and two nulls give an empty string, not null.
    EXPECT_STREQ(spell_header("time_stop", "Time Stop"), "Stop Time");
    EXPECT_STREQ(spell_header("bridge", "Bridge"), "Bridge");
    EXPECT_STREQ(spell_header("nothing", "Else"), "Else");
    EXPECT_STREQ(spell_header(nullptr, nullptr), "");
    // The spell flags and the pending flow are reset separately: pending_reset leaves the bridge
    // flag standing, and a caller that wants both cleared needs both calls.
    bridge_state = gate_state = gate_mode = 1;
    pending_reset();
    EXPECT_EQ(bridge_state, 1);
    spells_adventure_reset_ui();
    EXPECT_EQ(bridge_state, 0);
    EXPECT_EQ(gate_state, 0);
    EXPECT_EQ(gate_mode, 0);
}

}  // namespace
