// The shell's side of the game menu: save, load, new game and exit, and the
// debug cheats of the modern menu's debug page.
#include "app/menu_actions.h"

#include "screens/views.h"

namespace {

struct Cheat {
    const char *label;
    const char *desc;
};

const Cheat CHEATS[] = {
    {"Gold +50000", "Adds 50,000 gold to your purse."},
    {"Leadership +100", "Adds 100 to your leadership."},
    {"Magic boost", "Adds 1 to spell power and 1 to spell capacity."},
    {"+1 of every spell", "Adds one charge of every spell to your book."},
    {"Siege weapons", "Gives you siege weapons."},
    {"Flight", "Lets your army fly."},
    {"Reveal a zone", "Reveals the next undiscovered continent."},
    {"Clear map fog", "Clears the fog from this continent's map."},
    {"Win", "Ends the game as a victory."},
    {"Lose", "Ends the game as a defeat."},
};
constexpr int CHEAT_COUNT = sizeof CHEATS / sizeof CHEATS[0];

}  // namespace

// Saving, loading and putting the hero back come with the save games; until
// then the menu stays open on them.
bool menu_save(MenuContext *context) {
    (void)context;
    return false;
}

bool menu_load(MenuContext *context) {
    (void)context;
    return false;
}

bool menu_new(MenuContext *context) {
    (void)context;
    return false;
}

bool menu_quit(MenuContext *context) {
    if (context && context->quit) *context->quit = true;
    return true;
}

const char *cheat_label(int index) {
    return index >= 0 && index < CHEAT_COUNT ? CHEATS[index].label : "";
}

const char *cheat_desc(int index) {
    return index >= 0 && index < CHEAT_COUNT ? CHEATS[index].desc : "";
}

int cheat_apply(int index, Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites,
                RenderTarget *target) {
    (void)index;
    (void)game;
    (void)map;
    (void)fog;
    (void)res;
    (void)sprites;
    (void)target;
    return 0;
}
