// The UI-string groups of the locale file: their key tables in reading order
// and `parse_ui`, which fills the record's UI-string section.
#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "resources/locale.h"
#include "resources/resources.h"
#include "resources/resources_json.h"

namespace {

// Builds one LocaleSlotInfo row: the group name, the key's own spelling as text, the field width,
// the flag and the field's byte offset inside UiStrings. `#key` and `member.key` come from the
// same token, so a JSON key and its struct field must share one name. `required` is stored
// inverted: true in a key list becomes false in the row.
#define UI_SLOT(group, member, key, width, required) \
    {group, #key, width, !(required), offsetof(UiStrings, member.key)},
#define UI_FIRST(key, width, required) UI_SLOT("ui", ui, key, width, required)
#define UI_MENU(key, width, required) UI_SLOT("menu", menu, key, width, required)
// The dotted name only labels the row. parse_ui reaches the object by stepping from `menu` to its
// `items`.
#define UI_MENU_ITEMS(key, width, required) UI_SLOT("menu.items", menu_items, key, width, required)
#define UI_STATS(key, width, required) UI_SLOT("stats", stats, key, width, required)
#define UI_ARMY_VIEW(key, width, required) UI_SLOT("army_view", army_view, key, width, required)
#define UI_MORALE(key, width, required) UI_SLOT("morale", morale, key, width, required)
#define UI_STARTUP(key, width, required) UI_SLOT("startup", startup, key, width, required)
#define UI_CONTROLS(key, width, required) UI_SLOT("controls", controls, key, width, required)
#define UI_PROMPTS(key, width, required) UI_SLOT("prompts", prompts, key, width, required)
// Same JSON group as UI_FIRST, but the texts land in the separate member `ui2`.
#define UI_SECOND(key, width, required) UI_SLOT("ui", ui2, key, width, required)
#define UI_TOASTS(key, width, required) UI_SLOT("toasts", toasts, key, width, required)
#define UI_CONTRACT_VIEW(key, width, required) UI_SLOT("contract_view", contract_view, key, width, required)
#define UI_SPELLS_VIEW(key, width, required) UI_SLOT("spells_view", spells_view, key, width, required)
#define UI_DIALOG_TITLES(key, width, required) UI_SLOT("dialog_titles", dialog_titles, key, width, required)

// Reading order, which is also the order of the missing-key lines.
const LocaleSlotInfo UI_SLOTS[] = {
    LOCALE_UI_FIRST_KEYS(UI_FIRST)               //
    LOCALE_MENU_KEYS(UI_MENU)                    //
    LOCALE_MENU_ITEMS_KEYS(UI_MENU_ITEMS)        //
    LOCALE_STATS_KEYS(UI_STATS)                  //
    LOCALE_ARMY_VIEW_KEYS(UI_ARMY_VIEW)          //
    LOCALE_MORALE_KEYS(UI_MORALE)                //
    LOCALE_STARTUP_KEYS(UI_STARTUP)              //
    LOCALE_CONTROLS_KEYS(UI_CONTROLS)            //
    LOCALE_PROMPTS_KEYS(UI_PROMPTS)              //
    LOCALE_UI_SECOND_KEYS(UI_SECOND)             //
    LOCALE_TOASTS_KEYS(UI_TOASTS)                //
    LOCALE_CONTRACT_VIEW_KEYS(UI_CONTRACT_VIEW)  //
    LOCALE_SPELLS_VIEW_KEYS(UI_SPELLS_VIEW)      //
    LOCALE_DIALOG_TITLES_KEYS(UI_DIALOG_TITLES)  //
};
// Taken from the array itself, so the static_assert below can test the hand-chained runs against
// it.
constexpr int UI_SLOT_COUNT = static_cast<int>(sizeof UI_SLOTS / sizeof UI_SLOTS[0]);

#undef UI_SLOT

// A run of UI_SLOTS that one JSON object fills.
struct SlotRun {
    // An index into UI_SLOTS, not a byte offset. The run covers rows `first` to `first + count -
    // 1`.
    int first;
    int count;
};

// Each list entry expands to +1 whatever its arguments, so a list of three keys becomes 0 +1 +1 +1
// = 3. Counting the same lists that build UI_SLOTS keeps the run lengths right when a key is added
// or removed.
#define LOCALE_COUNT(...) +1
constexpr int N_FIRST = 0 LOCALE_UI_FIRST_KEYS(LOCALE_COUNT);
constexpr int N_MENU = 0 LOCALE_MENU_KEYS(LOCALE_COUNT);
constexpr int N_MENU_ITEMS = 0 LOCALE_MENU_ITEMS_KEYS(LOCALE_COUNT);
constexpr int N_STATS = 0 LOCALE_STATS_KEYS(LOCALE_COUNT);
constexpr int N_ARMY_VIEW = 0 LOCALE_ARMY_VIEW_KEYS(LOCALE_COUNT);
constexpr int N_MORALE = 0 LOCALE_MORALE_KEYS(LOCALE_COUNT);
constexpr int N_STARTUP = 0 LOCALE_STARTUP_KEYS(LOCALE_COUNT);
constexpr int N_CONTROLS = 0 LOCALE_CONTROLS_KEYS(LOCALE_COUNT);
constexpr int N_PROMPTS = 0 LOCALE_PROMPTS_KEYS(LOCALE_COUNT);
constexpr int N_SECOND = 0 LOCALE_UI_SECOND_KEYS(LOCALE_COUNT);
constexpr int N_TOASTS = 0 LOCALE_TOASTS_KEYS(LOCALE_COUNT);
constexpr int N_CONTRACT_VIEW = 0 LOCALE_CONTRACT_VIEW_KEYS(LOCALE_COUNT);
constexpr int N_SPELLS_VIEW = 0 LOCALE_SPELLS_VIEW_KEYS(LOCALE_COUNT);
constexpr int N_DIALOG_TITLES = 0 LOCALE_DIALOG_TITLES_KEYS(LOCALE_COUNT);
#undef LOCALE_COUNT

// Each run starts where the one before it ends, so this chain must follow the order of the lists
// in UI_SLOTS. With 10 first keys and 5 menu keys, RUN_MENU is {10, 5} and RUN_MENU_ITEMS starts
// at 15.
constexpr SlotRun RUN_FIRST{0, N_FIRST};
constexpr SlotRun RUN_MENU{RUN_FIRST.first + RUN_FIRST.count, N_MENU};
constexpr SlotRun RUN_MENU_ITEMS{RUN_MENU.first + RUN_MENU.count, N_MENU_ITEMS};
constexpr SlotRun RUN_STATS{RUN_MENU_ITEMS.first + RUN_MENU_ITEMS.count, N_STATS};
constexpr SlotRun RUN_ARMY_VIEW{RUN_STATS.first + RUN_STATS.count, N_ARMY_VIEW};
constexpr SlotRun RUN_MORALE{RUN_ARMY_VIEW.first + RUN_ARMY_VIEW.count, N_MORALE};
constexpr SlotRun RUN_STARTUP{RUN_MORALE.first + RUN_MORALE.count, N_STARTUP};
constexpr SlotRun RUN_CONTROLS{RUN_STARTUP.first + RUN_STARTUP.count, N_CONTROLS};
constexpr SlotRun RUN_PROMPTS{RUN_CONTROLS.first + RUN_CONTROLS.count, N_PROMPTS};
constexpr SlotRun RUN_SECOND{RUN_PROMPTS.first + RUN_PROMPTS.count, N_SECOND};
constexpr SlotRun RUN_TOASTS{RUN_SECOND.first + RUN_SECOND.count, N_TOASTS};
constexpr SlotRun RUN_CONTRACT_VIEW{RUN_TOASTS.first + RUN_TOASTS.count, N_CONTRACT_VIEW};
constexpr SlotRun RUN_SPELLS_VIEW{RUN_CONTRACT_VIEW.first + RUN_CONTRACT_VIEW.count, N_SPELLS_VIEW};
constexpr SlotRun RUN_DIALOG_TITLES{RUN_SPELLS_VIEW.first + RUN_SPELLS_VIEW.count, N_DIALOG_TITLES};
// Stops the build when a list is in UI_SLOTS but not in the chain, or the reverse. Only the total
// is compared: two swapped runs would still add up, so their order has to be kept by hand.
static_assert(RUN_DIALOG_TITLES.first + RUN_DIALOG_TITLES.count == UI_SLOT_COUNT);

// A null or non-object parent gives null, and the cJSON_Is tests accept null, so callers can chain
// lookups without checking each step. Letter case counts.
const cJSON *member(const cJSON *obj, const char *key) {
    if (!cJSON_IsObject(obj)) return nullptr;
    return cJSON_GetObjectItemCaseSensitive(obj, key);
}

// Slot offsets count from the start of UiStrings, so the destination is the whole `ui` section
// whichever group is read; `run` only picks the rows.
void read_run(Resources *res, const cJSON *obj, SlotRun run) {
    locale_copy_slots(&res->ui, UI_SLOTS + run.first, run.count, obj, res);
}

// A required group: one line and one count when it is not an object.
const cJSON *required_group(Resources *res, const cJSON *parent, const char *key, const char *name) {
    // An absent key and a value of the wrong type end alike. `key` is looked up and `name` is
    // printed; they differ for `items`, reported as `menu.items`.
    const cJSON *obj = member(parent, key);
    if (cJSON_IsObject(obj)) return obj;
    printf("resources: pack missing string group '%s'\n", name);
    res->missing_string_count++;
    return nullptr;
}

// For top-level groups, whose key and printed name are equal. Without the object its run is not
// read at all.
void read_required(Resources *res, const cJSON *doc, const char *name, SlotRun run) {
    const cJSON *obj = required_group(res, doc, name, name);
    if (obj) read_run(res, obj, run);
}

// Optional: an absent group, level or text leaves the field as it was, with no line and no count.
// LEVELS[i] fills difficulty[i], so "hard" goes to row 2.
void parse_difficulty(Resources *res, const cJSON *obj) {
    static const char *const LEVELS[4] = {"easy", "normal", "hard", "impossible"};
    if (!cJSON_IsObject(obj)) return;
    for (int i = 0; i < 4; i++) {
        const cJSON *level = member(obj, LEVELS[i]);
        if (!cJSON_IsObject(level)) continue;
        DifficultyText *text = &res->ui.difficulty[i];
        const cJSON *label = member(level, "label");
        const cJSON *mult = member(level, "score_mult");
        if (cJSON_IsString(label)) res_copy_str(text->label, sizeof text->label, label->valuestring);
        // The multiplier is kept as display text; a JSON number here is passed over.
        if (cJSON_IsString(mult)) res_copy_str(text->score_mult, sizeof text->score_mult, mult->valuestring);
    }
}

// Replaces the key-binding list. Anything but an array leaves the present list alone and counts as
// success.
bool parse_keybinds(Resources *res, const cJSON *array) {
    if (!cJSON_IsArray(array)) return true;
    UiStrings *ui = &res->ui;
    // Freed and zeroed before the allocation, so a failure leaves an empty list and no stale
    // pointer for resources_free to free again.
    free(ui->keybinds);
    ui->keybinds = nullptr;
    ui->keybind_count = 0;
    int n = cJSON_GetArraySize(array);
    bool failed = false;
    auto *rows = static_cast<KeyBind *>(res_calloc(n, sizeof(KeyBind), "key bindings", &failed));
    // A null without `failed` set is not an error; the list just stays empty.
    if (!rows) return !failed;
    ui->keybinds = rows;
    const cJSON *item = nullptr;
    cJSON_ArrayForEach(item, array) {
        if (ui->keybind_count >= n) break;
        // A non-object entry takes no row, so `n` is only an upper limit: three entries with a
        // number in the middle give a count of 2.
        if (!cJSON_IsObject(item)) continue;
        KeyBind *row = &rows[ui->keybind_count++];
        const cJSON *key = member(item, "key");
        const cJSON *label = member(item, "label");
        // A row is kept even when a text is absent or not a string; that text becomes empty.
        res_copy_str(row->key, sizeof row->key, cJSON_IsString(key) ? key->valuestring : "");
        res_copy_str(row->label, sizeof row->label, cJSON_IsString(label) ? label->valuestring : "");
    }
    return true;
}

}  // namespace

// `count` may be null. The table is static and must not be freed.
const LocaleSlotInfo *locale_ui_slots(int *count) {
    if (count) *count = UI_SLOT_COUNT;
    return UI_SLOTS;
}

// False comes only from the bucket and key-binding readers; missing groups are counted in the
// record but do not fail the load. The calls follow the order of UI_SLOTS so that the missing-key
// lines do too.
bool parse_ui(Resources *res, const cJSON *doc) {
    if (!res) return true;
    bool ok = true;
    // Kept for the second `ui` run further down, so a missing group is reported once, not twice.
    const cJSON *ui = required_group(res, doc, "ui", "ui");
    if (ui) read_run(res, ui, RUN_FIRST);

    const cJSON *menu = required_group(res, doc, "menu", "menu");
    // Without `menu`, its `items` is not reported as well.
    if (menu) {
        read_run(res, menu, RUN_MENU);
        const cJSON *items = required_group(res, menu, "items", "menu.items");
        if (items) read_run(res, items, RUN_MENU_ITEMS);
    }
    read_required(res, doc, "stats", RUN_STATS);
    read_required(res, doc, "army_view", RUN_ARMY_VIEW);
    read_required(res, doc, "morale", RUN_MORALE);

    const cJSON *buckets = member(doc, "count_buckets");
    if (cJSON_IsObject(buckets)) {
        // The call stands left of `&&` so that it runs even after an earlier failure; the other
        // way round, `ok` being false would skip it.
        ok = parse_count_buckets(&res->ui.army_view_buckets, &res->ui.army_view_bucket_count,
                                 member(buckets, "army_view")) &&
             ok;
        ok = parse_count_buckets(&res->ui.instant_army_buckets, &res->ui.instant_army_bucket_count,
                                 member(buckets, "instant_army")) &&
             ok;
    }
    parse_difficulty(res, member(doc, "difficulty"));
    ok = parse_keybinds(res, member(doc, "keybinds")) && ok;

    read_required(res, doc, "startup", RUN_STARTUP);
    read_required(res, doc, "controls", RUN_CONTROLS);
    read_required(res, doc, "prompts", RUN_PROMPTS);
    // The same object again, read here to keep its keys in table order.
    if (ui) read_run(res, ui, RUN_SECOND);
    read_required(res, doc, "toasts", RUN_TOASTS);
    read_required(res, doc, "contract_view", RUN_CONTRACT_VIEW);
    read_required(res, doc, "spells_view", RUN_SPELLS_VIEW);
    read_required(res, doc, "dialog_titles", RUN_DIALOG_TITLES);
    return ok;
}
