// The game's clock and economy: steps, days, week ends and their forecasts,
// the time and leadership spells, astrology, spell renewal and artifacts.
#pragma once

struct Game;

// Spends one step (the rest of the day when full_day is set).
void GameOnStep(Game *game, bool full_day, bool *day_ended, bool *week_ended, int *commission);
void end_day(Game *game, bool *week_ended, int *commission);
// Both return how many week ends happened; the total sums their commissions.
int GameSpendDays(Game *game, int days, int *commission_total);
int GameSpendWeek(Game *game, int *commission_total);
bool GameIsOver(const Game *game);
int GameWeekId(const Game *game);
bool GameTerrainCostsFullDay(int terrain);

int GameStackWeeklyUpkeep(const char *troop_id, int count);
int GameArmyWeeklyUpkeep(const Game *game);
int GameBoatCost(const Game *game);
int GameWeeklyOutgoings(const Game *game);
// The change of gold at the next week end, before gold is floored at 0.
int GameWeeklyNetGold(const Game *game);

int GameTimeStopStepsPerCast(const Game *game);
int GameRaiseControlAmount(const Game *game);
void GameCastTimeStop(Game *game);
void GameCastRaiseControl(Game *game);
void GameCastFindVillain(Game *game);

int GamePickAstrologyCreature(const Game *game, int week);
int GamePickRenewedSpell(const Game *game, int week);
void GameRenewSpell(Game *game, int spell_index);
const char *GameApplyAstrology(Game *game, int troop_index);

bool GameClaimArtifact(Game *game, int artifact_index);
bool GameHasPower(const Game *game, int power);
