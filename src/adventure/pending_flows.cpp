// The pending-flow state: the open question's id and the data its answer needs.
#include "adventure/pending_flows.h"

#include <cstring>

// Cells and indexes start at -1 ("none") before any game exists.
int pending_flow;

char pending_dwelling_troop[32];
char pending_dwelling_zone[24];
int pending_dwelling_x = -1;
int pending_dwelling_y = -1;

int pending_friendly_count;
char pending_friendly_foe_id[48];

char pending_audience_message[704];

char pending_nav_zones[PENDING_NAV_MAX][32];
int pending_nav_count;

char pending_castle_id[32];

char pending_foe_id[32];
int pending_foe_x = -1;
int pending_foe_y = -1;
bool pending_foe_evade_blocked;
bool pending_foe_bounce;
int pending_foe_back_x = -1;
int pending_foe_back_y = -1;
int pending_foe_back_travel;
int pending_foe_back_boat_x = -1;
int pending_foe_back_boat_y = -1;

bool pending_foe_held;
bool pending_foe_held_friendly;
char pending_foe_held_id[32];
int pending_foe_held_x = -1;
int pending_foe_held_y = -1;
int pending_foe_held_back_x = -1;
int pending_foe_held_back_y = -1;
int pending_foe_held_back_travel;
int pending_foe_held_back_boat_x = -1;
int pending_foe_held_back_boat_y = -1;

int pending_chest_gold;
int pending_chest_leadership;

int pending_discard_spell_idx = -1;

int pending_week_phase;
int pending_week_id;
int pending_week_paid;
int pending_astrology_troop_idx;
int pending_renewed_spell_idx = -1;

namespace {
template <size_t N>
void clear(char (&text)[N]) {
    std::memset(text, 0, N);
}
}  // namespace

void pending_reset() {
    pending_flow = FLOW_NONE;

    clear(pending_dwelling_troop);
    clear(pending_dwelling_zone);
    pending_dwelling_x = -1;
    pending_dwelling_y = -1;

    pending_friendly_count = 0;
    clear(pending_friendly_foe_id);

    clear(pending_audience_message);

    std::memset(pending_nav_zones, 0, sizeof pending_nav_zones);
    pending_nav_count = 0;

    clear(pending_castle_id);

    clear(pending_foe_id);
    pending_foe_x = -1;
    pending_foe_y = -1;
    pending_foe_evade_blocked = false;
    pending_foe_bounce = false;
    pending_foe_back_x = -1;
    pending_foe_back_y = -1;
    pending_foe_back_travel = 0;
    pending_foe_back_boat_x = -1;
    pending_foe_back_boat_y = -1;

    pending_foe_held = false;
    pending_foe_held_friendly = false;
    clear(pending_foe_held_id);
    pending_foe_held_x = -1;
    pending_foe_held_y = -1;
    pending_foe_held_back_x = -1;
    pending_foe_held_back_y = -1;
    pending_foe_held_back_travel = 0;
    pending_foe_held_back_boat_x = -1;
    pending_foe_held_back_boat_y = -1;

    pending_chest_gold = 0;
    pending_chest_leadership = 0;

    pending_discard_spell_idx = -1;

    pending_week_phase = 0;
    pending_week_id = 0;
    pending_week_paid = 0;
    pending_astrology_troop_idx = 0;
    pending_renewed_spell_idx = -1;
}
