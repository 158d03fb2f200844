// The replay of a battle fought headless: the same opening position rebuilt,
// then the recorded actions shown one after another at the agents' pace.
#include "screens/combat_replay.h"

#include <cstring>

#include "agents/autoplay/autoplay_shell.h"
#include "agents/demo/demo_shell.h"
#include "app/prompt_dispatch.h"
#include "app/shell_context.h"
#include "audio/audio.h"
#include "combat/combat_engine.h"
#include "combat/combat_headless.h"
#include "combat/combat_targets.h"
#include "gfx/layout.h"
#include "gfx/sprite_bank.h"
#include "input/frame_host.h"
#include "screens/combat_render.h"
#include "screens/combat_screen.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "uikit/screenshot.h"

namespace {

constexpr int kStruckFlash = 3;

bool modern() {
    return g_layout.modern != 0;
}

// The pace belongs to whichever agent is showing its battle.
double step_delay() {
    const double d = shell_demo_active() ? shell_demo_step_delay() : shell_autoplay_step_delay();
    return d > 0 ? d : 0;
}

double read_dwell() {
    return shell_demo_active() ? shell_demo_read_dwell() : shell_autoplay_read_dwell();
}

// The stack an entry names, when its side and slot are on the record and it
// still has a troop.
CombatUnit *named_stack(CombatState *state, int side, int slot) {
    CombatUnit *u = combat_unit_at(state, side, slot);
    return u && u->troop >= 0 ? u : nullptr;
}

void empty_stack(CombatUnit *u) {
    u->troop = -1;
    u->count = 0;
    u->hit_flash = 0;
}

int frames_of(const SpriteBank *sprites, int troop) {
    if (!sprites || troop < 0 || troop >= sprites->troop_count) return -1;
    return sprites->troop_frame_counts ? sprites->troop_frame_counts[troop] : 0;
}

// An entry carries the newest line of the log after its action, so a walk
// repeats the line of the blow before it; a line is new when the entry struck
// a stack or the text differs from the one shown last.
bool newest_line_is(const CombatState *state, const char *line) {
    if (state->log_count <= 0) return false;
    return std::strncmp(state->log[state->log_count - 1], line, COMBAT_LINE_SIZE - 1) == 0;
}

struct Beat {
    int side = -1;
    int column = 0;
    int row = 0;
    int frames = 0;
};

// One recorded action on the replay's record; what the beat after it shows.
Beat apply_entry(CombatState *state, const CombatRecordingEntry &e, const SpriteBank *sprites) {
    CombatUnit *actor = named_stack(state, e.side, e.slot);
    if (actor) {
        actor->x = static_cast<int8_t>(e.x_after);
        actor->y = static_cast<int8_t>(e.y_after);
        actor->count = e.actor_count;
        if (actor->count <= 0) empty_stack(actor);
        if (modern()) {
            state->side = e.side;
            state->unit_id = actor->troop >= 0 ? e.slot : -1;
        }
    }
    const bool has_target = e.target_side != COMBAT_NO_TARGET;
    CombatUnit *target = has_target ? named_stack(state, e.target_side, e.target_slot) : nullptr;
    if (target) {
        target->count = e.target_count;
        target->hit_flash = kStruckFlash;
        // The modern field keeps a destroyed stack drawn until its flash ends.
        if (target->count <= 0 && !modern()) empty_stack(target);
    }
    if (e.log[0] && (has_target || !newest_line_is(state, e.log)))
        combat_log(state, "%.*s", COMBAT_LINE_SIZE - 1, e.log);
    for (auto &side : state->units)
        for (CombatUnit &u : side)
            if (&u != target && u.hit_flash > 0) --u.hit_flash;
    for (auto &side : state->units)
        for (CombatUnit &u : side)
            if (u.troop >= 0 && u.count <= 0 && u.hit_flash <= 0) empty_stack(&u);

    Beat beat;
    const int frames = actor && actor->troop >= 0 ? frames_of(sprites, actor->troop) : -1;
    if (has_target && frames >= 0) {
        beat.side = e.side;
        beat.column = static_cast<int8_t>(e.x_after);
        beat.row = static_cast<int8_t>(e.y_after);
        beat.frames = frames;
    }
    return beat;
}

}  // namespace

bool replay_beat(CombatState *state, Game *game, ShellContext *context, SpriteBank *sprites, RenderTarget *target,
                 int attacker_side, double duration, int attacker_column, int attacker_row, int frame_count) {
    const double start = frame_host_time();
    const bool strikes = modern() && duration > 0 && attacker_side >= 0 && frame_count >= 2;
    do {
        if (frame_host_should_close()) {
            combat_render_set_attack(-1, 0, 0, -1);
            return false;
        }
        audio_tick();
        if (strikes) {
            int frame = static_cast<int>((frame_host_time() - start) / duration * frame_count);
            if (frame > frame_count - 1) frame = frame_count - 1;
            if (frame < 0) frame = 0;
            combat_render_set_attack(attacker_side, attacker_column, attacker_row, frame);
        }
        combat_present_public(state, game, context ? context->map : nullptr, context ? context->fog : nullptr,
                              sprites, target);
        // The frame ended inside the present: full screen is toggled on this
        // pass's keys, as on the map and in the player's own battles.
        frame_host_fullscreen_shortcut();
        if (target) screenshot_tick("shot", target->texture);
    } while (frame_host_time() - start < duration);
    combat_render_set_attack(-1, 0, 0, -1);
    return true;
}

int RenderCombatRecord(ShellContext *context, int unused, const CombatRecording *recording, SpriteBank *sprites,
                       RenderTarget *target) {
    (void)unused;
    if (!context || !target || !recording || !context->game) return 0;
    Game *game = context->game;
    int is_foe = 0;
    CombatTarget opponent{};
    if (!CombatTargetForPendingFlow(game, &is_foe, &opponent)) return 0;
    if (prompt_is_active()) prompt_dismiss();
    if (dialog_is_active()) dialog_dismiss();

    CombatState state;
    combat_init(&state, game, is_foe, &opponent);
    combat_seed_rng(&state, game, is_foe, &opponent);
    combat_prepare_player(&state, game);
    if (is_foe)
        combat_prepare_foe(&state, &opponent);
    else
        combat_prepare_castle(&state, &opponent);
    combat_reset_match(&state);
    audio_set_track(TRACK_COMBAT);
    if (modern()) shell_set_combat_ground(context);

    const double delay = step_delay();
    combat_render_set_impact(1);
    bool open = replay_beat(&state, game, context, sprites, target, -1, delay, 0, 0, 0);
    const int n = recording->entries ? recording->count : 0;
    for (int i = 0; open && i < n; ++i) {
        const Beat beat = apply_entry(&state, recording->entries[i], sprites);
        open = replay_beat(&state, game, context, sprites, target, beat.side, delay, beat.column, beat.row,
                           beat.frames);
    }
    if (open && recording->outcome == COMBAT_RESULT_WON) {
        combat_victory_dialog(&state, game);
        const double dwell = read_dwell();
        if (dwell > 0) open = replay_beat(&state, game, context, sprites, target, -1, dwell, 0, 0, 0);
        dialog_dismiss();
    }
    audio_set_track(TRACK_OPENWORLD);
    return open ? 0 : 1;
}
