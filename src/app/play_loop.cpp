// The play loop of one game run: each frame keeps the audio in step, hides the
// HUD under covers, runs the pumps, gives the frame's input to exactly one
// consumer, advances the hero's animation and draws and presents the frame.
#include "app/play_loop.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "adventure/adventure_spells.h"
#include "adventure/adventure_step.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "agents/autoplay/autoplay_shell.h"
#include "agents/demo/demo_shell.h"
#include "app/action_dispatch.h"
#include "app/fast_quit.h"
#include "app/frame_draw.h"
#include "app/gate_menu.h"
#include "app/menu_actions.h"
#include "app/prompt_dispatch.h"
#include "app/shell_pumps.h"
#include "app/world_walk.h"
#include "audio/audio.h"
#include "gfx/layout.h"
#include "gfx/present.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"
#include "input/touch_bars.h"
#include "resources/resources.h"
#include "screens/end_cartoon.h"
#include "screens/hud.h"
#include "screens/legacy_view_renderer.h"
#include "screens/location_screens.h"
#include "screens/map_render.h"
#include "screens/modern_castle.h"
#include "screens/modern_gamemenu.h"
#include "screens/side_rail.h"
#include "screens/spells_gate_controls.h"
#include "screens/town_view.h"
#include "screens/views.h"
#include "screens/world_map.h"
#include "uikit/dialog.h"
#include "uikit/modern_list.h"
#include "uikit/prompt.h"
#include "uikit/screenshot.h"
#include "uikit/ui_services.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/game.h"
#include "world/zone_travel.h"

namespace {

// Positions of the three audio settings among the game's control values, and
// of the delay and animation settings the loop reads.
constexpr int OPTION_DELAY = 0;
constexpr int OPTION_SOUNDS = 1;
constexpr int OPTION_ANIMATION = 3;
constexpr int OPTION_MUSIC = 5;
constexpr int OPTION_VOLUME = 6;

constexpr int CONFIRM_TEXT_SIZE = 320;
constexpr int SUMMARY_SIZE = 240;
constexpr int REQUEST_IN_PLACE = 8;
constexpr int TAP_LIST_LOCATION = 11;
// A step keeps the hero counted as moving this long, so steps less than 0.4 seconds apart animate
// without a break.
constexpr double HERO_MOVING_SECONDS = 0.4;

// What a consumer leaves the rest of the frame to do.
enum class After { Animate, Draw, Nothing };

// Missing resources count as the legacy mode.
bool modern(const PlayLoop *loop) {
    const Resources *res = loop->context.resources;
    return res && res->render.mode == RENDER_MODERN;
}

bool cancel_pressed() {
    return input_key_pressed(KEY_ESCAPE) || gamepad_pressed_cancel();
}

// The settings are sent again on every frame, so a change made in any menu reaches the audio by
// the next frame without a call of its own.
void push_audio_options(const Game *game) {
    audio_set_sounds_enabled(game->options[OPTION_SOUNDS] != 0);
    audio_set_music_enabled(game->options[OPTION_MUSIC] != 0);
    audio_set_master_volume(game->options[OPTION_VOLUME]);
}

void step_audio(PlayLoop *loop) {
    Game *game = loop->context.game;
    push_audio_options(game);
    audio_tick();
    // Without a device the settings would promise sound that never comes; the
    // loop notices once and stops asking.
    if (!*loop->audio_settled && audio_status() == AUDIO_NO_DEVICE) {
        menu_mute_audio_options(loop->menu);
        *loop->audio_settled = true;
    }
}

bool covered() {
    return views_active() != VIEW_NONE || dialog_is_active() || prompt_is_active();
}

void step_hud_cover(PlayLoop *loop, bool cover) {
    Game *game = loop->context.game;
    // Only the change from uncovered to covered saves the HUD's state. Saving on each covered
    // frame would store the false set here, and the HUD would stay hidden after the cover went.
    if (cover && !loop->previous_cover) {
        loop->menu->saved_hud_visible = game->hud_visible;
        game->hud_visible = false;
    } else if (!cover && loop->previous_cover) {
        game->hud_visible = loop->menu->saved_hud_visible;
    }
}

void ask_in_place(const char *text) {
    // The caller sets its own confirm flag after this call. That flag makes step_input read the
    // answer through answer_confirmation, ahead of prompt_dispatch_tick, which would otherwise get
    // the prompt.
    prompt_yes_no_open(nullptr, text);
    prompt_set_req_kind(REQUEST_IN_PLACE);
}

// A yes/no question of a screen is open: its answer alone takes the frame.
bool answer_confirmation(bool *pending, int *answer) {
    if (!*pending) return false;
    *answer = prompt_update();
    // Zero means that the question is still open. The function returns true on the answering frame
    // too, so the key that answers is not read again by a later consumer.
    if (*answer != 0) *pending = false;
    return true;
}

void agent_finished(PlayLoop *loop, const char *prefix, const char *title, const char *summary) {
    ShellContext &ctx = loop->context;
    std::printf("%s: %s\n", prefix, summary);
    if (ctx.game->won) {
        run_end_cartoon(ctx.target, ctx.resources, ctx.sprites, ctx.game);
        show_win_game(ctx.game, ctx.resources);
        // close_on_any_key looks at this flag when the win screen closes: only a win by an agent
        // clears game_over there.
        loop->agent_win = true;
    } else {
        open_dialog(title, summary);
    }
}

void step_demo(PlayLoop *loop) {
    bool finished = false;
    shell_demo_tick(&loop->context, &finished, frame_host_time());
    if (!finished) return;
    char summary[SUMMARY_SIZE];
    shell_demo_summary(&loop->context, summary, sizeof summary);
    shell_demo_end();
    agent_finished(loop, "--demo", "Demo", summary);
    loop->demo_active = false;
}

void step_autoplay(PlayLoop *loop) {
    Game *game = loop->context.game;
    if (input_key_pressed(KEY_ESCAPE) || input_key_pressed(KEY_SPACE)) {
        shell_autoplay_end();
        // The agent can stop halfway through a flow, so its queued messages, pending flows, views
        // and prompt are all cleared before the player takes over. The dialog is opened last,
        // after the clearing.
        player_io_reset(game);
        pending_reset();
        views_set(VIEW_NONE);
        if (prompt_is_active()) prompt_dismiss();
        open_dialog("Autoplay", "Autoplay interrupted.\n\nYou now have control.");
        loop->autoplay_active = false;
        return;
    }
    bool finished = false;
    shell_autoplay_tick(&loop->context, &finished, frame_host_time());
    if (!finished) return;
    char summary[SUMMARY_SIZE];
    shell_autoplay_summary(&loop->context, summary, sizeof summary);
    shell_autoplay_end();
    agent_finished(loop, "--autoplay", "Autoplay", summary);
    loop->autoplay_active = false;
}

// The modern dwelling and alcove pages show what the last purchase gave;
// false when the deal leaves the frame to the next consumer.
bool step_location_deal(PlayLoop *loop) {
    // A deal has two stages, a choice of two rows and then the reveal. Both keep the frame by
    // returning true, so the keys used here do not reach the dialog or view code.
    int top = views_active();
    if (!modern(loop) || (top != VIEW_DWELLING && top != VIEW_ALCOVE)) return false;
    if (dialog_is_active()) {
        // A dialog raised over these pages is not shown as one: its text moves into the page and
        // the dialog closes, so step_dialog does not get it.
        loc_deal_absorb(dialog_body_text());
        dialog_dismiss();
    }
    bool prompt = prompt_is_active();
    if (loc_deal_pending() && !prompt && !loc_deal_revealed()) {
        // The list object lives for one frame only, so the cursor is loaded from the deal and
        // written back after the input.
        ListNav list = {2, *loc_deal_cursor(), nullptr, nullptr};
        int chosen = -1;
        int result = ml_list_input(&list, TAP_LIST_LOCATION, &chosen);
        *loc_deal_cursor() = list.cursor;
        // Result 3 is treated like choosing row 1: the deal is dropped and the page closes. Row 0
        // goes on to the reveal instead.
        if (result == 3 || (result == 2 && chosen == 1)) {
            loc_deal_clear();
            views_dismiss();
        } else if (result == 2 && chosen == 0) {
            loc_deal_reveal();
        }
        return true;
    }
    if (loc_deal_pending() && !prompt) {
        if (ui_any_key_pressed() || touch_tapped_row(TAP_LIST_LOCATION) == 0) {
            loc_deal_clear();
            views_dismiss();
        }
        return true;
    }
    // With no deal, prompt, dialog or queued message left, the page has nothing more to show and
    // closes. The false below still lets the next consumers use this frame.
    if (!loc_deal_pending() && !prompt && !dialog_is_active() && !player_io_front(loop->context.game)) {
        loc_deal_clear();
        views_dismiss();
    }
    return false;
}

void close_game_menu() {
    // The check keeps another view from being closed when the action has already changed which one
    // is on top.
    if (views_active() == VIEW_GAME_MENU) views_dismiss();
}

void run_game_menu_action(PlayLoop *loop, int action, int slot) {
    MenuContext *menu = loop->menu;
    switch (action) {
        case GAMEMENU_SAVE:
            menu->slot = slot;
            menu_save(menu);
            close_game_menu();
            break;
        case GAMEMENU_LOAD:
            menu->slot = slot;
            // A load that fails leaves the menu open, so another slot can be tried.
            if (menu_load(menu)) close_game_menu();
            break;
        case GAMEMENU_NEW_GAME:
            // The quit flag ends this play loop, and the second flag lets its owner tell a new
            // game from a plain exit.
            close_game_menu();
            *loop->context.quit = true;
            *loop->new_game_requested = true;
            break;
        case GAMEMENU_EXIT:
            menu_quit(menu);
            break;
        default:
            break;
    }
}

// Returns false when a cheat ended the game (the frame is then not drawn).
bool view_game_menu(PlayLoop *loop) {
    ShellContext &ctx = loop->context;
    if (modern(loop)) {
        modern_gamemenu_update(ctx.game);
        char text[CONFIRM_TEXT_SIZE];
        if (modern_gamemenu_take_confirm(ctx.game, text, sizeof text)) {
            ask_in_place(text);
            loop->menu_confirm = true;
        }
        int slot = 0;
        int action = modern_gamemenu_take_action(&slot);
        run_game_menu_action(loop, action, slot);
    } else {
        views_menu_update(loop->actions, loop->menu);
    }
    int cheat = views_menu_take_cheat();
    // A negative number means that no cheat was entered. Only a result of 1 ends the game; other
    // cheats leave the frame to be animated and drawn as usual.
    if (cheat >= 0 && cheat_apply(cheat, ctx.game, ctx.map, ctx.fog, ctx.resources, ctx.sprites, ctx.target) == 1)
        return false;
    return true;
}

void view_town(PlayLoop *loop) {
    Game *game = loop->context.game;
    views_town_update(game);
    char text[CONFIRM_TEXT_SIZE];
    // The town only supplies the question's text. It is asked here, and on a later frame
    // step_input hands a yes back through views_town_confirm_yes.
    if (views_town_take_confirm(game, text, sizeof text) != TOWN_CONFIRM_NONE) {
        ask_in_place(text);
        loop->town_confirm = true;
    }
}

void view_controls_legacy(PlayLoop *loop) {
    Game *game = loop->context.game;
    int rows[CONTROLS_ROWS_SHOWN];
    int n = views_controls_rows(game, rows, CONTROLS_ROWS_SHOWN);
    touch_request(TOUCH_BAR_ESCAPE);
    // Without any row there is nothing to select, and the code below would divide by n, so this
    // case must return.
    if (n == 0) {
        if (ui_any_key_pressed()) views_dismiss();
        return;
    }
    int cursor = views_controls_cursor();
    // The number of rows is worked out afresh each frame and may have shrunk; the cursor is pulled
    // back because it indexes rows below.
    if (cursor >= n) cursor = views_controls_set_cursor(n - 1);
    if (input_key_pressed(KEY_DOWN) || input_key_pressed(KEY_KP_2)) {
        cursor = views_controls_set_cursor((cursor + 1) % n);
    } else if (input_key_pressed(KEY_UP) || input_key_pressed(KEY_KP_8)) {
        cursor = views_controls_set_cursor((cursor + n - 1) % n);
    }
    if (input_key_pressed(KEY_ENTER) || input_key_pressed(KEY_KP_ENTER) || input_key_pressed(KEY_SPACE))
        views_controls_advance(game, rows[cursor]);
    if (cancel_pressed() || input_key_pressed(KEY_C)) {
        views_dismiss();
        return;
    }
    // A digit moves the cursor and changes the setting in one go: 2 selects row index 1 and
    // advances rows[1].
    for (int d = 1; d <= n; ++d) {
        if (!input_key_pressed(KEY_ZERO + d)) continue;
        views_controls_set_cursor(d - 1);
        views_controls_advance(game, rows[d - 1]);
    }
}

void view_spells(PlayLoop *loop) {
    Game *game = loop->context.game;
    bool chosen = modern(loop) ? views_spells_update_modern(game) : views_spells_update();
    // A choice is cast only when its slot is 0 or more. In the legacy mode a list opened without
    // casting is only for reading, so any key closes it.
    if (chosen) {
        int slot = views_spells_chosen();
        if (slot >= 0) dispatch_adventure_spell(game, slot);
    } else if (!modern(loop) && !views_spells_casting() && ui_any_key_pressed_ex(false)) {
        views_dismiss();
    }
}

void view_gate(PlayLoop *loop) {
    ShellContext &ctx = loop->context;
    // Nothing happens until the view reports a choice, and a choice without a destination leaves
    // the hero where he is.
    if (!views_gate_update()) return;
    const GateDestination *dest = views_gate_dest(views_gate_chosen());
    if (dest) GameGateTeleport(ctx.game, ctx.map, ctx.fog, dest, views_gate_is_town() ? "town_gate" : "castle_gate");
}

void view_modern_castle(PlayLoop *loop) {
    Game *game = loop->context.game;
    // Serves both the home castle and the player's own castles. The pending castle id is emptied
    // together with the view, so no later screen picks up the castle just left.
    if (modern_castle_update(game)) {
        views_dismiss();
        pending_castle_id[0] = '\0';
    }
    char text[CONFIRM_TEXT_SIZE];
    // The view is checked again because the lines above may have closed it; a question is asked
    // only while the home castle is still on top.
    if (views_active() == VIEW_HOME_CASTLE && modern_castle_take_confirm(game, text, sizeof text)) {
        ask_in_place(text);
        loop->castle_confirm = true;
    }
}

void leave_castle() {
    views_dismiss();
    pending_castle_id[0] = '\0';
}

void view_home_castle_legacy(PlayLoop *loop) {
    Game *game = loop->context.game;
    if (cancel_pressed()) {
        leave_castle();
    } else if (input_key_pressed(KEY_A)) {
        screen_recruit_soldiers_open(game);
    } else if (input_key_pressed(KEY_B)) {
        run_audience_dialog(game, resources_castle_by_id(loop->context.resources, pending_castle_id));
    }
}

void view_own_castle_legacy(PlayLoop *loop) {
    Game *game = loop->context.game;
    const Resources *res = loop->context.resources;
    if (cancel_pressed()) {
        leave_castle();
        return;
    }
    if (input_key_pressed(KEY_SPACE)) screen_own_castle_toggle_mode();
    for (int slot = 0; slot < GAME_ARMY_SLOTS; ++slot) {
        // Letter keys stand for slots in order: A is slot 0, B is slot 1. The mode switched with
        // Space decides whether the troop goes into the castle or comes back to the army.
        if (!input_key_pressed(KEY_A + slot)) continue;
        const char *castle = screen_own_castle_castle_id();
        if (screen_own_castle_is_garrison_mode()) {
            // Result 1 means that there is no free slot for the troop, and 2 that it is the army's
            // last one and has to stay.
            int result = GameGarrisonTroop(game, castle, slot);
            if (result == 1) player_io_note(game, nullptr, res->banners.no_troop_slots);
            if (result == 2) player_io_note(game, nullptr, res->banners.cannot_garrison_last);
        } else if (GameUngarrisonTroop(game, castle, slot) == 1) {
            player_io_note(game, nullptr, res->banners.no_troop_slots);
        }
    }
}

bool orb_found_here(const PlayLoop *loop) {
    const Game *game = loop->context.game;
    int zone = resources_zone_index(loop->context.resources, game->zone);
    // The index comes from the resources but the array belongs to the game, so it is checked
    // against the game's own zone count. An unknown zone counts as not found.
    return zone >= 0 && zone < game->zone_count && game->orbs_found && game->orbs_found[zone];
}

// Any key closes a plain view; the win screen after an agent's win lets the
// game go on.
void close_on_any_key(PlayLoop *loop, int view) {
    // In the modern mode a tap does not count as a key here; in the legacy mode the view itself
    // decides that.
    bool pressed = modern(loop) ? ui_any_key_pressed_ex(false) : ui_any_key_pressed_ex(views_closes_on_tap(view));
    if (!pressed) return;
    views_dismiss();
    if (view == VIEW_END_WON && loop->agent_win) {
        loop->context.game->game_over = false;
        loop->agent_win = false;
    }
}

void view_world_map(PlayLoop *loop) {
    ShellContext &ctx = loop->context;
    if (modern(loop) && modern_worldmap_input(ctx.game, ctx.map, ctx.fog)) return;
    bool available = orb_found_here(loop);
    if (modern(loop)) {
        // The list has a single row, and choosing it switches the map only when this zone's orb
        // has been found.
        ListNav list = {1, 0, nullptr, nullptr};
        int chosen = -1;
        if (ml_list_input(&list, TAP_LIST_LOCATION, &chosen) == 2 && available) {
            views_render_worldmap_toggle_hero_only();
            return;
        }
    }
    // Space returns before the any-key test below; otherwise switching the map would close it in
    // the same frame.
    if (input_key_pressed(KEY_SPACE)) {
        if (available)
            views_render_worldmap_toggle_hero_only();
        else
            views_dismiss();
        return;
    }
    close_on_any_key(loop, VIEW_WORLD_MAP);
}

// These views keep taking the input while a dialog is open. With any other view on top, the dialog
// is served first.
bool is_view_without_dialog_rule(int view) {
    return view == VIEW_GAME_MENU || view == VIEW_SPELLS || view == VIEW_GATE || view == VIEW_CONTROLS ||
           view == VIEW_TOWN;
}

// The top view takes the frame; false when a cheat ended the game.
bool step_top_view(PlayLoop *loop, int view) {
    bool modern_mode = modern(loop);
    switch (view) {
        case VIEW_GAME_MENU:
            // This is the only case that can give false; step_input turns that into
            // After::Nothing.
            return view_game_menu(loop);
        case VIEW_TOWN:
            view_town(loop);
            break;
        case VIEW_CONTROLS:
            if (modern_mode)
                views_controls_input(loop->context.game);
            else
                view_controls_legacy(loop);
            break;
        case VIEW_SPELLS:
            view_spells(loop);
            break;
        case VIEW_GATE:
            view_gate(loop);
            break;
        case VIEW_HOME_CASTLE:
            if (modern_mode)
                view_modern_castle(loop);
            else
                view_home_castle_legacy(loop);
            break;
        case VIEW_OWN_CASTLE:
            if (modern_mode)
                view_modern_castle(loop);
            else
                view_own_castle_legacy(loop);
            break;
        case VIEW_RECRUIT:
            if (screen_recruit_soldiers_update(loop->context.game)) views_dismiss();
            break;
        case VIEW_WORLD_MAP:
            view_world_map(loop);
            break;
        default:
            close_on_any_key(loop, view);
            break;
    }
    return true;
}

int origin_x() {
    // The gap counts only when there is a rail: with a margin of 10, a rail of 40 and a gap of 4
    // the map starts at 54, without the rail at 10.
    return g_layout.margin_left + g_layout.rail_w + (g_layout.rail_w > 0 ? g_layout.rail_gap : 0);
}

int origin_y() {
    return g_layout.margin_top + layout_status_h();
}

// Both callers do this before input_poll. The hero's cell passed here has to match where the map
// draws him, since taps are judged from it.
void register_map_pad(const PlayLoop *loop) {
    int hero_x = 0;
    int hero_y = 0;
    map_tap_cell(loop->context.game, loop->context.map, &hero_x, &hero_y);
    ui_map(origin_x(), origin_y(), g_layout.map_w, g_layout.map_h, hero_x, hero_y, g_layout.tile_w,
           g_layout.tile_h, 0);
}

void build_bridge(PlayLoop *loop, int dx, int dy) {
    Game *game = loop->context.game;
    const Resources *res = loop->context.resources;
    int laid = try_build_bridge(game, loop->context.map, dx, dy);
    // One direction ends the question, whether or not a bridge could be laid.
    bridge_state = 0;
    char text[LOCALE_TEXT_WIDTH];
    if (laid > 0) {
        int spell = spell_index_by_id("bridge");
        // A charge is spent only when at least one piece was laid, so a refused direction costs
        // nothing. The checks keep the count from going below zero.
        if (spell >= 0 && spell < game->spell_count && game->spell_charges[spell] > 0) --game->spell_charges[spell];
        char count[16];
        std::snprintf(count, sizeof count, "%d", laid);
        const TemplatePair pairs[] = {{"COUNT", count}};
        resources_format_template(text, sizeof text, res->banners.spell_bridge_built, pairs, 1);
    } else {
        std::snprintf(text, sizeof text, "%s", res->banners.spell_bridge_invalid);
    }
    dialog_dismiss();
    player_io_note(game, spell_header("bridge", "Bridge"), text);
}

void step_dialog(PlayLoop *loop) {
    Game *game = loop->context.game;
    // State 1 means that the open dialog is waiting for the bridge's direction. Movement is read
    // here, and the return keeps the any-key rule below from closing the dialog first.
    if (bridge_state == 1) {
        register_map_pad(loop);
        touch_request(TOUCH_BAR_ESCAPE);
        PolledInput in = input_poll();
        if (in.dx == 0 && in.dy == 0) {
            if (cancel_pressed()) {
                bridge_state = 0;
                dialog_dismiss();
            }
        } else {
            build_bridge(loop, in.dx, in.dy);
        }
        return;
    }
    // This shortcut is tested before the any-key rule, which would otherwise take it as a plain
    // key press. If the save message is already showing, it quits; otherwise it opens the
    // fast-quit question.
    if (input_key_pressed_with(KEY_Q, KEY_MOD_CONTROL)) {
        dialog_dismiss();
        if (fast_quit_save_message_open())
            *loop->context.quit = true;
        else
            fast_quit_open();
        fast_quit_set_save_message(false);
        return;
    }
    if (!ui_any_key_pressed()) return;
    fast_quit_set_save_message(false);
    // While the dialog has more to show it stays open; only its last key press closes it and posts
    // the audience's reply.
    if (dialog_advance()) return;
    dialog_dismiss();
    post_audience_reply(game);
}

void step_adventure_map(PlayLoop *loop) {
    ShellContext &ctx = loop->context;
    register_map_pad(loop);
    PolledInput in = input_poll();
    int tapped = rail_tapped();
    // The side rail is asked first and the HUD only when the rail was not tapped. A tapped button
    // replaces the action that was polled.
    if (tapped == 0) tapped = hud_tapped();
    if (tapped != 0) in.action = tapped;
    double now = frame_host_time();
    bool from_walk = false;
    if (shell_goto_active()) {
        if (in.action != 0 || in.dx != 0 || in.dy != 0) {
            // The input that stops a walk is thrown away after stopping it, so the same key does
            // not also move the hero or start an action.
            shell_goto_cancel();
            in = PolledInput{};
        } else {
            int dx = 0;
            int dy = 0;
            // When no step is given for this moment, dx and dy stay 0 and the hero waits this
            // frame.
            if (shell_goto_next(ctx.game, &dx, &dy, now)) {
                in.dx = dx;
                in.dy = dy;
                from_walk = true;
            }
        }
    }
    shell_dispatch_action(&ctx, in);
    // An action and a step do not share a frame: the action has been dispatched above, and any
    // movement polled with it is dropped.
    if (in.action != 0 || (in.dx == 0 && in.dy == 0)) return;
    bool moved = GameStep(ctx.game, ctx.map, ctx.fog, ctx.resources, in.dx, in.dy);
    // A blocked step does not renew the time, so walking against an obstacle lets the walking
    // animation run out.
    if (moved) loop->last_step_time = now;
    if (from_walk) shell_goto_after_step(ctx.game, moved);
}

// The consumers stand in order of priority, and the first one to take the frame returns, so one
// key press cannot act twice. Draw leaves the hero's animation still, Animate moves it on, and
// Nothing skips both. Moving a block changes which consumer sees the keys first.
After step_input(PlayLoop *loop) {
    ShellContext &ctx = loop->context;
    Game *game = ctx.game;
    int answer = 0;
    if (answer_confirmation(&loop->town_confirm, &answer)) {
        if (answer == 1) views_town_confirm_yes(game);
        return After::Draw;
    }
    if (answer_confirmation(&loop->menu_confirm, &answer)) {
        if (answer == 1) modern_gamemenu_confirm_yes();
        return After::Draw;
    }
    if (answer_confirmation(&loop->castle_confirm, &answer)) {
        if (answer == 1) modern_castle_confirm_yes(game);
        return After::Draw;
    }
    if (fast_quit_is_active()) {
        if (fast_quit_tick()) *ctx.quit = true;
        return After::Draw;
    }
    if (loop->demo_active) {
        step_demo(loop);
        return After::Draw;
    }
    if (loop->autoplay_active) {
        step_autoplay(loop);
        return After::Draw;
    }
    // Read before the gate tick, so the test below catches only a gate view that was opened just
    // now; one already open goes on to step_top_view.
    int top = views_active();
    // The gate view opened now must not see the keys of this frame.
    if (gate_menu_tick(game, ctx.map, ctx.fog) == 1 && top != VIEW_GATE) return After::Draw;
    if (step_location_deal(loop)) return After::Draw;
    if (prompt_dispatch_tick(&ctx)) return After::Animate;
    // The view is read again, because the steps above can open or close one and still pass the
    // frame on.
    top = views_active();
    bool dialog = dialog_is_active();
    if (top != VIEW_NONE && (!dialog || is_view_without_dialog_rule(top)))
        return step_top_view(loop, top) ? After::Animate : After::Nothing;
    if (dialog) {
        step_dialog(loop);
        return After::Animate;
    }
    // Reached only with no view and no dialog open, so the last messages can be read before a key
    // ends the loop.
    if (GameIsOver(game)) {
        if (ui_any_key_pressed()) *ctx.quit = true;
        return After::Animate;
    }
    step_adventure_map(loop);
    return After::Animate;
}

bool idle_has_frames(const PlayLoop *loop) {
    const AnimSet *idle = sprites_hero_anim(loop->context.sprites, loop->context.game->class_id, HERO_ANIM_IDLE);
    if (!idle) return false;
    // Frames in any one of the four sets are enough.
    for (int d = 0; d < 4; ++d)
        if (idle->counts[d] > 0) return true;
    return false;
}

void step_animation(PlayLoop *loop) {
    Game *game = loop->context.game;
    double now = frame_host_time();
    if (now < loop->next_anim_tick) return;
    // With the animation setting off the hero never counts as moving, but idle frames still
    // advance below.
    game->hero_moving = game->options[OPTION_ANIMATION] != 0 && now - loop->last_step_time < HERO_MOVING_SECONDS;
    // The counter returns to 0 at INT_MAX, because overflowing a signed integer is undefined in
    // C++.
    if (game->hero_moving || idle_has_frames(loop)) game->hero_frame = game->hero_frame == INT_MAX ? 0 : game->hero_frame + 1;
    // A delay of 0 gives a tick each 0.05 seconds, a delay of 3 one each 0.2 seconds.
    loop->next_anim_tick = now + 0.05 + 0.05 * game->options[OPTION_DELAY];
}

void step_draw(PlayLoop *loop) {
    ShellContext &ctx = loop->context;
    // The target is refitted before drawing starts. The frame is then drawn into it between begin
    // and end, and scaled to the window afterwards.
    present_refit(ctx.target);
    present_begin(*ctx.target);
    draw_frame(ctx.game, ctx.map, ctx.fog, ctx.sprites);
    present_end();
    present_scaled(*ctx.target);
    frame_host_end_frame();
    // The picture comes from the target's texture, not from the scaled window.
    screenshot_tick("shot", ctx.target->texture);
}

}  // namespace

void map_tap_cell(const Game *game, const Map *map, int *x, int *y) {
    const Resources *res = game ? game->resources : nullptr;
    if (res && res->render.mode == RENDER_MODERN) {
        map_render_hero_cell(game, map, x, y);
        return;
    }
    int line = bfont_line_height();
    // The hero's column is the middle one, by whole-number division: with 5 columns it is index 2,
    // two tiles right of the margin.
    if (x) *x = g_layout.margin_left + (g_layout.view_cols / 2) * g_layout.tile_w;
    // The map begins below the status line, made of one unit, a line of text and five more units:
    // with a unit of 1 and a line of 8 that is 14 pixels under the margin.
    if (y) *y = g_layout.margin_top + g_layout.unit + line + 5 * g_layout.unit + (g_layout.view_rows / 2) * g_layout.tile_h;
}

bool play_loop_should_end(const PlayLoop *loop) {
    return frame_host_should_close() || (loop && loop->context.quit && *loop->context.quit);
}

bool play_loop_frame(PlayLoop *loop) {
    if (!loop || !loop->context.game || !loop->menu || !loop->context.target) return false;
    Game *game = loop->context.game;
    step_audio(loop);
    frame_host_fullscreen_shortcut();
    // Measured once, before the pumps and the input can open or close anything. A cover opened
    // during this frame therefore hides the HUD from the next frame on.
    bool cover = covered();
    step_hud_cover(loop, cover);
    // The pumps run before step_input, so a dialog or view that they open is already there when
    // the frame's input is given out.
    pump_week_end_dialog(game);
    shell_pump_note(game);
    shell_pump_player_io_view(game);
    After after = step_input(loop);
    if (after == After::Animate) step_animation(loop);
    if (after != After::Nothing) step_draw(loop);
    // This stores the value that step_hud_cover acted on. A fresh covered() would include a view
    // opened during this frame, and the next frame would miss the change and leave the HUD
    // showing.
    loop->previous_cover = cover;
    return !play_loop_should_end(loop);
}
