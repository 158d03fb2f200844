// Locale loading: the choice of the file, the missing-key and missing-group
// reports, the width cuts and the keyed text lists.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "resources/locale.h"
#include "resources/resources.h"
#include "support/complete_pack.h"
#include "support/temp_dir.h"

namespace {

// Tests compare printed output byte for byte, so this text has to match the loader's summary
// exactly, including the final newline. The count is filled in by refusal().
const char *const REFUSAL_FMT =
    "resources: pack is missing %d required string key(s); refusing to load. Every UI/message string must be "
    "supplied by the pack.\n";

// The filled line is well under 256 characters, even with the longest int, so snprintf doesn't cut
// it.
std::string refusal(int n) {
    char line[256];
    snprintf(line, sizeof line, REFUSAL_FMT, n);
    return line;
}

// The line names the key without its group, so a key such as gm_save from menu.items is expected
// as plain 'gm_save'.
std::string key_line(const char *key) {
    return std::string("resources: pack missing string key '") + key + "'\n";
}

std::string group_line(const char *group) {
    return std::string("resources: pack missing string group '") + group + "'\n";
}

// One test parameter: a required key together with the group it must be removed from. Both are
// copied into strings, so the parameter doesn't depend on the slot tables.
struct RequiredKey {
    std::string group;
    std::string key;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// RequiredKey. Failures then show "banners.chest_gold" rather than raw bytes.
void PrintTo(const RequiredKey &key, std::ostream *os) {
    *os << key.group << "." << key.key;
}

// Builds the parameter list from the same slot tables that the other tests walk, so a new required
// slot gets its own missing-key test without a change here.
std::vector<RequiredKey> all_required_keys() {
    std::vector<RequiredKey> keys;
    // An array of function pointers: each function returns the start of its table and writes the
    // number of entries through the int pointer.
    const LocaleSlotInfo *(*const tables[])(int *) = {locale_banner_slots, locale_combat_log_slots,
                                                      locale_ui_slots};
    for (auto table : tables) {
        int count = 0;
        const LocaleSlotInfo *slots = table(&count);
        for (int i = 0; i < count; i++) {
            if (!slots[i].optional) keys.push_back({slots[i].group, slots[i].key});
        }
    }
    return keys;
}

// Finds the stored text of a slot inside a loaded record. The offset counts bytes from the start
// of a section, and that section depends on the group: "banners" and "combat_log" have their own,
// while the other groups, including "menu.items", are measured from res->ui. A table with a new
// base needs a branch here, or the wrong memory is read. The result points into the record and
// lives as long as it does.
const char *slot_text(const Resources *res, const LocaleSlotInfo &slot) {
    const void *section = &res->ui;
    if (strcmp(slot.group, "banners") == 0) section = &res->banners;
    if (strcmp(slot.group, "combat_log") == 0) section = res->combat_log;
    return static_cast<const char *>(section) + slot.offset;
}

// Searches the tables by exact group and key. The result points into the table, or is null when
// the pair is unknown, so callers must check it before passing it to slot_text().
const LocaleSlotInfo *find_slot(const char *group, const char *key) {
    const LocaleSlotInfo *(*const tables[])(int *) = {locale_banner_slots, locale_combat_log_slots,
                                                      locale_ui_slots};
    for (auto table : tables) {
        int count = 0;
        const LocaleSlotInfo *slots = table(&count);
        for (int i = 0; i < count; i++) {
            if (strcmp(slots[i].group, group) == 0 && strcmp(slots[i].key, key) == 0) return &slots[i];
        }
    }
    return nullptr;
}

// Parses a locale document straight into a fresh record and returns what was printed.
std::string parse_into(Resources *res, const cJSON *doc) {
    // Text still buffered from earlier output is pushed out first, so it can't end up in the
    // capture.
    fflush(stdout);
    testing::internal::CaptureStdout();
    // This goes straight to the parser, without files or the loader, so the expected texts of
    // these tests hold no refusal line. The document may be null, which one of the group cases
    // uses.
    res_parse_strings(res, doc);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Owns a cJSON tree and frees it at the end of the scope, also when an ASSERT leaves the test
// early. Items added to the tree are freed with it. Copying is disabled because two owners would
// free the same tree twice.
struct JsonDoc {
    cJSON *doc;
    explicit JsonDoc(cJSON *d) : doc(d) {}
    ~JsonDoc() { cJSON_Delete(doc); }
    JsonDoc(const JsonDoc &) = delete;
    JsonDoc &operator=(const JsonDoc &) = delete;
};

}  // namespace

TEST(LocaleKeys, TablesAreUniqueAndMarkTheOptionalKeys) {
    struct Case {
        const LocaleSlotInfo *(*table)(int *);
        int slots;
        int optional;
    };
    // The required counts follow from these rows: 271 - 24 = 247 banners and 22 - 1 = 21 combat
    // log keys. Other tests use 247 and 21 as literals, so a table change must be carried over to
    // them too.
    const Case cases[] = {
        {locale_banner_slots, 271, 24},
        {locale_combat_log_slots, 22, 1},
        {locale_ui_slots, 185, 2},
    };
    for (const Case &c : cases) {
        int count = 0;
        const LocaleSlotInfo *slots = c.table(&count);
        // Stops here on a wrong count, since the checks below would add only noise.
        ASSERT_EQ(count, c.slots);
        int optional = 0;
        std::set<std::string> names;
        std::set<size_t> offsets;
        for (int i = 0; i < count; i++) {
            optional += slots[i].optional ? 1 : 0;
            // Uniqueness is judged on group and key together, so the same key may stand in two
            // groups. insert() returns false in .second for a repeat.
            EXPECT_TRUE(names.insert(std::string(slots[i].group) + "." + slots[i].key).second)
                << slots[i].key;
            // Two slots at one offset would overwrite each other's text. The set starts anew for
            // each table because offsets are relative to different sections and may coincide
            // between tables.
            EXPECT_TRUE(offsets.insert(slots[i].offset).second) << slots[i].key;
        }
        EXPECT_EQ(optional, c.optional);
    }
}

// Dropping any one required key gives exactly its own line and a refusal.
class LocaleMissingKey : public testing::TestWithParam<RequiredKey> {};

// Makes the whole trip through the disk: take a complete locale, remove one key, write the pack,
// load it, and compare everything printed.
TEST_P(LocaleMissingKey, IsReportedAloneAndRefusesThePack) {
    const RequiredKey &param = GetParam();
    TempDir dir;
    JsonDoc locale(complete_pack_locale_json());
    cJSON *group = complete_pack_group(locale.doc, param.group.c_str());
    // Proves that the key was there before its removal; cJSON deletes an absent key without
    // complaint, and the failure below would then be misleading.
    ASSERT_NE(cJSON_GetObjectItemCaseSensitive(group, param.key.c_str()), nullptr);
    cJSON_DeleteItemFromObjectCaseSensitive(group, param.key.c_str());
    complete_pack_write(dir, nullptr, locale.doc);

    ScopedResources res;
    PackLoad load = complete_pack_load(dir.path(), res.get());
    EXPECT_FALSE(load.ok);
    // Comparing the whole output also catches side effects: a second report or a changed order
    // fails, not just a missing line.
    EXPECT_EQ(load.out, key_line(param.key.c_str()) + refusal(1));
    EXPECT_EQ(res->missing_string_count, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryRequiredKey, LocaleMissingKey, testing::ValuesIn(all_required_keys()),
                         [](const testing::TestParamInfo<RequiredKey> &info) {
                             // Test names must be unique and may not contain dots, so "menu.items"
                             // with "gm_save" becomes "menu_items_gm_save".
                             std::string name = info.param.group + "_" + info.param.key;
                             for (char &c : name) {
                                 if (c == '.') c = '_';
                             }
                             return name;
                         });

TEST(LocaleLoad, CompletePackLoadsSilently) {
    // The second round shows that leaving out the optional keys neither fails the load nor prints
    // anything.
    for (bool with_optional : {true, false}) {
        SCOPED_TRACE(with_optional ? "with optional keys" : "required keys only");
        TempDir dir;
        JsonDoc locale(complete_pack_locale_json(with_optional));
        complete_pack_write(dir, nullptr, locale.doc);
        ScopedResources res;
        PackLoad load = complete_pack_load(dir.path(), res.get());
        EXPECT_TRUE(load.ok);
        EXPECT_EQ(load.out, "");
        // Every slot holds its own text; optional ones stay empty when left out.
        const LocaleSlotInfo *(*const tables[])(int *) = {locale_banner_slots, locale_combat_log_slots,
                                                          locale_ui_slots};
        for (auto table : tables) {
            int count = 0;
            const LocaleSlotInfo *slots = table(&count);
            for (int i = 0; i < count; i++) {
                // The complete locale gives each key its own "group.key" as text, so a value
                // stored in the wrong slot shows up by name. Because want is a std::string, the
                // comparison is by content and not by pointer.
                std::string want = std::string(slots[i].group) + "." + slots[i].key;
                if (slots[i].optional && !with_optional) want = "";
                EXPECT_EQ(slot_text(res.get(), slots[i]), want);
            }
        }
        // These two read named fields directly, which checks the offsets used by slot_text()
        // against the real structure.
        EXPECT_STREQ(res->banners.goto_title, with_optional ? "banners.goto_title" : "");
        EXPECT_STREQ(res->ui.menu_items.gm_save, "menu.items.gm_save");
    }
}

TEST(LocaleLoad, ChoiceOfTheLocaleFile) {
    struct Case {
        const char *name;
        const char *lang;      // the --lang override, "" for none
        const char *language;  // world.language, null to leave it out
        const char *files;     // locale files written, comma separated
        bool ok;
        const char *first_line;  // what the load prints first ("" for nothing)
    };
    // The override is tried first, then the world language, with en when that is absent or empty.
    // In "neither file" the base is de, so the en.json on disk is not used and two lines are
    // expected. When override and base are both de, there is nothing to fall back to and the "not
    // found" line is absent.
    const Case cases[] = {
        {"override falls back to the base", "xx", nullptr, "en", true,
         "resources: locale 'xx' not found, using base locale 'en'\n"},
        {"override found", "fr", nullptr, "en,fr", true, ""},
        {"world language", "", "de", "de", true, ""},
        {"empty world language means en", "", "", "en", true, ""},
        {"override equal to a missing base", "de", "de", "en", false,
         "resources: could not read strings locale file 'strings/de.json'\n"},
        {"neither file", "xx", "de", "en", false,
         "resources: locale 'xx' not found, using base locale 'de'\n"
         "resources: could not read strings locale file 'strings/de.json'\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        JsonDoc game(complete_pack_game_json());
        // Null and "" are different cases: null leaves the member out, while "" writes an empty
        // language.
        if (c.language) {
            cJSON_AddStringToObject(cJSON_GetObjectItemCaseSensitive(game.doc, "world"), "language",
                                    c.language);
        }
        JsonDoc locale(complete_pack_locale_json());
        std::string files = c.files;
        size_t pos = 0;
        // Splits the list at commas: for "en,fr" the first round writes en.json and moves pos to
        // 3, the second finds no comma, writes fr.json and stops. The files are written by hand
        // because complete_pack_write() creates strings/en.json, which some cases need to be
        // absent.
        while (pos <= files.size()) {
            size_t comma = files.find(',', pos);
            std::string code =
                files.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            dir.write("strings/" + code + ".json", complete_pack_json_text(locale.doc));
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        dir.write("game.json", complete_pack_json_text(game.doc));

        // The override is kept outside the record, so it must be set before the load and cleared
        // after it, or it would carry over into later tests.
        resources_set_locale(c.lang);
        ScopedResources res;
        PackLoad load = complete_pack_load(dir.path(), res.get());
        resources_set_locale(nullptr);
        EXPECT_EQ(load.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(load.out, c.first_line);
        } else {
            // Only the start is compared, because the reports of the missing keys and groups
            // follow it.
            EXPECT_EQ(load.out.compare(0, strlen(c.first_line), c.first_line), 0) << load.out.substr(0, 300);
            // Without a document every required key and group is reported too.
            EXPECT_EQ(res->missing_string_count, 1 + 247 + 21 + 12);
            EXPECT_NE(load.out.find(refusal(1 + 247 + 21 + 12)), std::string::npos);
        }
    }
}

// Falling back is meant for a file that is absent. One that exists but can't be parsed must stop
// the load, even if a base locale is there.
TEST(LocaleLoad, BrokenLocaleFileIsNotReplacedByTheBase) {
    TempDir dir;
    complete_pack_write(dir);
    // Both files are broken on purpose: if the loader went on from fr to en, it would print a
    // second parse error, which the search after the first line would find.
    dir.write("strings/en.json", "{ \"banners\": { ");
    dir.write("strings/fr.json", "not json");
    for (const char *lang : {"", "fr"}) {
        SCOPED_TRACE(lang);
        resources_set_locale(lang);
        ScopedResources res;
        PackLoad load = complete_pack_load(dir.path(), res.get());
        resources_set_locale(nullptr);
        EXPECT_FALSE(load.ok);
        // With no override the base en is read, so the empty string stands for "en" in the
        // expected line.
        std::string parse_line =
            std::string("resources: could not parse strings/") + (lang[0] ? lang : "en") + ".json\n";
        EXPECT_EQ(load.out.compare(0, parse_line.size(), parse_line), 0) << load.out.substr(0, 200);
        EXPECT_EQ(load.out.find("could not parse", parse_line.size()), std::string::npos);
        EXPECT_EQ(load.out.find("not found"), std::string::npos);
        EXPECT_EQ(res->missing_string_count, 1 + 247 + 21 + 12);
    }
}

// JSON doesn't allow raw control characters inside strings. The zero byte matters as well because
// code that treats the file as a C string would see it end there.
TEST(LocaleLoad, AZeroOrControlByteMakesTheStringsNoJson) {
    for (const char bad : {'\0', '\x07'}) {
        // Cast to int so the trace prints 0 or 7 instead of the raw byte.
        SCOPED_TRACE(static_cast<int>(bad));
        TempDir dir;
        complete_pack_write(dir);
        std::string text = read_file_text(dir / "strings/en.json");
        // Inside the first text of the file.
        text.insert(text.find('"', text.find(':')) + 1, 1, bad);
        dir.write("strings/en.json", text);
        ScopedResources res;
        PackLoad load = complete_pack_load(dir.path(), res.get());
        EXPECT_FALSE(load.ok);
        // rfind with position 0 can match only at the start, which makes this a "starts with"
        // check.
        EXPECT_EQ(load.out.rfind("resources: could not parse strings/en.json\n", 0), 0u) << load.out.substr(0, 200);
    }
}

TEST(LocaleParse, MissingGroupsAreReportedInOrder) {
    struct Case {
        const char *name;
        const char *drop;  // groups removed, comma separated; "*" removes the document
        std::string expected;
        int missing;
    };
    // Expected lines are built in table order. A missing banners or combat_log group is reported
    // once per required key, whereas a missing UI group gets a single line.
    std::string banner_lines;
    int count = 0;
    const LocaleSlotInfo *banners = locale_banner_slots(&count);
    for (int i = 0; i < count; i++) {
        if (!banners[i].optional) banner_lines += key_line(banners[i].key);
    }
    std::string log_lines;
    const LocaleSlotInfo *log = locale_combat_log_slots(&count);
    for (int i = 0; i < count; i++) {
        if (!log[i].optional) log_lines += key_line(log[i].key);
    }
    std::string ui_group_lines;
    // This is the order in which the reports are expected, so it can't be sorted or regrouped
    // freely. "menu.items" is left out because a missing menu is reported alone, without its inner
    // group.
    for (const char *g : {"ui", "menu", "stats", "army_view", "morale", "startup", "controls", "prompts",
                          "toasts", "contract_view", "spells_view", "dialog_titles"}) {
        ui_group_lines += group_line(g);
    }
    // The last row passes no document at all and expects the three blocks one after another, 247 +
    // 21 + 12 = 280 in total. That is one less than in the load tests, where the unreadable file
    // is counted too.
    const Case cases[] = {
        {"no banners", "banners", banner_lines, 247},
        {"no combat log", "combat_log", log_lines, 21},
        {"no UI groups",
         "ui,menu,stats,army_view,morale,startup,controls,prompts,toasts,contract_view,spells_view,dialog_"
         "titles",
         ui_group_lines, 12},
        {"menu without items", "menu.items", group_line("menu.items"), 1},
        {"no menu hides its items", "menu", group_line("menu"), 1},
        {"optional groups", "count_buckets,difficulty,keybinds,win,lose,villain_descriptions", "", 0},
        {"no document", "*", banner_lines + log_lines + ui_group_lines, 247 + 21 + 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JsonDoc locale(complete_pack_locale_json());
        std::string drop = c.drop;
        size_t pos = 0;
        // Removes each listed group in turn; "*" skips the loop and leads to a null document
        // below.
        while (drop != "*" && pos <= drop.size()) {
            size_t comma = drop.find(',', pos);
            std::string name = drop.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            // A dotted name is split at its last dot: "menu.items" deletes "items" from the group
            // "menu". A name without a dot is deleted from the top level. Names that aren't in the
            // document are no problem, as cJSON then does nothing.
            size_t dot = name.rfind('.');
            cJSON *parent = dot == std::string::npos
                                ? locale.doc
                                : complete_pack_group(locale.doc, name.substr(0, dot).c_str());
            cJSON_DeleteItemFromObjectCaseSensitive(
                parent, name.substr(dot == std::string::npos ? 0 : dot + 1).c_str());
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        ScopedResources res;
        std::string out = parse_into(res.get(), drop == "*" ? nullptr : locale.doc);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(res->missing_string_count, c.missing);
    }
}

// A group of the wrong type is treated like an absent one, with the same difference in counting:
// the array in place of banners costs 247 keys, the string in place of stats one group.
TEST(LocaleParse, GroupsOfTheWrongTypeCountAsMissing) {
    JsonDoc locale(complete_pack_locale_json());
    cJSON_ReplaceItemInObjectCaseSensitive(locale.doc, "banners", cJSON_CreateArray());
    cJSON_ReplaceItemInObjectCaseSensitive(locale.doc, "stats", cJSON_CreateString("stats"));
    ScopedResources res;
    std::string out = parse_into(res.get(), locale.doc);
    EXPECT_EQ(res->missing_string_count, 247 + 1);
    EXPECT_NE(out.find(group_line("stats")), std::string::npos);
}

TEST(LocaleParse, ValuesAreTakenOnlyFromStrings) {
    struct Case {
        const char *group;
        const char *key;
        const char *json;  // the value, as JSON text
        const char *then;  // a second value under the same key after it, or none
        bool missing;
        const char *stored;
    };
    // The cases keep bare pointers into these strings, so they must be declared before the table
    // and outlive it.
    const std::string long400(400, 'a');
    const std::string json400 = "\"" + long400 + "\"";
    const std::string cut319(319, 'a');
    const std::string cut31(31, 'a');
    const std::string cut63(63, 'a');
    const std::string json40 = "\"" + std::string(40, 'a') + "\"";
    // An empty string counts as present. A value of another type is missing when the key is
    // required, but is silently left empty for optional keys such as goto_title and title_intro.
    // Overlong text is cut without a report, and the limit depends on the slot: 400 characters
    // become 319 or 63, and 40 become 31 in cv_army.
    const Case cases[] = {
        {"banners", "chest_gold", "\"\"", nullptr, false, ""},
        {"banners", "chest_gold", "12", nullptr, true, ""},
        {"banners", "chest_gold", "null", nullptr, true, ""},
        {"banners", "chest_gold", json400.c_str(), nullptr, false, cut319.c_str()},
        {"banners", "goto_title", "12", nullptr, false, ""},
        {"combat_log", "melee_hit", "\"\"", nullptr, false, ""},
        {"combat_log", "melee_hit", "7", nullptr, true, ""},
        {"combat_log", "fly", json400.c_str(), nullptr, false, cut319.c_str()},
        {"ui", "gate_footer_hint", json400.c_str(), nullptr, false, cut319.c_str()},
        {"ui", "cv_army", json40.c_str(), nullptr, false, cut31.c_str()},
        {"ui", "title_intro", "false", nullptr, false, ""},
        {"menu.items", "gm_save", "[]", nullptr, true, ""},
        {"startup", "controls_hint", json400.c_str(), nullptr, false, cut63.c_str()},
        // A key written twice is read where it first stands.
        {"banners", "chest_gold", "\"one\"", "\"two\"", false, "one"},
        {"banners", "chest_gold", "12", "\"two\"", true, ""},
        {"banners", "chest_gold", "\"one\"", "12", false, "one"},
        {"combat_log", "melee_hit", "\"one\"", "\"two\"", false, "one"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.group) + "." + c.key + " = " + c.json +
                     (c.then ? std::string(", then ") + c.then : ""));
        JsonDoc locale(complete_pack_locale_json());
        cJSON *group = complete_pack_group(locale.doc, c.group);
        // Replacing keeps the member's place in the object, and the group takes ownership of the
        // parsed value.
        cJSON_ReplaceItemInObjectCaseSensitive(group, c.key, cJSON_Parse(c.json));
        // cJSON appends without looking for an equal name, so the object really holds the key
        // twice. The later one doesn't rescue a bad first: 12 followed by "two" is still reported
        // as missing.
        if (c.then) cJSON_AddItemToObject(group, c.key, cJSON_Parse(c.then));
        ScopedResources res;
        std::string out = parse_into(res.get(), locale.doc);
        EXPECT_EQ(out, c.missing ? key_line(c.key) : "");
        EXPECT_EQ(res->missing_string_count, c.missing ? 1 : 0);
        const LocaleSlotInfo *slot = find_slot(c.group, c.key);
        // Must stop the test on null, because the next line dereferences the slot.
        ASSERT_NE(slot, nullptr);
        EXPECT_STREQ(slot_text(res.get(), *slot), c.stored);
    }
}

TEST(LocaleParse, KeyedListsKeepFileOrder) {
    JsonDoc locale(complete_pack_locale_json());
    // Of four members three are kept. The empty id is skipped, "v2" keeps its entry with empty
    // texts although its value is a number, and the repeated "v1" gets an entry of its own.
    cJSON_AddItemToObject(locale.doc, "villain_descriptions", cJSON_Parse(R"({
        "v1": {"alias": "The First", "features": "tall", "crimes": "many"},
        "": {"alias": "skipped"},
        "v2": 5,
        "v1": {"alias": "Second Copy"}
    })"));
    // Invitations are stricter than villains: "t2" is dropped because it isn't an object, while
    // the empty object of "t3" still makes an entry. Two remain.
    cJSON_AddItemToObject(locale.doc, "town_invitations", cJSON_Parse(R"({
        "t1": {"contracts": "c", "boat": "b", "information": "i", "temple": "t", "siege": "s"},
        "t2": "not an object",
        "t3": {}
    })"));
    // In the plain text lists a value that isn't a string makes no entry, so "t2" here and "s2" in
    // spell_lore are left out.
    cJSON_AddItemToObject(locale.doc, "town_docks",
                          cJSON_Parse(R"({"t1": "dock one", "t2": 3, "t3": "dock three"})"));
    cJSON_AddItemToObject(locale.doc, "spell_lore", cJSON_Parse(R"({"s1": "lore", "s2": null})"));
    cJSON_AddItemToObject(locale.doc, "spell_brief", cJSON_Parse(R"({"s2": "brief"})"));
    cJSON_AddItemToObject(locale.doc, "win", cJSON_Parse(R"({"header": "W", "body": 3})"));
    cJSON_AddItemToObject(locale.doc, "lose", cJSON_Parse(R"("not an object")"));
    ScopedResources res;
    // None of the wrong types above may print a report, since these groups are optional.
    EXPECT_EQ(parse_into(res.get(), locale.doc), "");

    ASSERT_EQ(res->villain_desc_count, 3);
    EXPECT_STREQ(res->villain_descs[0].villain_id, "v1");
    EXPECT_STREQ(res->villain_descs[1].villain_id, "v2");
    EXPECT_STREQ(res->villain_descs[1].alias, "");
    EXPECT_STREQ(res->villain_descs[2].alias, "Second Copy");
    // The id occurs at index 0 and index 2; the lookup is expected to return the first.
    const VillainDesc *v1 = resources_villain_desc(res.get(), "v1");
    ASSERT_NE(v1, nullptr);
    EXPECT_STREQ(v1->alias, "The First");
    EXPECT_STREQ(v1->crimes, "many");

    ASSERT_EQ(res->town_invite_count, 2);
    EXPECT_STREQ(res->town_invites[0].siege, "s");
    EXPECT_STREQ(res->town_invites[1].town_id, "t3");
    EXPECT_STREQ(res->town_invites[1].boat, "");

    ASSERT_EQ(res->town_dock_count, 2);
    EXPECT_STREQ(resources_town_dock(res.get(), "t3"), "dock three");
    ASSERT_EQ(res->spell_lore_count, 1);
    EXPECT_STREQ(resources_spell_lore(res.get(), "s1"), "lore");
    EXPECT_STREQ(resources_spell_brief(res.get(), "s2"), "brief");

    EXPECT_STREQ(res->win.header, "W");
    EXPECT_STREQ(res->win.body, "");
    EXPECT_STREQ(res->lose.header, "");

    // An empty object empties a list that was filled before.
    cJSON_ReplaceItemInObjectCaseSensitive(locale.doc, "villain_descriptions", cJSON_CreateObject());
    EXPECT_EQ(parse_into(res.get(), locale.doc), "");
    EXPECT_EQ(res->villain_desc_count, 0);
}

TEST(LocaleParse, CountBucketsKeybindsAndDifficulty) {
    JsonDoc locale(complete_pack_locale_json());
    // The number 7 is dropped, leaving two buckets. The one without "max" gets INT_MAX and so has
    // no practical upper limit: a count of 12 is past the first bucket's 4 and yields "horde".
    cJSON_AddItemToObject(locale.doc, "count_buckets", cJSON_Parse(R"({
        "army_view": [{"max": 4, "label": "few"}, 7, {"label": "horde"}],
        "instant_army": "not an array"
    })"));
    // The key name is cut to seven characters, "F1toolong" to "F1toolo". The number is dropped,
    // but the empty object still counts as a keybind with empty texts.
    cJSON_AddItemToObject(locale.doc, "keybinds",
                          cJSON_Parse(R"([{"key": "F1toolong", "label": "Help"}, 3, {}])"));
    // Difficulties sit at fixed places instead of forming a list, so bad entries don't shift the
    // others. Only "easy" has usable texts; the other three places stay empty.
    cJSON_AddItemToObject(locale.doc, "difficulty", cJSON_Parse(R"({
        "easy": {"label": "Easy", "score_mult": "x1"},
        "hard": "Hard",
        "impossible": {"label": 9}
    })"));
    ScopedResources res;
    EXPECT_EQ(parse_into(res.get(), locale.doc), "");
    const UiStrings &ui = res->ui;
    ASSERT_EQ(ui.army_view_bucket_count, 2);
    EXPECT_EQ(ui.army_view_buckets[0].max, 4);
    EXPECT_STREQ(ui.army_view_buckets[0].label, "few");
    EXPECT_EQ(ui.army_view_buckets[1].max, INT_MAX);
    EXPECT_STREQ(resources_count_bucket_label(ui.army_view_buckets, ui.army_view_bucket_count, 12, ""),
                 "horde");
    EXPECT_EQ(ui.instant_army_bucket_count, 0);

    ASSERT_EQ(ui.keybind_count, 2);
    EXPECT_STREQ(ui.keybinds[0].key, "F1toolo");
    EXPECT_STREQ(ui.keybinds[0].label, "Help");
    EXPECT_STREQ(ui.keybinds[1].key, "");
    EXPECT_STREQ(ui.keybinds[1].label, "");

    EXPECT_STREQ(ui.difficulty[0].label, "Easy");
    EXPECT_STREQ(ui.difficulty[0].score_mult, "x1");
    EXPECT_STREQ(ui.difficulty[1].label, "");
    EXPECT_STREQ(ui.difficulty[2].label, "");
    EXPECT_STREQ(ui.difficulty[3].label, "");

    // Parsing again replaces the lists rather than adding to them.
    EXPECT_EQ(parse_into(res.get(), locale.doc), "");
    EXPECT_EQ(res->ui.army_view_bucket_count, 2);
    EXPECT_EQ(res->ui.keybind_count, 2);
}

// The description of a class is looked up among the banners under "class_desc_" plus the class id,
// here "class_desc_knight". This needs a full load because the classes come from the game document
// and the texts from the locale.
TEST(LocaleLoad, ClassDescriptionsComeFromTheBanners) {
    TempDir dir;
    JsonDoc game(complete_pack_game_json());
    cJSON_AddItemToObject(game.doc, "classes", cJSON_Parse(R"([
        {"index": 0, "id": "knight", "name": "Knight"},
        {"index": 1, "id": "sage", "name": "Sage"}
    ])"));
    JsonDoc locale(complete_pack_locale_json());
    cJSON_AddStringToObject(complete_pack_group(locale.doc, "banners"), "class_desc_knight",
                            "Brave and slow.");
    complete_pack_write(dir, game.doc, locale.doc);
    ScopedResources res;
    PackLoad load = complete_pack_load(dir.path(), res.get());
    // The sage has no description, yet the load must succeed: the text stays empty and isn't
    // reported as missing.
    EXPECT_TRUE(load.ok) << load.out;
    // Count and pointer are checked with ASSERT because the lines below index the array.
    ASSERT_EQ(res->class_count, 2);
    ASSERT_NE(res->class_hero_art, nullptr);
    EXPECT_STREQ(res->class_hero_art[0].class_desc, "Brave and slow.");
    EXPECT_STREQ(res->class_hero_art[1].class_desc, "");
}
