// The modern pages of the hero views drawn over the map or a battle: the
// character sheet, the army, the spell list, the gate destinations with their
// preview, the contract dossier and the puzzle map.
#pragma once

struct Game;
struct Map;
struct Fog;
struct SpriteBank;

// Views 2 to 8 as pages of the modern kit; nothing for other views.
void modern_views_render_draw(Game *game, Map *map, Fog *fog, SpriteBank *sprites);

// The spell list of the combat (list 1) or adventure (list 0) spells with the
// cursor row, under a title with a right-hand text and a back row.
void modern_spells_draw(const Game *game, int list, int cursor, const char *title, const char *right_text,
                        const char *back_label);

// One tab of the spell page; a tap on it is row 15 + tab of the spells list.
void spells_tab(const char *text, int x, int y, int w, int h, bool selected, int tab);

// Row functions of the kit's lists ((user, row, label, hint, size) ->
// enabled). spell_row's user is a SpellRows record; gate_row and
// gate_foot_row read the gate view; exit_row's user is the back label.
struct SpellRows {
    const Game *game;
    int list;  // 1 the combat spells, 0 the adventure spells
};
bool spell_row(void *user, int row, char *label, char *hint, int size);
bool exit_row(void *user, int row, char *label, char *hint, int size);
bool gate_row(void *user, int row, char *label, char *hint, int size);
bool gate_foot_row(void *user, int row, char *label, char *hint, int size);

// How many times the gate preview has loaded a destination's map.
int modern_gate_preview_loads();
