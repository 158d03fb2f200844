// Small operations the solver's planner, executor, movement and recruiting
// share: the wait switch, cause names, zone indexes, week spending, the spell
// book budget, gate-spell teleports and restocking, discards and army actions.
#pragma once

struct AutoplayContext;
struct Game;
struct Resources;
struct Town;
struct NavTarget;

enum ExecCause : int {
    CAUSE_NONE = 0,
    CAUSE_OTHER = 1,
    CAUSE_NO_WINNING_ARMY = 2,
    CAUSE_STRANDED = 3,
    CAUSE_TIME = 4,
    CAUSE_PREFOUGHT = 5,
    CAUSE_GOLD = 6,
    CAUSE_STOCK = 7,
    CAUSE_LEADERSHIP = 8,
    CAUSE_REACH = 9,
};

enum GateKind : int { GATE_CASTLE = 0, GATE_TOWN = 1 };

struct BookBudget {
    int reserve;
    int castle_gate_want;
    bool town_gate;
    int cap;
};

void exec_set_wait_allowed(bool allowed);
bool exec_wait_allowed();
const char *exec_cause_name(int cause);
int zone_index_of(const Resources *res, const char *zone_id);
int hero_zone_index(const AutoplayContext *ctx);
void exec_pump_passive(AutoplayContext *ctx);
bool exec_spend_week(AutoplayContext *ctx, int ledger_tag);
int gate_spell_index(int kind);
void exec_book_budget(const Game *game, BookBudget *out);
int spell_charges(const Game *game, int spell_index);
bool exec_gate_dest_is_seller(AutoplayContext *ctx, int kind, const char *zone_id, int x, int y);
bool dest_is_seller(AutoplayContext *ctx, int kind, const char *zone_id, int x, int y);
Town *town_selling(Game *game, int spell_index);
bool exec_buy_spell_at(AutoplayContext *ctx, const char *town_id);
bool exec_gate_to(AutoplayContext *ctx, int kind, const char *zone_id, int x, int y);
bool exec_stock_gate_charges(AutoplayContext *ctx, int kind, int want);
bool exec_topup_gate_kit(AutoplayContext *ctx);
bool exec_discard_spell(AutoplayContext *ctx, int spell_index);
bool exec_discard_junk_spell(AutoplayContext *ctx, int spared_index);
bool exec_cast_raise(AutoplayContext *ctx);
bool exec_garrison_slot(AutoplayContext *ctx, const char *castle_id, int army_slot);
bool exec_ungarrison_slot(AutoplayContext *ctx, const char *castle_id, int garrison_slot);
bool exec_dismiss_slot(AutoplayContext *ctx, int slot);
bool exec_dismiss_last_escape(AutoplayContext *ctx);

// move_to with drive, its walking days booked in the ledger under the tag.
int exec_move_booked(AutoplayContext *ctx, const NavTarget *targets, int n, int tag, int *cause);
// The pack's days for the game's difficulty.
int exec_days_for_difficulty(const Game *game);
// Number of army stacks with troops in them.
int exec_live_stacks(const Game *game);
// Free room in the spell book (maximum spells minus the charges held).
int exec_book_room(const Game *game);
