// The start-up save picker: the legacy box of ten slots and a new-game row,
// and the modern load page over the title background.
#pragma once

#include "gfx/gfx.h"

struct ModernMenuPage;
struct SpriteBank;
struct SaveSlotList;
struct StartRequest;
struct TextBox;

// What the modern page's rows are drawn from.
struct SavePickerRows {
    const ModernMenuPage *page;
    const SaveSlotList *slots;
};

// The legacy page's rows: slots 0 to 9, then the new-game row.
constexpr int SAVE_PICKER_NEW_GAME_ROW = 10;
constexpr int SAVE_PICKER_ROWS = 11;

// False when the window closed (request kind quit). True otherwise with kind
// load (the slot), new game (legacy only, the slot to save into later) or back.
bool run_save_picker(RenderTarget *target, const SpriteBank *sprites, StartRequest *request);

// The legacy cursor a page opens with: the first used slot, else the new-game row.
int save_picker_first_row(const SaveSlotList *slots);
// What choosing a legacy row asks for: a used slot loads; a free slot, and
// the new-game row (in the first free slot, 0 when all are used), start a new game.
void save_picker_choose(const SaveSlotList *slots, int row, StartRequest *request);

// The legacy box with its title, rows and hint, as draw_save_picker_legacy draws them.
void save_picker_legacy_layout(const SaveSlotList *slots, int cursor, TextBox *out);
void draw_save_picker_legacy(const SpriteBank *sprites, const SaveSlotList *slots, int cursor);

// Room for a load-failed text with its reason.
constexpr int SAVE_REFUSAL_SIZE = 192;
// The page that says why a save cannot be loaded, until a key or a tap; false
// when the window closed.
bool run_save_refusal(RenderTarget *target, const SpriteBank *sprites, const char *text);
void draw_save_refusal(const SpriteBank *sprites, const char *text);
// The modern page: the game menu's load page titled for the title screen.
void save_picker_page(ModernMenuPage *page, const SaveSlotList *slots);
void draw_save_picker_modern(const SpriteBank *sprites, const ModernMenuPage *page, const SaveSlotList *slots,
                             int cursor);

// The row function of the modern page (user is a SavePickerRows): the five
// slots as save slots, the rows after them as plain menu rows.
bool title_slot_row(void *user, int row, char *label, char *hint, int size);
