// The state snapshot document: member order and the members left out, fog
// rows, the tile window, the names of odd values and what the screen shows.
#include "save/state_snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "save/save_fixture.h"

namespace {

// The tests build snapshot documents from a small game world and compare them as compact JSON text
// or as lists of member names, so the order of members counts as much as their values. Most of
// them start the world with play(), set the few fields under test and then build, because a
// document shows the state at the moment of its building. Map and fog are passed only where a test
// needs the parts drawn from them. The dialog, prompt and view are not arguments but shared screen
// state, which the last test has to put back. A missing item prints as "(null)", so it fails a
// comparison instead of crashing.
std::string text_of(const cJSON *item) {
    char *printed = cJSON_PrintUnformatted(item);
    std::string out = printed ? printed : "(null)";
    cJSON_free(printed);
    return out;
}

TEST(StateSnapshot, WithoutAGameHoldsOnlyTheRecorderMembers) {
    JsonFile bare(state_build_snapshot(nullptr, nullptr, nullptr, nullptr, "", nullptr, 0, 0));
    EXPECT_EQ(text_of(bare.doc), R"({"version":11,"mode":"unattached"})");
    // The trigger brings seq and ms with it: all three appear here, between version and mode, and
    // none of them in the document above.
    JsonFile full(state_build_snapshot(nullptr, nullptr, nullptr, nullptr, "step", nullptr, 4, 250));
    EXPECT_EQ(text_of(full.doc), R"({"version":11,"trigger":"step","seq":4,"ms":250,"mode":"unattached"})");
}

TEST(StateSnapshot, MembersComeInTheirOrderAndConditionalOnesOnlyWhenDue) {
    SaveWorld w;
    w.play();
    JsonFile plain(state_build_snapshot(&w.game, nullptr, &w.map, &w.fog, nullptr, nullptr, 0, 0));
    // The whole list is compared, so an extra member fails the test as surely as a missing or
    // moved one. No dialog or prompt is open, so neither is listed, while view is there even so.
    const std::vector<std::string> order = {"version",    "mode",           "seed_from_catalog",
                                            "seed_index", "pack_id",        "character",
                                            "stats",      "position",       "army",
                                            "spells",     "spells_learned", "contract",
                                            "artifacts",  "world",          "boat",
                                            "towns",      "castles",        "scepter",
                                            "consumed",   "bridges",        "events_done",
                                            "placements", "foes",           "dwellings",
                                            "map_state",  "tiles",          "view"};
    EXPECT_EQ(member_names(plain.doc), order);

    // Without a map neither the fogs nor the tiles; a seed of its own is
    // written as a number and exactly beside it.
    w.game.seed_from_catalog = false;
    // The largest 64-bit value cannot be held exactly by a double, which is what cJSON keeps
    // numbers in; it would round up to 18446744073709551616. The text in seed_u64 keeps the last
    // digit.
    w.game.seed = 0xFFFFFFFFFFFFFFFFull;
    JsonFile bare(state_build_snapshot(&w.game, nullptr, nullptr, nullptr, "step", nullptr, 2, 9));
    std::vector<std::string> names = member_names(bare.doc);
    // The range below takes eight names, so a shorter list must stop the test before the iterator
    // runs past its end.
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 8),
              (std::vector<std::string>{"version", "trigger", "seq", "ms", "mode", "seed_from_catalog",
                                        "seed", "seed_u64"}));
    EXPECT_EQ(json_at(bare.doc, "map_state"), nullptr);
    EXPECT_EQ(json_at(bare.doc, "tiles"), nullptr);
    EXPECT_STREQ(json_at(bare.doc, "seed_u64")->valuestring, "18446744073709551615");

    // A map but no fog: the tiles without the fogs of the zones.
    JsonFile no_fog(state_build_snapshot(&w.game, nullptr, &w.map, nullptr, nullptr, nullptr, 0, 0));
    EXPECT_EQ(json_at(no_fog.doc, "map_state"), nullptr);
    EXPECT_NE(json_at(no_fog.doc, "tiles"), nullptr);
}

TEST(StateSnapshot, SectionsHoldTheirMembersInOrder) {
    SaveWorld w;
    w.play();
    w.game.castles[1].owner = OWNER_VILLAIN;
    SET_TEXT(w.game.castles[1].villain, "rogue");
    SET_TEXT(w.game.castles[1].garrison[1].troop_id, "archer");
    w.game.castles[1].garrison[1].count = 3;
    SET_TEXT(w.game.towns[0].spell_for_sale, "fireball");
    SET_TEXT(w.game.army[3].troop_id, "peasant");
    w.game.army[3].count = 12;
    // A troop id alone does not fill a slot. The army list below therefore holds only slot 3, and
    // that entry keeps its slot number because the list closes up over the empty ones.
    SET_TEXT(w.game.army[1].troop_id, "archer");  // count 0: not filled
    w.game.spell_charges[1] = 2;
    w.game.spells_learned[1] = true;
    w.game.villains_caught[0] = true;
    GameAddConsumed(&w.game, "meadow", 3, 2);
    // The last argument is the direction of the bridge: 1 comes out as "vertical":true.
    GameAddBridge(&w.game, "meadow", 2, 1, 1);
    Foe &f = w.foe("meadow", "wolves", 7, 2);
    SET_TEXT(f.garrison[0].troop_id, "archer");
    f.garrison[0].count = 4;
    JsonFile s(state_build_snapshot(&w.game, nullptr, &w.map, &w.fog, nullptr, nullptr, 0, 0));

    // The stats list has no blessed or tributes and the world list no zone_rites, since this
    // world's resources leave audiences and rites off; a later test turns them on.
    struct Section {
        const char *path;
        std::vector<std::string> names;
    } const sections[] = {
        {"character", {"name", "class", "rank_index", "rank_title", "difficulty", "mount"}},
        {"stats",
         {"gold",
          "commission_weekly",
          "leadership_base",
          "leadership_current",
          "followers_killed",
          "score",
          "spell_power",
          "max_spells",
          "knows_magic",
          "siege_weapons",
          "time_stop",
          "steps_left_today",
          "days_left",
          "game_over",
          "won",
          "last_commission",
          "last_week_on_hand",
          "last_week_army",
          "last_week_boat",
          "options"}},
        {"position",
         {"zone", "x", "y", "last_x", "last_y", "facing_left", "facing", "travel_mode", "hud_visible"}},
        {"contract",
         {"active", "cycle", "last_contract", "max_contract", "villains_caught", "villains_prefought"}},
        {"world", {"zones_discovered", "orbs_found"}},
        {"boat", {"has_boat", "x", "y", "zone"}},
        {"scepter", {"zone", "x", "y"}},
        {"tiles", {"origin", "window", "fog"}},
    };
    for (const Section &sec : sections) {
        SCOPED_TRACE(sec.path);
        EXPECT_EQ(member_names(json_at(s.doc, sec.path)), sec.names);
    }
    EXPECT_EQ(text_of(json_at(s.doc, "army")), R"([{"slot":3,"troop":"peasant","count":12}])");
    // Charges are listed for every spell, so bridge shows with 0, while spells_learned names only
    // those whose flag is set.
    EXPECT_EQ(text_of(json_at(s.doc, "spells")), R"({"bridge":0,"fireball":2})");
    EXPECT_EQ(text_of(json_at(s.doc, "spells_learned")), R"(["fireball"])");
    EXPECT_EQ(text_of(json_at(s.doc, "contract.villains_caught")), R"(["rogue"])");
    EXPECT_EQ(text_of(json_at(s.doc, "world.zones_discovered")), R"(["meadow"])");
    EXPECT_EQ(text_of(json_at(s.doc, "towns")),
              R"([{"id":"oakton","visited":false,"spell_for_sale":"fireball","zone":"meadow","x":1,"y":0,)"
              R"("gate_x":1,"gate_y":1}])");
    // A castle's garrison lists the filled slots with their slot numbers, here only slot 1. The
    // foe's garrison further down is written differently: all five places in order, empty ones
    // included, with the troop under "id" rather than "troop".
    EXPECT_EQ(
        text_of(cJSON_GetArrayItem(json_at(s.doc, "castles"), 1)),
        R"({"id":"tower","visited":false,"known":false,"taken":false,"owner":"villain","villain":"rogue",)"
        R"("zone":"isle","x":3,"y":1,"gate_x":3,"gate_y":2,"garrison":[{"troop":"archer","count":3,"slot":1}]})");
    EXPECT_EQ(text_of(json_at(s.doc, "consumed")), R"([{"zone":"meadow","x":3,"y":2}])");
    EXPECT_EQ(text_of(json_at(s.doc, "bridges")), R"([{"zone":"meadow","x":2,"y":1,"vertical":true}])");
    EXPECT_EQ(text_of(json_at(s.doc, "foes")),
              R"([{"zone":"meadow","x":7,"y":2,"origin_x":7,"origin_y":2,"id":"wolves","alive":true,)"
              R"("friendly":false,"static":false,"requires_troop":"","scene_index":0,"scene_title":"",)"
              R"("garrison":[{"id":"archer","count":4},{"id":"","count":0},{"id":"","count":0},)"
              R"({"id":"","count":0},{"id":"","count":0}]}])");
}

TEST(StateSnapshot, OddValuesTakeTheirDefaultNames) {
    // Values outside the known names, above or below, must not index past a name table; they fall
    // back to easy, ride and player. Difficulty 4 and mount 3 are the first values past the last
    // names, impossible at 3 and fly at 2.
    struct Case {
        const char *name;
        int difficulty, mount, owner;
        const char *difficulty_text, *mount_text, *owner_text;
    } const cases[] = {
        {"plain", 1, 1, 1, "normal", "sail", "monsters"},
        {"top", 3, 2, 3, "impossible", "fly", "special"},
        {"beyond", 4, 3, 7, "easy", "ride", "player"},
        {"below", -1, -1, -1, "easy", "ride", "player"},
    };
    SaveWorld w;
    w.play();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets all three fields, so nothing carries over from the row before although the
        // world is shared.
        w.game.difficulty = c.difficulty;
        w.game.mount = c.mount;
        w.game.castles[0].owner = c.owner;
        JsonFile s(state_build_snapshot(&w.game, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0));
        EXPECT_STREQ(json_at(s.doc, "character.difficulty")->valuestring, c.difficulty_text);
        EXPECT_STREQ(json_at(s.doc, "character.mount")->valuestring, c.mount_text);
        EXPECT_STREQ(
            cJSON_GetObjectItem(cJSON_GetArrayItem(json_at(s.doc, "castles"), 0), "owner")->valuestring,
            c.owner_text);
    }
}

TEST(StateSnapshot, AudiencesAndRitesAddTheirMembers) {
    SaveWorld w;
    w.play();
    // These two settings belong to the resources, not the game: they decide whether the members
    // appear, and the game fields below supply the values.
    w.res()->audiences = 1;
    w.res()->rites_per_zone = 1;
    w.game.blessed = true;
    w.game.tributes = 2;
    // Zone 1 is isle, which is not among the discovered zones in the expected text, so a rite is
    // listed whether or not its zone is discovered.
    w.game.zone_rites[1] = true;
    JsonFile s(state_build_snapshot(&w.game, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0));
    std::vector<std::string> stats = member_names(json_at(s.doc, "stats"));
    ASSERT_GE(stats.size(), 3u);
    // Options stays the last member of stats; the audience members are put in before it.
    EXPECT_EQ(std::vector<std::string>(stats.end() - 3, stats.end()),
              (std::vector<std::string>{"blessed", "tributes", "options"}));
    EXPECT_EQ(text_of(json_at(s.doc, "world")),
              R"({"zones_discovered":["meadow"],"zone_rites":["isle"],"orbs_found":[]})");
}

TEST(StateSnapshot, FogRowsAreHexDigitsOfFourCells) {
    // The leftmost cell of each four is the highest bit, and a last digit with fewer cells is
    // filled with zero bits. Ten cells take three digits, so cells 8 and 9 give binary 1100, which
    // is "c". In the mixed row cells 0 and 2 give 1010, "a", and cells 5 and 6 give 0110, "6".
    struct Case {
        const char *name;
        int width;
        std::vector<int> seen;  // x of the seen cells of row 0
        const char *row;
    } const cases[] = {
        {"nothing seen", 10, {}, "000"},
        {"first cell alone", 10, {0}, "800"},
        {"fourth cell", 10, {3}, "100"},
        {"last digit holds two cells", 10, {8, 9}, "00c"},
        {"every cell of ten", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "ffc"},
        {"a mixed digit", 8, {0, 2, 5, 6}, "a6"},
        {"one cell wide", 1, {0}, "8"},
        {"sixty-four wide", 64, {63}, "0000000000000001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fog fog{};
        ASSERT_TRUE(FogSize(&fog, c.width, 2));
        for (int x : c.seen)
            FogSet(&fog, x, 0, 1);
        FogSet(&fog, 0, 1, 1);  // the next row never shows in row 0
        // The widest case, 64 cells, needs 16 digits and the terminator, so 32 bytes leave room.
        char row[32];
        snapshot_fog_row(&fog, c.width, 0, row);
        EXPECT_STREQ(row, c.row);
        FogFree(&fog);
    }
    // A fog smaller than the zone counts the missing cells as unseen.
    char row[8];
    // With no fog at all the row still has its full width, three digits for ten cells.
    snapshot_fog_row(nullptr, 10, 0, row);
    EXPECT_STREQ(row, "000");
}

TEST(StateSnapshot, MapStateTakesTheLiveFogForTheLoadedZone) {
    SaveWorld w;
    w.play();
    // Starting the live fog afresh and marking one cell makes "800" in row 0 the only trace of the
    // live fog in the expected text.
    FogInit(&w.fog);
    FogSet(&w.fog, 0, 0, 1);
    w.game.zones_discovered[1] = true;
    ASSERT_TRUE(FogSize(&w.game.zone_fog[1], 6, 4));
    // Isle is 6 cells wide, so its rows take two digits. Cell 5 is the second cell of the second
    // digit, binary 0100, which makes row 3 "04". This zone is not loaded, so its stored fog is
    // what gets written.
    FogSet(&w.game.zone_fog[1], 5, 3, 1);
    // The stored fog of the loaded zone is stale; the live one is written.
    ASSERT_TRUE(FogSize(&w.game.zone_fog[0], 10, 3));
    // If this stored fog were used, meadow's last row would read "004" instead of "000".
    FogSet(&w.game.zone_fog[0], 9, 2, 1);
    JsonFile s(state_build_snapshot(&w.game, nullptr, &w.map, &w.fog, nullptr, nullptr, 0, 0));
    EXPECT_EQ(text_of(json_at(s.doc, "map_state")),
              R"({"meadow":{"fog":["800","000","000"]},"isle":{"fog":["00","00","00","04"]}})");
}

TEST(StateSnapshot, TileWindowShowsCellsAroundTheHero) {
    SaveWorld w;
    w.play();
    // The window is five by five with the hero in the middle, so a hero in the corner puts its
    // origin at -2, -2. Map cell x, y is found at row y + 2, column x + 2: the sign at 1, 0 is in
    // row 2, column 3, and the bridge at 2, 1 in row 3, column 4.
    w.game.x = w.game.y = 0;
    MapTile *sign = MapGetTile(&w.map, 1, 0);
    sign->interaction = INTERACT_SIGN;
    // A tile refers to its object through the map's string table, so the name is interned first;
    // it comes back as the "id" of the cell.
    sign->object = MapStrIntern(&w.map, "sign_1");
    MapGetTile(&w.map, 1, 1)->blocked = 1;
    MapGetTile(&w.map, 2, 1)->bridge = 1;
    FogInit(&w.fog);
    FogSet(&w.fog, 1, 1, 1);
    JsonFile s(state_build_snapshot(&w.game, nullptr, &w.map, &w.fog, nullptr, nullptr, 0, 0));
    const cJSON *tiles = json_at(s.doc, "tiles");
    EXPECT_EQ(text_of(cJSON_GetObjectItem(tiles, "origin")), "[-2,-2]");
    const cJSON *window = cJSON_GetObjectItem(tiles, "window");
    ASSERT_EQ(cJSON_GetArraySize(window), 5);
    // Rows 0 and 1 stand for y -2 and -1, above the map, and cells off the map are written as
    // null.
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(text_of(cJSON_GetArrayItem(window, r)), "[null,null,null,null,null]");
    const cJSON *row2 = cJSON_GetArrayItem(window, 2);
    EXPECT_TRUE(cJSON_IsNull(cJSON_GetArrayItem(row2, 0)));
    EXPECT_TRUE(cJSON_IsNull(cJSON_GetArrayItem(row2, 1)));
    // The art name is read from the map, so the expected text does not depend on which grass
    // picture the tile was given. The exact match also shows that a plain tile carries no "i",
    // "id", "b" or "br".
    const std::string grass_art = MapStrGet(&w.map, MapGetTile(&w.map, 0, 0)->art);
    EXPECT_EQ(text_of(cJSON_GetArrayItem(row2, 2)),
              R"({"t":"grass","art":")" + grass_art + R"(","walk":true})");
    EXPECT_EQ(text_of(cJSON_GetObjectItem(cJSON_GetArrayItem(row2, 3), "i")), R"("sign")");
    EXPECT_EQ(text_of(cJSON_GetObjectItem(cJSON_GetArrayItem(row2, 3), "id")), R"("sign_1")");
    const cJSON *row3 = cJSON_GetArrayItem(window, 3);
    EXPECT_EQ(text_of(cJSON_GetObjectItem(cJSON_GetArrayItem(row3, 3), "b")), "1");
    EXPECT_EQ(text_of(cJSON_GetObjectItem(cJSON_GetArrayItem(row3, 3), "walk")), "false");
    EXPECT_EQ(text_of(cJSON_GetObjectItem(cJSON_GetArrayItem(row3, 4), "br")), "1");
    // Fog is a grid of its own, with 0 rather than null for cells off the map. It does not hide
    // tiles: the hero's own cell is 0 here, yet its tile was written above.
    EXPECT_EQ(text_of(cJSON_GetObjectItem(tiles, "fog")),
              "[[0,0,0,0,0],[0,0,0,0,0],[0,0,0,0,0],[0,0,0,1,0],[0,0,0,0,0]]");
}

TEST(StateSnapshot, WalkFollowsTheWayOfTravelAndTheBoat) {
    SaveWorld w;
    w.play();
    // The hero at 3, 2 below the water at 2..5, 1; his boat at 3, 1.
    w.game.x = 3;
    w.game.y = 2;
    // The offsets run from -2 to 2 around the hero at index 2, 2 of the window. The snapshot is
    // built anew on each call, so each check sees the fields set just before it.
    auto walk_at = [&](int dx, int dy) {
        JsonFile s(state_build_snapshot(&w.game, nullptr, &w.map, &w.fog, nullptr, nullptr, 0, 0));
        const cJSON *row = cJSON_GetArrayItem(json_at(s.doc, "tiles.window"), 2 + dy);
        return cJSON_IsTrue(cJSON_GetObjectItem(cJSON_GetArrayItem(row, 2 + dx), "walk")) != 0;
    };
    EXPECT_FALSE(walk_at(0, -1));  // water on foot
    EXPECT_TRUE(walk_at(1, 0));
    w.game.has_boat = true;
    w.game.boat_x = 3;
    w.game.boat_y = 1;
    EXPECT_TRUE(walk_at(0, -1));   // his own boat
    EXPECT_FALSE(walk_at(1, -1));  // water beside it
    // The boat keeps its coordinates and only its zone changes, which shows that a matching
    // position counts only in the zone that is loaded.
    SET_TEXT(w.game.boat_zone, "isle");
    EXPECT_FALSE(walk_at(0, -1));  // a boat moored elsewhere
    // Aboard the boat, water can be entered anywhere; this is the same cell that was refused on
    // foot.
    w.game.travel_mode = TRAVEL_BOAT;
    EXPECT_TRUE(walk_at(1, -1));
    // Flying ignores the blocked mark, even while the travel mode still says boat.
    w.game.mount = MOUNT_FLY;
    MapGetTile(&w.map, 4, 2)->blocked = 1;
    EXPECT_TRUE(walk_at(1, 0));
}

TEST(StateSnapshot, ScreenMembersFollowTheDialogPromptAndView) {
    SaveWorld w;
    w.play();
    // All three are opened at once to show that none hides another: dialog, then prompt, then view
    // close the document.
    open_dialog("A Note", "Read me");
    prompt_yes_no_open("Search?", "It takes a day");
    views_push(VIEW_ARMY);
    JsonFile s(state_build_snapshot(&w.game, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0));
    std::vector<std::string> names = member_names(s.doc);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"dialog", "prompt", "view"}));
    EXPECT_EQ(text_of(json_at(s.doc, "dialog")), R"({"title":"A Note","body":"Read me"})");
    EXPECT_EQ(text_of(json_at(s.doc, "prompt")),
              R"({"kind":"yes_no","title":"Search?","body":"It takes a day"})");
    // The view is written as its number, unlike the prompt, whose kind is a name.
    EXPECT_EQ(json_at(s.doc, "view")->valueint, VIEW_ARMY);
    // This state is not part of the world object, so it would stay open after the test and add
    // dialog and prompt members to documents built later, such as the one whose full member list
    // is compared.
    dialog_dismiss();
    prompt_dismiss();
    views_set(VIEW_NONE);
}

}  // namespace
