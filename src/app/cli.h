// The command line: the option table that drives the usage list, the parsed
// options record and the single left-to-right parser.
#pragma once

#include <cstdio>

struct CliFlag {
    const char *long_name;
    const char *short_name;  // null when the option has no short form
    const char *arg;         // null when the option takes no value
    const char *help;
};

constexpr int CLI_FLAG_COUNT = 25;
extern const CliFlag cli_flags[CLI_FLAG_COUNT];

// Text pointers point into the argument vector; nothing is copied.
struct CliOptions {
    bool fullscreen;
    const char *pack;
    const char *lang;
    const char *save_dir;
    bool extract;
    const char *out_dir;
    const char *pack_dir_src;
    const char *pack_dir_dst;
    bool debug;
    bool movie;
    const char *movie_path;
    const char *gallery_dir;
    const char *intro_movie_path;
    const char *puzzle_sweep_dir;
    int window_w;
    int window_h;
    bool touch;
    int seed;  // -1 when none was given
    bool headless;
    bool demo;
    bool autoplay;
    const char *autoplay_hero;
    int autoplay_level;  // easy 0, normal 1, hard 2, impossible 3
    int autoplay_speed;  // normal 0, slow 1, fast 2
    bool validate;
    int validate_lo;
    int validate_hi;
    bool verbose;
};

// The build number printed by --version and at the head of the usage list.
constexpr const char *CLI_BUILD = "48";

void cli_options_init(CliOptions *options);
void cli_flags_print_help(FILE *stream, const char *build);
// -1: run the program; 0: stop with status 0 (version or usage printed);
// 2: stop with status 2 (an error was printed on standard error).
int cli_parse(int argc, char **argv, CliOptions *options);
