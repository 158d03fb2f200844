// Zone crossings of the solver: gate spells with a guard against pockets, then
// sailing zone by zone in the parked or a rented boat; and the boat rental.
#pragma once

struct AutoplayContext;
struct NavTarget;

bool do_crossing_once(AutoplayContext *ctx, int target_zone, bool *rental_used, const NavTarget *target, int *cause);
bool nav_rent_boat(AutoplayContext *ctx, int *cause);
