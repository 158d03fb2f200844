// The new-game pages after the class choice: the modern difficulty and hero
// name pages, the legacy create-game page (name, then difficulty) and the
// legacy introduction text, with the frame loops the start-up flow runs.
#pragma once

#include "gfx/gfx.h"
#include "uikit/selection.h"

struct ClassDef;
struct Resources;
struct SpriteBank;
struct StartRequest;
struct TextBox;

// The longest hero name the pages take.
constexpr int HERO_NAME_MAX = 10;
// The modern difficulty list: four difficulties and Back.
constexpr int DIFFICULTY_ROWS = 5;
constexpr int DIFFICULTY_BACK_ROW = 4;
// The legacy introduction text goes on by itself after this long.
constexpr double NEW_GAME_INTRO_SECONDS = 4.0;
constexpr int NEW_GAME_INTRO_SIZE = 320;

// The Difficulty of a difficulty row (easy, normal, hard, impossible).
int difficulty_of_row(int row);

// A name may take the byte: a letter, a digit or a space while the name is
// shorter than ten characters.
bool name_char_allowed(const char *text, int length, char byte);
// Appends the typed characters of this frame that the name may take.
void name_take_typed(char *name, int *length);
// The name a confirmed entry gives: the pack's default name (at most ten
// characters) for an empty one, its first letter made upper case.
void name_finish(const Resources *res, char *name, int size);

// The class the request names, else the pack's first class; null without classes.
const ClassDef *new_game_class(const Resources *res, const StartRequest *request);

// The modern difficulty page. The cursor starts on the request's difficulty
// when the player came back from the name page, else on normal. False when
// the window closed; true with kind new game (the difficulty set) or back.
bool run_difficulty_page(const Resources *res, const SpriteBank *sprites, RenderTarget *target,
                         StartRequest *request, bool returning);
// The modern hero-name page; false when the window closed, true with kind
// new game (the name set) or back.
bool run_name_page(const Resources *res, const SpriteBank *sprites, RenderTarget *target,
                   StartRequest *request);
// The legacy create-game page; false when the window closed, true with kind
// new game (name and difficulty set) or back (Escape).
bool run_create_game_page(const Resources *res, const SpriteBank *sprites, RenderTarget *target,
                          StartRequest *request);
// The legacy introduction text, when the pack has one; false when the window
// closed.
bool run_new_game_intro(const Resources *res, const SpriteBank *sprites, RenderTarget *target,
                        const StartRequest *request);

void draw_difficulty_modern(const Resources *res, const SpriteBank *sprites, const ClassDef *cls, int cursor);
// focus_row -1 is the text or the keypad, 0 Continue, 1 Back.
void draw_name_modern(const Resources *res, const SpriteBank *sprites, const ClassDef *cls, const char *name,
                      int length, bool caret_on, bool keypad_shown, const KeypadState *keypad, int focus_row);
// The legacy create-game box with the texts it shows, as draw_create_game_legacy
// draws them; difficulty_stage false: the name is being entered.
void create_game_legacy_layout(const Resources *res, const char *class_name, const char *name,
                               bool difficulty_stage, int cursor, TextBox *out);
// difficulty_stage false: the name is being entered.
void draw_create_game_legacy(const Resources *res, const SpriteBank *sprites, const char *class_name,
                             const char *name, bool difficulty_stage, bool caret_on, int cursor);
// The pack's introduction banner for the hero (out holds 320 bytes).
void new_game_intro_body(const Resources *res, const char *class_id, const char *name, char *out);
void draw_new_game_intro(const Resources *res, const SpriteBank *sprites, const char *text);

// Row functions (user is the Resources): the difficulty list and the name
// page's Continue and Back rows.
bool difficulty_or_cancel_row(void *user, int row, char *label, char *hint, int size);
bool name_foot_row(void *user, int row, char *label, char *hint, int size);

// The caret blinks every half second of its timer.
bool caret_on(double timer);
