// The start-up flow before every interactive game run: its pages produce one
// start request (a new game, a save to load, or quit).
#include "screens/startup_flow.h"

#include <cstdio>

#include "world/game.h"

// Until the title, class and name pages exist, every run is a new game of the
// pack's first class at the normal difficulty.
bool startup_flow(Resources *res, SpriteBank *sprites, RenderTarget *target, StartRequest *request,
                  bool skip_splash) {
    (void)res;
    (void)sprites;
    (void)target;
    (void)skip_splash;
    if (!request) return false;
    *request = StartRequest{};
    request->kind = START_NEW_GAME;
    std::snprintf(request->hero_name, sizeof request->hero_name, "%s", "Demo");
    request->difficulty = DIFFICULTY_NORMAL;
    return true;
}
