// The live game every operation of the autoplay solver works on.
#pragma once

struct Game;
struct Map;
struct Fog;
struct Resources;

struct AutoplayContext {
    Game *game;
    Map *map;
    Fog *fog;
    Resources *resources;
};
