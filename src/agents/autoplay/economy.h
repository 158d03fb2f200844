// Gold waiting (trimming the army, then spending weeks), spell stocking at a
// seller town, and raise-control sizing for a fight.
#pragma once

struct AutoplayContext;
struct FightQuery;

bool exec_ensure_gold(AutoplayContext *ctx, int need, int *cause);
bool exec_ensure_gold_no_trim(AutoplayContext *ctx, int need, int *cause);
bool ensure_gold_inner(AutoplayContext *ctx, int need, bool trim, int *cause);
void exec_prepare_gold_wait(AutoplayContext *ctx);
bool exec_stock_spell_charges_public(AutoplayContext *ctx, int spell, int want);
bool stock_spell_charges(AutoplayContext *ctx, int spell, int want, bool raise_mode);
int exec_raise_k_for_win(AutoplayContext *ctx, const FightQuery *query);
bool exec_raise_for_fight(AutoplayContext *ctx, const FightQuery *query, int k);
bool exec_rearm_raise_for(AutoplayContext *ctx, int lift, int reserve);
int raise_spell_cost();
