// The real program on crafted packs that claim far more than their size on
// disk: every mode that opens a pack ends with the line that says what is
// wrong and its usual exit status, and nothing crashes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "classicgen/crafted_packs.h"
#include "pack/pack_fs.h"
#include "support/modern_pack.h"
#include "support/run_exe.h"

namespace {

// Each test writes a crafted pack into a temporary folder, runs the program on it and judges the
// run by its exit status, its standard output and signs of a crash on its error stream. This
// helper puts the pack and save folder before the mode's own arguments, and points the home and
// data folders into the temporary one. The dummy drivers let the program run without a display or
// sound device. The first test tries each pack in each mode and expects a refusal; the second
// expects a run that succeeds but leaves pictures out.
ExeRun run_on(const TempDir &home, const std::string &pack, std::vector<std::string> args) {
    args.insert(args.begin(), {"--pack", pack, "--save-dir", home / "saves"});
    return run_tallowmark(args, home.path(),
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                           "XDG_DATA_HOME=" + (home / "data"), "HOME=" + home.path()});
}

// The exit status is not enough: AddressSanitizer exits with 1 by default, the very status
// expected of the gallery, and a "runtime error" report need not stop the program.
void expect_no_crash(const ExeRun &r) {
    for (const char *sign : {"AddressSanitizer", "runtime error", "LeakSanitizer", "terminate called"})
        EXPECT_EQ(r.err.find(sign), std::string::npos) << r.err;
}

}  // namespace

TEST(CraftedPackRun, EveryModeEndsWithTheLineThatNamesTheFault) {
    if (!path_exists(default_pack_dir() + "/game.json")) GTEST_SKIP() << "the default pack is not built";
    // The sizes sit just past two limits: 65 << 20 is 68157440 bytes against 67108864, and 65537
    // entries against 65536. The line is searched for as a part of the output, so it may begin in
    // the middle of a printed line.
    const struct Pack {
        const char *name;
        std::function<bool(const std::string &)> write;
        std::string line;
    } packs[] = {
        {"entries of zeros",
         [](const std::string &path) { return crafted_zeros_pack(default_pack_dir(), path, 4, 65ull << 20); },
         "pack: entry too large: zeros/0.bin (68157440 bytes, at most 67108864)\n"},
        {"more entries than a pack holds",
         [](const std::string &path) { return crafted_entries_pack(path, PACK_MAX_ENTRIES + 1); },
         " lists 65537 entries, more than the 65536 a pack may hold\n"},
        {"a hundred thousand towns",
         [](const std::string &path) {
             return crafted_catalog_pack(default_pack_dir(), path, "towns", 100000, true);
         },
         "resources: game.json lists 100000 towns, more than the 1024 a pack may hold; refusing to load\n"},
    };
    // The same fault ends validation and the demo with 2 but the gallery with 1.
    const struct Mode {
        std::vector<std::string> args;
        int status;
    } modes[] = {
        {{"--validate-pack", "0", "0"}, 2},
        {{"--demo", "--headless", "--seed", "1"}, 2},
        {{"--gallery", "shots"}, 1},
    };
    for (const Pack &p : packs) {
        SCOPED_TRACE(p.name);
        // Declared inside the loop, so each pack gets its own folder, which its three modes share.
        TempDir home;
        const std::string path = home / "crafted.tallowmark";
        ASSERT_TRUE(p.write(path));
        for (const Mode &m : modes) {
            SCOPED_TRACE(m.args[0]);
            const ExeRun r = run_on(home, path, m.args);
            EXPECT_EQ(r.status, m.status) << r.out << r.err;
            EXPECT_NE(r.out.find(p.line), std::string::npos) << r.out;
            expect_no_crash(r);
        }
    }
}

TEST(CraftedPackRun, TheGalleryLeavesOutPicturesPastTheBudget) {
    if (!path_exists(default_pack_dir() + "/game.json")) GTEST_SKIP() << "the default pack is not built";
    TempDir home;
    const std::string path = home / "pictures.tallowmark";
    ASSERT_TRUE(crafted_pictures_pack(default_pack_dir(), path, 4096));
    const ExeRun r = run_on(home, path, {"--gallery", "shots"});
    // A picture past the budget is skipped with a line of its own, unlike the faults above, which
    // end the run.
    EXPECT_EQ(r.status, 0) << r.err;
    expect_no_crash(r);
    EXPECT_NE(r.out.find(": its 4096 x 4096 pixels would take the pictures past 256 MiB\n"),
              std::string::npos)
        << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find("[tapcheck] "), std::string::npos) << r.out.substr(0, 2000);
}
