// The gallery's capture services in process over the default pack: a saved
// shot's picture, name and manifest line, the further pages of a dialog, and
// the puzzle sweep's worlds, names and uncovered centre.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "gallery/gallery.h"
#include "gallery/gallery_pack.h"
#include "gallery/puzzle_sweep.h"
#include "screens/adventure_frame_fixture.h"
#include "screens/overlay.h"
#include "support/temp_dir.h"
#include "world/rule_tables.h"

namespace fs = std::filesystem;

namespace {

// Exercises the gallery's capture functions on a real adventure frame and inspects the pictures,
// manifest lines and console output they produce. The fixture owns the frame, a temporary folder
// and a `GalleryContext` that points into both. A test calls `context` first, draws with
// `gallery_present`, saves, and only then reads the manifest or lists the folder. The puzzle sweep
// instead does its own drawing and leaves its last world in the fixture's game, which two tests go
// on to inspect or change.
std::set<std::string> pictures_in(const std::string &dir) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".png") names.insert(entry.path().stem().string());
    return names;
}

// Holds everything the context points to, so it all outlives each capture.
class GalleryCaptureTest : public ::testing::Test {
   protected:
    void SetUp() override {
        // A skip here also skips the test body, so no test has to cope with a missing pack.
        if (!frame_.ok()) GTEST_SKIP() << "the default pack is not built";
        out_ = dir_.mkdir("shots");
    }
    void TearDown() override {
        // Closes the manifest of a test that stopped early or never read it.
        if (ctx_.manifest) std::fclose(ctx_.manifest);
    }
    GalleryContext &context(bool manifest) {
        // The context only borrows: it keeps addresses inside the frame and the character data of
        // `out_`, so `out_` must not be reassigned afterwards. Building it anew also sets the
        // failure count back to zero.
        ctx_ = GalleryContext{&frame_.game(),   &frame_.map(), &frame_.fog(), frame_.res(), &frame_.sprites(),
                              &frame_.target(), out_.c_str(),  nullptr,       nullptr,      0};
        // Opening for writing empties the file, so each context starts a new manifest. One that is
        // still open has to be closed first, which `manifest` does.
        if (manifest) ctx_.manifest = std::fopen((dir_ / "manifest.txt").c_str(), "w");
        return ctx_;
    }
    // Closing first pushes buffered lines to disk, and clearing the pointer keeps `TearDown` from
    // closing twice. It needs a context made with a manifest, and later shots are no longer
    // recorded.
    std::vector<std::string> manifest() {
        std::fclose(ctx_.manifest);
        ctx_.manifest = nullptr;
        return gallery_lines(dir_ / "manifest.txt");
    }

    AdventureFrame frame_;
    TempDir dir_;
    std::string out_;
    // Zeroed from the start, so `TearDown` finds a null manifest when the test was skipped.
    GalleryContext ctx_{};
};

TEST_F(GalleryCaptureTest, AShotIsSavedInsideTheFolderUnderASafeName) {
    GalleryContext &ctx = context(true);
    gallery_present(&ctx);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(save_target(&ctx, "01_map"));
    // Dots, slashes and the space each turn into an underscore: "../" gives three, and the rest
    // becomes "scene_one_x".
    EXPECT_TRUE(save_target(&ctx, "../scene one/x"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[gallery] " + out_ + "/01_map.png\n[gallery] " + out_ + "/___scene_one_x.png\n");
    EXPECT_EQ(pictures_in(out_), (std::set<std::string>{"01_map", "___scene_one_x"}));
    // The folder "scene one" beside `shots` is where the raw name would have led.
    EXPECT_FALSE(path_exists(dir_ / "scene one")) << "a name never leads out of the folder";
    int w = 0, h = 0;
    ASSERT_TRUE(gallery_png_size(out_ + "/01_map.png", &w, &h));
    // The saved picture has the layout's design size.
    EXPECT_EQ(w, g_layout.design_w);
    EXPECT_EQ(h, g_layout.design_h);
    EXPECT_EQ(manifest(), (std::vector<std::string>{"01_map", "___scene_one_x"}));
}

TEST_F(GalleryCaptureTest, APictureThatCannotBeWrittenIsCounted) {
    GalleryContext &ctx = context(false);
    // Taking the folder away makes the write fail.
    fs::remove_all(out_);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(save_target(&ctx, "01_map"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[gallery] cannot write " + out_ + "/01_map.png\n");
    // The failure is reported three ways: by the return value, by the printed line and by this
    // count.
    EXPECT_EQ(ctx.write_failures, 1);
}

TEST_F(GalleryCaptureTest, ADialogAddsItsSecondToFourthPagesOnly) {
    // 150 numbered lines fill well over four pages, and since no line repeats, no two pages look
    // alike.
    std::string six_pages;
    for (int i = 0; i < 150; ++i)
        six_pages += std::to_string(i) + "\n";
    const struct {
        const char *body;
        std::vector<std::string> further;
    } cases[] = {
        {"One short line.", {}},
        {six_pages.c_str(), {"report_p2", "report_p3", "report_p4"}},
    };
    for (const auto &c : cases) {
        // Emptying the folder lets the picture list below hold this case's shots alone.
        fs::remove_all(out_);
        fs::create_directory(out_);
        GalleryContext &ctx = context(true);
        gallery_reset(&ctx);
        open_dialog("Report", c.body);
        gallery_present(&ctx);
        if (!c.further.empty()) {
            // With at least six pages available, ending at the fourth shows a limit and not the
            // end of the text.
            ASSERT_GE(overlay_dialog_page_count(), 6) << "the body is too short for the test";
        }
        testing::internal::CaptureStdout();
        // The first page is saved by the ordinary shot; `shot_pages` then adds the further ones
        // under the same name with a page suffix.
        save_target(&ctx, "report");
        shot_pages(&ctx, "report");
        testing::internal::GetCapturedStdout();
        std::vector<std::string> want{"report"};
        want.insert(want.end(), c.further.begin(), c.further.end());
        EXPECT_EQ(manifest(), want) << c.body;
        EXPECT_EQ(pictures_in(out_), std::set<std::string>(want.begin(), want.end()));
        // Each page shows other lines.
        std::set<unsigned long long> hashes;
        // A page saved twice would give the same hash, and the set would come out smaller than the
        // list of names.
        for (const std::string &name : want)
            hashes.insert(gallery_png_hash(out_ + "/" + name + ".png"));
        EXPECT_EQ(hashes.size(), want.size());
        gallery_reset(&ctx);
    }
}

TEST_F(GalleryCaptureTest, TheSweepNamesEachWorldByItsScepterAndUncoversTheCentre) {
    GalleryContext &ctx = context(false);
    // The groups are the world's three-digit number, the scepter's zone, and its x and y.
    const std::regex name("puzzle_([0-9]{3})_([a-z_]+)_([0-9]+)_([0-9]+)");
    std::set<std::string> first;
    // The sweep runs twice to show that the names depend on the world number and not on what an
    // earlier sweep left behind.
    for (int run = 0; run < 2; ++run) {
        fs::remove_all(out_);
        fs::create_directory(out_);
        testing::internal::CaptureStdout();
        // The last two worlds and two past the end, which do not exist.
        EXPECT_EQ(puzzle_sweep_capture(ctx.game, ctx.map, ctx.fog, ctx.resources, ctx.sprites, ctx.target,
                                       out_.c_str(), PUZZLE_SWEEP_WORLDS - 2, 4),
                  2);
        testing::internal::GetCapturedStdout();
        const std::set<std::string> names = pictures_in(out_);
        ASSERT_EQ(names.size(), 2u);
        // The set is ordered by name, and with three padded digits that is also the order of the
        // numbers, so the seeds must count up from here.
        int seed = PUZZLE_SWEEP_WORLDS - 2;
        for (const std::string &n : names) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(n, m, name)) << n;
            EXPECT_EQ(std::stoi(m[1]), seed++);
            // The zone taken from the file name must be one the pack knows.
            EXPECT_NE(resources_zone_index(frame_.res(), std::string(m[2]).c_str()), -1) << n;
        }
        if (run == 0)
            first = names;
        else
            EXPECT_EQ(names, first) << "a second sweep names the worlds alike";
    }
    // The last world captured is the live game: its centre piece is uncovered.
    const Game &g = frame_.game();
    // The greatest name belongs to the highest world number, the one captured last.
    const std::string last = *first.rbegin();
    // `rfind` with position 0 matches only at the start, so this is a prefix test on the number,
    // zone and coordinates.
    EXPECT_EQ(last.rfind("puzzle_255_" + std::string(g.scepter_zone) + "_" + std::to_string(g.scepter_x) +
                             "_" + std::to_string(g.scepter_y),
                         0),
              0u);
    // One number covers both kinds of piece: zero and up is a villain's index, while below zero
    // stands for artifact -n - 1, so -1 is artifact 0 and -3 is artifact 2.
    const int centre = puzzle_grid_entity(2, 2);
    if (centre >= 0 && centre < g.villain_count) {
        EXPECT_TRUE(g.villains_caught[centre]);
    }
    if (centre < 0 && -centre - 1 < g.artifact_count) {
        EXPECT_TRUE(g.artifacts_found[-centre - 1]);
    }
}

TEST_F(GalleryCaptureTest, TheSweptPictureShowsTheCentrePieceUncovered) {
    GalleryContext &ctx = context(false);
    testing::internal::CaptureStdout();
    ASSERT_EQ(puzzle_sweep_capture(ctx.game, ctx.map, ctx.fog, ctx.resources, ctx.sprites, ctx.target,
                                   out_.c_str(), 7, 1),
              1);
    testing::internal::GetCapturedStdout();
    // One world was captured into a new folder, so the first picture is the only one.
    const std::string swept = out_ + "/" + *pictures_in(out_).begin() + ".png";
    // The same world's puzzle with the centre covered again.
    Game &g = frame_.game();
    // The sweep left its world in this game, and the context draws from the same object, so
    // clearing the flags covers the pieces without changing the world.
    for (int i = 0; i < g.villain_count; ++i)
        g.villains_caught[i] = false;
    for (int i = 0; i < g.artifact_count; ++i)
        g.artifacts_found[i] = false;
    // The view is chosen after the reset and before drawing, so the shot shows the puzzle.
    gallery_reset(&ctx);
    views_set(VIEW_PUZZLE);
    gallery_present(&ctx);
    testing::internal::CaptureStdout();
    save_target(&ctx, "covered");
    testing::internal::GetCapturedStdout();
    // Both pictures come from the same world, so identical hashes would mean that the sweep had
    // uncovered nothing.
    EXPECT_NE(gallery_png_hash(swept), gallery_png_hash(out_ + "/covered.png"));
    gallery_reset(&ctx);
}

}  // namespace
