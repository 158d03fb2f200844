// The town view's state: which town is shown and where its boat lies.
#include "screens/town_view.h"

#include <cstring>

#include "screens/views.h"

namespace {
char s_name[48];
char s_id[24];
int s_boat_x = -1;
int s_boat_y = -1;
int s_cursor;

void copy_text(char *dst, size_t size, const char *src) {
    std::memset(dst, 0, size);
    if (src) std::memcpy(dst, src, strnlen(src, size - 1));
}
}  // namespace

void views_open_town(const char *display_name, const char *town_id, int boat_x, int boat_y) {
    copy_text(s_name, sizeof s_name, display_name);
    copy_text(s_id, sizeof s_id, town_id);
    s_boat_x = boat_x;
    s_boat_y = boat_y;
    s_cursor = 0;
}

const char *views_town_name() {
    return s_name;
}
const char *views_town_id() {
    return s_id;
}

void views_town_boat(int *x, int *y) {
    if (x) *x = s_boat_x;
    if (y) *y = s_boat_y;
}

int views_town_cursor() {
    return s_cursor;
}

bool views_town_update(Game *game) {
    (void)game;
    return false;
}

int views_town_take_confirm(Game *game, char *text, int size) {
    (void)game;
    if (text && size > 0) text[0] = '\0';
    return TOWN_CONFIRM_NONE;
}

void views_town_confirm_yes(Game *game) {
    (void)game;
}

const char *views_town_display_name() {
    return views_active() == VIEW_TOWN ? s_name : "";
}

const char *views_town_info_text() {
    return "";
}

int views_town_row_count() {
    return 5;
}

// The rows' texts come with the town's services; until then a row is empty.
bool views_town_row_text(const Game *game, int row, char *out, int size) {
    (void)game;
    (void)row;
    if (out && size > 0) out[0] = '\0';
    return false;
}
