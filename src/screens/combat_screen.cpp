// The interactive battle's frame loop, its timers and its outcome.
#include "screens/combat_screen.h"

#include <climits>
#include <cstdio>

#include "audio/audio.h"
#include "combat/combat_ai.h"
#include "combat/combat_engine.h"
#include "gfx/layout.h"
#include "gfx/sprite_bank.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch_bars.h"
#include "platform/platform_keys.h"
#include "recorder/recorder.h"
#include "resources/resources.h"
#include "screens/spells_gate_controls.h"
#include "screens/combat_input.h"
#include "screens/combat_render.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "uikit/screenshot.h"
#include "uikit/ui_services.h"
#include "world/army.h"
#include "world/game.h"

namespace {

// Ticks and flash countdowns run on separate deadlines, so the stack's waiting time and the fading
// of a hit can be changed apart from each other.
constexpr double kTickSeconds = 0.15;
constexpr double kFlashSeconds = 0.1;
constexpr double kAnimSeconds = 0.36;
constexpr double kLingerSeconds = 0.5;
// The tick counter is tested before it grows: the values 0, 1 and 2 pass and 3 readies the
// opponent, which makes it the fourth tick.
constexpr int kAiTicks = 3;
constexpr int kVictoryBodySize = 401;

bool modern() {
    return g_layout.modern != 0;
}

// Slots without a troop are skipped here and in any_flash alike, so a flash value left on an
// emptied slot can't keep the battle waiting.
void countdown_flashes(CombatState *state) {
    for (auto &side : state->units)
        for (CombatUnit &u : side)
            if (u.troop >= 0 && u.hit_flash > 0) --u.hit_flash;
}

bool any_flash(const CombatState *state) {
    for (const auto &side : state->units)
        for (const CombatUnit &u : side)
            if (u.troop >= 0 && u.hit_flash > 0) return true;
    return false;
}

bool running(const AttackAnim &anim) {
    return anim.frame >= 0;
}

// The hero commands the active stack himself.
bool hero_controls(const CombatState *state) {
    // A stack of side 0 with ooc set is not the hero's to command; RunCombat then leaves it to the
    // same timed branch as the opponent's stacks.
    const CombatUnit *u = combat_unit_at(state, state->side, state->unit_id);
    return state->side == 0 && u && !u->ooc;
}

bool pick_or_cast(const CombatState *state) {
    return state->picker.active || state->picker.cast_step != CAST_NONE;
}

bool cancel_pressed() {
    return input_key_pressed(KEY_ESCAPE) || gamepad_pressed_cancel();
}

// Esc first closes what is open over the battle; in the modern mode it opens
// the action menu for a stack the hero commands. True when it took the frame.
bool escape_step(CombatState *state, Game *game) {
    if (!cancel_pressed()) return false;
    if (views_active() != 0) {
        views_dismiss();
        return true;
    }
    if (combat_menu_is_open()) {
        combat_menu_pop();
        return true;
    }
    // The press is left unused here, so the pick or cast step that runs later in the same pass can
    // still see it.
    if (pick_or_cast(state)) return false;
    if (modern() && hero_controls(state)) combat_menu_open(state, game);
    // The press is used up even when no menu opened, for instance in the legacy mode or on the
    // opponent's turn, and the caller skips the rest of its pass.
    return true;
}

// A hero view opened from the battle takes the frame's input.
void view_step(Game *game) {
    const int view = views_active();
    if (modern()) {
        // The controls view handles its own input in the modern mode; another view closes on a key
        // only if views_closes_on_tap allows it. Escape never gets this far, because escape_step
        // has already closed the view.
        if (view == VIEW_CONTROLS)
            views_controls_input(game);
        else if (views_closes_on_tap(view) && ui_any_key_pressed())
            views_dismiss();
        return;
    }
    touch_request(TOUCH_BAR_ESCAPE);
    if (view == VIEW_OPTIONS && input_key_pressed(KEY_C)) {
        views_set(VIEW_CONTROLS);
    } else if (view == VIEW_CONTROLS) {
        if (input_key_pressed(KEY_O)) {
            views_set(VIEW_OPTIONS);
            return;
        }
        // Digit 1 advances entry 0 and digit 9 entry 8; the sum relies on the digit key codes
        // following one another from KEY_ZERO.
        for (int d = 1; d <= 9; ++d)
            if (input_key_pressed(KEY_ZERO + d)) views_controls_advance(game, d - 1);
    }
}

// The keys that open a hero view while no pick, cast or menu is open; true
// when one opened.
bool view_keys(const CombatState *state) {
    if (!modern() && input_key_pressed(KEY_O)) {
        views_set(VIEW_OPTIONS);
        return true;
    }
    if (input_key_pressed(KEY_A)) {
        views_set(VIEW_ARMY);
        const CombatUnit *u = combat_unit_at(state, state->side, state->unit_id);
        if (modern() && state->side == 0 && u) views_army_mark(u->troop);
        return true;
    }
    if (input_key_pressed(KEY_V)) {
        views_set(VIEW_CHARACTER);
        return true;
    }
    return false;
}

// Compaction, the end test, then the next stack or the other side's turn.
void resolve(CombatState *state) {
    combat_compact(state);
    // Side 1 is tested first, so if both sides were dead at once the hero would win.
    if (combat_test_dead(state, 1)) {
        state->result = COMBAT_RESULT_WON;
        return;
    }
    if (combat_test_dead(state, 0)) {
        state->result = COMBAT_RESULT_LOST;
        return;
    }
    CombatUnit *u = combat_unit_at(state, state->side, state->unit_id);
    // A living stack that has not finished its turn stays active, so one turn can take several
    // actions, each followed by a call of this function.
    if (u && u->troop >= 0 && u->count != 0 && !u->acted) return;
    // The counter starts again from 0, so the stack does not carry ticks from this turn into its
    // next one.
    if (u) u->tick = 0;
    const int next = combat_next_unit(state);
    if (next < 0)
        combat_next_turn(state);
    else
        state->unit_id = next;
}

// The frame ends inside combat_present, so the keys it polled are this
// loop pass's; full screen is toggled there as on the map.
void present(CombatState *state, Game *game, SpriteBank *sprites, RenderTarget *target) {
    // All of RunCombat's loops draw through this function, so the audio is also served while a
    // view, prompt or dialog is up.
    audio_tick();
    combat_present(state, game, sprites, target);
    frame_host_fullscreen_shortcut();
}

// The tune is left out when the battle stops without a decision, as with a closed window. Neither
// gold nor army is touched here.
int end_lost(bool tune) {
    recorder_capture("combat:end:loss");
    if (tune) audio_play_tune(TUNE_DEFEAT);
    audio_set_track(TRACK_OPENWORLD);
    return 1;
}

// The surviving hero stacks go back into the army slot by slot; a troop the
// catalog does not know leaves its slot alone.
void copy_survivors(const CombatState *state, Game *game) {
    for (int i = 0; i < COMBAT_SLOTS && i < GAME_ARMY_SLOTS; ++i) {
        const CombatUnit &u = state->units[0][i];
        ArmySlot &a = game->army[i];
        if (u.troop >= 0 && u.count != 0) {
            const TroopDef *t = troop_by_index(u.troop);
            if (!t) continue;
            game_copy_id(a.troop_id, sizeof a.troop_id, t->id);
            a.count = u.count;
        } else {
            game_copy_id(a.troop_id, sizeof a.troop_id, "");
            a.count = 0;
        }
    }
    // Compaction has to wait until the loop is done, because the loop pairs battle slot i with
    // army slot i.
    GameCompactArmy(game);
}

}  // namespace

void combat_victory_dialog(const CombatState *state, const Game *game) {
    if (!state || !game) return;
    // The game's own resources come first, then the current ones; with neither, the dialog still
    // opens, with an empty title and body.
    const Resources *res = game->resources ? game->resources : resources_current();
    char gold[16];
    std::snprintf(gold, sizeof gold, "%d", state->spoils[1]);
    char body[kVictoryBodySize] = "";
    if (res) {
        // The number passed with the pairs must match the array: three with a named opponent, two
        // without.
        if (state->opponent_name[0]) {
            const TemplatePair pairs[] = {{"NAME", game->name}, {"TARGET", state->opponent_name}, {"GOLD", gold}};
            resources_format_template(body, sizeof body, res->banners.combat_victory_named, pairs, 3);
        } else {
            const TemplatePair pairs[] = {{"NAME", game->name}, {"GOLD", gold}};
            resources_format_template(body, sizeof body, res->banners.combat_victory_unnamed, pairs, 2);
        }
    }
    open_dialog_kind(res ? res->ui.dialog_titles.combat_victory : "", body, DIALOG_VICTORY);
}

void combat_tick_anim(CombatState *state, double *next_tick, bool *ai_ready, bool animation_running) {
    // The flag is cleared before any early return, so it is true only for the pass whose tick set
    // it, and a caller that does not act on it waits for another round of ticks.
    if (ai_ready) *ai_ready = false;
    if (!state || !next_tick) return;
    const double now = frame_host_time();
    // The next deadline is counted from now, not from the missed one, so a slow frame gives one
    // tick instead of a burst: due at 1.00 and reached at 1.50, the next comes at 1.65.
    if (now < *next_tick) return;
    *next_tick = now + kTickSeconds;
    // The modern mode counts its flashes down in splat_tick; doing it here as well would end them
    // too early.
    if (!modern() && !animation_running) countdown_flashes(state);
    CombatUnit *u = combat_unit_at(state, state->side, state->unit_id);
    if (!combat_unit_alive(u)) return;
    const int before = u->tick++;
    if (before >= kAiTicks) {
        u->tick = 0;
        if (ai_ready) *ai_ready = true;
    }
}

void splat_tick(CombatState *state, const AttackAnim *anim, double *next_flash) {
    // Until the blow has landed the flashes keep their full value, so they are not used up while
    // the attacker is still striking.
    if (!state || !anim || !next_flash || !modern() || !anim->impact_shown) return;
    const double now = frame_host_time();
    if (now < *next_flash) return;
    *next_flash = now + kFlashSeconds;
    countdown_flashes(state);
}

void attack_anim_start(AttackAnim *anim, const CombatState *state, const SpriteBank *sprites) {
    if (!anim || !state) return;
    // The serial is noted before the mode is checked, so RunCombat does not take the same attack
    // for a new one on its next pass, in either mode.
    anim->serial = state->attack_serial;
    anim->frame = -1;
    anim->impact_shown = true;
    if (!modern()) return;
    anim->side = state->last_attack_side;
    anim->column = state->last_attack_x;
    anim->row = state->last_attack_y;
    const CombatUnit *attacker = nullptr;
    // The state records an attack by side and cell, not by slot, so the attacker is looked up by
    // position. The side is checked first because it indexes the array; if no stack stands there,
    // the frame count stays 0 and nothing is animated.
    if (anim->side >= 0 && anim->side < COMBAT_SIDES)
        for (const CombatUnit &u : state->units[anim->side])
            if (u.troop >= 0 && u.x == anim->column && u.y == anim->row) {
                attacker = &u;
                break;
            }
    int frames = 0;
    if (attacker && sprites && attacker->troop < sprites->troop_count && sprites->troop_frame_counts)
        frames = sprites->troop_frame_counts[attacker->troop];
    // A single picture cannot show movement, so with fewer than two frames the impact counts as
    // shown at once and the call below passes frame -1, which clears the renderer's attack.
    if (frames >= 2) {
        anim->count = frames;
        anim->frame = 0;
        anim->start = frame_host_time();
        anim->impact_shown = false;
        combat_render_set_impact(0);
    } else {
        combat_render_set_impact(1);
    }
    combat_render_set_attack(anim->side, anim->column, anim->row, anim->frame);
}

bool attack_anim_advance(AttackAnim *anim) {
    if (!anim || anim->frame < 0) return false;
    // The frame comes from the elapsed time, so the whole strike lasts 0.36 s whatever the frame
    // count. With 4 frames each gets 0.09 s: at 0.20 s frame 2 is shown, and the blow lands with
    // frame 3 from 0.27 s on.
    const double per_frame = kAnimSeconds / (anim->count > 0 ? anim->count : 1);
    const int frame = static_cast<int>((frame_host_time() - anim->start) / per_frame);
    if (frame < anim->count) {
        anim->frame = frame;
        combat_render_set_attack(anim->side, anim->column, anim->row, frame);
        if (frame == anim->count - 1 && !anim->impact_shown) {
            anim->impact_shown = true;
            combat_render_set_impact(1);
        }
        return true;
    }
    anim->frame = -1;
    combat_render_set_attack(-1, 0, 0, -1);
    // A slow frame can step over the last picture: the blow has landed all
    // the same, or the struck stacks would keep their flash for ever.
    if (!anim->impact_shown) {
        anim->impact_shown = true;
        combat_render_set_impact(1);
    }
    return false;
}

// The battle runs on a local CombatState: set-up, the main loop, a closing stretch that lets
// animation and flashes finish, then the outcome. In each pass of the main loop the frame is
// presented first, then prompt, Escape and open views may each take the pass, and only then do
// timers, one action and resolve follow.
int RunCombat(Game *game, Map *map, Fog *fog, SpriteBank *sprites, RenderTarget *target, bool is_foe,
              const CombatTarget *target_of_fight) {
    (void)map;
    (void)fog;
    if (!game) return 1;
    CombatState state;
    combat_init(&state, game, is_foe ? 1 : 0, target_of_fight);
    combat_seed_rng(&state, game, is_foe ? 1 : 0, target_of_fight);
    combat_prepare_player(&state, game);
    if (is_foe)
        combat_prepare_foe(&state, target_of_fight);
    else
        combat_prepare_castle(&state, target_of_fight);
    combat_reset_match(&state);

    char label[96];
    const char *name = target_of_fight && target_of_fight->name[0] ? target_of_fight->name : "?";
    std::snprintf(label, sizeof label, "combat:start:%s:%s", is_foe ? "foe" : "castle", name);
    recorder_capture(label);
    audio_set_track(TRACK_COMBAT);
    // The menu's open state is kept outside the battle state, so one left open earlier would
    // otherwise take this battle's first Escape.
    combat_menu_close();

    combat_reset_turn(&state, 1);
    state.unit_id = -1;
    const int first = combat_next_unit(&state);
    if (first < 0) return end_lost(true);
    // Without a window no frame is shown and no command comes: the battle
    // ends as a closed window ends it, rather than waiting for ever.
    if (frame_host_window_width() <= 0) return end_lost(false);
    state.unit_id = first;

    const double start = frame_host_time();
    double next_tick = start + kTickSeconds;
    double next_flash = start;
    // Starting with the current serial means that only attacks made from here on are animated.
    AttackAnim anim{-1, 0, 0, -1, 0, state.attack_serial, 0.0, true};
    combat_render_set_attack(-1, 0, 0, -1);
    combat_render_set_impact(1);
    // This stays true across passes from a finished action until resolve has run, which keeps a
    // second action from starting while the first is still being shown.
    bool acted = false;
    bool ai_ready = false;

    while (state.result == COMBAT_RESULT_ONGOING && !frame_host_should_close()) {
        present(&state, game, sprites, target);
        // An open prompt holds the battle: no timers, no actions. Answering yes gives the battle
        // up, which ends it as a loss with the defeat tune.
        if (prompt_is_active()) {
            if (prompt_update() == ANSWER_YES) state.result = COMBAT_RESULT_LOST;
            continue;
        }
        if (escape_step(&state, game)) continue;
        if (views_active() != 0) {
            view_step(game);
            continue;
        }
        combat_tick_anim(&state, &next_tick, &ai_ready, running(anim));
        splat_tick(&state, &anim, &next_flash);
        // No input or opponent action is taken while a strike is shown; on the pass where it ends,
        // the call returns false and the pass goes on.
        if (running(anim) && attack_anim_advance(&anim)) continue;

        if (!acted) {
            // The cursor follows the active stack only while no pick or cast is on, since
            // otherwise it would jump back from the cell being chosen.
            const bool free = !pick_or_cast(&state);
            if (free) {
                const CombatUnit *u = combat_unit_at(&state, state.side, state.unit_id);
                if (combat_unit_alive(u)) {
                    state.picker.cursor_x = u->x;
                    state.picker.cursor_y = u->y;
                }
                if (!combat_menu_is_open() && view_keys(&state)) continue;
            }
            // The order matters: a cast or pick in progress must get the input before the ordinary
            // command step, which would otherwise take the same keys. The last branch waits for
            // ai_ready, so the opponent acts at the pace of the ticks.
            if (state.picker.cast_step != CAST_NONE)
                acted = combat_cast_step(&state) == 1;
            else if (state.picker.pick_mode == PICK_SHOOT || state.picker.pick_mode == PICK_FLY)
                acted = combat_pick_action(&state);
            else if (hero_controls(&state))
                acted = combat_player_action_full(&state, game) != 0;
            else if (ai_ready)
                acted = combat_ai_action(&state) != 0;
            // Comparing serials catches an attack from whichever branch made it, even one that did
            // not finish the stack's turn.
            if (state.attack_serial != anim.serial) {
                attack_anim_start(&anim, &state, sprites);
                if (acted && running(anim)) continue;
            }
            if (!acted) continue;
        } else if (modern() && any_flash(&state)) {
            // After the strike has been shown, resolve and its compaction wait until the struck
            // stacks have stopped flashing.
            continue;
        }
        resolve(&state);
        acted = false;
    }

    // The main loop can end with a strike or flash still showing, for example when the hero gives
    // up in the middle of it; this lets it finish unless the window is closing.
    while ((running(anim) || (modern() && any_flash(&state))) && !frame_host_should_close()) {
        combat_tick_anim(&state, &next_tick, &ai_ready, running(anim));
        splat_tick(&state, &anim, &next_flash);
        attack_anim_advance(&anim);
        present(&state, game, sprites, target);
    }
    // The renderer keeps these values beyond the battle, so they are put back to no attack and
    // impact shown for whatever is drawn next.
    combat_render_set_attack(-1, 0, 0, -1);
    combat_render_set_impact(1);
    if (modern()) {
        const double until = frame_host_time() + kLingerSeconds;
        while (frame_host_time() < until && !frame_host_should_close()) {
            combat_tick_anim(&state, &next_tick, &ai_ready, false);
            present(&state, game, sprites, target);
        }
    }

    if (state.result == COMBAT_RESULT_LOST) return end_lost(true);
    // A result that is still ongoing means the window was closed, so no tune is played.
    if (state.result != COMBAT_RESULT_WON) return end_lost(false);

    // The sum is made in 64 bits and then held to the int range: 2,147,483,000 gold plus 1,000
    // would pass the limit and becomes 2,147,483,647 instead of wrapping round.
    const int64_t gold = int64_t{game->gold} + state.spoils[1];
    game->gold = gold > INT_MAX ? INT_MAX : gold < INT_MIN ? INT_MIN : static_cast<int>(gold);
    combat_victory_dialog(&state, game);
    while (dialog_is_active() && !frame_host_should_close()) {
        present(&state, game, sprites, target);
        if (target) screenshot_tick("shot", target->texture);
        // A key first tries to move the dialog on; it is dismissed only when dialog_advance
        // returns false.
        if (ui_any_key_pressed() && !dialog_advance()) dialog_dismiss();
    }
    // This runs even if the window closed during the dialog, so a won battle still updates the
    // army and returns 0.
    copy_survivors(&state, game);
    recorder_capture("combat:end:win");
    audio_play_tune(TUNE_VICTORY);
    audio_set_track(TRACK_OPENWORLD);
    return 0;
}
