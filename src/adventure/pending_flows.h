// The question the rules wait for (the pending flow) and the data its answer
// needs, kept process-wide between the ask and the answer.
#pragma once

#include <cstddef>
#include <cstdint>

struct Game;
struct Map;
struct Fog;
struct Resources;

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

// An answer: the AnswerCode in the low half, the number entered in the high half.
typedef uint64_t PlayerAnswer;
inline PlayerAnswer player_answer(int code, int number = 0) {
    return static_cast<uint32_t>(code) | static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32;
}
inline int player_answer_code(PlayerAnswer answer) {
    return static_cast<int32_t>(static_cast<uint32_t>(answer));
}
inline int player_answer_number(PlayerAnswer answer) {
    return static_cast<int32_t>(static_cast<uint32_t>(answer >> 32));
}

// The battle beside an answer: none fought, won, or (any other value) lost.
enum FightResult : int { FIGHT_NONE = 0, FIGHT_WON = 1, FIGHT_LOST = 2 };

// What the caller of player_io_answer must do next.
struct AnswerOutcome {
    bool won;        // the scepter was found: the end cartoon and the win screen
    bool time_up;    // the last day went by: the lose screen
    bool defeated;   // the hero's temporary death
    int week_paid;   // a week ended and paid this commission: the week-end sequence
    int close_view;  // the location view to close, 0 none
    bool keep_flow;  // a dismissal was refused: ask about the last stack
    int refused_slot;
};

// Answers the open question and reports what follows; `out` may be null.
void player_io_answer(Game *game, Map *map, Fog *fog, const Resources *res, PlayerAnswer answer,
                      int fight_result, AnswerOutcome *out);

// The two questions a wandering army poses when it meets the hero at x, y.
void start_foe_hostile_flow(Game *game, const char *foe_id, int x, int y);
void start_foe_friendly_flow(Game *game, Map *map, const Resources *res, const char *foe_id, int x, int y);
// Marks the hostile band's question as one of a band that caught the hero:
// evading it sends him back to that square, travel mode and boat.
void pending_foe_set_bounce(int back_x, int back_y, int back_travel, int back_boat_x, int back_boat_y);

// The pending dwelling or friendly band an answer applies to.
struct DwellingOffer {
    const char *troop;
    const char *zone;
    int x;
    int y;
};
struct FriendlyOffer {
    const char *troop;
    int count;
    const char *foe_id;
    const char *zone;
    int x;
    int y;
};

// How many of a dwelling's troop the hero can take at once: the least of his
// leadership room, what his gold pays for, the population and the number
// entered (each below 0 counts as 0).
int dwelling_recruit_cap(const Game *game, const char *troop_id, int population, int entered);

// The answer handlers, one per question.
void flow_apply_search(Game *game, const Resources *res, int code, bool *won, bool *time_up, int *commission);
// True when refused because no other stack would be left; slot is the choice.
bool flow_apply_dismiss_army(Game *game, int code, int *slot);
bool flow_apply_dismiss_last(int code);
void flow_apply_recruit(Game *game, const DwellingOffer &dwelling, PlayerAnswer answer);
bool flow_apply_navigate(Game *game, Map *map, Fog *fog, const char (*zones)[32], int count, int code,
                         int *commission);
void flow_apply_alcove(Game *game, Map *map, const Resources *res, int code);
// The siege and foe handlers give true when the hero was defeated.
bool flow_apply_siege_monster(Game *game, const char *castle_id, bool lost);
bool flow_apply_siege_villain(Game *game, const Resources *res, const char *castle_id, bool lost);
bool flow_apply_attack_foe(Game *game, Map *map, const char *foe_id, int x, int y, bool lost);
void flow_apply_evade_bounce(Game *game, Map *map, const char *foe_id, int bx, int by, int travel, int boat_x,
                             int boat_y);
void flow_apply_chest_choice(Game *game, int gold, int leadership, int code);
void flow_apply_accept_friendly(Game *game, Map *map, const FriendlyOffer &offer, int code);
void flow_apply_discard_spell(Game *game, int spell, int code);

// The end-of-game screens, and the end texts with the hero's name, rank and score.
void show_win_game(Game *game, const Resources *res);
void show_lose_game(Game *game, const Resources *res);
void format_end_text(char *out, size_t size, const char *templ, const Game *game);

// Starts the week-end sequence that the play loop shows.
void schedule_week_end(Game *game, int commission);
