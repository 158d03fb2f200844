// The view stack: at most four views, the top one drawn and given input.
#include "screens/views.h"

#include <cstdio>

#include "adventure/player_io.h"
#include "world/game.h"

namespace {
int s_stack[VIEWS_MAX_DEPTH];
int s_depth;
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
