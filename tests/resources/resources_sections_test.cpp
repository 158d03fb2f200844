// Sprite paths, hero art, villain frames, grid paths, and the audio, combat,
// controls, ending and credits sections of game.json.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "res_fixture.h"
#include "resources/resources.h"

namespace {

// Feeds small game.json fragments through load_whole into new records and compares the parsed
// fields, with two helpers tested on the way: grid paths built from a loaded record and villain
// frame paths built from a bare definition. The fragments mix good entries with wrong types,
// missing keys and values out of range. The expected results show the loader's habits: a wrong
// entry in a list is skipped, a bad scalar falls back to its default or is clamped, and long text
// is cut. A record holding only defaults is the baseline for the rest.
TEST_F(ResLoadTest, SpriteDefaultsWithoutSprites) {
    ResPtr res = new_resources();
    load_whole(res.get(), game_json());
    const SpritePaths &s = res->sprites;
    // The default pictures form one flat list, so position matters: 0 is the field, 1 and 3 are
    // obstacles 01 and 03, 4 is the spike, 10 is wall 06 and 14 is cursor 04.
    EXPECT_EQ(s.combat_count, 15);
    EXPECT_STREQ(s.combat[0], "art/combat/field_grass.png");
    EXPECT_STREQ(s.combat[3], "art/combat/obstacle_03.png");
    EXPECT_STREQ(s.combat[4], "art/combat/castle_spike.png");
    EXPECT_STREQ(s.combat[10], "art/combat/castle_wall_06.png");
    EXPECT_STREQ(s.combat[14], "art/combat/cursor_04.png");
    EXPECT_STREQ(s.font, "art/font/gv-font.png");
    EXPECT_STREQ(s.palette, "palettes/palette.bin");
    EXPECT_STREQ(s.combat_ground, "field");
    EXPECT_STREQ(s.town_backdrop, "");
    // A count of zero means there are no walk frames, since hero animations have no default
    // pictures.
    EXPECT_EQ(s.hero_walk.counts[0], 0);
    EXPECT_EQ(s.hero_walk.directional, 0);
    EXPECT_FALSE(resources_combat_ground_is_terrain(res.get()));
    // The other sections' defaults.
    EXPECT_EQ(res->combat.field_obstacle_chance, 10);
    EXPECT_EQ(res->combat.number_name_count, 0);
    EXPECT_EQ(res->combat.morale_chart[4][4], 'N');
    EXPECT_EQ(res->controls.count, 0);
    EXPECT_EQ(res->ending.grid_width, 6);
    EXPECT_EQ(res->ending.ticks_per_step, 2);
    EXPECT_EQ(res->ending.troop_border, 1);
    EXPECT_EQ(res->credits.group_count, 0);
    EXPECT_STREQ(res->audio.track_openworld, "");
}

// A combat list sets the count and overwrites slots from the front, but slots beyond it keep their
// default paths. With three pictures, slot 1 becomes "b" while slot 3 is still obstacle_03, and an
// empty list gives count 0 with slot 1 still obstacle_01. Code reading the list must therefore go
// by combat_count and not by whether a path is filled in. Skipped entries leave no gap: "a", 5,
// "b" gives two pictures with "b" in slot 1.
TEST_F(ResLoadTest, SpriteSection) {
    const struct {
        const char *name;
        const char *sprites;
        int combat_count;
        const char *combat1, *combat3, *ground;
        // Expected x, y, w and h. A missing or zero height takes the width, so w 40 alone gives 40
        // by 40, and w 20 with h 0 gives 20 by 20. A negative width becomes 0 and leaves the given
        // height of 10 alone.
        int place[4];
    } cases[] = {
        {"three pictures",
         R"({"combat":["a","b","c"],"ui":{"alcove_figure_place":{"w":40}}})",
         3,
         "b",
         "art/combat/obstacle_03.png",
         "field",
         {0, 0, 40, 40}},
        {"empty combat",
         R"({"combat":[],"ui":{"combat_ground":"terrain","alcove_figure_place":{"w":-5,"h":10}}})",
         0,
         "art/combat/obstacle_01.png",
         "art/combat/obstacle_03.png",
         "terrain",
         {0, 0, 0, 10}},
        {"number skipped",
         R"({"combat":["a",5,"b"],"ui":{"alcove_figure_place":{"x":3,"y":4,"w":20,"h":0}}})",
         2,
         "b",
         "art/combat/obstacle_03.png",
         "field",
         {3, 4, 20, 20}},
        {"ui not an object",
         R"({"ui":"x"})",
         15,
         "art/combat/obstacle_01.png",
         "art/combat/obstacle_03.png",
         "field",
         {0, 0, 0, 0}},
        {"sprites not an object",
         R"([1,2])",
         15,
         "art/combat/obstacle_01.png",
         "art/combat/obstacle_03.png",
         "field",
         {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        // A new record for each case keeps paths left by one list from passing as the defaults
        // expected by the next.
        ResPtr res = new_resources();
        load_whole(res.get(), game_json(std::string("\"sprites\":") + c.sprites));
        const SpritePaths &s = res->sprites;
        EXPECT_EQ(s.combat_count, c.combat_count) << c.name;
        EXPECT_STREQ(s.combat[1], c.combat1) << c.name;
        EXPECT_STREQ(s.combat[3], c.combat3) << c.name;
        EXPECT_STREQ(s.combat_ground, c.ground) << c.name;
        EXPECT_EQ(s.alcove_figure_x, c.place[0]) << c.name;
        EXPECT_EQ(s.alcove_figure_y, c.place[1]) << c.name;
        EXPECT_EQ(s.alcove_figure_w, c.place[2]) << c.name;
        EXPECT_EQ(s.alcove_figure_h, c.place[3]) << c.name;
    }
}

// Hero animations come in two shapes: an object keyed by direction, or a plain list used for every
// direction. The same record then serves the class art lookups and the grid path builders.
TEST_F(ResLoadTest, SpritePathsHeroAndGrids) {
    ResPtr res = new_resources();
    load_whole(res.get(), game_json(R"(
        "sprites":{"font":"f.png","palette":7,
          "hero":{"walk":{"east":["e1","e2"]},"idle":["i1",3,"i2"],"boat":"x"},
          "ui":{"town_backdrop":"tb","panel_frame":"a colour name that is long","siege_grid":"art/sg",
                "field_grid":"art/fg","alcove_figure_frame_ms":-4,"class_picker_selected":["c1","c2"],
                "hud":{"gold_purse":"wrong place"}},
          "hud":{"gold_purse":"gp","siege_animation":["s1"]},"rail":{"goto":"rg"},"combat_panel":{"fly":"pf"}},
        "zones":[{"id":"a"},{"id":"b","field_grid":"art/own"}],
        "classes":[{"index":0,"id":"knight","hero":{"disgraced":"d.png"}},
                   {"index":1,"id":"sorc","hero":{"tile":"t.png"}},
                   {"index":2,"id":"bard","hero":{"boat":{"north":["n"]}}}])"));
    const SpritePaths &s = res->sprites;
    EXPECT_STREQ(s.font, "f.png");
    // The palette was given as a number, so the default path stays.
    EXPECT_STREQ(s.palette, "palettes/palette.bin");
    EXPECT_EQ(s.hero_walk.directional, 1);
    // Only "east" was given, which fills direction 1 and leaves the other directions at zero, with
    // no frames borrowed from east.
    EXPECT_EQ(s.hero_walk.counts[0], 0);
    EXPECT_EQ(s.hero_walk.counts[1], 2);
    EXPECT_EQ(s.hero_walk.counts[2], 0);
    EXPECT_EQ(s.hero_idle.directional, 0);
    // The plain list goes into direction 0, and the number between its two names is dropped, so
    // "i2" moves up to frame 1.
    EXPECT_EQ(s.hero_idle.counts[0], 2);
    EXPECT_STREQ(s.hero_idle.frames[0][1], "i2");
    // A bare string is neither a list nor a direction object, so it yields no frames.
    EXPECT_EQ(s.hero_boat.counts[0], 0);
    EXPECT_STREQ(s.town_backdrop, "tb");
    // This field holds 15 characters and the terminator; a longer name is cut and not refused.
    EXPECT_EQ(strlen(s.panel_frame), 15u);
    EXPECT_EQ(s.alcove_figure_frame_ms, 0);
    EXPECT_EQ(s.class_picker_selected_count, 2);
    // The purse is read from "hud" directly under "sprites"; the one nested in "ui" is ignored.
    EXPECT_STREQ(s.gold_purse, "gp");
    EXPECT_EQ(s.siege_animation_count, 1);
    EXPECT_STREQ(s.rail_goto, "rg");
    EXPECT_STREQ(s.panel_fly, "pf");

    EXPECT_EQ(resources_class_hero(res.get(), "knight"), nullptr);  // only a disgraced picture
    // The result points into the record's own array at the class index, so it is not the caller's
    // to free and is good only as long as the record keeps that array.
    EXPECT_EQ(resources_class_hero(res.get(), "sorc"), &res->class_hero_art[1]);
    EXPECT_EQ(resources_class_hero(res.get(), "bard"), &res->class_hero_art[2]);
    EXPECT_EQ(resources_class_hero(res.get(), "nobody"), nullptr);
    EXPECT_EQ(resources_class_hero(res.get(), nullptr), nullptr);

    char out[64];
    // Both grids take column 5 and refuse 6 and -1, but their heights differ: row 5 is good for a
    // siege and too far for a field. Zone 1 has its own field prefix; a zone without one, or a
    // zone number outside the list such as -1 or 5, uses the general prefix.
    const struct {
        int zone, column, row;
        bool siege_ok;
        const char *siege;
        bool field_ok;
        const char *field;
    } cells[] = {
        {-1, 0, 0, true, "art/sg_0_0.png", true, "art/fg_0_0.png"},
        {1, 5, 4, true, "art/sg_5_4.png", true, "art/own_5_4.png"},
        {0, 2, 5, true, "art/sg_2_5.png", false, ""},
        {7, 6, 0, false, "", false, ""},
        {5, 3, 1, true, "art/sg_3_1.png", true, "art/fg_3_1.png"},
        {1, -1, 0, false, "", false, ""},
    };
    for (const auto &c : cells) {
        // Old text is put in first to show that a refused cell empties the buffer and does not
        // leave an earlier path behind.
        strcpy(out, "junk");
        EXPECT_EQ(resources_siege_grid_path(res.get(), c.column, c.row, out, sizeof out), c.siege_ok);
        EXPECT_STREQ(out, c.siege);
        strcpy(out, "junk");
        EXPECT_EQ(resources_field_grid_path(res.get(), c.zone, c.column, c.row, out, sizeof out), c.field_ok);
        EXPECT_STREQ(out, c.field) << c.zone << "," << c.column << "," << c.row;
    }
    // Without a prefix there is no siege grid, so even cell 0,0 is refused.
    res->sprites.siege_grid[0] = '\0';
    EXPECT_FALSE(resources_siege_grid_path(res.get(), 0, 0, out, sizeof out));
    EXPECT_FALSE(resources_siege_grid_path(nullptr, 0, 0, out, sizeof out));
}

// Four frames, 00 to 03, are named after the portrait once its extension and a two-digit ending
// have been removed: v_01.png becomes v and then v_00.png. One digit does not count as a frame
// number, so x_1.png gives x_1_00.png. An empty portrait still gives four names.
TEST(ResourcesVillainFrames, DerivedFromThePortrait) {
    const struct {
        const char *portrait;
        const char *first, *last;
    } cases[] = {
        {"art/villains/v_01.png", "art/villains/v_00.png", "art/villains/v_03.png"},
        {"a.png", "a_00.png", "a_03.png"},
        {"abc", "abc_00.png", "abc_03.png"},
        {"", "_00.png", "_03.png"},
        {"x_1.png", "x_1_00.png", "x_1_03.png"},
    };
    for (const auto &c : cases) {
        // The zeroed definition has no frame list of its own, which is what makes the function
        // derive the names.
        VillainDef v{};
        strcpy(v.portrait, c.portrait);
        ResPath *frames = nullptr;
        ASSERT_EQ(res_villain_frame_paths(&v, &frames), 4) << c.portrait;
        EXPECT_STREQ(frames[0], c.first);
        EXPECT_STREQ(frames[3], c.last);
        // The array is allocated by each call and belongs to the caller.
        free(frames);
    }
    // A portrait so long that the frame paths would not fit leaves them empty.
    VillainDef longv{};
    // The suffix "_00.png" would bring these 126 letters to 133. The count stays at 4, so a caller
    // must be ready for empty paths among the frames.
    memset(longv.portrait, 'p', 126);
    ResPath *frames = nullptr;
    ASSERT_EQ(res_villain_frame_paths(&longv, &frames), 4);
    EXPECT_STREQ(frames[0], "");
    free(frames);
    // Its own list is copied.
    ResPath own[2] = {"f1.png", "f2.png"};
    VillainDef v{};
    v.anim = own;
    v.anim_count = 2;
    ASSERT_EQ(res_villain_frame_paths(&v, &frames), 2);
    EXPECT_STREQ(frames[1], "f2.png");
    // The result has to be a separate block, because the caller frees it while the villain keeps
    // its own list.
    EXPECT_NE(frames, own);
    free(frames);
    // The pointer still holds the block freed just above; the call must reset it to null as well
    // as return 0, or a later free would hit that block twice.
    EXPECT_EQ(res_villain_frame_paths(nullptr, &frames), 0);
    EXPECT_EQ(frames, nullptr);
}

// Checks the combat section's fixed-size chart, its strict flags and the names for troop numbers.
TEST_F(ResLoadTest, CombatSection) {
    ResPtr res = new_resources();
    load_whole(res.get(), game_json(R"("combat":{
        "morale_chart":[["H","x","Low"],3,["L"],["N","H","H","H","H","H"],[],["H"]],
        "morale_as_army_view":true,"guardian_full_band":1,"field_obstacle_chance":0,
        "number_names":[{"min":50,"label":"Horde"},"Few",{"label":"Some"},{"min":5,"label":"a label that is far too long"}]})"));
    const CombatSettings &c = res->combat;
    // Each row starts as five N and takes the first letter of each known entry: "H", "x", "Low"
    // gives H, N, L and then two untouched N. A row that is not a list stays all N, and a sixth
    // entry or a sixth row is ignored.
    const char *rows[5] = {"HNLNN", "NNNNN", "LNNNN", "NHHHH", "NNNNN"};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(std::string(c.morale_chart[r], 5), rows[r]) << r;
    EXPECT_EQ(c.morale_as_army_view, 1);
    // Only a JSON true sets a flag; the number 1 does not.
    EXPECT_EQ(c.guardian_full_band, 0);
    // Zero is a real setting and must not be mistaken for a missing value, which would give 10.
    EXPECT_EQ(c.field_obstacle_chance, 0);
    // The bare string "Few" is skipped, leaving three names. The one without a minimum gets 1, and
    // the last label is cut to 23 characters.
    ASSERT_EQ(c.number_name_count, 3);
    EXPECT_EQ(c.number_name_mins[0], 50);
    EXPECT_STREQ(c.number_name_labels[0], "Horde");
    EXPECT_EQ(c.number_name_mins[1], 1);
    EXPECT_STREQ(c.number_name_labels[1], "Some");
    EXPECT_EQ(strlen(c.number_name_labels[2]), 23u);

    // Chances from 0 to 100 are kept. Anything outside goes back to 10 and is not clamped, so 101
    // gives 10 and not 100.
    const struct {
        const char *json;
        int chance;
    } chances[] = {{"100", 100}, {"101", 10}, {"-1", 10}, {"\"50\"", 10}, {"55", 55}};
    for (const auto &k : chances) {
        ResPtr r = new_resources();
        load_whole(r.get(), game_json(std::string("\"combat\":{\"field_obstacle_chance\":") + k.json + "}"));
        EXPECT_EQ(r->combat.field_obstacle_chance, k.chance) << k.json;
    }
}

TEST_F(ResLoadTest, ControlsRows) {
    ResPtr res = new_resources();
    load_whole(res.get(), game_json(R"("controls":{"settings":[
        {"id":"delay","label":"Delay","type":"number","range":10},5,{"id":"sound","audio":true,"hidden":1},
        {},{},{},{},{"id":"seventh"},{"id":"eighth"}]})"));
    const ControlsSection &c = res->controls;
    // The table holds seven rows. The number 5 is skipped, but the four empty objects each use a
    // row, so "seventh" lands in row 6 and "eighth" is dropped.
    ASSERT_EQ(c.count, 7);
    EXPECT_STREQ(c.rows[0].type, "number");
    EXPECT_EQ(c.rows[0].range, 10);
    EXPECT_STREQ(c.rows[1].id, "sound");
    // A row without a type is a bool with a range of 2, enough for off and on.
    EXPECT_STREQ(c.rows[1].type, "bool");
    EXPECT_EQ(c.rows[1].range, 2);
    EXPECT_EQ(c.rows[1].audio, 1);
    EXPECT_EQ(c.rows[1].hidden, 0);
    EXPECT_STREQ(c.rows[6].id, "seventh");
}

// Sizes that are zero or negative go back to their defaults, while large ones are capped: a width
// of 100000 becomes 64 and the largest int frame count becomes 10000. The carpet is then fitted to
// the resulting grid, so column 9 in a width of 3 becomes 2, length 40 becomes the height 5, and
// negative carpet values become 0. The border is turned off only by a JSON false, not by 0.
TEST_F(ResLoadTest, EndingKeptWithinItsGrid) {
    const struct {
        const char *ending;
        int w, h, column, length, frames, ticks, border;
    } cases[] = {
        {"[1,2]", 6, 5, 4, 5, 10, 2, 1},
        {R"({"troop_border":0,"grid_width":8})", 8, 5, 4, 5, 10, 2, 1},
        {R"({"troop_border":false,"grid_width":0,"grid_height":-3,"frame_count":0,"ticks_per_step":-1})", 6,
         5, 4, 5, 10, 2, 0},
        {R"({"grid_width":3,"carpet_column":9,"carpet_length":40})", 3, 5, 2, 5, 10, 2, 1},
        {R"({"carpet_column":-2,"carpet_length":-1,"grid_width":100000,"frame_count":2147483647})", 64, 5, 0,
         0, 10000, 2, 1},
    };
    for (const auto &c : cases) {
        ResPtr res = new_resources();
        load_whole(res.get(), game_json(std::string("\"ending\":") + c.ending));
        const EndingSettings &e = res->ending;
        EXPECT_EQ(e.grid_width, c.w) << c.ending;
        EXPECT_EQ(e.grid_height, c.h) << c.ending;
        EXPECT_EQ(e.carpet_column, c.column) << c.ending;
        EXPECT_EQ(e.carpet_length, c.length) << c.ending;
        EXPECT_EQ(e.frame_count, c.frames) << c.ending;
        EXPECT_EQ(e.ticks_per_step, c.ticks) << c.ending;
        EXPECT_EQ(e.troop_border, c.border) << c.ending;
    }
}

TEST_F(ResLoadTest, CreditsAndAudio) {
    ResPtr res = new_resources();
    load_whole(res.get(), game_json(R"(
        "credits":{"image":"art/credits.png","groups":[{"label":"A"},3,{"label":"B","names":["x",5,"y"]}],
                   "copyright":["(c) someone",1,"all rights"]},
        "audio":{"tracks":{"openworld":"ow.ogg","combat":4},"tunes":{"chest":"c.wav"}},
        "ending":{"hero_tile":"h.png"})"));
    const CreditsSection &c = res->credits;
    EXPECT_STREQ(c.image, "art/credits.png");
    // The number among the groups is skipped without leaving an empty group, and the same holds
    // for the names inside a group.
    ASSERT_EQ(c.group_count, 2);
    EXPECT_STREQ(c.groups[0].label, "A");
    EXPECT_EQ(c.groups[0].name_count, 0);
    EXPECT_STREQ(c.groups[1].label, "B");
    ASSERT_EQ(c.groups[1].name_count, 2);
    EXPECT_STREQ(c.groups[1].names[0], "x");
    EXPECT_STREQ(c.groups[1].names[1], "y");
    ASSERT_EQ(c.copyright_count, 2);
    EXPECT_STREQ(c.copyright[1], "all rights");
    EXPECT_STREQ(res->audio.track_openworld, "ow.ogg");
    // A track given as a number counts as absent, and an absent track is an empty string, never
    // null.
    EXPECT_STREQ(res->audio.track_combat, "");
    EXPECT_STREQ(res->audio.tune_chest, "c.wav");
    EXPECT_STREQ(res->audio.tune_walk, "");
    EXPECT_STREQ(res->ending.hero_tile, "h.png");

    ResPtr none = new_resources();
    load_whole(none.get(), game_json(R"("credits":{"image":"i.png"},"audio":{"tracks":{"intro":"in.ogg"}})"));
    EXPECT_EQ(none->credits.group_count, 0);
    // With no groups the pointer is null, so a reader must go by the count.
    EXPECT_EQ(none->credits.groups, nullptr);
    EXPECT_STREQ(none->audio.track_intro, "in.ogg");
    EXPECT_STREQ(none->audio.tune_victory, "");
}

}  // namespace
