// The world-map walk: a planned route walked one step every 0.15 s through the
// ordinary adventure step, until it ends or anything interrupts it.
#include "app/world_walk.h"

namespace {
bool s_active;
}  // namespace

// Until the world map hands over routes, no walk ever starts.
bool shell_goto_start(const Game *game, const RoutePlan *plan) {
    (void)game;
    (void)plan;
    s_active = false;
    return false;
}

bool shell_goto_active() {
    return s_active;
}

void shell_goto_cancel() {
    s_active = false;
}

bool shell_goto_next(const Game *game, int *dx, int *dy, double now) {
    (void)game;
    (void)now;
    if (dx) *dx = 0;
    if (dy) *dy = 0;
    return false;
}

void shell_goto_after_step(const Game *game, bool moved) {
    (void)game;
    if (!moved) s_active = false;
}
