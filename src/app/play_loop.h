// The play loop of one game run: each frame keeps the audio in step, hides the
// HUD under covers, runs the pumps, gives the frame's input to exactly one
// consumer, advances the hero's animation and draws and presents the frame.
#pragma once

#include "app/shell_context.h"

struct MenuContext;
struct MenuActions;
struct Game;
struct Map;

// The loop's state for one game run, over the shell's records. All of the
// state fields start false or zero.
struct PlayLoop {
    ShellContext context;
    MenuContext *menu;
    const MenuActions *actions;
    bool *new_game_requested;
    bool *audio_settled;

    bool town_confirm;
    bool menu_confirm;
    bool castle_confirm;
    bool previous_cover;
    double next_anim_tick;
    double last_step_time;
    bool agent_win;
    bool demo_active;
    bool autoplay_active;
};

// One frame in the loop's fixed order; false when the loop ends (the window
// is closing or the quit flag is set).
bool play_loop_frame(PlayLoop *loop);
// The loop ends when the window is closing or the quit flag is set.
bool play_loop_should_end(const PlayLoop *loop);

// The top-left design pixel of the hero's cell on the adventure map.
void map_tap_cell(const Game *game, const Map *map, int *x, int *y);
