// The play loop's pumps that turn rule outcomes into notes for the player.
#include "app/shell_pumps.h"

#include "screens/views.h"
#include "uikit/prompt.h"

bool pump_week_end_dialog(Game *game) {
    if (!game || prompt_is_active() || views_active() != VIEW_NONE) return false;
    // No week end is scheduled until the rules' week-end state exists.
    return false;
}

void run_audience_dialog(Game *game, const CastleDef *castle) {
    (void)game;
    (void)castle;
}
