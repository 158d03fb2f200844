// The solver's executor: carries out one objective or prerequisite on the live
// game with recorded primitives and reports success or a cause with a why.
#pragma once

struct AutoplayContext;
struct PlanStep;

bool execute_why(AutoplayContext *ctx, const PlanStep *step, char *why, int why_size, int *cause);
bool exec_answer_pending(AutoplayContext *ctx, bool fight_if_winnable);
bool exec_step_strands(AutoplayContext *ctx, const PlanStep *step);
bool fetch_field_fliers(AutoplayContext *ctx);
