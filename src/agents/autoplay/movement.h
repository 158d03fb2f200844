// The solver's hands for moving the hero: recorded steps, landing and bridges,
// legs along a searched path, and move_to with gates, rentals and crossings.
#pragma once

#include "agents/autoplay/navigation.h"

struct AutoplayContext;
struct Town;

bool drive_step(AutoplayContext *ctx, int dx, int dy);
bool exec_recorded_step(AutoplayContext *ctx, int dx, int dy);
bool exec_land_here(AutoplayContext *ctx);
bool exec_is_flying(const AutoplayContext *ctx);
bool drive_bridge(AutoplayContext *ctx, int dx, int dy);
// 1 reached, 0 stopped, -1 unreachable.
int drive_leg_ex(AutoplayContext *ctx, const NavTarget *target, bool allow_rent);
int move_to(AutoplayContext *ctx, const NavTarget *targets, int n, bool drive, int *cost, int *cause);
int move_to_once(AutoplayContext *ctx, const NavTarget *targets, int n, bool drive, int *cost, int *cause);
bool move_escape_jaw(AutoplayContext *ctx, const int *xs, const int *ys, int n);
void exec_set_gate_restock_suppressed(int suppressed);
Town *town_record_at(AutoplayContext *ctx, const char *zone_id, int x, int y);
// The hero stands on the target, or beside it with a question pending or a
// location open.
bool nav_target_reached(const AutoplayContext *ctx, const NavTarget *target);
// The rental spot a stopped leg asked for, -1 none.
int movement_pending_rent();
