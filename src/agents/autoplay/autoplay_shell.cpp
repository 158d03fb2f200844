// The autoplay solver's visible shell: the search behind a processing screen,
// then the path it found replayed in the shown game.
#include "agents/autoplay/autoplay_shell.h"

#include <cstdio>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "agents/autoplay/autoplay.h"
#include "agents/autoplay/autoplay_context.h"
#include "agents/autoplay/record_sink.h"
#include "agents/autoplay/world_snap.h"
#include "agents/combat_policy.h"
#include "agents/read_hold.h"
#include "app/prompt_dispatch.h"
#include "app/shell_context.h"
#include "combat/combat_headless.h"
#include "combat/combat_targets.h"
#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "platform/platform_keys.h"
#include "screens/combat_replay.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/pages.h"
#include "uikit/prompt.h"
#include "uikit/ui_kit.h"
#include "world/game.h"
#include "world/game_rng.h"

namespace {

// Runs the solver to its end inside shell_autoplay_begin, with a progress callback that draws
// frames and looks for a cancel, then replays the path left in the record sink. Each paced
// shell_autoplay_tick takes one entry and applies it to the visible game; an accepted fight is
// first fought on a copy and shown. Position, pacing and result are file-wide, so there is one
// replay at a time. The summary must be asked for before shell_autoplay_end, which clears the
// result and frees the recording.
constexpr int kFightEntries = 2048;
constexpr int kFightSteps = 256;
constexpr int kProgressTextSize = 64;

bool s_active;
bool s_cancelled;
int s_speed;
// Index of the next sink entry to replay.
int s_next_prim;
double s_next_at;
bool s_holding;
double s_hold_until;
AutoplayResult s_result;

// What a recorded fight is fought on before it is shown: the live game stays
// as it is until the entry itself is applied.
struct PendingCombatDisplay {
    Game tmp;
    CombatRecordingEntry entries[kFightEntries];
};
PendingCombatDisplay animate_pending_combat;

// The product is widened so that it cannot overflow, and the result is capped at the width. 3 of 8
// on a width of 200 fills 75; a total of 0, as on the first frame, leaves the bar empty.
int bar_fill(int done, int total, int width) {
    if (total <= 0 || done <= 0) return 0;
    const long long w = static_cast<long long>(done) * width / total;
    return static_cast<int>(w > width ? width : w);
}

void draw_legacy_processing(const char *line, int done, int total) {
    const int u = g_layout.unit;
    const int w = g_layout.design_w, h = g_layout.design_h;
    const int left = (w - 240 * u) / 2, top = (h - 90 * u) / 2;
    // Frames are made by painting a larger rectangle and covering its middle, so the order of
    // these calls matters.
    gfx_rect(left - 2 * u, top - 2 * u, 244 * u, 94 * u, PAL[14]);
    gfx_rect(left, top, 240 * u, 90 * u, PAL[1]);
    bfont_draw_centered("AUTOPLAY PROCESSING", w / 2, top + 12 * u, PAL[15]);
    const int bx = (w - 200 * u) / 2, by = top + 40 * u;
    gfx_rect(bx - u, by - u, 202 * u, 14 * u, PAL[15]);
    gfx_rect(bx, by, 200 * u, 12 * u, PAL[8]);
    gfx_rect(bx, by, bar_fill(done, total, 200 * u), 12 * u, PAL[10]);
    bfont_draw_centered(line, w / 2, by + 20 * u, PAL[15]);
}

void draw_modern_processing(const char *line, int done, int total) {
    const UiRect bar = page_status("AUTOPLAY PROCESSING", line);
    gfx_rect(bar.x, bar.y, bar.w, bar.h, PAL[0]);
    gfx_rect(bar.x, bar.y, bar_fill(done, total, bar.w), bar.h, uk_button());
}

bool is_fight_flow(int flow) {
    return flow == FLOW_SIEGE_MONSTER || flow == FLOW_SIEGE_VILLAIN || flow == FLOW_FOE_HOSTILE;
}

// The recorded answer to a fight, fought on a copy of the game with the same
// random state and shown as a battle before the answer is applied for real.
void show_recorded_fight(ShellContext *ctx) {
    PendingCombatDisplay &d = animate_pending_combat;
    d.tmp.resources = ctx->game->resources;
    // Without a copy the battle is not shown, but the replay goes on, since the caller applies the
    // entry either way.
    if (!GameCopy(&d.tmp, ctx->game)) {
        GameFree(&d.tmp);
        return;
    }
    // The trial fight draws from the shared random state. Putting it back lets the real answer
    // start from the same state, so the battle shown matches the one applied.
    const uint64_t rng = GameRngSnapshot();
    CombatRecording recording{0, kFightEntries, COMBAT_RESULT_ONGOING, d.entries, 0, 0};
    const bool is_foe = pending_flow == FLOW_FOE_HOSTILE;
    CombatTarget target{};
    if (is_foe)
        CombatTargetForFoe(&d.tmp, pending_foe_id, &target);
    else
        CombatTargetForCastle(&d.tmp, pending_castle_id, &target);
    combat_run_headless_rec(&d.tmp, is_foe ? 1 : 0, &target, kFightSteps, autoplay_combat_policy, nullptr,
                            &recording);
    GameRngRestore(rng);
    shell_set_combat_ground(ctx);
    RenderCombatRecord(ctx, is_foe ? 1 : 0, &recording, ctx->sprites, ctx->target);
    GameFree(&d.tmp);
}

}  // namespace

void draw_processing(ShellContext *context, int done, int total) {
    if (!context || !context->target) return;
    RenderTarget *target = context->target;
    present_refit(target);
    present_begin(*target);
    gfx_clear(0xFF000000u);
    // Two ints of at most 11 characters and 14 fixed ones make 36, well within the buffer.
    char line[kProgressTextSize];
    std::snprintf(line, sizeof line, "%d / %d objectives", done, total);
    if (g_layout.modern)
        draw_modern_processing(line, done, total);
    else
        draw_legacy_processing(line, done, total);
    present_end();
    present_scaled(*target);
    frame_host_end_frame();
}

// The frame is drawn and ended before the window and keyboard are asked. Without user data nothing
// is drawn, but cancelling still works.
bool ap_progress_cb(int done, int total, void *user) {
    if (user) draw_processing(static_cast<ShellContext *>(user), done, total);
    if (frame_host_should_close()) return false;
    if (input_key_pressed(KEY_ESCAPE)) return false;
    return true;
}

bool shell_autoplay_begin(ShellContext *context, int seed, const char *pack_path, const char *hero_class,
                          int difficulty, int speed) {
    // Cleared before the first way out, so a begin that fails leaves no earlier replay active.
    s_active = false;
    s_next_prim = 0;
    s_cancelled = false;
    s_speed = speed;
    if (!context || !context->game) return false;

    draw_processing(context, 0, 0);
    // The search leaves the random state where its kept path ended; the
    // visible game replays that path from its own start.
    const uint64_t rng = GameRngSnapshot();
    autoplay_set_progress(ap_progress_cb, context);
    const AutoplayOptions options = {seed, pack_path, hero_class, difficulty};
    s_result = AutoplayResult{};
    const bool ran = autoplay_run(&options, &s_result);
    // Removed as soon as the run returns, because the registration holds the context pointer.
    autoplay_set_progress(nullptr, nullptr);
    GameRngRestore(rng);
    // Tested before ran, since a cancelled run returns false as well and would otherwise pass for
    // a failed one.
    if (s_result.cancelled) {
        s_cancelled = true;
        return false;
    }
    if (!ran) return false;

    std::printf("--autoplay: resolved %d/%d (%s); replaying visibly\n", s_result.done, s_result.total,
                autoplay_verdict_str(&s_result));
    Game *game = context->game;
    // Anything still open or pending in the visible game would meet the first recorded entry, so
    // it is all dismissed.
    player_io_reset(game);
    pending_reset();
    views_set(VIEW_NONE);
    if (dialog_is_active()) dialog_dismiss();
    if (prompt_is_active()) prompt_dismiss();
    s_active = true;
    s_next_prim = 0;
    // Zero lets the first tick act without waiting.
    s_next_at = 0;
    s_holding = false;
    s_hold_until = 0;
    return true;
}

// The return value tells whether the replay is active. It stays true after *finished is set, until
// shell_autoplay_end is called.
bool shell_autoplay_tick(ShellContext *context, bool *finished, double now) {
    if (finished) *finished = false;
    if (!context || !s_active) return false;
    // During a reading hold no entry is taken, so a dialog or view can be read before the next
    // step.
    if (read_hold_tick(&s_holding, &s_hold_until, now, shell_autoplay_read_dwell(),
                       dialog_is_active() || views_active() != VIEW_NONE))
        return true;
    if (s_next_at > now) return true;
    // Counted from now and not from the missed time, so a long frame or hold is not followed by a
    // burst. At normal speed a step at 10.00 allows the next at 10.06.
    s_next_at = now + shell_autoplay_step_delay();

    const RecSink *sink = recsink();
    if (!sink || s_next_prim >= sink->count) {
        if (finished) *finished = true;
        return true;
    }
    const RecEntry *entry = &sink->entries[s_next_prim++];
    Game *game = context->game;
    AutoplayContext actx = {game, context->map, context->fog, context->resources};
    // This must come before plan_exec_step: the fight is built from the question still pending,
    // which the step then answers.
    if (entry->kind == REC_ANSWER && entry->answer == 1 && entry->fight && is_fight_flow(pending_flow))
        show_recorded_fight(context);
    plan_exec_step(&actx, entry);
    // Repeats until no queued view is left, so one entry's output does not spill into the next.
    while (shell_pump_player_io_view(game)) {
    }
    shell_pump_note(game);
    // With no flow pending the question behind the prompt is settled, and the prompt would just
    // cover the game.
    if (prompt_is_active() && pending_flow == FLOW_NONE) prompt_dismiss();
    return true;
}

void shell_autoplay_summary(ShellContext *context, char *text, int size) {
    (void)context;
    if (!text || size <= 0) return;
    std::snprintf(text, static_cast<size_t>(size),
                  "Autoplay %s: %d/%d objectives.\n\nScore %d, %d days used, %d moves.\n\nYou now have control.",
                  autoplay_verdict_str(&s_result), s_result.done, s_result.total, s_result.score, s_result.days_used,
                  s_result.moves);
}

void shell_autoplay_end() {
    s_active = false;
    s_cancelled = false;
    s_speed = 0;
    s_next_prim = 0;
    s_next_at = 0;
    s_holding = false;
    s_hold_until = 0;
    s_result = AutoplayResult{};
    recsink_free();
}

bool shell_autoplay_cancelled() {
    return s_cancelled;
}

// Any speed other than 1 or 2 counts as normal. Fast has no delay, yet each tick still applies a
// single entry.
double shell_autoplay_step_delay() {
    return s_speed == 1 ? 0.15 : s_speed == 2 ? 0.0 : 0.06;
}

// Even the fast pace keeps a short stay, so that messages can be seen.
double shell_autoplay_read_dwell() {
    return s_speed == 1 ? 1.8 : s_speed == 2 ? 0.3 : 0.9;
}
