// The hero's army, recruiting, garrisons and the wandering armies that follow him.
#pragma once

struct Game;

// True when a friendly wandering army of that zone started at x, y.
bool GameFriendlyFoeOriginAt(const Game *game, const char *zone_id, int x, int y);
