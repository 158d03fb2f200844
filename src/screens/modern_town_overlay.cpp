// The modern town screen: the arrival scene, the row menu and the row pages
// with their portraits, documents and rows.
#include "screens/modern_town_overlay.h"

#include <cstdio>

#include "resources/resources.h"
#include "uikit/modern_list.h"

bool yes_no_rows(void *user, int row, char *label, char *hint, int size) {
    const Resources *res = static_cast<const Resources *>(user);
    if (!res) res = resources_current();
    std::snprintf(label, size_t(size), "%s",
                  res ? (row == 0 ? res->ui.prompts.yes : res->ui.prompts.no) : "");
    if (row == 0) {
        if (ml_keys_shown()) std::snprintf(hint, ML_HINT_SIZE, "Y");
    } else {
        ml_exit_hint(hint);
    }
    return true;
}

bool town_row_fn(void *user, int row, char *label, char *hint, int size) {
    (void)user;
    (void)row;
    (void)label;
    (void)hint;
    (void)size;
    return false;
}

void modern_overlay_draw_town(Game *game, SpriteBank *bank) {
    (void)game;
    (void)bank;
}
