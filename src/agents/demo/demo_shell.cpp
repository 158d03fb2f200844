// The demo agent driven inside the visible play loop: one decision per step,
// every dialog, view and question held long enough to be read, the fights
// shown as battle replays and the town purchases walked on the town screen.
#include "agents/demo/demo_shell.h"

#include <cstdio>

#include "adventure/pending_flows.h"
#include "agents/demo/demo.h"
#include "agents/read_hold.h"
#include "app/frame_draw.h"
#include "app/shell_context.h"
#include "audio/audio.h"
#include "input/frame_host.h"
#include "screens/combat_replay.h"
#include "screens/town_view.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "uikit/screenshot.h"

namespace {

constexpr double kStepDelay = 0.12;
constexpr double kReadDwell = 1.1;
constexpr double kTownCursorBeat = 0.24;

bool s_active;
bool s_finished;
double s_next_tick;
bool s_holding;
double s_hold_until;
// A copy of the caller's context, renewed at each tick, because the hooks are called from inside
// the agent without one.
ShellContext s_context;
bool s_has_context;

// The town view's row of each purchase the agent makes there.
int town_row(DemoTownErrand errand) {
    switch (errand) {
        case DEMO_TOWN_CONTRACT:
            return 0;
        case DEMO_TOWN_BOAT:
            return 1;
        case DEMO_TOWN_SIEGE:
            return 4;
        case DEMO_TOWN_SPELL:
            return 3;
    }
    // An errand without a row gives -1, on which demo_present_town shows nothing.
    return -1;
}

}  // namespace

bool shell_demo_active() {
    return s_active;
}

double shell_demo_step_delay() {
    return kStepDelay;
}

double shell_demo_read_dwell() {
    return kReadDwell;
}

// Blocks while it draws frames itself, and draws at least one even for zero seconds. Without a
// context it returns true at once, so callers carry on as if the time had passed.
bool demo_beat(double seconds) {
    if (!s_has_context) return true;
    ShellContext &c = s_context;
    const double until = frame_host_time() + seconds;
    do {
        if (frame_host_should_close()) return false;
        audio_tick();
        shell_present_frame(c.game, c.map, c.fog, c.sprites, c.target);
        if (c.target) screenshot_tick("shot", c.target->texture);
    } while (frame_host_time() < until);
    return true;
}

void demo_animate_combat(void *user, int is_foe, const CombatRecording *recording) {
    (void)user;
    if (!recording || !s_has_context) return;
    RenderCombatRecord(&s_context, is_foe, recording, s_context.sprites, s_context.target);
}

// Runs to its end inside the agent's decision: opens the town view, waits, moves the cursor one
// step per beat until it is on the row, waits again and closes the view. When the window is
// closing it returns at once and leaves the view as it is.
void demo_present_town(void *user, DemoTownErrand errand) {
    (void)user;
    const int row = town_row(errand);
    if (!s_has_context || row < 0) return;
    if (views_active() != VIEW_TOWN) views_set(VIEW_TOWN);
    if (!demo_beat(kReadDwell)) return;
    for (;;) {
        const bool there = views_town_demo_step_cursor(row);
        if (!demo_beat(kTownCursorBeat)) return;
        if (there) break;
    }
    if (!demo_beat(kReadDwell)) return;
    views_dismiss();
}

bool shell_demo_begin(ShellContext *context) {
    // Cleared before the checks, so a refused start leaves the demo inactive even if one was
    // running.
    s_active = false;
    s_finished = false;
    if (!context || !context->game || !context->map || !context->fog || !context->resources) return false;
    if (!demo_begin(context->game, context->map, context->fog)) return false;
    demo_set_hooks(demo_animate_combat, demo_present_town, nullptr);
    s_context = *context;
    s_has_context = true;
    s_active = true;
    // Zero makes the first decision due at once.
    s_next_tick = 0;
    s_hold_until = 0;
    s_holding = false;
    return true;
}

// Each frame either waits for something on screen to be read or, once the step delay has passed,
// lets the agent decide once. It keeps returning true after the agent has stopped, until
// shell_demo_end is called.
bool shell_demo_tick(ShellContext *context, bool *finished, double now) {
    if (finished) *finished = false;
    if (!s_active || !context) return false;
    s_context = *context;
    s_has_context = true;
    // While a dialog, view or pending question is being held, the frame ends here, so the agent
    // cannot act on it before it has been read.
    if (read_hold_tick(&s_holding, &s_hold_until, now, kReadDwell,
                       dialog_is_active() || views_active() != VIEW_NONE || pending_flow != FLOW_NONE))
        return true;
    if (now >= s_next_tick) {
        s_next_tick = now + kStepDelay;
        ShellContext &c = s_context;
        // Once s_finished is set the agent is not asked again, so *finished is true for a single
        // frame.
        if (!s_finished && !demo_tick(c.game, c.map, c.fog, c.resources)) {
            s_finished = true;
            if (finished) *finished = true;
        }
        // A prompt is dismissed only when no flow is pending, since a pending flow still needs its
        // answer from the agent.
        if (pending_flow == FLOW_NONE && prompt_is_active()) prompt_dismiss();
    }
    return true;
}

void shell_demo_summary(ShellContext *context, char *text, int size) {
    if (!text || size <= 0) return;
    text[0] = '\0';
    if (!context || !context->game) return;
    DemoResult r{};
    demo_result(context->game, &r);
    // Winning is tested first; a run neither won nor lost is one in which the agent stopped by
    // itself.
    const char *verdict = r.won ? "WON the scepter" : r.lost ? "ran out of days" : "ran out of ideas";
    std::snprintf(text, static_cast<size_t>(size),
                  "Demo %s.\n\nScore %d, %d villains, %d artifacts, %d castles,\n%d days used, %d digs.\n\nYou now "
                  "have control.",
                  verdict, r.score, r.villains_caught, r.artifacts, r.castles_owned, r.days_used, r.digs);
}

// Removes the hooks before ending the agent, then drops the context, after which demo_beat returns
// at once and the two hook functions draw nothing.
void shell_demo_end() {
    demo_set_hooks(nullptr, nullptr, nullptr);
    demo_end();
    s_active = false;
    s_finished = false;
    s_context = ShellContext{};
    s_has_context = false;
}
