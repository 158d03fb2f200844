// The view stack: at most four views, the top one drawn and given input.
#include "screens/views.h"

#include <cstdio>

#include "adventure/player_io.h"
#include "world/game.h"

#include "input/input.h"

namespace {
int s_stack[VIEWS_MAX_DEPTH];
int s_depth;
bool s_debug;

// Bit i set: view i is only ever closed (none, character, army, contract,
// puzzle and the key list).
constexpr unsigned CLOSES_ON_TAP_MASK = 717;
}  // namespace

void views_push(int view_id) {
    if (view_id == VIEW_NONE) return;
    if (s_depth >= VIEWS_MAX_DEPTH) {
        std::printf("views_push: stack overflow (depth=%d, max=%d)\n", VIEWS_MAX_DEPTH, VIEWS_MAX_DEPTH);
        return;
    }
    s_stack[s_depth++] = view_id;
}

void views_set(int view_id) {
    s_depth = 0;
    if (view_id != VIEW_NONE) s_stack[s_depth++] = view_id;
}

void views_dismiss() {
    if (s_depth > 0) --s_depth;
}

int views_active() {
    return s_depth > 0 ? s_stack[s_depth - 1] : VIEW_NONE;
}

int views_depth() {
    return s_depth;
}

bool shell_pump_player_io_view(Game *game) {
    PlayerIoMessage *m = player_io_front(game);
    if (!m || m->channel != PIO_CHANNEL_SCREEN) return false;
    if (views_active() != m->view_id) {
        if (m->replace)
            views_set(m->view_id);
        else
            views_push(m->view_id);
    }
    player_io_ack(game);
    return true;
}

bool views_closes_on_tap(int view_id) {
    if (view_id >= VIEW_END_WON) return true;
    return view_id >= 0 && ((CLOSES_ON_TAP_MASK >> view_id) & 1u) != 0;
}

void views_menu_bind(const MenuActions *actions, MenuContext *context) {
    (void)actions;
    (void)context;
}

void views_menu_set_debug(bool debug) {
    s_debug = debug;
}

int views_menu_take_cheat() {
    return -1;
}

// Until the menu pages exist, Escape at least closes the menu again.
bool views_menu_update(const MenuActions *actions, MenuContext *context) {
    (void)actions;
    (void)context;
    if (views_active() != VIEW_GAME_MENU) return false;
    if (!input_key_pressed(KEY_ESCAPE)) return false;
    views_dismiss();
    return true;
}
