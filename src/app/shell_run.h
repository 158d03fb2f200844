// The whole life of the process: the command line, the one-shot modes, then
// the game pack, the window and the drawing resources opened once, one game
// run after another, and the shut-down.
#pragma once

#include <cstddef>

#include "app/cli.h"
#include "app/play_loop.h"
#include "gfx/sprite_bank.h"
#include "screens/startup_flow.h"
#include "screens/views.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"

struct Resources;

constexpr int SHELL_PATH_SIZE = 512;

// The records of the interactive program. The shell owns them for the whole
// process (the game, map and fog for one game run) and hands them down.
struct ShellProcess {
    CliOptions options;
    char pack_path[SHELL_PATH_SIZE];
    Resources *resources;  // owned
    SpriteBank sprites;
    SpritePictures *pictures;  // the bank's pictures decoding while the window opens
    RenderTarget target;
    bool window_open;
    Game game;
    Map map;
    Fog fog;
    bool game_alive;
    bool quit;
    bool new_game_requested;
    bool audio_settled;
    bool audio_started;
    bool demo_on;      // the visible agents; they only ever go from on to off
    bool autoplay_on;
    MenuContext menu_context;
    MenuActions menu_actions;
    StartRequest request;
    // Why the save of the start request could not be loaded, for the page
    // that says so before the save picker opens again.
    char load_refusal[192];
    PlayLoop loop;
    char movie_path[SHELL_PATH_SIZE + 64];  // with --movie, checked before the window opens
};

// main: the exit status of the whole run.
int shell_run_game(int argc, char **argv);

// The one-shot modes, in their fixed order; -1 when none was asked for and the
// interactive program is to run.
int shell_run_one_shot_modes(const CliOptions *options);

// The pack of the headless modes: --pack resolved, else the default
// "assets/garnovel" from the working folder or, failing that, beside the
// executable. False only when a --pack given was not found.
bool shell_headless_pack_path(const char *pack_arg, char *out, size_t size);

// The interactive program, step by step (shell_run_game runs them in order).
// Each returns -1 to go on, or the process's exit status once everything it
// opened is released again.
//
// Opens the game pack, loads it, opens the window and the drawing resources.
int shell_open(ShellProcess *shell);
// Starts one game run: the start request, the new or loaded game, its zone,
// the capture modes, the recorder, the audio and the agents.
int shell_game_run_begin(ShellProcess *shell);
// The game of the start request: a new game or the save of its slot, its
// zone map loaded and, for a new game, the fog opened around the hero; the
// game menu's context then starts from the run's slot (the one loaded, or a
// free one for a new game). SHELL_LOAD_REFUSED when the save could not be
// loaded: nothing is started and load_refusal says why.
constexpr int SHELL_LOAD_REFUSED = -2;
int shell_start_game(ShellProcess *shell);
// One frame of the play loop; false when the loop has ended.
bool shell_frame(ShellProcess *shell);
// Ends a game run; true when another one follows (a new game was asked for).
bool shell_game_run_end(ShellProcess *shell);
// Releases everything in the fixed order; 0.
int shell_shutdown(ShellProcess *shell);

// New, zeroed process records (released with shell_process_free).
ShellProcess *shell_process_new(const CliOptions *options);
void shell_process_free(ShellProcess *shell);
