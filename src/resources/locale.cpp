// Locale file choice and the locale texts outside the banner and UI tables:
// combat log, win and lose texts, class descriptions and the keyed text lists.
#include "resources/locale.h"

#include <cjson/cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "resources/resources_json.h"

namespace {

// Describes one row of the combat log. The offset is the key's CLOG_ index times the row width, so
// a text's place depends on its index and not on its position in the key list: index 3 starts at 3
// * LOCALE_TEXT_WIDTH. The `required` flag is stored inverted, as optional.
#define COMBAT_LOG_SLOT(key, required) \
    {"combat_log", #key, LOCALE_TEXT_WIDTH, !(required), static_cast<size_t>(CLOG_##key) * LOCALE_TEXT_WIDTH},
const LocaleSlotInfo COMBAT_LOG_KEYS[COMBAT_LOG_SLOT_COUNT] = {LOCALE_COMBAT_LOG_KEYS(COMBAT_LOG_SLOT)};
#undef COMBAT_LOG_SLOT

const cJSON *member(const cJSON *obj, const char *key) {
    if (!cJSON_IsObject(obj)) return nullptr;
    return cJSON_GetObjectItemCaseSensitive(obj, key);
}

// The text belongs to the parsed document, so the functions below copy it into fixed fields.
const char *string_member(const cJSON *obj, const char *key) {
    const cJSON *item = member(obj, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

// Reads a locale file through the pack stack into a parsed document; `read`
// tells whether the file was there at all.
cJSON *read_locale(const char *path, bool *read) {
    PackJsonError why = PackJsonError::none;
    cJSON *doc = res_parse_asset(path, read, &why);
    // A null result with *read set tells load_locale_strings that the file exists but could not be
    // used.
    if (!doc && *read && why == PackJsonError::syntax) printf("resources: could not parse %s\n", path);
    return doc;
}

// Rows for every member of `obj`; null for none, or after reporting that
// memory ran out (then *failed is set and the pack is refused).
template <typename Row>
Row *alloc_rows(const cJSON *obj, int *n, const char *what, bool *failed) {
    *n = cJSON_GetArraySize(obj);
    // The number of members is an upper limit; the parsers below may skip some and so use fewer
    // rows.
    return static_cast<Row *>(res_calloc(*n, sizeof(Row), what, failed));
}

// Replaces the whole list. The old one is freed and the fields cleared first, so a repeated load
// does not leak, and a failed allocation leaves an empty list and not a dangling pointer.
void parse_villain_descriptions(Resources *res, const cJSON *obj, bool *failed) {
    free(res->villain_descs);
    res->villain_descs = nullptr;
    res->villain_desc_count = 0;
    int n = 0;
    auto *rows = alloc_rows<VillainDesc>(obj, &n, "villain descriptions", failed);
    if (!rows) return;
    res->villain_descs = rows;
    const cJSON *item = nullptr;
    cJSON_ArrayForEach(item, obj) {
        if (res->villain_desc_count >= n) break;
        if (!item->string || item->string[0] == '\0') continue;
        // The count grows only for rows that are used, so skipped members leave no gaps.
        VillainDesc *row = &rows[res->villain_desc_count++];
        res_copy_str(row->villain_id, sizeof row->villain_id, item->string);
        res_copy_str(row->alias, sizeof row->alias, string_member(item, "alias"));
        res_copy_str(row->features, sizeof row->features, string_member(item, "features"));
        res_copy_str(row->crimes, sizeof row->crimes, string_member(item, "crimes"));
    }
}

void parse_town_invitations(Resources *res, const cJSON *obj, bool *failed) {
    free(res->town_invites);
    res->town_invites = nullptr;
    res->town_invite_count = 0;
    int n = 0;
    auto *rows = alloc_rows<TownInvite>(obj, &n, "town invitations", failed);
    if (!rows) return;
    res->town_invites = rows;
    const cJSON *item = nullptr;
    cJSON_ArrayForEach(item, obj) {
        if (res->town_invite_count >= n) break;
        // An entry that is not an object is dropped here, while a villain description of that kind
        // still gets a row with its id.
        if (!item->string || item->string[0] == '\0' || !cJSON_IsObject(item)) continue;
        TownInvite *row = &rows[res->town_invite_count++];
        res_copy_str(row->town_id, sizeof row->town_id, item->string);
        res_copy_str(row->contracts, sizeof row->contracts, string_member(item, "contracts"));
        res_copy_str(row->boat, sizeof row->boat, string_member(item, "boat"));
        res_copy_str(row->information, sizeof row->information, string_member(item, "information"));
        res_copy_str(row->temple, sizeof row->temple, string_member(item, "temple"));
        res_copy_str(row->siege, sizeof row->siege, string_member(item, "siege"));
    }
}

void parse_town_docks(Resources *res, const cJSON *obj, bool *failed) {
    free(res->town_docks);
    res->town_docks = nullptr;
    res->town_dock_count = 0;
    int n = 0;
    auto *rows = alloc_rows<TownDock>(obj, &n, "town docks", failed);
    if (!rows) return;
    res->town_docks = rows;
    const cJSON *item = nullptr;
    cJSON_ArrayForEach(item, obj) {
        if (res->town_dock_count >= n) break;
        // Here the value is the text itself, so anything but a string is dropped.
        if (!item->string || item->string[0] == '\0' || !cJSON_IsString(item)) continue;
        TownDock *row = &rows[res->town_dock_count++];
        res_copy_str(row->town_id, sizeof row->town_id, item->string);
        res_copy_str(row->text, sizeof row->text, item->valuestring);
    }
}

// Serves both spell lists, lore and brief, through pointers to the list and its count. Like the
// parsers above it clears the old list first.
void parse_spell_texts(SpellText **list, int *count, const cJSON *obj, bool *failed) {
    free(*list);
    *list = nullptr;
    *count = 0;
    int n = 0;
    auto *rows = alloc_rows<SpellText>(obj, &n, "spell texts", failed);
    if (!rows) return;
    *list = rows;
    const cJSON *item = nullptr;
    cJSON_ArrayForEach(item, obj) {
        if (*count >= n) break;
        if (!item->string || item->string[0] == '\0' || !cJSON_IsString(item)) continue;
        SpellText *row = &rows[(*count)++];
        res_copy_str(row->spell_id, sizeof row->spell_id, item->string);
        res_copy_str(row->text, sizeof row->text, item->valuestring);
    }
}

}  // namespace

// The table is static and must not be freed; `count` may be null.
const LocaleSlotInfo *locale_combat_log_slots(int *count) {
    if (count) *count = COMBAT_LOG_SLOT_COUNT;
    return COMBAT_LOG_KEYS;
}

void locale_copy_slots(void *section, const LocaleSlotInfo *slots, int n, const cJSON *group,
                       Resources *res) {
    // A group holds hundreds of texts: each slot finds its member by name in
    // one step, the first member of a name as a walk through the group would.
    std::unordered_map<std::string_view, const cJSON *> by_key;
    // The keys are views of names held by the document, which outlives the map. emplace does not
    // replace an existing key, and that is what keeps the first of two equal names. Without a
    // group the map stays empty, and each required slot is reported below.
    if (cJSON_IsObject(group))
        for (const cJSON *c = group->child; c && c->string; c = c->next)
            by_key.emplace(c->string, c);
    for (int i = 0; i < n; i++) {
        auto found = by_key.find(slots[i].key);
        const cJSON *item = found != by_key.end() ? found->second : nullptr;
        if (cJSON_IsString(item)) {
            // Offsets are in bytes from the start of `section`, so the same loop can fill any
            // block of fixed-width text fields.
            res_copy_str(static_cast<char *>(section) + slots[i].offset, static_cast<size_t>(slots[i].width),
                         item->valuestring);
        } else if (!slots[i].optional) {
            // A value of the wrong type counts as missing too. An absent optional text leaves its
            // field as it was, without a report.
            printf("resources: pack missing string key '%s'\n", slots[i].key);
            res->missing_string_count++;
        }
    }
}

// Tries the wanted language, then the base: code "de" with base "en" reads strings/de.json and, if
// that is not there, strings/en.json. The caller owns the returned document.
cJSON *load_locale_strings(const char *code, const char *base) {
    if (!code) code = "";
    char path[128];
    snprintf(path, sizeof path, "strings/%s.json", code);
    bool read = false;
    cJSON *doc = read_locale(path, &read);
    // The test is on the file being there, not on the document: a damaged file gives null and does
    // not fall back to the base language.
    if (read) return doc;
    if (!base || base[0] == '\0' || strcmp(base, code) == 0) {
        printf("resources: could not read strings locale file '%s'\n", path);
        return nullptr;
    }
    printf("resources: locale '%s' not found, using base locale '%s'\n", code, base);
    snprintf(path, sizeof path, "strings/%s.json", base);
    doc = read_locale(path, &read);
    if (!read) printf("resources: could not read strings locale file '%s'\n", path);
    return doc;
}

void parse_end_text(EndText *slot, const cJSON *obj) {
    if (!slot || !cJSON_IsObject(obj)) return;
    res_copy_str(slot->header, sizeof slot->header, string_member(obj, "header"));
    res_copy_str(slot->body, sizeof slot->body, string_member(obj, "body"));
    res_copy_str(slot->footer, sizeof slot->footer, string_member(obj, "footer"));
}

// Returns false only when memory ran out. An absent or empty list is valid and still clears the
// old one.
bool parse_count_buckets(CountBucket **list, int *count, const cJSON *array) {
    int n = cJSON_IsArray(array) ? cJSON_GetArraySize(array) : 0;
    free(*list);
    *list = nullptr;
    *count = 0;
    if (n <= 0) return true;
    bool failed = false;
    auto *rows = static_cast<CountBucket *>(res_calloc(n, sizeof(CountBucket), "count buckets", &failed));
    if (!rows) return !failed;
    *list = rows;
    const cJSON *item = nullptr;
    cJSON_ArrayForEach(item, array) {
        if (*count >= n) break;
        if (!cJSON_IsObject(item)) continue;
        CountBucket *row = &rows[(*count)++];
        const cJSON *max = cJSON_GetObjectItemCaseSensitive(item, "max");
        // A bucket without a `max` gets the largest 32-bit int, which amounts to no upper limit.
        row->max = cJSON_IsNumber(max) ? max->valueint : 2147483647;
        res_copy_str(row->label, sizeof row->label, string_member(item, "label"));
    }
    return true;
}

bool res_parse_strings(Resources *res, const cJSON *doc) {
    if (!res) return true;
    const bool is_object = cJSON_IsObject(doc);
    const cJSON *banners = is_object ? member(doc, "banners") : nullptr;
    parse_banners(&res->banners, banners, res);

    // Runs even when the document is null or not an object, so that each required combat text is
    // then counted as missing.
    locale_copy_slots(res->combat_log, COMBAT_LOG_KEYS, COMBAT_LOG_SLOT_COUNT, member(doc, "combat_log"),
                      res);

    bool failed = !parse_ui(res, doc);
    if (!is_object) return !failed;

    // The class table and the class_hero_art array must be loaded already and run in parallel, one
    // entry per class; without the array no descriptions are stored.
    for (int i = 0; res->class_hero_art && i < res->class_count; i++) {
        char key[64];
        // Class descriptions sit among the banners: a class with id "knight" is read from
        // `class_desc_knight`.
        snprintf(key, sizeof key, "class_desc_%s", res->classes[i].id);
        res_copy_str(res->class_hero_art[i].class_desc, sizeof res->class_hero_art[i].class_desc,
                     string_member(banners, key));
    }

    parse_end_text(&res->win, member(doc, "win"));
    parse_end_text(&res->lose, member(doc, "lose"));

    const cJSON *group = member(doc, "villain_descriptions");
    // A list is replaced only if its group is present; otherwise the earlier one stays. `failed`
    // is shared by all the lists, so one that runs out of memory does not keep the others from
    // being read.
    if (cJSON_IsObject(group)) parse_villain_descriptions(res, group, &failed);
    group = member(doc, "town_invitations");
    if (cJSON_IsObject(group)) parse_town_invitations(res, group, &failed);
    group = member(doc, "town_docks");
    if (cJSON_IsObject(group)) parse_town_docks(res, group, &failed);
    group = member(doc, "spell_lore");
    if (cJSON_IsObject(group)) parse_spell_texts(&res->spell_lore, &res->spell_lore_count, group, &failed);
    group = member(doc, "spell_brief");
    if (cJSON_IsObject(group)) parse_spell_texts(&res->spell_brief, &res->spell_brief_count, group, &failed);
    return !failed;
}
