// The solver's planner: what one search node knows of every objective, the
// ordered candidates to try next (after tidying the spell book for travel),
// one attempt with snapshot rollback, the sacrifice escape and the report.
#pragma once

#include "agents/autoplay/objectives.h"

struct AutoplayContext;

constexpr int PLANNER_MEMO_SLOTS = 1024;
constexpr int PLAN_WHY_SIZE = 96;

struct PlanItem {
    bool done;
    char why[PLAN_WHY_SIZE];
    int cause;
    bool tried;
    int attempts;
};

struct MemoSlot {
    int key;
    unsigned char tried;
    unsigned char attempts;
    unsigned char cause;
    char why[64];
};

struct PlannerState {
    PlanItem items[STEP_MAX];
    MemoSlot memo[PLANNER_MEMO_SLOTS];
    bool wait_allowed;
    int sacrifices;
};

struct PlanCandidate {
    int kind;
    int zone;
    int x;
    int y;
    char id[STEP_ID_SIZE];
    int index;
};

enum PlannerStepResult : int { PLAN_FAILED = 0, PLAN_OK = 1, PLAN_KEPT = 2, PLAN_TERMINAL = 3 };

bool planner_open(AutoplayContext *ctx, PlannerState *state);
void planner_close();
int planner_candidates(AutoplayContext *ctx, PlannerState *state, PlanCandidate *out, int max);
int planner_step(AutoplayContext *ctx, PlannerState *state, const PlanCandidate *candidate);
bool planner_step_sacrifice(AutoplayContext *ctx, PlannerState *state);
int planner_refresh_done(AutoplayContext *ctx, PlannerState *state);
void planner_first_unmet(const PlannerState *state, char *label, int label_size, char *cause, int cause_size);
int planner_report(AutoplayContext *ctx, PlannerState *state, int *total);
void planner_set_quiet(bool quiet);
void planner_set_print_verdict(bool print);
// The memo slot of an objective key, claimed when new; null when the memo is full.
MemoSlot *planner_memo_slot(PlannerState *state, int key);
