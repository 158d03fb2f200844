// What the play loop hands to its dispatchers, the agents' visible drivers
// and the battle replay; rebuilt wherever needed, it owns nothing.
#pragma once

struct Game;
struct Map;
struct Fog;
struct Resources;
struct SpriteBank;
struct RenderTarget;
struct MenuContext;

struct ShellContext {
    Game *game;
    Map *map;
    Fog *fog;
    Resources *resources;
    SpriteBank *sprites;
    RenderTarget *target;
    bool *quit;
    // The game menu's context, for the actions that save as its save does;
    // none outside the play loop.
    MenuContext *menu = nullptr;
};
