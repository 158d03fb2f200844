// The modern pages of the hero views.
#include "screens/modern_view_renderer.h"

// The modern spell pages are drawn by the modern view renderer; until it is
// built the list shows nothing.
void modern_spells_draw(const Game *game, int list, int cursor, const char *title, const char *right_text,
                        const char *back_label) {
    (void)game;
    (void)list;
    (void)cursor;
    (void)title;
    (void)right_text;
    (void)back_label;
}
