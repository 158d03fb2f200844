// Recruiting for a fight the army would lose: the cheapest winning army now,
// after a funded or a stock wait, or why none wins; then the plan carried out
// with recorded purchases, garrisons, dismissals and spell stocking.
#pragma once

struct AutoplayContext;
struct FightQuery;

bool exec_recruit(AutoplayContext *ctx, const FightQuery *query, int *cause);
int plan_buy_troop(AutoplayContext *ctx, int troop, int want);
int exec_last_realize_reserve();
// Forgets the state of the last realization (the troop that fell short, the reserve).
void recruit_realize_reset();
