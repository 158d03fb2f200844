// The question the rules wait for (the pending flow) and the data its answer
// needs, kept process-wide between the ask and the answer.
#pragma once

// The flow id is also the question id of its ask.
enum PendingFlow : int {
    FLOW_NONE = 0,
    FLOW_SEARCH = 1,
    FLOW_DISMISS_ARMY = 2,
    FLOW_RECRUIT = 3,
    FLOW_NAVIGATE = 4,
    FLOW_ALCOVE = 5,
    FLOW_DISMISS_LAST = 6,
    FLOW_SIEGE_MONSTER = 7,
    FLOW_SIEGE_VILLAIN = 8,
    FLOW_FOE_HOSTILE = 9,
    FLOW_CHEST_CHOICE = 10,
    FLOW_FOE_FRIENDLY = 11,
    FLOW_DISCARD_SPELL = 12,
};

constexpr int PENDING_NAV_MAX = 5;

extern int pending_flow;

extern char pending_dwelling_troop[32];
extern char pending_dwelling_zone[24];
extern int pending_dwelling_x;
extern int pending_dwelling_y;

extern int pending_friendly_count;
extern char pending_friendly_foe_id[48];

extern char pending_audience_message[704];

extern char pending_nav_zones[PENDING_NAV_MAX][32];
extern int pending_nav_count;

extern char pending_castle_id[32];

extern char pending_foe_id[32];
extern int pending_foe_x;
extern int pending_foe_y;
extern bool pending_foe_evade_blocked;
extern bool pending_foe_bounce;
extern int pending_foe_back_x;
extern int pending_foe_back_y;
extern int pending_foe_back_travel;
extern int pending_foe_back_boat_x;
extern int pending_foe_back_boat_y;

// A foe met on a chest square waits until the chest question is answered.
extern bool pending_foe_held;
extern bool pending_foe_held_friendly;
extern char pending_foe_held_id[32];
extern int pending_foe_held_x;
extern int pending_foe_held_y;
extern int pending_foe_held_back_x;
extern int pending_foe_held_back_y;
extern int pending_foe_held_back_travel;
extern int pending_foe_held_back_boat_x;
extern int pending_foe_held_back_boat_y;

extern int pending_chest_gold;
extern int pending_chest_leadership;

extern int pending_discard_spell_idx;

// The week-end sequence the play loop shows.
extern int pending_week_phase;
extern int pending_week_id;
extern int pending_week_paid;
extern int pending_astrology_troop_idx;
extern int pending_renewed_spell_idx;

// Closes any open question and clears its data; the player I/O queue and the
// spell flags are left alone.
void pending_reset();
