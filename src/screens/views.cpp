// The view stack: at most four views, the top one drawn and given input; the
// screen-request pump; the legacy game menu's three pages and their keys.
#include "screens/views.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "adventure/player_io.h"
#include "gfx/layout.h"
#include "input/input.h"
#include "input/touch.h"
#include "input/touch_bars.h"
#include "recorder/recorder.h"
#include "resources/resources.h"
#include "screens/modern_gamemenu.h"
#include "world/game.h"

namespace {

// ---------------------------------------------------------------- stack state

int s_stack[VIEWS_MAX_DEPTH];
int s_depth;
// Counts accepted pushes, sets, pops and resets, but not refused pushes or moves inside the menu.
// It can wrap, so compare two readings for inequality, not for size.
unsigned s_changes;
// The marked troop, or -1 for none. views_set and views_reset clear it, while a push or a dismiss
// keeps it.
int s_army_mark = -1;
bool s_contract_has_active;
bool s_debug;

// ---------------------------------------------------------------- menu pages

enum MenuEntryKind : int { ENTRY_SUBPAGE = 0, ENTRY_VIEW = 1, ENTRY_CALLBACK = 2, ENTRY_BACK = 3 };

constexpr int kLabelSize = 32;

struct MenuPage;

// The label is the pack's text once bound; the built-in text before that.
struct MenuEntry {
    const char *builtin;
    int kind;
    MenuPage *sub_page;
    int view;
    int callback;
    // An offset rather than a pointer, so the table can be built before a record exists and reused
    // for each later one. bind_menus reads the text in place at this offset, so the field there
    // must be a char array and not a pointer.
    size_t text_offset;  // where the bound label lives in the pack's menu items
    char label[kLabelSize];
};

struct MenuPage {
    const char *builtin;
    MenuEntry *entries;
    int entry_count;
    size_t title_offset;  // where the bound title lives in the pack's menu group
    char title[kLabelSize];
};

#define ITEM(key) offsetof(MenuItemTexts, key)
#define TITLE(key) offsetof(MenuTexts, key)

// The length is deduced from the array type, so a row added to a table is counted without further
// edits, and passing a plain pointer does not compile.
template <size_t N>
constexpr int count_of(const MenuEntry (&)[N]) {
    return static_cast<int>(N);
}

MenuEntry VIEWS_ENTRIES[] = {
    {"Army", ENTRY_VIEW, nullptr, VIEW_ARMY, 0, ITEM(army), {}},
    {"Spells", ENTRY_VIEW, nullptr, VIEW_SPELLS, 0, ITEM(spells), {}},
    {"Character", ENTRY_VIEW, nullptr, VIEW_CHARACTER, 0, ITEM(character), {}},
    {"Contract", ENTRY_VIEW, nullptr, VIEW_CONTRACT, 0, ITEM(contract), {}},
    {"Puzzle", ENTRY_VIEW, nullptr, VIEW_PUZZLE, 0, ITEM(puzzle), {}},
    {"View Map", ENTRY_VIEW, nullptr, VIEW_WORLD_MAP, 0, ITEM(view_map), {}},
    {"Back", ENTRY_BACK, nullptr, 0, 0, ITEM(back), {}},
};
// Defined ahead of ROOT_ENTRIES, whose rows take the address of the sub-pages.
MenuPage VIEWS_PAGE = {"Views", VIEWS_ENTRIES, count_of(VIEWS_ENTRIES), TITLE(views_title), {}};

MenuEntry SYSTEM_ENTRIES[] = {
    {"Save", ENTRY_CALLBACK, nullptr, 0, MENU_CALLBACK_SAVE, ITEM(save), {}},
    {"Load", ENTRY_CALLBACK, nullptr, 0, MENU_CALLBACK_LOAD, ITEM(load), {}},
    {"New Game", ENTRY_CALLBACK, nullptr, 0, MENU_CALLBACK_NEW_GAME, ITEM(new_game), {}},
    {"Back", ENTRY_BACK, nullptr, 0, 0, ITEM(back), {}},
};
MenuPage SYSTEM_PAGE = {"Options", SYSTEM_ENTRIES, count_of(SYSTEM_ENTRIES), TITLE(options_title), {}};

MenuEntry ROOT_ENTRIES[] = {
    {"Views", ENTRY_SUBPAGE, &VIEWS_PAGE, 0, 0, ITEM(views), {}},
    {"Options", ENTRY_SUBPAGE, &SYSTEM_PAGE, 0, 0, ITEM(options), {}},
    {"Back", ENTRY_BACK, nullptr, 0, 0, ITEM(back), {}},
    {"Exit", ENTRY_CALLBACK, nullptr, 0, MENU_CALLBACK_EXIT, ITEM(exit), {}},
};
MenuPage ROOT_PAGE = {"Game Menu", ROOT_ENTRIES, count_of(ROOT_ENTRIES), TITLE(root_title), {}};

#undef ITEM
#undef TITLE

// The pages bind_menus fills. A page left out would show an empty title and empty labels once
// s_menus_bound is true, because the accessors then stop using the built-in texts.
MenuPage *const kPages[] = {&ROOT_PAGE, &VIEWS_PAGE, &SYSTEM_PAGE};

struct MenuLevel {
    MenuPage *page;
    int cursor;
};

constexpr int kMenuLevels = 4;
// The path from the root page to the shown one. Each level keeps its own cursor, so going back
// from a sub-page lands on the row that opened it.
MenuLevel s_menu[kMenuLevels];
int s_menu_depth;

// The labels are copies of the pack's texts rather than pointers into its
// record, so a record that is freed later leaves nothing dangling; they are
// taken again whenever another record is published. Until the first record
// (and again after views_reset) the built-in texts are shown.
bool s_menus_bound;
// Meaningful only while s_menus_bound is true.
int s_bound_generation;

// Cuts the text to 31 characters plus the terminator; a null source gives an empty label.
void copy_label(char *dst, const char *src) {
    std::snprintf(dst, kLabelSize, "%s", src ? src : "");
}

// Does nothing without a record, or when the labels already come from the current generation. It
// runs when the menu is prepared, so texts published while the menu is open appear the next time
// it is prepared.
void bind_menus() {
    const Resources *res = resources_current();
    if (!res || (s_menus_bound && s_bound_generation == resources_generation())) return;
    const char *titles = reinterpret_cast<const char *>(&res->ui.menu);
    const char *items = reinterpret_cast<const char *>(&res->ui.menu_items);
    for (MenuPage *page : kPages) {
        copy_label(page->title, titles + page->title_offset);
        for (int i = 0; i < page->entry_count; ++i)
            copy_label(page->entries[i].label, items + page->entries[i].text_offset);
    }
    s_menus_bound = true;
    s_bound_generation = resources_generation();
}

// Restarts the menu at row 0 of the root page. The debug flag is handed over here, so changing it
// later affects the next modern menu opened, not the one on screen.
void prepare_menu() {
    bind_menus();
    s_menu_depth = 1;
    if (g_layout.modern) modern_gamemenu_open(s_debug);
    s_menu[0] = {&ROOT_PAGE, 0};
}

void report_view(const char *what, int view_id) {
    char label[32];
    std::snprintf(label, sizeof label, "view:%s:%d", what, view_id);
    recorder_capture(label);
}

// Both tests are needed: views_set can replace the menu with another view and leave s_menu_depth
// above zero.
bool menu_shown() {
    return views_active() == VIEW_GAME_MENU && s_menu_depth > 0;
}

// Needs s_menu_depth of at least 1, or the index would be -1. Callers check menu_shown first or
// run after views_menu_update has prepared the menu.
const MenuLevel &shown_level() {
    return s_menu[s_menu_depth - 1];
}

bool pressed_any(std::initializer_list<int> keys) {
    for (int key : keys)
        if (input_key_pressed(key)) return true;
    return false;
}

// Esc and the Back entries: one page up, or out of the menu from its root.
void menu_back() {
    if (s_menu_depth >= 2) {
        --s_menu_depth;
        return;
    }
    // Cleared before the pop, because views_dismiss clears it only when the whole stack becomes
    // empty and another view may lie below the menu.
    s_menu_depth = 0;
    views_dismiss();
}

MenuCallback callback_for(const MenuActions *actions, int id) {
    if (!actions) return nullptr;
    switch (id) {
        case MENU_CALLBACK_SAVE:
            return actions->save;
        case MENU_CALLBACK_LOAD:
            return actions->load;
        case MENU_CALLBACK_NEW_GAME:
            return actions->new_game;
        case MENU_CALLBACK_EXIT:
            return actions->quit;
        default:
            return nullptr;
    }
}

void menu_act(const MenuActions *actions, MenuContext *context) {
    const MenuEntry &entry = shown_level().page->entries[shown_level().cursor];
    switch (entry.kind) {
        case ENTRY_SUBPAGE:
            // The last push allowed goes from depth 3 to 4 and fills s_menu[3], the end of the
            // array. At depth 4 the row does nothing.
            if (entry.sub_page && s_menu_depth <= 3) s_menu[s_menu_depth++] = {entry.sub_page, 0};
            break;
        case ENTRY_VIEW:
            // Replaces the whole stack, menu included, so dismissing the chosen view does not
            // return to the menu.
            views_set(entry.view);
            break;
        case ENTRY_CALLBACK:
            // The menu closes only if the action exists and returns true; otherwise it stays open
            // on the same row.
            if (MenuCallback fn = callback_for(actions, entry.callback); fn && fn(context)) views_dismiss();
            break;
        case ENTRY_BACK:
            menu_back();
            break;
        default:
            break;
    }
}

}  // namespace

// ---------------------------------------------------------------- the stack

void views_push(int view_id) {
    if (view_id == VIEW_NONE) return;
    if (s_depth >= VIEWS_MAX_DEPTH) {
        std::printf("views_push: stack overflow (depth=%d, max=%d)\n", VIEWS_MAX_DEPTH, VIEWS_MAX_DEPTH);
        return;
    }
    s_stack[s_depth++] = view_id;
    ++s_changes;
    if (view_id == VIEW_GAME_MENU) prepare_menu();
    report_view("push", view_id);
}

// Empties the stack first, so VIEW_NONE closes everything. It counts as a change even when the
// same view is set again.
void views_set(int view_id) {
    s_army_mark = -1;
    s_depth = 0;
    if (view_id != VIEW_NONE) s_stack[s_depth++] = view_id;
    ++s_changes;
    if (view_id == VIEW_GAME_MENU) prepare_menu();
    report_view("set", view_id);
}

// On an empty stack nothing is counted or recorded.
void views_dismiss() {
    const bool popped = s_depth > 0;
    if (popped) --s_depth;
    if (popped) ++s_changes;
    if (s_depth == 0) s_menu_depth = 0;
    if (popped) recorder_capture("view:pop");
}

unsigned views_changes() {
    return s_changes;
}

int views_active() {
    return s_depth > 0 ? s_stack[s_depth - 1] : VIEW_NONE;
}

int views_depth() {
    return s_depth;
}

void views_army_mark(int troop) {
    s_army_mark = troop;
}

int views_army_marked() {
    return s_army_mark;
}

void views_contract_set_active(bool active) {
    s_contract_has_active = active;
}

bool views_wants_exit_hint() {
    const int top = views_active();
    // Relies on the order of the view ids: only those after VIEW_GAME_MENU up to and including
    // VIEW_END_LOST can want the hint.
    if (top <= VIEW_GAME_MENU || top > VIEW_END_LOST) return false;
    if (top == VIEW_CONTRACT) return s_contract_has_active;
    return true;
}

bool views_closes_on_tap(int view_id) {
    if (view_id < 0) return false;
    if (view_id >= VIEW_END_WON) return true;
    constexpr unsigned kPlainViews = 717;  // 0, 2, 3, 6, 7 and 9
    // Bit n stands for view n. For view 6, 717 >> 6 is 11, which is odd, so it closes; for view 1
    // the shift gives 358, which is even, so it does not. Ids below VIEW_END_WON must stay under
    // the bit width of unsigned.
    return (kPlainViews >> view_id) & 1u;
}

bool shell_pump_player_io_view(Game *game) {
    PlayerIoMessage *m = player_io_front(game);
    if (!m || m->channel != PIO_CHANNEL_SCREEN) return false;
    // A request for the view already on top changes nothing but is still acknowledged below, so it
    // cannot hold up the queue. A front message for another channel is left unacknowledged, and
    // one call handles one message at most.
    if (views_active() != m->view_id) {
        if (m->replace)
            views_set(m->view_id);
        else
            views_push(m->view_id);
    }
    player_io_ack(game);
    return true;
}

// ---------------------------------------------------------------- legacy game menu

void views_menu_bind(const MenuActions *actions, MenuContext *context) {
    (void)actions;
    (void)context;
}

void views_menu_set_debug(bool debug) {
    s_debug = debug;
}

// The old stack slots and bound generation can stay, since nothing reads them while s_depth is 0
// and s_menus_bound is false.
void views_reset() {
    s_depth = 0;
    s_army_mark = -1;
    s_contract_has_active = false;
    s_debug = false;
    s_menu_depth = 0;
    s_menus_bound = false;
    ++s_changes;
}

int views_menu_take_cheat() {
    return g_layout.modern ? modern_gamemenu_take_cheat() : -1;
}

bool views_menu_update(const MenuActions *actions, MenuContext *context) {
    if (views_active() != VIEW_GAME_MENU) return false;
    // The menu can be on top with no page open, for instance when backing out of one menu uncovers
    // another beneath it.
    if (s_menu_depth == 0) prepare_menu();
    MenuLevel &level = s_menu[s_menu_depth - 1];
    const int n = level.page->entry_count;

    touch_request(TOUCH_BAR_ESCAPE);
    const int tapped = touch_tapped_row(VIEWS_MENU_TOUCH_LIST);
    // Moves the cursor first because menu_act works on the cursor row. If an arrow is pressed in
    // the same frame, the arrow moves on from the tapped row and nothing is activated.
    if (tapped >= 0 && tapped < n) level.cursor = tapped;

    // Arrows come before the act keys: an arrow and Enter in one frame only move.
    if (pressed_any({KEY_UP, KEY_W, KEY_KP_8})) {
        // Adding n before the subtraction keeps the value from going negative: with 4 rows, row 0
        // gives (0 + 4 - 1) % 4 = 3, the last row.
        level.cursor = (level.cursor + n - 1) % n;
        return true;
    }
    if (pressed_any({KEY_DOWN, KEY_S, KEY_KP_2})) {
        level.cursor = (level.cursor + 1) % n;
        return true;
    }
    if ((tapped >= 0 && tapped < n) || pressed_any({KEY_ENTER, KEY_KP_ENTER, KEY_SPACE})) {
        menu_act(actions, context);
        return true;
    }
    if (input_key_pressed(KEY_ESCAPE)) {
        menu_back();
        return true;
    }
    return false;
}

const char *views_menu_title() {
    if (!menu_shown()) return nullptr;
    const MenuPage *page = shown_level().page;
    return s_menus_bound ? page->title : page->builtin;
}

int views_menu_entry_count() {
    return menu_shown() ? shown_level().page->entry_count : 0;
}

const char *views_menu_entry_label(int index) {
    if (!menu_shown() || index < 0 || index >= shown_level().page->entry_count) return nullptr;
    const MenuEntry &entry = shown_level().page->entries[index];
    return s_menus_bound ? entry.label : entry.builtin;
}

bool views_menu_entry_is_submenu(int index) {
    if (!menu_shown() || index < 0 || index >= shown_level().page->entry_count) return false;
    return shown_level().page->entries[index].kind == ENTRY_SUBPAGE;
}

int views_menu_cursor() {
    return menu_shown() ? shown_level().cursor : -1;
}

// Counts open menu pages, not stacked views. Unlike the other menu accessors it does not check
// that the menu is on top.
int views_menu_depth() {
    return s_menu_depth;
}
