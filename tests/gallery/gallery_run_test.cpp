// The screen gallery run by the real program on the default pack (legacy)
// and on the tests' modern pack: the pictures and list files it writes, their
// names and order, sizes and contents, the tap checks' summary and the exit
// status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gallery/gallery_pack.h"
#include "support/modern_pack.h"

namespace {

// Runs the program as a separate process with its capture options and judges it from outside, by
// exit status, printed lines and the files left in the output folder. Both gallery tests read
// manifest.txt first and pass its names to the shared expectations, which tie together the
// manifest, the printed paths and the pictures; each then adds the rules of its own mode. Later
// tests cover an output path that cannot become a folder and the sweep over 256 worlds. A test is
// skipped when the default pack has not been built.
std::vector<std::string> out_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool has(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The summary line's counts; false when the run printed none.
bool summary(const std::string &out, int *checks, int *failed) {
    // sscanf must fill both numbers for a line to count, and the first such line wins. The counts
    // may stay unset when none matches, which is why callers start from -1.
    for (const std::string &line : out_lines(out))
        if (std::sscanf(line.c_str(), "[tapcheck] %d checks, %d failed", checks, failed) == 2) return true;
    return false;
}

std::vector<std::string> failures_of(const std::string &err, const std::string &shot) {
    std::vector<std::string> found;
    // The colon ends the shot's name, so asking for "25_spells" does not pick up a line for a
    // longer name such as "25_spells_other". Comparing rfind from position 0 with 0 is a
    // starts-with test.
    for (const std::string &line : out_lines(err))
        if (line.rfind("[tapcheck] FAIL " + shot + ":", 0) == 0) found.push_back(line);
    return found;
}

// What every run writes: one picture per manifest line, all of one size, the
// "[gallery]" lines in the same order, the names in capture order and each
// further page after its dialog.
void expect_shots(const std::string &out_dir, const ExeRun &r, const std::vector<std::string> &names, int w,
                  int h) {
    // A fatal assertion in a helper leaves only this helper, and the calling test runs on. It also
    // guards the iterator arithmetic below.
    ASSERT_FALSE(names.empty()) << r.out << r.err;
    std::vector<std::string> printed;
    // The prefix with its space is 10 characters long, so substr(10) leaves just the path. Any
    // further line with this prefix would break the comparison with the manifest.
    for (const std::string &line : out_lines(r.out))
        if (line.rfind("[gallery] ", 0) == 0) printed.push_back(line.substr(10));
    std::vector<std::string> want;
    for (const std::string &name : names)
        want.push_back(out_dir + "/" + name + ".png");
    EXPECT_EQ(printed, want);

    for (const std::string &name : names) {
        // Starting from zero makes the two size checks fail as well when the picture does not
        // decode.
        int pw = 0, ph = 0;
        EXPECT_TRUE(gallery_png_size(out_dir + "/" + name + ".png", &pw, &ph)) << name;
        EXPECT_EQ(pw, w) << name;
        EXPECT_EQ(ph, h) << name;
    }
    // A set drops duplicates, so its size falls below the list's as soon as one name repeats.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << "a shot is taken twice";

    // Landmarks of the capture order.
    const char *order[] = {"00a_logo",
                           "01_map",
                           "03_message_small",
                           "06_question_yes_no",
                           "09a_week_end_astrology",
                           "10_menu_top",
                           "16_controls",
                           "20_character",
                           "24_worldmap",
                           "26_gate_picker",
                           "30_town_main",
                           "40_home_castle",
                           "50_foe_five_troops",
                           "60_temple",
                           "62_dwelling",
                           "70_combat",
                           "75_siege",
                           "79a_victory_cartoon_start",
                           "80_win",
                           "81_lose"};
    // Each search starts where the last landmark was found, so a name that stands too early is
    // reported as missing. When one is not found the position stays put, and the remaining
    // landmarks are still judged.
    size_t at = 0;
    for (const char *name : order) {
        const auto it = std::find(names.begin() + long(at), names.end(), name);
        EXPECT_NE(it, names.end()) << name << " is missing or out of order";
        if (it != names.end()) at = size_t(it - names.begin());
    }

    // Matches names ending in _p and a number. The first group is the dialog's own name and the
    // second the page number.
    const std::regex further("(.*)_p([0-9]+)");
    for (size_t i = 0; i < names.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(names[i], m, further)) continue;
        const int page = std::stoi(m[2]);
        EXPECT_GE(page, 2) << names[i];
        EXPECT_LE(page, 4) << names[i];
        ASSERT_GT(i, 0u);
        // Page 2 follows the plain name, because the first page carries no suffix. For example
        // x_p2 must come right after x, and x_p3 right after x_p2.
        const std::string before =
            page == 2 ? std::string(m[1]) : std::string(m[1]) + "_p" + std::to_string(page - 1);
        EXPECT_EQ(names[i - 1], before) << "a further page follows its dialog";
    }
}

TEST(GalleryRun, LegacyWritesEveryShotWithItsManifestAndNoPageList) {
    if (!path_exists(default_pack_dir() + "/game.json")) GTEST_SKIP() << "the default pack is not built";
    TempDir home;
    const std::string out = home / "shots";
    const ExeRun r = gallery_run_exe(home, {"--gallery", out});
    // Fatal, because the files read below can only be judged after a run that ended well.
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    int checks = -1, failed = -1;
    ASSERT_TRUE(summary(r.out, &checks, &failed)) << r.out;
    EXPECT_GT(checks, 0);
    EXPECT_EQ(failed, 0) << r.err;
    // Looks at stderr separately, so a failure line is caught even if the summary on stdout claims
    // none.
    EXPECT_EQ(r.err.find("[tapcheck] FAIL"), std::string::npos) << r.err;

    const std::vector<std::string> names = gallery_lines(out + "/manifest.txt");
    // Legacy pictures have the size 320 x 200, whatever the window.
    expect_shots(out, r, names, 320, 200);
    EXPECT_FALSE(path_exists(out + "/pages.txt")) << "the page list is kept in the modern mode only";
    for (const char *modern_only : {"00f_class_picked", "01d_map_edge", "09e2_navigate_confirm",
                                    "24c_worldmap_goto", "24d_worldmap_goto_refused", "25b_spells_other_tab"})
        EXPECT_FALSE(has(names, modern_only)) << modern_only;
    for (const std::string &name : names)
        EXPECT_NE(name.rfind("00j_intro_", 0), 0u) << "the legacy mode plays no introduction: " << name;

    // Each of these pairs changes one thing on the screen.
    const struct {
        const char *a, *b;
    } differ[] = {{"01_map", "01b_map_big_purse"},
                  {"22_contract_none", "22_contract_held"},
                  {"23_puzzle", "23_puzzle_lifted"},
                  {"79a_victory_cartoon_start", "79b_victory_cartoon_end"},
                  {"80_win", "81_lose"},
                  {"01_map", "03_message_small"},
                  {"03_message_small", "05_message_long"}};
    for (const auto &pair : differ) {
        // A hash of 0 would differ from a real one and let the pair pass without comparing
        // anything, so the first picture is checked for it.
        const unsigned long long a = gallery_png_hash(out + "/" + pair.a + ".png");
        const unsigned long long b = gallery_png_hash(out + "/" + pair.b + ".png");
        EXPECT_NE(a, 0u) << pair.a;
        EXPECT_NE(a, b) << pair.a << " and " << pair.b << " show the same picture";
    }
}

TEST(GalleryRun, ModernKeepsThePageListAndRunsTheTapChecks) {
    if (!path_exists(default_pack_dir() + "/game.json")) GTEST_SKIP() << "the default pack is not built";
    TempDir home;
    TempDir pack;
    // The pack goes into its own folder, apart from the home that receives the shots.
    gallery_modern_pack_write(pack);
    const std::string out = home / "shots";
    const ExeRun r = gallery_run_exe(home, {"--gallery", out, "--pack", pack.path()});

    int checks = -1, failed = -1;
    // The summary is read before the exit status is judged, so a run with failing checks still
    // shows its reasons.
    ASSERT_TRUE(summary(r.out, &checks, &failed)) << r.out << r.err;
    EXPECT_GT(checks, 0);
    int fail_lines = 0;
    // The lines on stderr are counted independently of the summary on stdout, and the two must
    // agree.
    for (const std::string &line : out_lines(r.err))
        if (line.rfind("[tapcheck] FAIL ", 0) == 0) ++fail_lines;
    EXPECT_EQ(fail_lines, failed) << "one line for every failed check";
    EXPECT_EQ(failed, 0) << r.err;
    EXPECT_EQ(r.status, 0) << "the exit code reports any failed check";

    const std::vector<std::string> names = gallery_lines(out + "/manifest.txt");
    expect_shots(out, r, names, 960, 540);
    for (const char *modern_only : {"00f_class_picked", "01d_map_edge", "24c_worldmap_goto",
                                    "24d_worldmap_goto_refused", "25b_spells_other_tab"})
        EXPECT_TRUE(has(names, modern_only)) << modern_only;
    // Two scenes of two beats: the middle beat is the last one.
    std::vector<std::string> intro;
    // Collected in manifest order, so the comparison below fixes the order of the beats as well as
    // their names. Two scenes with two beats each give four pictures.
    for (const std::string &name : names)
        if (name.rfind("00j_intro_", 0) == 0) intro.push_back(name);
    EXPECT_EQ(intro, (std::vector<std::string>{"00j_intro_dawn_01", "00j_intro_dawn_02", "00j_intro_dusk_01",
                                               "00j_intro_dusk_02"}));
    EXPECT_NE(gallery_png_hash(out + "/00j_intro_dawn_01.png"),
              gallery_png_hash(out + "/00j_intro_dusk_01.png"));

    // One page line per shot, in the same order.
    const std::vector<std::string> pages = gallery_lines(out + "/pages.txt");
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(pages.size(), names.size());
    // The field part is optional and up to eight page parts may follow. Each page part has a
    // number, two groups of four integers and a flag of 0 or 1. Only the groups of four integers
    // may hold negative values.
    const std::regex line(
        "(\\S+) screen=960,540 zoom=[0-9]+ font=[0-9]+,[0-9]+ bare=[01] interior=-?[0-9]+(,-?[0-9]+){3} "
        "map=-?[0-9]+(,-?[0-9]+){3}( field=-?[0-9]+(,-?[0-9]+){3})?"
        "( page=[0-9]+:-?[0-9]+(,-?[0-9]+){3}:-?[0-9]+(,-?[0-9]+){3}:[01]){0,8}");
    for (size_t i = 0; i < pages.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(pages[i], m, line)) << pages[i];
        EXPECT_EQ(m[1], names[i]);
        // Names are compared as text: "70_combat" and "75_siege" start with 7 and sort before
        // "76", so they count, while "79a_victory_cartoon_start" does not. The field part must be
        // present for exactly these names.
        const bool battle = names[i].rfind("7", 0) == 0 && names[i] < "76";
        EXPECT_EQ(pages[i].find(" field=") != std::string::npos, battle) << pages[i];
    }

    // The screens these shots show are drawn by the modern mode: every one of
    // their taps reaches what it shows.
    for (const char *shot :
         {"00d_load", "00g_difficulty", "00h_name", "06d_castle_gate_siege", "10_menu_top", "11_menu_hero",
          "15_menu_exit_question", "15b_menu_overwrite_question", "15c_menu_load_question",
          "15d_menu_new_game_question", "24c_worldmap_goto", "25_spells", "26_gate_picker"}) {
        // A shot that was never taken has no failure lines either, so its presence is checked
        // before its failures.
        EXPECT_TRUE(has(names, shot)) << shot;
        EXPECT_EQ(failures_of(r.err, shot), std::vector<std::string>{}) << shot;
    }

    // Each step of a castle visit is its own picture: a page, a cursor, the
    // stepper, a question or an answer that did not reach the screen would
    // leave two shots alike.
    const std::vector<std::string> castle = {"40_home_castle",
                                             "41_castle_recruit",
                                             "42_castle_recruit_row_4",
                                             "43_castle_how_many",
                                             "44_castle_audience",
                                             "44a_castle_tribute_question",
                                             "44b_castle_audience_answer",
                                             "44c_castle_tribute_answer",
                                             "45_castle_promotion",
                                             "46_own_castle",
                                             "47_own_castle_garrison",
                                             "48_own_castle_withdraw",
                                             "49_own_castle_how_many"};
    // std::search looks for the names as one unbroken run, so another shot between two castle
    // shots fails as surely as a wrong order.
    EXPECT_NE(std::search(names.begin(), names.end(), castle.begin(), castle.end()), names.end())
        << "the castle shots in capture order";
    std::set<unsigned long long> pictures;
    for (const std::string &shot : castle)
        EXPECT_TRUE(pictures.insert(gallery_png_hash(out + "/" + shot + ".png")).second)
            << shot << " shows the same picture as an earlier castle shot";
}

TEST(GalleryRun, AFolderThatCannotBeMadeEndsTheRunWithCode1) {
    if (!path_exists(default_pack_dir() + "/game.json")) GTEST_SKIP() << "the default pack is not built";
    TempDir home;
    // An ordinary file takes the path the gallery is told to use, so no folder can be made there.
    home.write("taken", "a file where the folder should be");
    const ExeRun r = gallery_run_exe(home, {"--gallery", home / "taken"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("[gallery] cannot create " + (home / "taken") + ": not a folder"), std::string::npos)
        << r.out;
    // The failed run must leave the file as it found it, neither replaced nor emptied.
    EXPECT_EQ(read_file_text(home / "taken"), "a file where the folder should be");
}

TEST(GalleryRun, TheSweepCapturesEveryWorldOnce) {
    if (!path_exists(default_pack_dir() + "/game.json")) GTEST_SKIP() << "the default pack is not built";
    TempDir home;
    const std::string out = home / "sweep";
    const ExeRun r = gallery_run_exe(home, {"--puzzle-sweep", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("[puzzle-sweep] 256 of 256 worlds in " + out + "\n"), std::string::npos) << r.out;
    // The seed is always three digits, followed by a lower-case name and two numbers.
    const std::regex name("puzzle_([0-9]{3})_[a-z_]+_[0-9]+_[0-9]+\\.png");
    std::set<int> seeds;
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(out)) {
        ++files;
        const std::string file = entry.path().filename().string();
        std::smatch m;
        // Any other file in the folder, such as a manifest, fails the match and ends the test.
        ASSERT_TRUE(std::regex_match(file, m, name)) << file;
        seeds.insert(std::stoi(m[1]));
    }
    EXPECT_EQ(files, 256) << "no manifest or page list beside the pictures";
    // 256 files with 256 different seeds means none was repeated. As no seed can be negative and
    // the largest is 255, they must be exactly 0 to 255.
    EXPECT_EQ(seeds.size(), 256u);
    EXPECT_EQ(*seeds.rbegin(), 255);
}

}  // namespace
