// The world-map walk: a planned route walked one step every 0.15 s through the
// ordinary adventure step, until it ends or anything interrupts it.
#include "app/world_walk.h"

#include <cstring>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "world/calendar.h"
#include "world/game.h"
#include "world/route_planner.h"

namespace {

// Keeps one walk in static state: a copy of the plan, the index of the next step, and the place
// where the hero should be. The caller takes a step from shell_goto_next, carries it out and
// reports the outcome to shell_goto_after_step, which alone advances the index. Either call ends
// the walk once walk_may_go_on fails.
constexpr double STEP_SECONDS = 0.15;

struct Walk {
    bool active;
    RoutePlan path;
    int next;
    int expected_x, expected_y;
    char expected_zone[24];
    double due;
};
Walk s_walk;

// Anything that asks, shows or moves the hero by other means ends the walk.
bool walk_may_go_on(const Game *game) {
    const Walk &w = s_walk;
    return game && w.next < w.path.step_count && player_io_idle(game) && pending_flow == FLOW_NONE &&
           pending_week_phase == 0 && !pending_foe_bounce && views_active() == VIEW_NONE && !dialog_is_active() &&
           !prompt_is_active() && !GameIsOver(game) && game->x == w.expected_x && game->y == w.expected_y &&
           std::strcmp(game->zone, w.expected_zone) == 0;
}

}  // namespace

bool shell_goto_start(const Game *game, const RoutePlan *plan) {
    if (!game || !plan || plan->step_count <= 0) {
        s_walk.active = false;
        return false;
    }
    s_walk.path = *plan;
    // Caps the walk at ROUTE_MAX_STEPS, whatever count the plan gives.
    if (s_walk.path.step_count > ROUTE_MAX_STEPS) s_walk.path.step_count = ROUTE_MAX_STEPS;
    s_walk.next = 0;
    s_walk.expected_x = game->x;
    s_walk.expected_y = game->y;
    game_copy_id(s_walk.expected_zone, sizeof s_walk.expected_zone, game->zone);
    // Any time from 0 on has reached this, so the first step does not wait.
    s_walk.due = 0;
    s_walk.active = true;
    return true;
}

bool shell_goto_active() {
    return s_walk.active;
}

void shell_goto_cancel() {
    s_walk.active = false;
}

bool shell_goto_next(const Game *game, int *dx, int *dy, double now) {
    if (dx) *dx = 0;
    if (dy) *dy = 0;
    if (!s_walk.active) return false;
    // Tested before the timer, so an interruption ends the walk at once and not when the next step
    // falls due.
    if (!walk_may_go_on(game)) {
        s_walk.active = false;
        return false;
    }
    if (now < s_walk.due) return false;
    // Counted from now, not from the old due time, so a late frame causes no burst of steps: due
    // at 1.00 but asked at 1.30, the next comes at 1.45.
    s_walk.due = now + STEP_SECONDS;
    if (dx) *dx = s_walk.path.dx[s_walk.next];
    if (dy) *dy = s_walk.path.dy[s_walk.next];
    return true;
}

void shell_goto_after_step(const Game *game, bool moved) {
    if (!s_walk.active) return;
    if (!moved) {
        s_walk.active = false;
        return;
    }
    // The expected place and the index must move before the check below, which compares them with
    // the hero's new position. After the last of 5 steps next is 5, and the check ends the walk.
    s_walk.expected_x += s_walk.path.dx[s_walk.next];
    s_walk.expected_y += s_walk.path.dy[s_walk.next];
    ++s_walk.next;
    s_walk.active = walk_may_go_on(game);
}
