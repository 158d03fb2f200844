// The command line parser and the usage list built from the option table.
#include "app/cli.h"

#include <cstdlib>
#include <cstring>

// Turns the arguments into a CliOptions, reading them once from left to right and stopping at the
// first error. The result is -1 when the program should go on, 0 after the version or the help was
// printed, and 2 after a message on stderr. This table feeds only the help text: cli_parse
// compares names on its own, so a new option has to be added in both places. Values that are text
// stay pointers into argv, which must outlive the options.
const CliFlag cli_flags[CLI_FLAG_COUNT] = {
    {"--version", "-v", nullptr, "print the build number and exit"},
    {"--help", "-h", nullptr, "print this list and exit"},
    {"--fullscreen", nullptr, nullptr, "start fullscreen"},
    {"--pack", nullptr, "<name|path>", "play this pack: a discovered pack's name, or a path"},
    {"--lang", nullptr, "<code>", "load the pack's strings/<code>.json"},
    {"--save-dir", nullptr, "<dir>", "use <dir> for saves and discovered packs"},
    {"--seed", nullptr, "<0-255>", "play that catalog world"},
    {"--movie", nullptr, "[<path>]", "record the session to an MP4"},
    {"--debug", nullptr, nullptr, "add the Debug page of cheats to the game menu"},
    {"--gallery", nullptr, "<dir>", "capture every modern screen to <dir> and exit"},
    {"--intro-movie", nullptr, "<out.mp4>", "render the Introduction to an MP4 and exit"},
    {"--puzzle-sweep", nullptr, "<dir>", "capture the puzzle view of all 256 worlds and exit"},
    {"--window", nullptr, "<WxH>", "open the window at that size"},
    {"--touch", nullptr, nullptr, "run as a touch device"},
    {"--demo", nullptr, nullptr, "the demo player plays the game"},
    {"--autoplay", nullptr, nullptr, "the winnability oracle plays the game"},
    {"--autoplay-hero", nullptr, "=<class>", "the class autoplay and --validate-pack play"},
    {"--autoplay-level", nullptr, "=<easy|normal|hard|impossible>", "the difficulty they play"},
    {"--autoplay-speed", nullptr, "=<slow|normal|fast>", "visible autoplay's replay pace"},
    {"--validate-pack", nullptr, "[LO [HI]]", "autoplay over catalog worlds LO..HI, as a report"},
    {"--headless", nullptr, nullptr, "with --demo or --autoplay: no window"},
    {"--verbose", nullptr, nullptr, "with --demo or --autoplay: diagnostics"},
    {"--extract", nullptr, nullptr, "build a pack from GV.EXE and exit"},
    {"--out-dir", nullptr, "<dir>", "with --extract: write a loose tree to <dir>"},
    {"--pack-dir", nullptr, "<src> <dst>", "zip the asset tree <src> into the pack <dst> and exit"},
};

// Zeroes the whole struct first, so switches start false and paths null, then sets the fields with
// other defaults. The memset requires CliOptions to stay plain data.
void cli_options_init(CliOptions *options) {
    memset(options, 0, sizeof(*options));
    // World 0 is a valid choice, so -1 marks that no seed was given.
    options->seed = -1;
    // The level and speed are indexes into kLevels and kSpeeds of cli_parse; 1 and 0 both mean
    // "normal" there.
    options->autoplay_level = 1;
    options->autoplay_speed = 0;
    options->validate_lo = 0;
    options->validate_hi = 255;
}

void cli_flags_print_help(FILE *stream, const char *build) {
    fprintf(stream, "tallowmark build %s\nUsage: tallowmark [flags]\n\n", build);
    for (int i = 0; i < CLI_FLAG_COUNT; ++i) {
        const CliFlag &f = cli_flags[i];
        char column[80];
        // An entry with a short name is printed without its argument text, so the short form suits
        // only options that take no value.
        if (f.short_name) {
            snprintf(column, sizeof column, "%s%s%s%s%s", f.short_name, ", ", f.long_name, "", "");
        } else {
            // An argument text that begins with "=" is joined to the name, as in
            // --autoplay-hero=<class>; others get a space, as in --pack <name|path>.
            const char *gap = (f.arg && f.arg[0] != '=') ? " " : "";
            snprintf(column, sizeof column, "%s%s%s%s%s", f.long_name, gap, f.arg ? f.arg : "", "", "");
        }
        // The left column is 30 wide. The --autoplay-level entry takes 46 characters, so it gets a
        // line of its own and its help follows on the next one, still aligned.
        if (strlen(column) <= 30) {
            fprintf(stream, "  %-30s %s\n", column, f.help);
        } else {
            fprintf(stream, "  %s\n", column);
            fprintf(stream, "  %-30s %s\n", "", f.help);
        }
    }
}

// A whole decimal number: strtol must consume every character of a non-empty text.
// A number too large for a long is still a number (kept at the limit strtol
// gives), so that the caller's range check, not the syntax check, reports it.
static bool parse_whole(const char *text, long *value) {
    if (!text || !*text) return false;
    char *end = nullptr;
    // Base 10 makes "010" ten and stops "0x10" at the x, which the next check rejects. A leading
    // sign is accepted, so callers must test for negative numbers.
    long v = strtol(text, &end, 10);
    if (end == text || *end != '\0') return false;
    *value = v;
    return true;
}

// Returns the error result so that a caller can report and leave in one statement. The message
// must bring its own newline, as fputs adds none.
static int fail(const char *message) {
    fputs(message, stderr);
    return 2;
}

// Defaults are set before anything is read, and an option given twice keeps its last value. After
// an error the fields filled so far stay set, so the caller must go by the result.
int cli_parse(int argc, char **argv, CliOptions *o) {
    cli_options_init(o);
    // Options whose value is required take the next argument unchanged.
    struct Required {
        const char *name;
        const char **field;
        const char *missing;
    };
    // The entries point at fields of this call's options, so the table is built anew on each call
    // and can't be static like the word lists below.
    const Required required[] = {
        {"--pack", &o->pack, "tallowmark: --pack requires <name|path>\n"},
        {"--lang", &o->lang, "tallowmark: --lang requires <code>\n"},
        {"--out-dir", &o->out_dir, "tallowmark: --out-dir requires <dir>\n"},
        {"--save-dir", &o->save_dir, "tallowmark: --save-dir requires <dir>\n"},
        {"--gallery", &o->gallery_dir, "tallowmark: --gallery requires <dir>\n"},
        {"--intro-movie", &o->intro_movie_path, "tallowmark: --intro-movie requires <out.mp4>\n"},
        {"--puzzle-sweep", &o->puzzle_sweep_dir, "tallowmark: --puzzle-sweep requires <dir>\n"},
    };
    struct Switch {
        const char *name;
        bool *field;
    };
    const Switch switches[] = {
        {"--fullscreen", &o->fullscreen}, {"--extract", &o->extract},   {"--debug", &o->debug},
        {"--touch", &o->touch},           {"--headless", &o->headless}, {"--demo", &o->demo},
        {"--autoplay", &o->autoplay},     {"--verbose", &o->verbose},
    };
    static const char *const kLevels[] = {"easy", "normal", "hard", "impossible"};
    // The position is the value stored: slow is 1 and fast is 2. "normal" has to stay first to
    // agree with the zero default, although the help names slow first.
    static const char *const kSpeeds[] = {"normal", "slow", "fast"};

    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        bool has_next = i + 1 < argc;
        if (!strcmp(a, "--version") || !strcmp(a, "-v")) {
            printf("tallowmark build %s\n", CLI_BUILD);
            return 0;
        }
        if (!strcmp(a, "--help") || !strcmp(a, "-h")) {
            cli_flags_print_help(stdout, CLI_BUILD);
            return 0;
        }
        bool matched = false;
        for (const Required &r : required) {
            if (strcmp(a, r.name)) continue;
            // Only a missing next argument is an error here. What the value says is not examined.
            if (!has_next) return fail(r.missing);
            *r.field = argv[++i];
            // The break leaves only the inner loop; this flag then keeps the argument from falling
            // through to the unknown option error.
            matched = true;
            break;
        }
        if (matched) continue;
        for (const Switch &s : switches) {
            if (strcmp(a, s.name)) continue;
            *s.field = true;
            matched = true;
            break;
        }
        if (matched) continue;

        if (!strcmp(a, "--seed")) {
            if (!has_next) return fail("tallowmark: --seed requires 0-255\n");
            const char *v = argv[++i];
            long seed = 0;
            // Rejecting negative numbers also keeps -1 free to mean that no seed was chosen.
            if (!parse_whole(v, &seed) || seed < 0 || seed > 255) {
                fprintf(stderr, "tallowmark: --seed '%s' is not in range 0-255\n", v);
                return 2;
            }
            o->seed = static_cast<int>(seed);
        } else if (!strcmp(a, "--movie")) {
            o->movie = true;
            // The path is optional, so the next argument is taken only if it doesn't begin with a
            // dash. "--movie --demo" records without a path and still starts the demo.
            if (has_next && argv[i + 1][0] != '-') o->movie_path = argv[++i];
        } else if (!strcmp(a, "--window")) {
            if (!has_next) return fail("tallowmark: --window requires <WxH>\n");
            int w = 0, h = 0;
            // Both numbers must be read and be positive: "1125" alone yields one number and fails,
            // as does "0x553".
            if (sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0)
                return fail("tallowmark: --window wants WxH, e.g. --window 1125x553\n");
            o->window_w = w;
            o->window_h = h;
        } else if (!strcmp(a, "--pack-dir")) {
            // Two values must follow. With the option at index 1, argc must be at least 4.
            if (i + 2 >= argc) return fail("tallowmark: --pack-dir requires <src_dir> <out_zip>\n");
            o->pack_dir_src = argv[++i];
            o->pack_dir_dst = argv[++i];
        } else if (!strcmp(a, "--validate-pack")) {
            o->validate = true;
            // The whole catalog is the default. "--validate-pack 7" runs world 7 alone, because hi
            // takes the value of lo before a second number is looked for; "--validate-pack 7 20"
            // runs 7 to 20.
            long lo = 0, hi = 255;
            if (has_next && argv[i + 1][0] != '-') {
                if (!parse_whole(argv[++i], &lo))
                    return fail("tallowmark: --validate-pack LO must be 0-255\n");
                hi = lo;
                // Tested afresh because i has moved past LO and has_next still describes the old
                // position.
                if (i + 1 < argc && argv[i + 1][0] != '-') {
                    if (!parse_whole(argv[++i], &hi))
                        return fail("tallowmark: --validate-pack HI must be 0-255\n");
                }
            }
            // Together with LO<=HI, these two limits bound both numbers, so the casts below can't
            // lose anything.
            if (lo < 0 || hi > 255 || lo > hi)
                return fail("tallowmark: --validate-pack range must be 0-255 with LO<=HI\n");
            o->validate_lo = static_cast<int>(lo);
            o->validate_hi = static_cast<int>(hi);
        } else if (!strncmp(a, "--autoplay-hero=", 16)) {
            // 16 is the length of the prefix with its equals sign and must change with it. The
            // class id is kept as typed, without a check that it exists.
            if (!a[16]) return fail("tallowmark: --autoplay-hero requires a class id\n");
            o->autoplay_hero = a + 16;
        } else if (!strncmp(a, "--autoplay-level=", 17)) {
            int found = -1;
            // The count must match kLevels. The comparison is exact, so "Hard" is refused, and
            // "hard" stores 2.
            for (int k = 0; k < 4; ++k)
                if (!strcmp(a + 17, kLevels[k])) found = k;
            if (found < 0) {
                fprintf(stderr, "tallowmark: --autoplay-level '%s' is not easy|normal|hard|impossible\n",
                        a + 17);
                return 2;
            }
            o->autoplay_level = found;
        } else if (!strncmp(a, "--autoplay-speed=", 17)) {
            int found = -1;
            // The count must match kSpeeds in the same way.
            for (int k = 0; k < 3; ++k)
                if (!strcmp(a + 17, kSpeeds[k])) found = k;
            if (found < 0) {
                fprintf(stderr, "tallowmark: --autoplay-speed '%s' is not slow|normal|fast\n", a + 17);
                return 2;
            }
            o->autoplay_speed = found;
        } else {
            // Arguments that are no option at all, such as a bare file name, also end here.
            fprintf(stderr, "tallowmark: unknown option '%s'\nTry --help for usage.\n", a);
            return 2;
        }
    }
    // Each option was valid by itself. Combinations are not checked here, so --headless without
    // --demo or --autoplay passes.
    return -1;
}
