// The play loop's pumps that turn rule outcomes into notes for the player.
#include "app/shell_pumps.h"

#include "adventure/player_io.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "uikit/prompt.h"
#include "world/zone_travel.h"

bool pump_week_end_dialog(Game *game) {
    if (!game || prompt_is_active() || views_active() != VIEW_NONE) return false;
    // No week end is scheduled until the rules' week-end state exists.
    return false;
}

void run_audience_dialog(Game *game, const CastleDef *castle) {
    (void)game;
    (void)castle;
}

// The modern mode's scene and portrait notes come with the modern overlays;
// every mode tells of the defeat with the plain note until then.
void perform_temp_death(Game *game, Map *map, Fog *fog, const Resources *resources) {
    if (!game) return;
    GameTempDeath(game, map, fog, resources);
    player_io_note(game, nullptr, resources ? resources->banners.temp_death : "");
}
