// The sprite bank: the default pack loads whole and unloads clean; a small
// hand-made pack shows the fallbacks (villain frames named after portraits,
// artifact icon slots, class hero sets, field and siege grids).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/asset_texture.h"
#include "gfx/sprite_bank.h"
#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "platform/platform_image.h"
#include "platform/platform_window.h"
#include "resources/resources.h"
#include "support/complete_pack.h"
#include "support/temp_dir.h"

namespace {

// The macro puts the default pack in the build tree, so the folder may be absent; the one test
// that uses it skips then.
const std::string kPack = TALLOWMARK_BINARY_DIR "/assets/garnovel";

// A PNG of w x h opaque pixels.
std::string png(int w, int h) {
    // The image holds four bytes a pixel, so filling w * h * 4 bytes with 0xff gives opaque white.
    // Only the size tells one test picture from another, which is why the tests give different
    // files different sizes.
    Image image = platform_image_alloc(w, h);
    for (int i = 0; i < w * h * 4; i++)
        image.data[i] = 0xff;
    std::vector<unsigned char> bytes;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. The image is freed below either way.
    EXPECT_TRUE(platform_png_encode(image, &bytes));
    platform_image_free(&image);
    return std::string(bytes.begin(), bytes.end());
}

// The bound is written out because field is a plain pointer here and sizeof would give the
// pointer's size. Every field passed in must therefore hold at least 128 bytes; a longer path is
// cut, still with its terminator.
void set_path(char *field, const char *path) {
    std::snprintf(field, 128, "%s", path);
}

// Two troops drawn alike: the same sprite, portrait and animation frames.
void two_alike_troops(Resources *res, TroopDef (&troops)[2], const char *sprite, const char *portrait, ResPath *anim,
                      int anim_count) {
    // Both entries get the same anim pointer, and Resources keeps a bare pointer to the caller's
    // array. The troops and anim arrays must therefore outlive every load that reads them.
    for (TroopDef &t : troops) {
        set_path(t.sprite, sprite);
        set_path(t.portrait, portrait);
        t.anim = anim;
        t.anim_count = anim_count;
    }
    res->troops = troops;
    res->troop_count = 2;
}

// Holds what each test has to undo: the bank, the pushed pack and the window. Teardown goes in the
// reverse order of setup, so textures are released while the window they were made under is still
// open.
class SpriteBankTest : public ::testing::Test {
   protected:
    // A fatal failure here makes gtest skip the test body but still run TearDown, which then meets
    // the empty bank_ and a false pushed_.
    void SetUp() override { ASSERT_TRUE(platform_headless_open(32, 32)); }
    void TearDown() override {
        // Runs for every test, also after one that unloaded the bank itself, so unloading has to
        // work on an empty bank. The test's local Resources and arrays are already destroyed by
        // now; unloading must depend on the bank alone.
        sprites_unload(&bank_);
        if (pushed_) pack_stack_pop();
        platform_window_close();
    }
    void push(const TempDir &dir) {
        Pack *pack = pack_open(dir.path().c_str());
        ASSERT_NE(pack, nullptr);
        ASSERT_TRUE(pack_stack_push(pack));
        // Set last, after both assertions, so TearDown pops only a pack that did reach the stack.
        pushed_ = true;
    }
    // Value-initialised, so counts are 0 and pointers null before any load.
    SpriteBank bank_{};
    bool pushed_ = false;
};

TEST_F(SpriteBankTest, DefaultPackLoadsEveryCatalogAndUnloadsClean) {
    if (!std::filesystem::exists(kPack + "/game.json")) GTEST_SKIP() << "no default pack in " << kPack;
    ScopedResources res;
    PackLoad load = complete_pack_load(kPack, res.get(), true);
    ASSERT_TRUE(load.ok) << load.out;
    // This test does not go through push(), so it sets the flag by hand to have TearDown pop the
    // pack.
    pushed_ = true;
    // Taken after the pack is loaded, so the later difference is the bank's textures alone.
    int before = platform_texture_count();
    sprites_load(&bank_, res.get());
    EXPECT_EQ(bank_.class_count, res->class_count);
    EXPECT_EQ(bank_.troop_count, res->troop_count);
    EXPECT_EQ(bank_.villain_count, res->villain_count);
    EXPECT_EQ(bank_.scene_count, res->scene_count);
    EXPECT_EQ(bank_.zone_count, res->zone_count);
    EXPECT_EQ(bank_.town_count, res->town_count);
    // Id 0 marks a missing texture. Counting the others and comparing with the whole catalog
    // proves that no troop went without a sprite.
    int troops_drawn = 0;
    for (int i = 0; i < bank_.troop_count; i++)
        troops_drawn += bank_.troop_sprite[i].id != 0;
    EXPECT_EQ(troops_drawn, res->troop_count);
    for (int i = 0; i < bank_.villain_count; i++)
        EXPECT_NE(bank_.villain_portrait[i].id, 0u) << i;
    // A lower bound, not an exact count, so art can be added to the pack without breaking the
    // test.
    EXPECT_GT(platform_texture_count() - before, 150);
    sprites_unload(&bank_);
    // Back to the exact starting count: a texture left behind or freed twice would show here. The
    // checks below want counts and pointers reset too, which is what lets TearDown unload again.
    EXPECT_EQ(platform_texture_count(), before);
    EXPECT_EQ(bank_.troop_count, 0);
    EXPECT_EQ(bank_.troop_sprite, nullptr);
    EXPECT_EQ(bank_.icons, nullptr);
    EXPECT_EQ(bank_.field_grid, nullptr);
}

TEST_F(SpriteBankTest, FallbacksOfASmallPack) {
    TempDir dir;
    dir.write("game.json", "{}");
    for (int i = 0; i < 4; i++) {
        // The sizes identify the frames: vex frame i is i + 1 wide, moss frame i is i + 1 high.
        dir.write("art/villains/vex_0" + std::to_string(i) + ".png", png(i + 1, 1));
        dir.write("art/villains/moss_0" + std::to_string(i) + ".png", png(1, i + 1));
    }
    // Replaces the 2 x 1 picture written by the loop, so a width of 7 can only come from this
    // file.
    dir.write("art/villains/vex_01.png", png(7, 7));  // the portrait is also frame 1
    // There is no a1.png, matching the artifact below that names no icon.
    dir.write("art/icons/a0.png", png(2, 2));
    dir.write("art/icons/a2.png", png(2, 2));
    dir.write("art/icons/extra0.png", png(3, 3));
    dir.write("art/icons/extra1.png", png(3, 3));
    dir.write("art/hero/walk.png", png(4, 4));
    dir.write("art/hero/boat_own.png", png(5, 5));
    dir.write("art/end_hero.png", png(6, 6));
    for (int row = 0; row < 5; row++)
        for (int col = 0; col < 6; col++) {
            std::string cell = std::to_string(col) + "_" + std::to_string(row);
            dir.write("art/field/whole_" + cell + ".png", png(2, 2));
            // Leaves out one cell of thirty, 3_4, the smallest damage that makes a grid
            // incomplete.
            if (col != 3 || row != 4) dir.write("art/field/holey_" + cell + ".png", png(2, 2));
        }
    for (int row = 0; row < 6; row++)
        for (int col = 0; col < 6; col++)
            dir.write("art/siege/grid_" + std::to_string(col) + "_" + std::to_string(row) + ".png",
                      png(1, 1));
    // All fifteen pictures exist, so one that is empty after the load was passed over on purpose
    // and not for want of a file.
    for (int i = 0; i < 15; i++)
        dir.write("art/combat/c" + std::to_string(i) + ".png", png(1, 1));
    push(dir);

    // make_unique value-initialises the struct. The arrays hung on it below are locals that it
    // only points to, and they have to live until sprites_load returns.
    auto res = std::make_unique<Resources>();
    VillainDef villains[2] = {};
    set_path(villains[0].portrait, "art/villains/vex_01.png");
    // No such file was written; only moss_00.png to moss_03.png exist. The portrait must fail
    // while the frames still load.
    set_path(villains[1].portrait, "art/villains/moss.png");
    res->villains = villains;
    res->villain_count = 2;
    ArtifactDef artifacts[3] = {};
    set_path(artifacts[0].icon, "art/icons/a0.png");
    set_path(artifacts[2].icon, "art/icons/a2.png");
    res->artifacts = artifacts;
    res->artifact_count = 3;
    ResPath extra[2] = {"art/icons/extra0.png", "art/icons/extra1.png"};
    res->sprites.view_icons_extra = extra;
    res->sprites.view_icons_extra_count = 2;
    ResPath walk[1] = {"art/hero/walk.png"};
    // The counts and frames arrays go together by index; only entry 0 is filled, with one frame.
    res->sprites.hero_walk.counts[0] = 1;
    res->sprites.hero_walk.frames[0] = walk;
    ClassDef classes[2] = {};
    std::snprintf(classes[0].id, sizeof classes[0].id, "plain");
    std::snprintf(classes[1].id, sizeof classes[1].id, "sailor");
    // Runs parallel to classes: entry 1 belongs to "sailor" and has a boat set only, entry 0
    // leaves "plain" with no art of its own.
    ClassHeroArt class_art[2] = {};
    ResPath boat[1] = {"art/hero/boat_own.png"};
    class_art[1].boat.counts[0] = 1;
    class_art[1].boat.frames[0] = boat;
    res->classes = classes;
    res->class_count = 2;
    res->class_hero_art = class_art;
    set_path(res->ending.hero_tile, "art/end_hero.png");
    ZoneDef zones[2] = {};
    // A grid field names a stem, not a file; the cell at column 5, row 4 is read from
    // art/field/whole_5_4.png.
    set_path(zones[0].field_grid, "art/field/whole");
    set_path(zones[1].field_grid, "art/field/holey");
    res->zones = zones;
    res->zone_count = 2;
    set_path(res->sprites.siege_grid, "art/siege/grid");
    res->sprites.combat_count = 15;
    for (int i = 0; i < 15; i++)
        std::snprintf(res->sprites.combat[i], 128, "art/combat/c%d.png", i);

    // Load failures are printed to stdout, so the capture has to surround the load.
    testing::internal::CaptureStdout();
    sprites_load(&bank_, res.get());
    std::string out = testing::internal::GetCapturedStdout();

    // Villain frames named after the portrait: _01.png is cut back to the
    // stem, a plain name gets the endings after it.
    ASSERT_EQ(bank_.villain_count, 2);
    // Fatal, since the loops below index frames 0 to 3.
    for (int v = 0; v < 2; v++)
        ASSERT_EQ(bank_.villain_frame_counts[v], 4);
    EXPECT_EQ(bank_.villain_portrait[0].width, 7);
    for (int i = 0; i < 4; i++) {
        // For vex the widths are 1, 7, 3, 4: frame 1 is the 7 x 7 portrait file. The moss heights
        // are plainly 1, 2, 3, 4.
        EXPECT_EQ(bank_.villain_frames[0][i].width, i == 1 ? 7 : i + 1) << i;
        EXPECT_EQ(bank_.villain_frames[1][i].height, i + 1) << i;
    }
    EXPECT_NE(out.find("art/villains/moss.png"), std::string::npos) << "the missing portrait is reported";

    // Eight artifact slots, three used (one without a picture), extras after.
    EXPECT_EQ(bank_.artifact_icon_slots, 8);
    // The eight reserved slots plus two extras. Slots 0 and 2 have pictures, 1 names none, 3 to 7
    // have no artifact, and the extras sit at 8 and 9 however many artifacts there are.
    EXPECT_EQ(bank_.icon_count, 10);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(bank_.icons[i].id != 0, i == 0 || i == 2 || i >= 8) << i;

    // Class hero sets fall back kind by kind to the pack-wide hero.
    EXPECT_EQ(sprites_hero_anim(&bank_, "plain", HERO_ANIM_WALK), &bank_.hero_walk);
    // The result is the address of a set inside the bank, so comparing pointers shows which set
    // was chosen. "sailor" has art, but none for walking.
    EXPECT_EQ(sprites_hero_anim(&bank_, "sailor", HERO_ANIM_WALK), &bank_.hero_walk);
    EXPECT_EQ(sprites_hero_anim(&bank_, "sailor", HERO_ANIM_BOAT), &bank_.class_boat[1]);
    // An unknown class gets the pack-wide set even though no idle frames were given: the caller
    // receives an empty set, not null.
    EXPECT_EQ(sprites_hero_anim(&bank_, "nobody", HERO_ANIM_IDLE), &bank_.hero_idle);
    EXPECT_EQ(sprites_hero_anim(&bank_, "", 7), &bank_.hero_walk);
    // No class has an end picture of its own, so the 6 x 6 tile named by the ending is used.
    EXPECT_EQ(sprites_end_hero(&bank_, "sailor").width, 6);

    // A field grid counts only whole; cells of a broken one are empty.
    EXPECT_TRUE(sprites_field_grid_ok(&bank_, 0));
    EXPECT_FALSE(sprites_field_grid_ok(&bank_, 1));
    // There are two zones, so 2 is one past the end and -1 lies before the start; both must answer
    // false.
    EXPECT_FALSE(sprites_field_grid_ok(&bank_, 2));
    EXPECT_FALSE(sprites_field_grid_ok(&bank_, -1));
    // Column 5, row 4 is the last cell of a 6 x 5 grid. The next two lines step one past it in
    // each direction and must get an empty texture.
    EXPECT_NE(sprites_field_cell(&bank_, 0, 5, 4).id, 0u);
    EXPECT_EQ(sprites_field_cell(&bank_, 0, 6, 0).id, 0u);
    EXPECT_EQ(sprites_field_cell(&bank_, 0, 0, 5).id, 0u);
    // Twenty-nine of these files exist, yet none may be handed out, so a field is never drawn from
    // half a grid.
    for (int row = 0; row < 5; row++)
        for (int col = 0; col < 6; col++)
            EXPECT_EQ(sprites_field_cell(&bank_, 1, col, row).id, 0u);

    // The siege grid replaces the castle wall pictures 5 to 10.
    EXPECT_TRUE(bank_.siege_grid_ready);
    // Pictures 5 to 10 stay empty although their files exist and are named; those before and after
    // load as usual.
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(bank_.combat[i].id != 0, i < 5 || i > 10) << i;
}

// Fields naming one picture share its texture, which unload frees once; a
// second load after it makes fresh textures shared the same way. A picture
// that fails is tried, and reported, for each field naming it.
TEST_F(SpriteBankTest, FieldsNamingOnePictureShareOneTexture) {
    TempDir dir;
    dir.write("game.json", "{}");
    // Widths 3, 4 and 5 tell the three pictures apart.
    dir.write("art/troops/elf.png", png(3, 2));
    dir.write("art/troops/elf_1.png", png(4, 2));
    dir.write("art/troops/elf_face.png", png(5, 5));
    push(dir);
    auto res = std::make_unique<Resources>();
    TroopDef troops[2] = {};
    // Frame 0 is the sprite's own file, so sharing is tested between different kinds of field as
    // well as between the two troops.
    ResPath anim[2] = {"art/troops/elf.png", "art/troops/elf_1.png"};
    two_alike_troops(res.get(), troops, "art/troops/elf.png", "art/troops/elf_face.png", anim, 2);
    set_path(res->sprites.town_backdrop, "art/gone.png");
    set_path(res->sprites.castle_backdrop, "art/gone.png");

    // A texture the bank did not make, created before the count is taken. It must outlive every
    // unload.
    Image bystander_pixels = platform_image_alloc(1, 1);
    Texture bystander = platform_texture_create(1, 1, bystander_pixels.data);
    platform_image_free(&bystander_pixels);
    int before = platform_texture_count();
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        testing::internal::CaptureStdout();
        sprites_load(&bank_, res.get());
        std::string out = testing::internal::GetCapturedStdout();
        // Eight troop fields name pictures, two troops with a sprite, a portrait and two frames
        // each, but only three different files.
        EXPECT_EQ(platform_texture_count() - before, 3) << "one texture a picture";
        ASSERT_EQ(bank_.troop_count, 2);
        // Kept by value, because the bank's arrays are gone after the unload and the handle is
        // needed to ask whether the texture still exists.
        Texture elf = bank_.troop_sprite[0];
        EXPECT_EQ(elf.width, 3);
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(bank_.troop_sprite[i].id, elf.id);
            EXPECT_EQ(bank_.troop_frames[i][0].id, elf.id);
            EXPECT_EQ(bank_.troop_frames[i][1].width, 4);
            EXPECT_EQ(bank_.troop_portrait[i].width, 5);
        }
        EXPECT_NE(bank_.troop_frames[0][1].id, elf.id);
        EXPECT_EQ(bank_.town_backdrop.id, 0u);
        EXPECT_EQ(bank_.castle_backdrop.id, 0u);
        const std::string missing = "LoadAssetTexture: not in pack: art/gone.png\n";
        // Two fields name the missing file, so its line must come twice; remembering the failure
        // and reporting it once would break this.
        EXPECT_EQ(out, missing + missing);

        Texture portrait = bank_.troop_portrait[1];
        sprites_unload(&bank_);
        EXPECT_EQ(platform_texture_count(), before);
        EXPECT_FALSE(platform_texture_valid(elf));
        EXPECT_FALSE(platform_texture_valid(portrait));
        EXPECT_TRUE(platform_texture_valid(bystander)) << "only the bank's own textures are freed";
        EXPECT_EQ(bank_.textures, nullptr);
        EXPECT_EQ(bank_.texture_count, 0);
    }
    // Not the bank's, so the test frees it itself, before TearDown closes the window.
    platform_texture_free(bystander);
}

// The bank's pictures are decoded ahead, on other threads; what a load says of
// the pictures that fail is what reading them one by one in the order of the
// fields says, for each field that names them, and a begun decoding that is
// not loaded after all (the window did not open) is finished and freed.
TEST_F(SpriteBankTest, PicturesDecodedAheadFailWithTheLinesOfAFieldByFieldLoad) {
    TempDir dir;
    dir.write("game.json", "{}");
    dir.write("art/good.png", png(3, 2));
    std::string cut = png(5, 5);
    // Half the bytes still begin like a PNG but end early, so this picture fails later than the
    // plain text one does.
    cut.resize(cut.size() / 2);
    dir.write("art/cut.png", cut);
    dir.write("art/text.png", "not a picture");
    // Bytes 16 to 23 of a PNG hold its width and height as big-endian 32-bit numbers; both become
    // 0x000186a0, which is 100000. The length 8 is given because the string contains zero bytes.
    dir.write("art/huge.png", png(2, 2).replace(16, 8, std::string("\0\1\x86\xa0\0\1\x86\xa0", 8)));
    push(dir);
    auto res = std::make_unique<Resources>();
    TroopDef troops[2] = {};
    // The frames repeat the sprite's and the portrait's files, so good and bad pictures alike are
    // named by several fields.
    ResPath anim[3] = {"art/text.png", "art/cut.png", "art/good.png"};
    two_alike_troops(res.get(), troops, "art/cut.png", "art/good.png", anim, 3);
    set_path(res->sprites.town_backdrop, "art/gone.png");
    set_path(res->sprites.castle_backdrop, "art/huge.png");
    set_path(res->sprites.plains_backdrop, "art/cut.png");

    // The lines of the fields' pictures read one by one, in the bank's order.
    testing::internal::CaptureStdout();
    // For each troop the order is sprite, portrait, then the three frames; the backdrops follow as
    // town, castle, plains. If the bank's order of fields changes, these lists must change with
    // it.
    for (int i = 0; i < 2; i++)
        for (const char *path : {"art/cut.png", "art/good.png", "art/text.png", "art/cut.png", "art/good.png"})
            gfx_texture_free(LoadAssetTexture(path));
    for (const char *path : {"art/gone.png", "art/huge.png", "art/cut.png"})
        gfx_texture_free(LoadAssetTexture(path));
    const std::string one_by_one = testing::internal::GetCapturedStdout();
    // Makes sure the reference text really holds a failure, so the comparison below cannot pass on
    // two empty strings.
    ASSERT_NE(one_by_one.find("cannot read art/cut.png"), std::string::npos) << one_by_one;

    // Begins the decoding and gives it up at once, outside the capture, then a normal load must
    // still work.
    sprites_pictures_free(sprites_decode_begin(res.get()));
    testing::internal::CaptureStdout();
    sprites_load(&bank_, res.get());
    // Compares the whole text, so order, wording and repeats all count.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), one_by_one);
    ASSERT_EQ(bank_.troop_count, 2);
    EXPECT_EQ(bank_.troop_portrait[1].width, 3);
    // Frame 2 and the portrait both name good.png and must share one texture, also when it was
    // decoded ahead.
    EXPECT_EQ(bank_.troop_frames[1][2].id, bank_.troop_portrait[0].id);
    EXPECT_EQ(bank_.troop_sprite[0].id, 0u);
    EXPECT_EQ(bank_.castle_backdrop.id, 0u);
}

TEST_F(SpriteBankTest, MissingSiegePieceAndTerrainGround) {
    TempDir dir;
    dir.write("game.json", "{}");
    for (int row = 0; row < 6; row++)
        for (int col = 0; col < 6; col++)
            if (col + row != 3)
                dir.write("art/g_" + std::to_string(col) + "_" + std::to_string(row) + ".png", png(1, 1));
    dir.write("art/ground.png", png(1, 1));
    push(dir);
    auto res = std::make_unique<Resources>();
    set_path(res->sprites.siege_grid, "art/g");
    // With this word as the ground, combat picture 0 is not loaded, although its file exists and
    // is named below.
    std::snprintf(res->sprites.combat_ground, sizeof res->sprites.combat_ground, "terrain");
    res->sprites.combat_count = 1;
    set_path(res->sprites.combat[0], "art/ground.png");
    testing::internal::CaptureStdout();
    sprites_load(&bank_, res.get());
    // Ends the capture and drops the text; this test checks only the state of the bank.
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(bank_.siege_grid_ready);
    EXPECT_EQ(bank_.combat[0].id, 0u) << "a terrain ground is drawn from map tiles";
    EXPECT_EQ(bank_.class_count, 0);
    // The eight slots are reserved even with no artifacts at all.
    EXPECT_EQ(bank_.artifact_icon_slots, 8);
}

}  // namespace
