// The puzzle sweep: every seeded world created in turn in the live game
// records, its puzzle view drawn with the centre piece uncovered and saved
// under the scepter's zone and position.
#include "gallery/puzzle_sweep.h"

#include <cstdio>

#include "gallery/gallery.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "uikit/ui_services.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/new_game.h"
#include "world/rule_tables.h"

namespace {

// Builds one world after another in the caller's game, map and fog, and saves a puzzle shot of
// each. The full sweep prepares the folder, freezes the interface animation, captures the whole
// range and turns the count into an exit code. The caller's records are overwritten as it goes, so
// the game held before the call is gone afterwards.
constexpr int CENTRE = 2;

// The entity under the centre of the puzzle counts as caught or found.
void uncover_centre(Game *game) {
    // Zero and above is a villain's index; negative values stand for artifacts, shifted by one so
    // that artifact 0 has a code: -1 is artifact 0 and -3 is artifact 2.
    const int entity = puzzle_grid_entity(CENTRE, CENTRE);
    if (entity >= 0) {
        if (entity < game->villain_count && game->villains_caught) game->villains_caught[entity] = true;
        return;
    }
    const int artifact = -entity - 1;
    if (artifact < game->artifact_count && game->artifacts_found) game->artifacts_found[artifact] = true;
}

}  // namespace

int puzzle_sweep_capture(Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites,
                         RenderTarget *target, const char *dir, int first, int count) {
    // The sprite bank is the one pointer not required here.
    if (!game || !map || !fog || !res || !target || !dir) return 0;
    GalleryContext ctx{game, map, fog, res, sprites, target, dir, nullptr, nullptr, 0};
    int captured = 0;
    for (int seed = first; seed < first + count; ++seed) {
        // Seeds outside the range are skipped, not wrapped: first 250 with count 10 captures at
        // most 250 to 255.
        if (seed < 0 || seed >= PUZZLE_SWEEP_WORLDS) continue;
        // Frees what the last world held before the record is overwritten, as its pointers are
        // lost after that. The blank record also drops the resources pointer, so it is set again
        // before the new game is created.
        GameFree(game);
        *game = Game{};
        game->resources = res;
        GameInitSeeded(game, "Hero", 0, DIFFICULTY_NORMAL, 0, seed);
        const char *zone = game->zone[0] ? game->zone : res->starting_zone;
        if (!GameReloadZoneMap(game, map, zone)) continue;
        FogInit(fog);
        // Fog starts over for each world, then opens around the new hero's position on the map
        // just loaded.
        FogRevealFor(res, fog, map, game->x, game->y);
        uncover_centre(game);
        gallery_reset(&ctx);
        views_set(VIEW_PUZZLE);
        char name[128];
        // Three digits keep the files in seed order when sorted by name, as in puzzle_007.
        std::snprintf(name, sizeof name, "puzzle_%03d_%s_%d_%d", seed, game->scepter_zone, game->scepter_x,
                      game->scepter_y);
        gallery_present(&ctx);
        if (save_target(&ctx, name)) ++captured;
    }
    return captured;
}

int gallery_puzzle_sweep(Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites,
                         RenderTarget *target, const char *dir) {
    int captured = 0;
    if (gallery_make_dir(dir, "[puzzle-sweep] ")) {
        // Held for the whole sweep and released after it, whatever the number captured.
        ui_anim_freeze(true);
        captured = puzzle_sweep_capture(game, map, fog, res, sprites, target, dir, 0, PUZZLE_SWEEP_WORLDS);
        ui_anim_freeze(false);
    }
    std::printf("[puzzle-sweep] %d of %d worlds in %s\n", captured, PUZZLE_SWEEP_WORLDS, dir ? dir : "");
    // A folder that could not be made leaves the count at 0 and so also returns 1.
    return captured == PUZZLE_SWEEP_WORLDS ? 0 : 1;
}
