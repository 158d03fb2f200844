// The battle screen. Until the field is drawn and commanded on screen, the
// battle is fought by the headless runner for both sides, and its outcome is
// shown with the victory dialog, the tunes and the recorder's events.
#include "screens/combat_screen.h"

#include <cstdio>

#include "audio/audio.h"
#include "combat/combat_headless.h"
#include "recorder/recorder.h"
#include "resources/resources.h"
#include "uikit/dialog.h"
#include "world/game.h"

namespace {

void open_victory_dialog(const Game *game, const CombatTarget *target, int spoils) {
    const Resources *res = game->resources;
    if (!res) return;
    char gold[16];
    std::snprintf(gold, sizeof gold, "%d", spoils);
    const char *name = target ? target->name : "";
    char body[401];
    if (name[0]) {
        const TemplatePair pairs[] = {{"NAME", game->name}, {"TARGET", name}, {"GOLD", gold}};
        resources_format_template(body, sizeof body, res->banners.combat_victory_named, pairs, 3);
    } else {
        const TemplatePair pairs[] = {{"NAME", game->name}, {"GOLD", gold}};
        resources_format_template(body, sizeof body, res->banners.combat_victory_unnamed, pairs, 2);
    }
    open_dialog_kind(res->ui.dialog_titles.combat_victory, body, DIALOG_VICTORY);
}

}  // namespace

int RunCombat(Game *game, Map *map, Fog *fog, SpriteBank *sprites, RenderTarget *target, bool is_foe,
              const CombatTarget *combat_target) {
    (void)map;
    (void)fog;
    (void)sprites;
    (void)target;
    if (!game) return 1;
    char label[96];
    std::snprintf(label, sizeof label, "combat:start:%s:%s", is_foe ? "foe" : "castle",
                  combat_target && combat_target->name[0] ? combat_target->name : "?");
    recorder_capture(label);
    audio_set_track(TRACK_COMBAT);
    const int gold_before = game->gold;
    const int lost = combat_run_headless(game, is_foe ? 1 : 0, combat_target, 0);
    if (lost) {
        recorder_capture("combat:end:loss");
        audio_play_tune(TUNE_DEFEAT);
        audio_set_track(TRACK_OPENWORLD);
        return 1;
    }
    open_victory_dialog(game, combat_target, game->gold - gold_before);
    recorder_capture("combat:end:win");
    audio_play_tune(TUNE_VICTORY);
    audio_set_track(TRACK_OPENWORLD);
    return 0;
}
