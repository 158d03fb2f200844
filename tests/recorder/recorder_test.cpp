// The gameplay recorder headless: its private folder, state files, pictures
// and manifest lines with their times, the events it leaves alone, refusals
// of planted files and the folder removed at shut-down.
#include "recorder/recorder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/platform_window.h"
#include "recorder/movie_probe.h"
#include "recorder/mp4_assembly.h"
#include "save/save_fixture.h"
#include "support/headless.h"
#include "support/scoped_target.h"

namespace {

// std::getline drops each newline and yields nothing after the last one, so a manifest of three
// lines becomes three strings and an empty text becomes none.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The recorder keeps its state outside the fixture, behind free functions, so each test has to
// leave it shut down and detached for the next one. scratch_ is declared first because tmpdir_ and
// movie_ are built from its path, and members are initialised in the order of their declaration.
class RecorderTest : public ::testing::Test {
   protected:
    RecorderTest() : tmpdir_("TMPDIR", scratch_.path().c_str()) {}
    // The injected clock moves only when a test advances it, which makes the milliseconds in the
    // manifest exact. It starts at 10 s while the first line says 0 ms, so times count from the
    // recording and not from the clock's zero.
    void SetUp() override {
        ASSERT_TRUE(window_.ok());
        platform_clock_inject(true);
        platform_clock_set(10.0);
        world_.play();
    }
    // The recording ends first, then the pointers into world_ are taken away before world_ is
    // destroyed with the fixture. Tests that have already shut down, or never started, go through
    // the same calls.
    void TearDown() override {
        recorder_shutdown();
        recorder_attach_state(nullptr, nullptr, nullptr);
        recorder_attach_render_target(nullptr);
        platform_clock_inject(false);
    }
    // A failed ASSERT in here leaves this helper, not the test that called it.
    void start() {
        recorder_init(movie_.c_str());
        ASSERT_TRUE(recorder_active());
        recorder_attach_state(&world_.game, &world_.map, &world_.fog);
    }
    // Needs a running recording: recorder_temp_dir() gives null otherwise, and a std::string must
    // not be built from null.
    std::string file(const std::string &name) const { return std::string(recorder_temp_dir()) + "/" + name; }
    std::string manifest() const { return read_file_text(file("manifest.ndjson")); }

    TempDir scratch_;
    ScopedEnv tmpdir_;
    ScopedHeadless window_{64, 40};
    SaveWorld world_;
    std::string movie_ = scratch_ / "out.mp4";
};

TEST_F(RecorderTest, EventsLeaveTheirStateFilePictureAndManifestLine) {
    // 48 by 30 differs from the 64 by 40 window, so the size check on the loaded picture shows
    // that the target was stored and not the window.
    ScopedTarget target(48, 30);
    gfx_target_begin(target.get());
    gfx_clear(0xff2040c0u);
    gfx_target_end();
    start();
    recorder_attach_render_target(target.ptr());
    EXPECT_EQ(std::string(recorder_output_path()), movie_);

    recorder_capture("step");
    platform_clock_advance(0.25);
    recorder_capture("zone:isle");
    // 0.25 s and 1.5004 s add up to 1750.4 ms since the first event, written as the whole number
    // 1750.
    platform_clock_advance(1.5004);
    world_.game.gold = 4321;
    recorder_capture("dialog:open:The \"Old\" Mill\\");

    EXPECT_EQ(
        lines_of(manifest()),
        (std::vector<std::string>{
            R"({"seq":1,"ms":0,"trigger":"step","json":"tick_000001.json","png":"tick_000001.png"})",
            R"({"seq":2,"ms":250,"trigger":"zone:isle","json":"tick_000002.json","png":"tick_000002.png"})",
            R"({"seq":3,"ms":1750,"trigger":"dialog:open:The \"Old\" Mill\\","json":"tick_000003.json",)"
            R"("png":"tick_000003.png"})"}));

    // The state of the event with its label, number and time after "version".
    JsonFile third(file("tick_000003.json"));
    ASSERT_NE(third.doc, nullptr);
    const std::vector<std::string> names = member_names(third.doc);
    // With fewer than five names, begin() + 5 in the next check would run past the end.
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              (std::vector<std::string>{"version", "trigger", "seq", "ms", "mode"}));
    EXPECT_STREQ(json_at(third.doc, "trigger")->valuestring, "dialog:open:The \"Old\" Mill\\");
    EXPECT_EQ(json_at(third.doc, "seq")->valueint, 3);
    EXPECT_EQ(json_at(third.doc, "ms")->valueint, 1750);
    EXPECT_EQ(json_at(third.doc, "stats.gold")->valueint, 4321);
    // The first event at 0 ms writes no "ms", as the document leaves 0 out.
    JsonFile first(file("tick_000001.json"));
    ASSERT_NE(first.doc, nullptr);
    EXPECT_EQ(json_at(first.doc, "ms"), nullptr);
    // The raw text shows that "seq" follows straight after "trigger", which a lookup by name could
    // not tell.
    EXPECT_NE(read_file_text(file("tick_000001.json")).find("\"trigger\":\"step\",\"seq\":1,"),
              std::string::npos);

    // The picture is the target as drawn, upright.
    Image picture{};
    ASSERT_TRUE(mp4_load_picture(file("tick_000002.png").c_str(), &picture));
    Pixels pixels(picture);
    EXPECT_EQ(pixels.width(), 48);
    EXPECT_EQ(pixels.height(), 30);
    // The three colour bytes differ, so a picture stored with two channels swapped would fail
    // here.
    EXPECT_EQ(pixels.at(0, 0), 0xff2040c0u);
    EXPECT_EQ(pixels.at(47, 29), 0xff2040c0u);

    // Only the owner may look into the folder, which lies in $TMPDIR.
    struct stat st;
    ASSERT_EQ(stat(recorder_temp_dir(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A backward search from position 0 can match at the very start alone, which makes this a test
    // for the prefix.
    EXPECT_EQ(std::string(recorder_temp_dir()).rfind(scratch_.path() + "/tallowmark-movie-", 0), 0u);
}

TEST_F(RecorderTest, NothingIsRecordedBeforeInitOrWithoutAGame) {
    recorder_attach_state(&world_.game, &world_.map, &world_.fog);
    recorder_capture("step");
    EXPECT_FALSE(recorder_active());
    EXPECT_EQ(recorder_temp_dir(), nullptr);
    EXPECT_EQ(recorder_output_path(), nullptr);

    recorder_init(movie_.c_str());
    // The state given before init is taken away again, so the recorder is now running but has no
    // game.
    recorder_attach_state(nullptr, nullptr, nullptr);
    recorder_capture("step");
    recorder_capture("view:pop");
    EXPECT_FALSE(path_exists(file("manifest.ndjson")));

    // The events without a game used no numbers: the first one is 1.
    recorder_attach_state(&world_.game, nullptr, nullptr);
    // A game alone is enough to record: map and fog are null here, and a null trigger becomes an
    // empty string in the line.
    recorder_capture(nullptr);
    EXPECT_TRUE(path_exists(file("tick_000001.json")));
    // Without a render target no picture, and an empty "png" in the line.
    EXPECT_FALSE(path_exists(file("tick_000001.png")));
    EXPECT_EQ(manifest(), R"({"seq":1,"ms":0,"trigger":"","json":"tick_000001.json","png":""})"
                          "\n");
    // The manifest has a line, but its "png" is empty, so the encoder finds no frame in it and
    // refuses.
    char message[256];
    EXPECT_FALSE(
        mp4_encode_dir(recorder_temp_dir(), movie_.c_str(), nullptr, nullptr, message, sizeof message));
    EXPECT_STREQ(message, "manifest has no frames");
}

TEST_F(RecorderTest, InitIsIgnoredForNoPathOrWhileRecording) {
    recorder_init(nullptr);
    EXPECT_FALSE(recorder_active());
    recorder_init("");
    EXPECT_FALSE(recorder_active());
    start();
    const std::string folder = recorder_temp_dir();
    recorder_init((scratch_ / "other.mp4").c_str());
    EXPECT_EQ(std::string(recorder_temp_dir()), folder);
    EXPECT_EQ(std::string(recorder_output_path()), movie_);
}

TEST_F(RecorderTest, AFolderThatCannotBeMadeLeavesTheRecorderOff) {
    const std::string plain_file = scratch_.write("not-a-folder", "x");
    // A slash and one name of 520 characters, far longer than file systems commonly allow for a
    // single name.
    const std::string long_dir = "/" + std::string(520, 'd');
    for (const std::string &base : {plain_file, long_dir, scratch_ / "missing"}) {
        SCOPED_TRACE(base.substr(0, 60));
        ScopedEnv env("TMPDIR", base.c_str());
        recorder_init(movie_.c_str());
        EXPECT_FALSE(recorder_active());
        EXPECT_EQ(recorder_temp_dir(), nullptr);
        // With a game attached, the missing folder is the one reason left for recording nothing.
        recorder_attach_state(&world_.game, &world_.map, &world_.fog);
        recorder_capture("step");  // still nothing, and no crash
        EXPECT_FALSE(recorder_shutdown());
    }
}

TEST_F(RecorderTest, ShutdownSaysWhetherAnythingWasRecordedAndRemovesTheFolder) {
    // Three recordings run one after another in the same process, so each shut-down must also
    // leave the recorder ready for the next start().
    for (int events : {0, 1, 3}) {
        SCOPED_TRACE(events);
        start();
        const std::string folder = recorder_temp_dir();
        for (int i = 0; i < events; ++i)
            recorder_capture("step");
        // A sub-folder and a link to something outside: the link goes, not
        // what it points at.
        const std::string outside = scratch_.write("keep/me.txt", "precious");
        ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0700), 0);
        ASSERT_EQ(symlink((scratch_ / "keep").c_str(), (folder + "/sub/link").c_str()), 0);
        EXPECT_EQ(recorder_shutdown(), events > 0);
        EXPECT_FALSE(path_exists(folder));
        EXPECT_FALSE(recorder_active());
        EXPECT_EQ(recorder_temp_dir(), nullptr);
        EXPECT_EQ(recorder_output_path(), nullptr);
        EXPECT_EQ(read_file_text(outside), "precious");
    }
    // A new recording numbers its events from 1 again.
    start();
    recorder_capture("step");
    EXPECT_TRUE(path_exists(file("tick_000001.json")));
}

TEST_F(RecorderTest, PlantedFilesAreNeitherFollowedNorOverwritten) {
    ScopedTarget target(16, 16);
    start();
    recorder_attach_render_target(target.ptr());
    const std::string victim = scratch_.write("victim.txt", "untouched");
    // File names follow from the event number, so the links can be put where the first event will
    // want to write.
    ASSERT_EQ(symlink(victim.c_str(), file("tick_000001.json").c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), file("tick_000001.png").c_str()), 0);
    recorder_capture("step");
    EXPECT_EQ(read_file_text(victim), "untouched");
    // The picture that could not be stored is left out of the line.
    EXPECT_EQ(manifest(), R"({"seq":1,"ms":0,"trigger":"step","json":"tick_000001.json","png":""})"
                          "\n");

    ASSERT_EQ(unlink(file("manifest.ndjson").c_str()), 0);
    // symlink() fails on a name that exists, hence the unlink() before it. The second event then
    // has no manifest to append to, yet its picture is stored, and under number 2.
    ASSERT_EQ(symlink(victim.c_str(), file("manifest.ndjson").c_str()), 0);
    recorder_capture("step");
    EXPECT_EQ(read_file_text(victim), "untouched");
    EXPECT_TRUE(path_exists(file("tick_000002.png")));
}

TEST_F(RecorderTest, AGameFreedBetweenTwoRunsIsRecordedAsAnEmptyOne) {
    // A new game from the modern menu frees the game while the recording goes
    // on; the start-up pages' prompts still report their events.
    start();
    recorder_capture("step");
    // The three structs are members of the fixture, so the recorder's pointers to them stay valid;
    // what they held is gone.
    GameFree(&world_.game);
    MapFree(&world_.map);
    FogFree(&world_.fog);
    recorder_capture("prompt:open:text");
    JsonFile second(file("tick_000002.json"));
    ASSERT_NE(second.doc, nullptr);
    EXPECT_STREQ(json_at(second.doc, "trigger")->valuestring, "prompt:open:text");
}

TEST_F(RecorderTest, ARecordingOfAFewEventsBecomesAMovie) {
    ScopedTarget target(64, 40);
    start();
    recorder_attach_render_target(target.ptr());
    const uint32_t colours[] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0xffffffffu};
    for (int i = 0; i < 4; ++i) {
        gfx_target_begin(target.get());
        gfx_clear(colours[i]);
        gfx_target_end();
        recorder_capture(i == 2 ? "combat:end:win" : "step");
        // Advancing after the capture gives pictures 1 to 3 their 200, 400 and 600 ms. The last
        // 800 ms pass after the final event and leave no trace in the movie.
        platform_clock_advance(0.2 * (i + 1));
    }
    char message[256];
    // Encoding has to come before the shut-down, which removes the folder with the manifest and
    // the pictures.
    ASSERT_TRUE(
        mp4_encode_dir(recorder_temp_dir(), movie_.c_str(), nullptr, nullptr, message, sizeof message))
        << message;
    EXPECT_TRUE(recorder_shutdown());
    const MovieFacts facts = probe_movie(movie_);
    EXPECT_EQ(facts.width, 64);
    // The 40 rows become 48, the next multiple of 16; the width of 64 already is one.
    EXPECT_EQ(facts.height, 48);
    EXPECT_EQ(facts.video_packets, 4);
    // 200, 400 and 600 ms between the events, then the last picture's 100 ms.
    EXPECT_EQ(facts.durations, (std::vector<int64_t>{18000, 36000, 54000, 9000}));
    const std::vector<DecodedPicture> pictures = decode_movie(movie_);
    ASSERT_EQ(pictures.size(), 4u);
    // Pure red has a luma of about 82 in limited-range BT.601, where blue would be near 41, so
    // this also checks the channel order. White is 235. The margin of 3 allows for lossy coding.
    EXPECT_NEAR(pictures[0].luma(10, 10), 82, 3);
    EXPECT_NEAR(pictures[3].luma(10, 10), 235, 3);
}

}  // namespace
