// The command line: options into fields, every error line, the usage list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/cli.h"
#include "support/run_exe.h"

namespace {

// Feeds argument lists to the option parser inside the test process and compares its status, both
// output streams and the filled fields with tables of expected results. parse() is the one way
// into the parser here: it builds an argv, captures the output and returns a Parsed. A status of
// -1 means the run goes on, 0 that it stops after help or version, and 2 that the arguments were
// wrong. The table of mistakes serves twice, once through parse() and once through the real
// executable, so both must give the same text. The help fixture is shared in the same way.
struct Parsed {
    int status;
    std::string out, err;
    CliOptions options;
    std::vector<std::string> args;  // keeps the texts that options point into alive
};

// Takes the list by value because it changes it: the program name goes in front, where argv[0]
// belongs, and the table rows stay as they are.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "tallowmark");
    std::vector<char *> argv;
    // Pointers are taken only after the insert above, which may move the strings and would leave
    // earlier pointers dangling.
    for (std::string &a : args)
        argv.push_back(a.data());
    // A null closes the array, as in the argv of main. The count passed to the parser is
    // args.size(), which leaves it out: for {"--seed", "0"} that is 3, while argv holds 4 entries.
    argv.push_back(nullptr);
    Parsed p{};
    // Each capture must be ended by its GetCaptured call before the next one on the same stream
    // can start, so nothing may return between these lines.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    p.status = cli_parse(static_cast<int>(args.size()), argv.data(), &p.options);
    p.out = testing::internal::GetCapturedStdout();
    p.err = testing::internal::GetCapturedStderr();
    // Moving the vector hands over its storage, so the string objects keep their addresses and the
    // pointers in options stay valid. A copy would leave them pointing at strings destroyed on
    // return. For the same reason a copied Parsed still points into the original.
    p.args = std::move(args);
    return p;
}

// One accepted command line and a test of the resulting options. The test only answers true or
// false, so the loop below prints the joined arguments to tell which row failed.
struct GoodCase {
    std::vector<std::string> args;
    std::function<bool(const CliOptions &)> check;
};

TEST(CliParse, OptionsReachTheirFields) {
    const std::vector<GoodCase> cases = {
        {{},
         [](const CliOptions &o) {
             // With no arguments the defaults show. The seed's -1 lies outside the accepted 0-255,
             // so "not given" differs from a seed of 0.
             return o.seed == -1 && o.autoplay_level == 1 && o.autoplay_speed == 0 && o.validate_lo == 0 &&
                    o.validate_hi == 255 && !o.pack && !o.extract && !o.movie;
         }},
        {{"--seed", "0"}, [](const CliOptions &o) { return o.seed == 0; }},
        {{"--seed", "255"}, [](const CliOptions &o) { return o.seed == 255; }},
        {{"--seed", "3", "--seed", "9"}, [](const CliOptions &o) { return o.seed == 9; }},
        {{"--pack", "-odd"}, [](const CliOptions &o) { return o.pack && std::string(o.pack) == "-odd"; }},
        {{"--validate-pack", "--headless"},
         [](const CliOptions &o) {
             // The numbers after --validate-pack are optional. A following option is not taken as
             // one, so the whole 0-255 stays and --headless still counts; a single 7 gives the
             // range 7 to 7, and "2 5" gives 2 to 5.
             return o.validate && o.headless && o.validate_lo == 0 && o.validate_hi == 255;
         }},
        {{"--validate-pack", "7"},
         [](const CliOptions &o) { return o.validate_lo == 7 && o.validate_hi == 7; }},
        {{"--validate-pack", "2", "5"},
         [](const CliOptions &o) { return o.validate_lo == 2 && o.validate_hi == 5; }},
        {{"--movie", "--demo"}, [](const CliOptions &o) { return o.movie && !o.movie_path && o.demo; }},
        {{"--movie", "out.mp4"}, [](const CliOptions &o) { return o.movie && o.movie_path; }},
        {{"--window", "800x600"}, [](const CliOptions &o) { return o.window_w == 800 && o.window_h == 600; }},
        {{"--autoplay-level=easy"}, [](const CliOptions &o) { return o.autoplay_level == 0; }},
        {{"--autoplay-level=impossible"}, [](const CliOptions &o) { return o.autoplay_level == 3; }},
        {{"--autoplay-speed=slow"}, [](const CliOptions &o) { return o.autoplay_speed == 1; }},
        {{"--autoplay-speed=fast"}, [](const CliOptions &o) { return o.autoplay_speed == 2; }},
        {{"--autoplay-hero=paladin"}, [](const CliOptions &o) { return o.autoplay_hero != nullptr; }},
        {{"--pack-dir", "a", "b"}, [](const CliOptions &o) { return o.pack_dir_src && o.pack_dir_dst; }},
        {{"--extract", "--out-dir", "x"}, [](const CliOptions &o) { return o.extract && o.out_dir; }},
        {{"--fullscreen", "--debug", "--touch", "--autoplay", "--verbose"},
         [](const CliOptions &o) { return o.fullscreen && o.debug && o.touch && o.autoplay && o.verbose; }},
        {{"--lang", "fr", "--save-dir", "d", "--gallery", "g", "--intro-movie", "i.mp4", "--puzzle-sweep",
          "p"},
         [](const CliOptions &o) {
             return o.lang && o.save_dir && o.gallery_dir && o.intro_movie_path && o.puzzle_sweep_dir;
         }},
    };
    for (const GoodCase &c : cases) {
        std::string joined;
        for (auto &a : c.args)
            joined += a + " ";
        Parsed p = parse(c.args);
        EXPECT_EQ(p.status, -1) << joined;
        EXPECT_EQ(p.err, "") << joined;
        // The check has to run while p lives, since the options point into its args.
        EXPECT_TRUE(c.check(p.options)) << joined;
    }
}

struct BadCase {
    std::vector<std::string> args;
    const char *err;
};

// The table is built on the first call and lives until the program ends, so both tests can hold
// the reference.
const std::vector<BadCase> &bad_cases() {
    // Text that is not a number and a number out of range get different lines for --validate-pack:
    // "7x" is refused as LO, while 256 breaks the range. Parsing stops at the first mistake, so
    // "--seed 300 --help" reports the seed, and "--nope --pack" says nothing about the missing
    // pack name.
    static const std::vector<BadCase> cases = {
        {{"--pack"}, "tallowmark: --pack requires <name|path>\n"},
        {{"--lang"}, "tallowmark: --lang requires <code>\n"},
        {{"--out-dir"}, "tallowmark: --out-dir requires <dir>\n"},
        {{"--seed"}, "tallowmark: --seed requires 0-255\n"},
        {{"--seed", "12x"}, "tallowmark: --seed '12x' is not in range 0-255\n"},
        {{"--seed", "256"}, "tallowmark: --seed '256' is not in range 0-255\n"},
        {{"--seed", "-1"}, "tallowmark: --seed '-1' is not in range 0-255\n"},
        {{"--seed", ""}, "tallowmark: --seed '' is not in range 0-255\n"},
        {{"--autoplay-level=brutal"},
         "tallowmark: --autoplay-level 'brutal' is not easy|normal|hard|impossible\n"},
        {{"--autoplay-speed=warp"}, "tallowmark: --autoplay-speed 'warp' is not slow|normal|fast\n"},
        {{"--autoplay-hero="}, "tallowmark: --autoplay-hero requires a class id\n"},
        {{"--autoplay-hero", "knight"},
         "tallowmark: unknown option '--autoplay-hero'\nTry --help for usage.\n"},
        {{"--validate-pack", "7x"}, "tallowmark: --validate-pack LO must be 0-255\n"},
        {{"--validate-pack", "1", "9y"}, "tallowmark: --validate-pack HI must be 0-255\n"},
        {{"--validate-pack", "9", "3"}, "tallowmark: --validate-pack range must be 0-255 with LO<=HI\n"},
        {{"--validate-pack", "0", "256"}, "tallowmark: --validate-pack range must be 0-255 with LO<=HI\n"},
        // Whole numbers past the range of a long are numbers out of range, not bad text.
        {{"--validate-pack", "99999999999999999999"},
         "tallowmark: --validate-pack range must be 0-255 with LO<=HI\n"},
        {{"--validate-pack", "0", "99999999999999999999"},
         "tallowmark: --validate-pack range must be 0-255 with LO<=HI\n"},
        {{"--seed", "99999999999999999999"}, "tallowmark: --seed '99999999999999999999' is not in range 0-255\n"},
        {{"--gallery"}, "tallowmark: --gallery requires <dir>\n"},
        {{"--intro-movie"}, "tallowmark: --intro-movie requires <out.mp4>\n"},
        {{"--puzzle-sweep"}, "tallowmark: --puzzle-sweep requires <dir>\n"},
        {{"--window"}, "tallowmark: --window requires <WxH>\n"},
        {{"--window", "800x0"}, "tallowmark: --window wants WxH, e.g. --window 1125x553\n"},
        {{"--window", "big"}, "tallowmark: --window wants WxH, e.g. --window 1125x553\n"},
        {{"--save-dir"}, "tallowmark: --save-dir requires <dir>\n"},
        {{"--pack-dir", "only"}, "tallowmark: --pack-dir requires <src_dir> <out_zip>\n"},
        {{"--bogus"}, "tallowmark: unknown option '--bogus'\nTry --help for usage.\n"},
        {{"--seed", "300", "--help"}, "tallowmark: --seed '300' is not in range 0-255\n"},
        {{"--seed", "1", "--nope", "--pack"}, "tallowmark: unknown option '--nope'\nTry --help for usage.\n"},
    };
    return cases;
}

TEST(CliParse, EachMistakeGivesItsLineAndStatusTwo) {
    for (const BadCase &c : bad_cases()) {
        Parsed p = parse(c.args);
        EXPECT_EQ(p.status, 2) << c.err;
        EXPECT_EQ(p.err, c.err);
        // Mistakes go to the error stream alone. For "--seed 300 --help" this also shows that no
        // help was printed.
        EXPECT_EQ(p.out, "") << c.err;
    }
}

TEST(CliParse, VersionAndHelpStopWithZero) {
    Parsed v = parse({"-v"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "tallowmark build 48\n");
    const std::string golden = slurp_file(TALLOWMARK_SOURCE_DIR "/tests/fixtures/cli_help.txt");
    // An empty fixture would match a help that prints nothing, so the test stops here.
    ASSERT_FALSE(golden.empty());
    // The element type of the list is deduced from the first entry, which therefore spells it out;
    // the bare braces convert to it.
    for (auto args : {std::vector<std::string>{"--help"}, {"-h"}, {"--pack", "x", "--help"}}) {
        Parsed h = parse(args);
        EXPECT_EQ(h.status, 0);
        EXPECT_EQ(h.out, golden);
    }
}

TEST(CliHelp, LongColumnsWrapOntoTwoLines) {
    testing::internal::CaptureStdout();
    cli_flags_print_help(stdout, "7");
    std::string out = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(out.rfind("tallowmark build 7\nUsage: tallowmark [flags]\n\n", 0), 0u);
    // Descriptions start at column 33. This flag is 48 characters wide with its indent, so its
    // description moves to the next line behind 33 spaces, while "  -v, --version" takes 15 and is
    // padded by 18.
    EXPECT_NE(out.find("  --autoplay-level=<easy|normal|hard|impossible>\n" + std::string(33, ' ') +
                       "the difficulty they play\n"),
              std::string::npos);
    EXPECT_NE(out.find("  -v, --version                  print the build number and exit\n"),
              std::string::npos);
}

// Here the parser's status has to come out as the exit status of the process.
TEST(CliEndToEnd, BinaryReportsErrorsAndHelp) {
    for (const BadCase &c : bad_cases()) {
        ExeRun r = run_tallowmark(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
    ExeRun h = run_tallowmark({"--help"});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out, slurp_file(TALLOWMARK_SOURCE_DIR "/tests/fixtures/cli_help.txt"));
    ExeRun v = run_tallowmark({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "tallowmark build 48\n");
}

}  // namespace
