// The hero's career: villain contracts taken in towns, promotion in rank, the
// king's blessing and tributes, and the score of a game.
#pragma once

struct Game;

// Stats raised by tributes and blessings stop here, as raise control does, so
// that repeated tributes never pass what the rules compute with.
constexpr int CAREER_STAT_CAP = 65000;

// Contract cycle.
bool GameVillainContractObtainable(const Game *game, const char *villain_id);
// The villain now under contract (points into the game), null when the slot
// was empty or no contract can be taken here.
const char *GameTakeNextContract(Game *game);
const char *GameTakeContractAt(Game *game, int slot);
// Pays the reward and marks the villain caught; true when he stood in the
// cycle, whose slot then takes the next villain not yet caught.
bool GameFulfillContract(Game *game, const char *villain_id);

// Rank and audiences.
int GameVillainsCaught(const Game *game);
int GameArtifactsFound(const Game *game);
bool GameMaybeRankUp(Game *game);
// 0 more villains needed (still_needed says how many); 1 promoted; 2 no
// higher rank.
int GameAudienceWithKing(Game *game, int *still_needed);
// 0 blessed (gains = {leadership, 0, 0}); 1 artifacts missing; 2 already.
int GameSeekBlessing(Game *game, int *artifacts_missing, int gains[3]);
// gains = {leadership, spell power, max spells}; false when the gold is short.
bool GamePayTribute(Game *game, int *gold_missing, int gains[3]);

// Score.
int GameCastlesOwned(const Game *game);
int GameComputeScore(const Game *game);
