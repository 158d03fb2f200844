// The world-map walk: a planned route walked one step every 0.15 s through the
// ordinary adventure step, until it ends or anything interrupts it.
#pragma once

struct Game;
struct RoutePlan;

// Starts a walk when both are given and the plan has a step; otherwise stops
// any walk and returns false.
bool shell_goto_start(const Game *game, const RoutePlan *plan);
bool shell_goto_active();
void shell_goto_cancel();
// True with the next step when it is due.
bool shell_goto_next(const Game *game, int *dx, int *dy, double now);
// Whether the hero really moved on the step just taken.
void shell_goto_after_step(const Game *game, bool moved);
