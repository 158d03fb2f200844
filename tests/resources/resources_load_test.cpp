// resources_load over small packs: the refusals with their lines, the
// defaults of a minimal game.json, render and font checks, the world and the
// catalog rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "res_fixture.h"
#include "resources/resources.h"

namespace {

// These tests feed small game.json texts to resources_load through the ResLoadTest fixture, which
// opens the pack, pushes it on the stack and keeps the printed output in `out_`. The fixture
// supplies no locale texts, so even a well-formed file is expected to return false. What was
// printed therefore decides a test: an exact line for a real refusal, or nothing beyond the
// missing-text lines for a record that was read whole. The record stays filled after that second
// kind of refusal, and its fields are then checked. Tests that call resources_load directly depend
// on what an earlier load, or a cleared stack, left behind.
struct Refusal {
    const char *name;
    std::string json;
    const char *line;
};

// The output is compared whole, not searched, so a case also fails if the loader prints anything
// before its refusal or goes on to the missing-text lines after it.
TEST_F(ResLoadTest, RefusalsPrintTheirLine) {
    // Two troops whose indexes match their positions, so the alias and temp_death cases built on
    // them can fail for one reason at a time. With troop 'elf' and count 0 the troop is known and
    // the count is at fault; with troop 'imp' the count is the default 20 and the name is at
    // fault.
    const std::string troops2 =
        R"("troops":[{"index":0,"id":"elf","recruit_cost":5},{"index":1,"id":"orc"}])";
    // The sizes in the render lines follow from the tile size. A 7x7 viewport of 96-pixel tiles
    // needs 9*96+32 = 896 by 7*96+24 = 696, and with 512-pixel tiles 9*512+32 = 4640 by 7*512+24 =
    // 3608. Seven tiles of 2147483647 do not fit a 32-bit int, so that case expects the line about
    // the tile limit and not one about the 1x1 native size, which a wrapped product could bring
    // up. Keys a case leaves out show their modern defaults: 7x7 tiles, 96x96 pixels, ui_scale 1.
    const Refusal cases[] = {
        {"no render", R"({"world":{"starting_zone":"z","default_name":"H"}})",
         "resources: pack declares no render.mode (expected \"legacy\" or \"modern\")\n"},
        {"unknown mode", game_json("", true, R"({"mode":"fancy"})"),
         "resources: pack declares no render.mode (expected \"legacy\" or \"modern\")\n"},
        {"even viewport", game_json("", true, R"({"mode":"modern","tiles_w":8})"),
         "resources: render viewport must be odd and at least 3x3 with tiles at least 8px and ui_scale 1..8 "
         "(got 8x7 "
         "tiles of 96x96, ui_scale 1)\n"},
        {"ui_scale 9", game_json("", true, R"({"mode":"modern","ui_scale":9})"),
         "resources: render viewport must be odd and at least 3x3 with tiles at least 8px and ui_scale 1..8 "
         "(got 7x7 "
         "tiles of 96x96, ui_scale 9)\n"},
        {"small tiles", game_json("", true, R"({"mode":"modern","tile_h":7,"tiles_h":1})"),
         "resources: render viewport must be odd and at least 3x3 with tiles at least 8px and ui_scale 1..8 "
         "(got 7x1 "
         "tiles of 96x7, ui_scale 1)\n"},
        {"native too small", game_json("", true, R"({"mode":"modern","native_w":800,"native_h":800})"),
         "resources: render.native_w/native_h 800x800 cannot hold the 7x7 viewport (needs at least "
         "896x696)\n"},
        {"native one side", game_json("", true, R"({"mode":"modern","native_w":896})"),
         "resources: render.native_w/native_h 896x0 cannot hold the 7x7 viewport (needs at least 896x696)\n"},
        {"huge tiles wrap",
         game_json("", true, R"({"mode":"modern","tile_w":2147483647,"native_w":1,"native_h":1})"),
         "resources: render viewport of 7x7 tiles of 2147483647x96 is too large (at most 63x63 tiles of "
         "512x512)\n"},
        {"huge native", game_json("", true, R"({"mode":"modern","native_w":100000,"native_h":100000})"),
         "resources: render.native_w/native_h 100000x100000 is too large (at most 4096x4096)\n"},
        {"screen of big tiles", game_json("", true, R"({"mode":"modern","tile_w":512,"tile_h":512})"),
         "resources: render viewport of 7x7 tiles of 512x512 needs a 4640x3608 screen, more than "
         "4096x4096\n"},
        {"font without file", game_json(R"("font":{"size":12})"),
         "resources: font block needs a file and a size of 6..64 (or none) (got \"\", 12)\n"},
        {"font size 70", game_json(R"("font":{"file":"f.ttf","size":70})"),
         "resources: font block needs a file and a size of 6..64 (or none) (got \"f.ttf\", 70)\n"},
        {"font size -1", game_json(R"("font":{"file":"f.ttf","size":-1})"),
         "resources: font block needs a file and a size of 6..64 (or none) (got \"f.ttf\", -1)\n"},
        {"code draws chest", game_json(R"("tile_codes":{".":{"art":"chest"}})"),
         "resources: tile code 0x2e names 'chest', which is also a map object (mark the code \"object\": "
         "true, or "
         "rename one)\n"},
        {"ground is town", game_json(R"("tile_codes":{"\\x41":{"art":"plain","ground":"town"}})"),
         "resources: tile code 0x41 names 'town', which is also a map object (mark the code \"object\": "
         "true, or "
         "rename one)\n"},
        {"town art on terrain",
         game_json(R"("towns":[{"id":"t","art":"keep"}],"tile_codes":{"k":{"art":"keep"}})"),
         "resources: tile code 0x6b names 'keep', which is also a map object (mark the code \"object\": "
         "true, or "
         "rename one)\n"},
        {"decoration art on terrain",
         game_json(
             R"("zones":[{"castles":[{"decorations":[{"art":"flag"}]}]}],"tile_codes":{"f":{"art":"flag"}})"),
         "resources: tile code 0x66 names 'flag', which is also a map object (mark the code \"object\": "
         "true, or "
         "rename one)\n"},
        {"alias to nothing", game_json(troops2 + R"(,"troop_aliases":{"old":"ghost"})"),
         "resources: invalid troop_aliases entry 'old' -> 'ghost'\n"},
        {"alias is a troop", game_json(troops2 + R"(,"troop_aliases":{"orc":"elf"})"),
         "resources: invalid troop_aliases entry 'orc' -> 'elf'\n"},
        {"alias not text", game_json(troops2 + R"(,"troop_aliases":{"old":3})"),
         "resources: invalid troop_aliases entry 'old' -> '?'\n"},
        {"villain twice",
         game_json(R"("villains":[{"id":"a","index":0},{"id":"b","index":0},{"id":"c","index":1}])"),
         "resources: villain 'b' has invalid or duplicate index 0 (must be unique, 0..2)\n"},
        {"villain gap",
         game_json(R"("villains":[{"id":"a","index":0},{"id":"b","index":1},{"id":"c","index":3}])"),
         "resources: villain 'c' has invalid or duplicate index 3 (must be unique, 0..2)\n"},
        {"spell position", game_json(R"("spells":[{"id":"a","index":0},{"id":"b","index":2}])"),
         "resources: spell 'b' has index 2; it must be its position in the catalog, 1\n"},
        {"troop without index", game_json(R"("troops":[{"id":"elf"}])"),
         "resources: troop 'elf' has index -1; it must be its position in the catalog, 0\n"},
        {"class position", game_json(R"("classes":{"x":{"id":"knight","index":1}})"),
         "resources: class 'knight' has index 1; it must be its position in the catalog, 0\n"},
        {"artifact position", game_json(R"("artifacts":[{"id":"ring","index":5}])"),
         "resources: artifact 'ring' has index 5; it must be its position in the catalog, 0\n"},
        {"temp death count 0", game_json(troops2 + R"(,"tuning":{"temp_death":{"troop":"elf","count":0}})"),
         "resources: invalid tuning.temp_death (troop 'elf', count 0)\n"},
        {"temp death unknown", game_json(troops2 + R"(,"tuning":{"temp_death":{"troop":"imp"}})"),
         "resources: invalid tuning.temp_death (troop 'imp', count 20)\n"},
        {"temp death no troops", game_json(R"("tuning":{"temp_death":{"count":-2}})"),
         "resources: invalid tuning.temp_death (troop '', count -2)\n"},
        {"zone too wide", game_json(R"("zones":[{"id":"z1","width":2000}])"),
         "resources: zone 'z1' size 2000x64 is out of range (1..1024 each)\n"},
        {"zone without height", game_json(R"("zones":[{"id":"z2","height":0}])"),
         "resources: zone 'z2' size 64x0 is out of range (1..1024 each)\n"},
        {"not json", "{\"render\":", "resources: failed to parse game.json\n"},
        // A gate one row below a castle at the int limit would overflow.
        {"castle at the int limit", game_json(R"("castles":[{"id":"c","x":3,"y":2147483647}])"),
         "resources: castle 'c' position 3,2147483647 lies off every map (-1, or 0..1023 each)\n"},
        {"castle gate off every map", game_json(R"("castles":[{"id":"c","x":3,"y":3,"gate":{"x":-5}}])"),
         "resources: castle 'c' gate -5,4 lies off every map (-1, or 0..1023 each)\n"},
        {"town position off every map", game_json(R"("towns":[{"id":"t","x":1024,"y":0}])"),
         "resources: town 't' position 1024,0 lies off every map (-1, or 0..1023 each)\n"},
        {"town boat off every map", game_json(R"("towns":[{"id":"t","x":1,"y":1,"boat":{"x":5,"y":-2}}])"),
         "resources: town 't' boat 5,-2 lies off every map (-1, or 0..1023 each)\n"},
        {"town gate off every map", game_json(R"("towns":[{"id":"t","gate":{"x":-2147483648,"y":0}}])"),
         "resources: town 't' gate -2147483648,0 lies off every map (-1, or 0..1023 each)\n"},
        {"castle spot at the int limit",
         game_json(R"("zones":[{"id":"z1","castles":[{"id":"c","x":-2147483648,"y":0}]}])"),
         "resources: castle 'c' spot -2147483648,0 lies off every map (-1, or 0..1023 each)\n"},
        {"castle decoration far away",
         game_json(R"("zones":[{"id":"z1","castles":[{"id":"c","x":5,"y":5,
                      "decorations":[{"dx":2147483647,"art":"f"}]}]}])"),
         "resources: castle 'c' decoration offset 2147483647,0 is out of range (-1024..1024 each)\n"},
    };
    // One loop runs every row, so the case name is attached to each check. EXPECT is used instead
    // of ASSERT so that one wrong line does not hide the cases after it.
    for (const auto &c : cases) {
        ResPtr res = new_resources();
        EXPECT_FALSE(load(res.get(), c.json)) << c.name;
        EXPECT_EQ(out_, c.line) << c.name;
        // A refused record must not become the current one. It is destroyed at the end of this
        // pass, and a pointer kept to it would then dangle.
        EXPECT_EQ(resources_current() == res.get(), false) << c.name;
    }
}

// A zone of `signs` signs whose ids, titles and bodies all differ.
std::string zone_of_distinct_signs(int signs) {
    // The letters i, t and b keep the three texts of one sign apart, and the number keeps the
    // signs apart. Sign 5 becomes {"id":"i5","title":"t5","body":"b5"}, so no two texts can be
    // counted as one.
    std::string list;
    for (int i = 0; i < signs; ++i) {
        const std::string n = std::to_string(i);
        if (i) list += ",";
        list += R"({"id":"i)" + n + R"(","title":"t)" + n + R"(","body":"b)" + n + R"("})";
    }
    // This is a single root member without outer braces, in the form game_json() splices in as
    // `extra`.
    return R"("zones":[{"id":"z1","signs":[)" + list + "]}]";
}

// Checks both sides of the limit. 21645*3+600 = 65535 is still accepted, while one more sign adds
// three texts and gives 21646*3+600 = 65538, the number in the expected line. If the reserve of
// 600 or the number of texts per sign changes, both sign counts here have to be worked out again.
TEST_F(ResLoadTest, ZoneWithMoreTextsThanTheMapCanHoldIsRefused) {
    // Three texts a sign, and 600 kept for what the map itself adds: 21,645
    // signs fill the 65,535 ids exactly.
    {
        // The inner block frees this large record before the second one is built.
        ResPtr res = new_resources();
        load_whole(res.get(), game_json(zone_of_distinct_signs(21645)));
    }
    ResPtr res = new_resources();
    EXPECT_FALSE(load(res.get(), game_json(zone_of_distinct_signs(21646))));
    EXPECT_EQ(out_, "resources: zone 'z1' may need 65538 distinct texts on its map, more than 65535\n");
}

// One record goes through four loads in turn. It is freed before each reload so that nothing from
// the previous attempt can satisfy a check, which also means resources_free has to cope with a
// record whose load stopped early and with being called again by ResPtr at the end.
TEST_F(ResLoadTest, MissingFileAndMissingFolder) {
    ResPtr res = new_resources();
    // The result is ignored because this call is here to leave a pack on the stack. The next two
    // loads look their file up in that pack.
    load(res.get(), game_json());
    resources_free(res.get());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(resources_load(res.get(), "other.json"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "resources: failed to read other.json\n");

    // With a pack on the stack the folder part is ignored.
    resources_free(res.get());
    testing::internal::CaptureStdout();
    // Only the last part of the path counts here: the folders do not exist, yet game.json is found
    // in the pack on the stack. The default name "Hero" checked below shows that its contents were
    // really read.
    EXPECT_FALSE(resources_load(res.get(), "no/such/game.json"));
    EXPECT_TRUE(only_string_lines(testing::internal::GetCapturedStdout()));
    EXPECT_STREQ(res->default_name, "Hero");

    // With the stack empty the folder part matters again, so the same kind of path now makes the
    // loader try to open a pack there.
    pack_stack_clear();
    resources_free(res.get());
    std::string missing = tmp_ / "nowhere/game.json";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(resources_load(res.get(), missing.c_str()));
    std::string out = testing::internal::GetCapturedStdout();
    // Only the end of the output is fixed. The newline in front demands that some other line comes
    // first, and its wording is left open.
    EXPECT_TRUE(out.ends_with("\nresources: failed to open pack at " + (tmp_ / "nowhere") + "\n")) << out;
    // A folder that fails to open must leave nothing on the stack, or later loads would look for
    // their files in it.
    EXPECT_EQ(pack_stack_count(), 0);
}

// The first load takes the parse the pack made for its identity; a later one
// parses the text and reads the same record with the same lines.
TEST_F(ResLoadTest, ALoadAfterTheFirstParsesAgainAndAgrees) {
    ResPtr first = new_resources();
    load_whole(first.get(), game_json(R"("title":"Kept","pack_id":"kp","troops":[{"index":0,"id":"elf"}])"));
    const std::string first_out = out_;
    // The parse is handed out once. The first load has already taken it, so asking again for the
    // same text gives null, and this proves that the next load has to parse for itself.
    EXPECT_EQ(pack_stack_take_game_json(pack_stack_read("game.json", nullptr)), nullptr)
        << "taken by the load";
    ResPtr again = new_resources();
    testing::internal::CaptureStdout();
    // resources_load is called directly because the fixture's load() would clear the stack and
    // open a new pack, which would bring a fresh parse with it. The first record is still alive,
    // so the two can be compared field by field.
    EXPECT_FALSE(resources_load(again.get(), "game.json"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), first_out);
    EXPECT_STREQ(again->title, "Kept");
    EXPECT_STREQ(again->pack_id, "kp");
    EXPECT_EQ(again->troop_count, first->troop_count);
    EXPECT_STREQ(again->default_name, first->default_name);
}

// JSON has no place for a zero byte or a raw control byte, in a text or
// between tokens: such a game.json gives the pack no identity and is refused.
TEST_F(ResLoadTest, AZeroOrControlByteMakesGameJsonNoJson) {
    const std::string json = game_json(R"("pack_id":"zp","title":"a")");
    // The last 'a' in the text is the value of "title", because that member is spliced in at the
    // end. A byte inserted at this position lands just inside the opening quote.
    const size_t in_title = json.rfind('a');
    // The first comma follows the closing brace of the render object, so a byte inserted here
    // falls between two tokens and outside any text.
    const size_t between = json.find(',');
    // Each case copies the good text and adds one byte, so that byte is the sole cause of the
    // refusal. The count-and-character form of insert is needed for the zero byte, which would end
    // a plain string literal. Form feed is included because C's isspace accepts it while JSON
    // allows only space, tab, line feed and carriage return between tokens.
    const std::pair<const char *, std::string> cases[] = {
        {"zero byte in a text", std::string(json).insert(in_title, 1, '\0')},
        {"control byte in a text", std::string(json).insert(in_title, 1, '\x02')},
        {"zero byte between tokens", std::string(json).insert(between, 1, '\0')},
        {"form feed between tokens", std::string(json).insert(between, 1, '\f')},
    };
    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        ResPtr res = new_resources();
        EXPECT_FALSE(load(res.get(), text));
        EXPECT_EQ(out_, "resources: failed to parse game.json\n");
        // The refused load leaves its pack on the stack, so the pack can still be asked for its
        // id. That id must not be "zp", although those characters stand unharmed in the text.
        EXPECT_STRNE(pack_id(pack_stack_top()), "zp");
    }
}

// The file is written directly and load() is not used, since load() would push a pack and the
// folder part would then be ignored. Here the loader opens the folder itself and leaves that pack
// on the stack, where TearDown clears it.
TEST_F(ResLoadTest, FolderPartOpensThePackWhenTheStackIsEmpty) {
    tmp_.write("packs/p/game.json", game_json(R"("title":"From folder")"));
    ResPtr res = new_resources();
    std::string path = tmp_ / "packs/p/game.json";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(resources_load(res.get(), path.c_str()));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(only_string_lines(out)) << out;
    EXPECT_EQ(pack_stack_count(), 1);
    EXPECT_STREQ(res->title, "From folder");
}

// Pins the values a pack gets when it says nothing. Existing packs that omit a key depend on
// these, so changing a default in the loader changes how those packs play and has to be matched
// here.
TEST_F(ResLoadTest, MinimalGameJsonTakesEveryDefault) {
    ResPtr res = new_resources();
    load_whole(res.get(), game_json());
    const Resources *r = res.get();
    EXPECT_EQ(r->version, 1);
    EXPECT_STREQ(r->title, "");
    EXPECT_EQ(r->day_steps, 40);
    EXPECT_EQ(r->week_days, 5);
    // The arrays are copied into vectors so that one check covers every entry and a failure prints
    // the whole list.
    EXPECT_EQ(std::vector<int>(r->days_per_difficulty, r->days_per_difficulty + 4),
              (std::vector<int>{900, 600, 400, 200}));
    EXPECT_EQ(r->alcove_cost, 5000);
    EXPECT_EQ(r->boat_cost_normal, 500);
    EXPECT_EQ(r->boat_cost_cheap, 100);
    EXPECT_EQ(r->siege_cost, 3000);
    EXPECT_EQ(r->per_villain, 500);
    EXPECT_EQ(r->per_artifact, 250);
    EXPECT_EQ(r->per_castle, 100);
    EXPECT_EQ(r->kill_penalty, 1);
    EXPECT_EQ(std::vector<int>(r->difficulty_multiplier, r->difficulty_multiplier + 5),
              (std::vector<int>{0, 1, 2, 4, 8}));
    EXPECT_EQ(r->easy_halves, 1);
    EXPECT_EQ(r->cycle_length, 5);
    EXPECT_EQ(r->initial_last_contract, 4);
    EXPECT_EQ(r->search_cost_days, 10);
    // With no troop catalog the count still defaults to 20 and the troop stays empty, and this is
    // not refused. As soon as troops exist, the loader picks one of them, as the Catalogs test
    // shows.
    EXPECT_EQ(r->temp_death_count, 20);
    EXPECT_STREQ(r->temp_death_troop, "");
    EXPECT_EQ(std::vector<int>(r->instant_army_multiplier, r->instant_army_multiplier + 4),
              (std::vector<int>{3, 2, 1, 1}));
    EXPECT_EQ(std::vector<int>(r->gold_min, r->gold_min + 4), (std::vector<int>{0, 4, 9, 19}));
    EXPECT_EQ(std::vector<int>(r->chance_new_spell, r->chance_new_spell + 4),
              (std::vector<int>{101, 101, 101, 101}));
    EXPECT_EQ(std::vector<int>(r->commission_max, r->commission_max + 4),
              (std::vector<int>{41, 51, 101, 301}));
    // Both are 0 because the "spawn" section is absent. An empty "spawn":{} gives 1 and 2 instead,
    // as RootSectionsReadLeniently checks, so leaving the section out and leaving it empty are
    // different things.
    EXPECT_EQ(r->spawn.calm_max_slot, 0);
    EXPECT_EQ(r->spawn.calm_max_stacks, 0);
    EXPECT_EQ(r->spawn.tier_troop_pool[0].count, 0);
    // Colors are held as alpha, red, green, blue from the top byte down, and the defaults are
    // opaque, hence the leading FF.
    EXPECT_EQ(r->minimap_terrain[0], 0xFF00AA00u);
    EXPECT_EQ(r->minimap_terrain[1], 0xFF55FF55u);
    EXPECT_EQ(r->minimap_terrain[5], 0xFF000000u);
    EXPECT_EQ(r->difficulty_bar[3], 0xFFAA00AAu);
    // Legacy mode has its own fixed sizes, 5x5 tiles of 48x34. Render keys in the file do not
    // change them, as the "legacy ignores keys" case below shows.
    EXPECT_EQ(r->render.mode, RENDER_LEGACY);
    EXPECT_EQ(r->render.tile_w, 48);
    EXPECT_EQ(r->render.tile_h, 34);
    EXPECT_EQ(r->render.tiles_w, 5);
    EXPECT_EQ(r->render.tiles_h, 5);
    EXPECT_EQ(r->render.ui_scale, 1);
    EXPECT_EQ(r->render.dim, 0);
    EXPECT_STREQ(r->font.file, "");
    EXPECT_STREQ(r->starting_zone, "z1");
    EXPECT_STREQ(r->default_name, "Hero");
    EXPECT_STREQ(r->language, "en");
    EXPECT_EQ(std::vector<int>(r->default_options, r->default_options + 7),
              (std::vector<int>{4, 1, 1, 1, 1, 0, 5}));
    EXPECT_EQ(r->audiences, 0);
    EXPECT_EQ(r->unpaid_troops_leave, 0);
    EXPECT_STREQ(r->map_art.default_ground, "grass");
    EXPECT_EQ(r->map_object_count, 17);  // the alcove shares the hills dwelling's picture
    EXPECT_TRUE(resources_art_is_object(r, "castle_gate"));
    EXPECT_FALSE(resources_art_is_object(r, "grass"));
    EXPECT_GE(r->missing_string_count, 1);
}

TEST_F(ResLoadTest, RenderAndFontAccepted) {
    // The rows sit on the edges of what is accepted. 896x696 is the exact minimum for the default
    // modern viewport, a tile of 8 and a width of 3 are the smallest allowed, and font sizes 6 and
    // 64 are the ends of the range. dim is clamped and not refused: -5 becomes 0, 250 becomes 100,
    // and without a key modern mode takes 55. A font size of 0 means none was given, and a font
    // that is not an object counts as no font block.
    const struct {
        const char *name;
        std::string json;
        int tile_w, tiles_w, dim, font_size;
    } cases[] = {
        {"native just fits", game_json("", true, R"({"mode":"modern","native_w":896,"native_h":696})"), 96, 7,
         55, 0},
        {"legacy ignores keys", game_json("", true, R"({"mode":"legacy","tile_w":4,"tiles_w":8,"dim":70})"),
         48, 5, 0, 0},
        {"dim below", game_json("", true, R"({"mode":"modern","dim":-5,"tile_w":8,"tiles_w":3})"), 8, 3, 0,
         0},
        {"dim above", game_json("", true, R"({"mode":"modern","dim":250})"), 96, 7, 100, 0},
        {"font file only", game_json(R"("font":{"file":"f.ttf"})"), 48, 5, 0, 0},
        {"font 6", game_json(R"("font":{"file":"f.ttf","size":6,"caps":true})"), 48, 5, 0, 6},
        {"font 64", game_json(R"("font":{"file":"f.ttf","size":64})"), 48, 5, 0, 64},
        {"font not an object", game_json(R"("font":"f.ttf")"), 48, 5, 0, 0},
    };
    for (const auto &c : cases) {
        ResPtr res = new_resources();
        EXPECT_FALSE(load(res.get(), c.json)) << c.name;
        // Does the work of load_whole() by hand so that the case name appears in a failure.
        EXPECT_TRUE(only_string_lines(out_)) << c.name << ": " << out_;
        EXPECT_EQ(res->render.tile_w, c.tile_w) << c.name;
        EXPECT_EQ(res->render.tiles_w, c.tiles_w) << c.name;
        EXPECT_EQ(res->render.dim, c.dim) << c.name;
        EXPECT_EQ(res->font.size, c.font_size) << c.name;
    }
}

// A missing world key is reported and counted but does not stop the read, so one run lists
// everything a pack lacks.
TEST_F(ResLoadTest, WorldKeysMissingAreCountedAtTheEnd) {
    ResPtr res = new_resources();
    EXPECT_FALSE(load(res.get(), game_json(R"("title":"T","troops":[{"index":0,"id":"elf"}])", false)));
    // Position 0 means the two world lines open the output, in this order, ahead of the lines for
    // missing locale texts.
    EXPECT_EQ(out_.find("resources: pack missing string key 'world.starting_zone'\n"
                        "resources: pack missing string key 'world.default_name'\n"),
              0u)
        << out_;
    EXPECT_NE(out_.find("resources: pack is missing "), std::string::npos);
    EXPECT_GE(res->missing_string_count, 2);
    EXPECT_STREQ(res->title, "T");
    EXPECT_EQ(res->troop_count, 1);  // read after the world section
    // No tuning section names a troop, so the loader chose from the catalog. The elf is the only
    // candidate, even without a recruit_cost.
    EXPECT_STREQ(res->temp_death_troop, "elf");
}

// A value of the wrong type is passed over and its default stays, with no line printed. The world
// section is part of the spliced text, so game_json() is told to leave out its own and the key
// does not appear twice.
TEST_F(ResLoadTest, RootSectionsReadLeniently) {
    ResPtr res = new_resources();
    load_whole(res.get(), game_json(R"(
        "title":"A title that is much longer than forty-seven characters in all",
        "version":"3", "pack_id":"demo",
        "time":{"day_steps":30,"days_per_difficulty":{"hard":123,"easy":"x"}},
        "economy":{"alcove_cost":7,"unpaid_troops_leave":true,
                   "chest":{"gold_min":[1,"x",3],"chance_gold":[1,2,3,4,5]},
                   "scoring":{"easy_halves":0,"difficulty_multiplier":[9]}},
        "magic":{"rites_per_zone":true,"max_per_spell":1},
        "audiences":{"tribute_cost":10},
        "tuning":{"instant_army_multiplier":[5,"y"],"temp_death":{"count":3}},
        "colors":{"minimap_terrain":{"grass":"#80ff0000","water":"#5F5"},"difficulty_bar":{"hard":"#010203"}},
        "spawn":{}, "world":{"starting_zone":"z","default_name":"N","language":"fr",
                             "default_options":[9,"x",8],"clear_keeps_ground":true})",
                                    false));
    const Resources *r = res.get();
    // The title is cut to 47 characters and not refused.
    EXPECT_EQ(strlen(r->title), 47u);
    // The version was given as the text "3", which is not converted to a number.
    EXPECT_EQ(r->version, 1);
    EXPECT_STREQ(r->pack_id, "demo");
    EXPECT_EQ(r->day_steps, 30);
    EXPECT_EQ(r->days_per_difficulty[0], 900);
    EXPECT_EQ(r->days_per_difficulty[2], 123);
    EXPECT_EQ(r->alcove_cost, 7);
    EXPECT_EQ(r->unpaid_troops_leave, 1);
    // Arrays are merged into the defaults entry by entry. [1,"x",3] over {0,4,9,19} gives
    // {1,4,3,19}: the text keeps the 4 and the missing fourth entry keeps the 19.
    EXPECT_EQ(std::vector<int>(r->gold_min, r->gold_min + 4), (std::vector<int>{1, 4, 3, 19}));
    // The fifth value has no slot and is dropped.
    EXPECT_EQ(std::vector<int>(r->chance_gold, r->chance_gold + 4), (std::vector<int>{1, 2, 3, 4}));
    // Flags accept only JSON true and false. The number 0 does not turn this one off, and
    // max_per_spell stays 0 below although the file gives it a 1.
    EXPECT_EQ(r->easy_halves, 1);
    EXPECT_EQ(r->difficulty_multiplier[0], 9);
    EXPECT_EQ(r->difficulty_multiplier[4], 8);
    EXPECT_EQ(r->rites_per_zone, 1);
    EXPECT_EQ(r->max_per_spell, 0);
    // The presence of the "audiences" section switches this on. Keys missing inside it take
    // defaults, such as the 50 percent checked below.
    EXPECT_EQ(r->audiences, 1);
    EXPECT_EQ(r->tribute_cost, 10);
    EXPECT_EQ(r->blessing_leadership_pct, 50);
    EXPECT_EQ(r->instant_army_multiplier[0], 5);
    EXPECT_EQ(r->instant_army_multiplier[1], 2);
    EXPECT_EQ(r->temp_death_count, 3);
    // Eight hex digits carry their own alpha, and six digits get FF, as #010203 shows below. The
    // three-digit form is not expanded: "#5F5" would give 0xFF55FF55, but the slot holds
    // 0xFF5555FF.
    EXPECT_EQ(r->minimap_terrain[0], 0x80FF0000u);
    EXPECT_EQ(r->minimap_terrain[3], 0xFF5555FFu);
    EXPECT_EQ(r->difficulty_bar[2], 0xFF010203u);
    EXPECT_EQ(r->spawn.calm_radius, 0);
    EXPECT_EQ(r->spawn.calm_max_slot, 1);
    EXPECT_EQ(r->spawn.calm_max_stacks, 2);
    EXPECT_STREQ(r->starting_zone, "z");
    EXPECT_STREQ(r->language, "fr");
    EXPECT_EQ(r->clear_keeps_ground, 1);
    EXPECT_EQ(std::vector<int>(r->default_options, r->default_options + 7),
              (std::vector<int>{9, 1, 8, 1, 1, 0, 5}));
}

// Unlike the root arrays, these tables have no default per entry. A bad entry still takes up its
// place, so that later entries keep their index: "x" becomes 0, a non-text id becomes "", and a
// row that is not an array becomes an empty row.
TEST_F(ResLoadTest, SpawnTables) {
    ResPtr res = new_resources();
    load_whole(res.get(), game_json(R"("spawn":{"calm_radius":4,
        "tier_chance_curve":[[60,"x",101],5,[10]],
        "tier_troop_pool":[["a",3,"b"],[],["c"]],
        "kind_chance_curve":[1,[[50],"q",[70,80]]]})"));
    const SpawnTables &s = res->spawn;
    EXPECT_EQ(s.calm_radius, 4);
    ASSERT_EQ(s.tier_chance_curve[0].count, 3);
    EXPECT_EQ(s.tier_chance_curve[0].values[1], 0);
    // 101 is stored as written, without being clamped to 100.
    EXPECT_EQ(s.tier_chance_curve[0].values[2], 101);
    EXPECT_EQ(s.tier_chance_curve[1].count, 0);
    EXPECT_EQ(s.tier_chance_curve[2].count, 1);
    ASSERT_EQ(s.tier_troop_pool[0].count, 3);
    EXPECT_STREQ(s.tier_troop_pool[0].ids[1], "");
    EXPECT_STREQ(s.tier_troop_pool[0].ids[2], "b");
    EXPECT_STREQ(s.tier_troop_pool[2].ids[0], "c");
    // A separate flag records whether a kind has a curve at all, so a kind whose entry is not an
    // array can be told apart from one whose rows are merely empty.
    EXPECT_EQ(s.kind_curve_present[0], 0);
    EXPECT_EQ(s.kind_curve_present[1], 1);
    EXPECT_EQ(s.kind_chance_curve[1][0].count, 1);
    EXPECT_EQ(s.kind_chance_curve[1][1].count, 0);
    EXPECT_EQ(s.kind_chance_curve[1][2].values[1], 80);
}

// Catalogs may be an array or an object of rows, and an object's rows are taken in the order of
// its members. A row that is not an object, like "b":7, still counts and holds defaults, so the
// rows after it do not move up.
TEST_F(ResLoadTest, TownsAndCastles) {
    ResPtr res = new_resources();
    load_whole(res.get(), game_json(R"(
        "towns":{"a":{"id":"ashby","x":3,"y":4,"boat":{"x":5},"intel_artifact":true},"b":7},
        "castles":[{"id":"c1","x":10,"y":4},{"id":"c2","x":10,"y":4,"gate":{"y":7}},{"id":"c3"},
                   {"id":"c4","footprint":"1x1","special":{"flow":"audience","promotion":["p0",3,"p2","p3","p4"],
                    "audience":{"rank_up":"Up","tribute_needed":"Pay"},"dialog":"x"}}])"));
    ASSERT_EQ(res->town_count, 2);
    const TownDef &t = res->towns[0];
    EXPECT_EQ(t.index, -1);
    EXPECT_EQ(t.x, 3);
    EXPECT_EQ(t.boat_x, 5);
    EXPECT_EQ(t.boat_y, -1);
    EXPECT_EQ(t.gate_x, -1);
    EXPECT_EQ(t.intel_artifact, 1);
    EXPECT_STREQ(res->towns[1].id, "");
    EXPECT_EQ(res->towns[1].x, -1);

    // A gate left out is placed one row below its castle: 10,4 gives 10,5. The second castle
    // overrides y alone and keeps the x it would have had, giving 10,7. A castle without a
    // position gets no derived gate, because adding one row to -1 would give 0, which is a real
    // map row.
    const struct { int gate_x, gate_y; } gates[] = {{10, 5}, {10, 7}, {-1, -1}, {-1, -1}};
    ASSERT_EQ(res->castle_count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(res->castles[i].gate_x, gates[i].gate_x) << i;
        EXPECT_EQ(res->castles[i].gate_y, gates[i].gate_y) << i;
    }
    const CastleDef &home = res->castles[3];
    EXPECT_EQ(home.footprint, 1);
    // Compares addresses: the lookup returns a pointer into the record's own array, so it must not
    // be used after the record is freed.
    EXPECT_EQ(resources_home_castle(res.get()), &home);
    EXPECT_STREQ(home.promotion[0], "p0");
    EXPECT_STREQ(home.promotion[1], "");
    EXPECT_STREQ(home.promotion[3], "p3");
    EXPECT_STREQ(home.audience.rank_up, "Up");
    EXPECT_STREQ(home.audience.tribute_needed, "Pay");
    EXPECT_STREQ(home.dialog_header, "");
}

// An unknown footprint is a warning and not a refusal. load_whole() cannot be used here because
// the extra line is not about locale texts, so only the start of the output is checked.
TEST_F(ResLoadTest, UnknownFootprintWarnsAndTakes3x2) {
    ResPtr res = new_resources();
    load(res.get(), game_json(R"("castles":[{"id":"c9","footprint":"2x2"}])"));
    EXPECT_EQ(out_.find("resources: castle 'c9' footprint '2x2' unknown, using 3x2\n"), 0u) << out_;
    EXPECT_EQ(res->castles[0].footprint, 0);
}

// A key is either one character or a backslash, x or X, and two hex digits. The text "\\x2E" in
// the JSON decodes to \x2E, which is 0x2E, the same code as ".". Keys of any other shape, such as
// "ab" or a single hex digit, are skipped without a line, while a lone backslash stands for
// itself.
TEST_F(ResLoadTest, TileCodesAndMapArt) {
    ResPtr res = new_resources();
    load_whole(res.get(), game_json(R"(
        "tile_codes":{".":{"art":"first","variants":["v1","","v2",4],"blocks_foot":1,"terrain":"water"},
                      "\\x2E":{"art":"second","is_bridge":true},
                      "\\X2f":{"art":"chest","object":true,"variants":[]},
                      "ab":{"art":"skipped"},"\\x2":{"art":"skipped"},"\\":{"art":"slash","terrain":"river"}},
        "map_art":{"default":"sand","objects":{"chest":"box","sign":5},"details":["1","2","3","","4","5","6","7","8","9"],
                   "aprons":{"mountain":{"e":["a","b","c","d","e"]}},
                   "fills":{"forest":{"ne":"f1"},"forest_sand":{"nw":"fs4"}}})"));
    const TileCodeDef &dot = res->tile_codes['.'];
    EXPECT_EQ(dot.present, 1);
    // The later member for the same code wins. Its art and flags replace the earlier ones, and
    // those it omits fall back to 0, so the water terrain and blocks_foot are gone.
    EXPECT_STREQ(dot.art, "second");
    EXPECT_EQ(dot.terrain, 0);
    EXPECT_EQ(dot.blocks_foot, 0);
    EXPECT_EQ(dot.is_bridge, 1);
    // Two of the four variants survive, since the empty text and the number are left out.
    ASSERT_EQ(dot.variant_count, 2);  // kept from the earlier member
    EXPECT_STREQ(dot.variants[1], "v2");
    EXPECT_EQ(res->tile_codes['/'].object, 1);
    EXPECT_EQ(res->tile_codes['/'].variant_count, 0);
    EXPECT_EQ(res->tile_codes['\\'].terrain, 5);
    EXPECT_EQ(res->tile_codes['a'].present, 0);
    EXPECT_EQ(res->tile_codes[2].present, 0);
    // Drawing the chest as "box" does not free the name "chest", because the code marked as an
    // object still uses it.
    EXPECT_TRUE(resources_art_is_object(res.get(), "chest"));  // from the object code
    EXPECT_TRUE(resources_art_is_object(res.get(), "box"));
    const MapArtTable &m = res->map_art;
    EXPECT_STREQ(m.default_ground, "sand");
    EXPECT_STREQ(m.objects[MAO_CHEST], "box");
    EXPECT_STREQ(m.objects[MAO_SIGN], "sign");
    EXPECT_STREQ(m.bridges[MAB_RIVER_NS], "bridge_river_ns");
    // The empty entry is skipped before the limit of 8 is applied, so "4" moves into slot 3, "8"
    // fills the last slot and "9" is dropped.
    EXPECT_EQ(m.detail_count, 8);
    EXPECT_STREQ(m.details[3], "4");
    EXPECT_EQ(m.apron_counts[1][1], 4);
    EXPECT_EQ(m.apron_counts[0][1], 0);
    EXPECT_STREQ(m.fills[0][0], "f1");
    // The plain and the sand fills of one terrain share a row: forest "ne" is slot 0, and
    // forest_sand "nw" is slot 7.
    EXPECT_STREQ(m.fills[0][7], "fs4");
}

// Troops, spells, classes and artifacts must carry an index equal to their position. Villains need
// only a unique index within the range, so here v1 may come before v0.
TEST_F(ResLoadTest, Catalogs) {
    ResPtr res = new_resources();
    load_whole(res.get(), game_json(R"(
        "troops":[{"index":0,"id":"pike","abilities":"FLY|UNDEAD","recruit_cost":50,"melee":[1,"x",9],
                   "ranged":[2,3,4,5],"tier_counts":[1,2,3,4,5],"anim":["a.png",1,"b.png"]},
                  {"index":1,"id":"elf","recruit_cost":10,"morale_group":""},
                  {"index":2,"id":"orc","recruit_cost":10,"morale_group":"Dx"}],
        "troop_aliases":{"old_elf":"elf"},
        "spells":[{"index":0,"id":"a","kind":"adventure"},{"index":1,"id":"b","kind":"Adventure"}],
        "classes":[{"index":0,"id":"knight","starting_troops":[{"id":"pike","count":3},{}],
                    "ranks":[{"id":"r0","knows_magic":true},{"id":"r1","knows_magic":1},{},{},{},{}],
                    "hero":{"walk":["w.png"],"tile":"k.png"}}],
        "villains":[{"index":1,"id":"v1","army":[{"troop":"pike","count":2},3,{},{},{},{},{}]},{"index":0,"id":"v0"}],
        "portraits":[{"id":"sage","anim":["s1.png"]}],
        "artifacts":{"x":{"index":0,"id":"ring","power":"cheaper_boat_rental","zone":"north","local_idx":2}})"));
    const Resources *r = res.get();
    ASSERT_EQ(r->troop_count, 3);
    // The names joined by '|' are combined as bits, here 128 + 1.
    EXPECT_EQ(r->troops[0].abilities, 129);
    EXPECT_EQ(r->troops[0].melee[1], 0);
    EXPECT_EQ(r->troops[0].ranged[2], 4);
    EXPECT_EQ(r->troops[0].tier_counts[3], 4);
    EXPECT_EQ(r->troops[0].anim_count, 2);
    // The group is the first letter of the text, so "Dx" gives 'D', and both a missing and an
    // empty text give 'A'.
    EXPECT_EQ(r->troops[0].morale_group, 'A');
    EXPECT_EQ(r->troops[1].morale_group, 'A');
    EXPECT_EQ(r->troops[2].morale_group, 'D');
    EXPECT_STREQ(r->temp_death_troop, "elf");  // cheapest with an id, first of equals
    EXPECT_STREQ(resources_troop_alias(r, "old_elf"), "elf");
    EXPECT_EQ(r->spells[0].is_adventure, 1);
    // The kind is matched with its case, so "Adventure" is not an adventure spell.
    EXPECT_EQ(r->spells[1].is_adventure, 0);
    const ClassDef &k = r->classes[0];
    // Six ranks are listed and four are kept; the surplus is dropped without a refusal.
    EXPECT_EQ(k.rank_count, 4);
    EXPECT_EQ(k.ranks[0].knows_magic, 1);
    EXPECT_EQ(k.ranks[1].knows_magic, 0);
    // The empty object still counts as a starting troop, with an empty id, so code that walks this
    // list has to expect one.
    ASSERT_EQ(k.starting_troop_count, 2);
    EXPECT_EQ(k.starting_troop_counts[0], 3);
    EXPECT_STREQ(k.starting_troop_ids[1], "");
    EXPECT_EQ(r->class_hero_art[0].walk.counts[0], 1);
    EXPECT_EQ(resources_class_hero(r, "knight"), &r->class_hero_art[0]);
    // Rows stay in file order and are not sorted by index: slot 0 holds v1, whose index is 1. Code
    // that wants a villain by index must compare the field and not subscript the array.
    EXPECT_STREQ(r->villains[0].army_troops[0], "pike");
    EXPECT_STREQ(r->villains[0].army_troops[1], "");
    EXPECT_EQ(r->villains[0].puzzle_cell, -1);
    EXPECT_EQ(resources_portrait_index(r, "sage"), 0);
    EXPECT_EQ(r->artifacts[0].power, ARTIFACT_CHEAPER_BOAT_RENTAL);
    EXPECT_EQ(r->artifacts[0].puzzle_cell, -1);
}

}  // namespace
