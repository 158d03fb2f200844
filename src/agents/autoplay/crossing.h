// Zone crossings of the solver: gate spells with a guard against pockets, then
// sailing zone by zone in the parked or a rented boat; and the boat rental.
#pragma once

#include "adventure/pending_flows.h"

struct AutoplayContext;
struct NavTarget;
struct Resources;

bool do_crossing_once(AutoplayContext *ctx, int target_zone, bool *rental_used, const NavTarget *target, int *cause);
bool nav_rent_boat(AutoplayContext *ctx, int *cause);

// The sail question's rows from the zone of index `zone`: the first
// PENDING_NAV_MAX neighbours whose ids name a zone, in the pack's order, with
// their count. Both the crossing and the replay of its record ask with these
// rows, so the replay offers what the crossing offered. The row of the zone
// of index `chosen` (the last one when it is listed twice), or -1.
int sail_offer(const Resources *res, int zone, int chosen, char (*rows)[32], int *count);
