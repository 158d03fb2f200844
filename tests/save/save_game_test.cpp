// Save files: writing that never loses the old save, the table of damaged and
// hostile files each refused with its code and line while the running game
// stays as it was, the lenient defaults, seeds, aliases and save headers.
#include "save/save_game.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "save/save_fixture.h"
#include "world/game_rng.h"

namespace {

struct Loaded {
    int code;
    std::string out;
};

Loaded load(SaveWorld &w, const std::string &path) {
    // Loads into the world's own game, map and fog, so a test sees at once whether they were
    // replaced or kept. Everything printed until the capture ends goes into out instead of the
    // test log.
    testing::internal::CaptureStdout();
    int code = SaveGameRead(path.c_str(), &w.game, &w.map, &w.fog);
    return {code, testing::internal::GetCapturedStdout()};
}

// The node at a dotted path whose parts name members or array positions
// ("foes.0.y"), or null.
cJSON *node_at(cJSON *doc, const std::string &dotted) {
    // For "foes.0.y" the turns go through the member foes, element 0 of that array and its member
    // y. Whether a part is a position depends on the node reached, not on the text; std::stoi
    // throws if an array is given a part that is no number.
    cJSON *at = doc;
    size_t start = 0;
    for (;;) {
        size_t dot = dotted.find('.', start);
        std::string part = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (cJSON_IsArray(at))
            at = cJSON_GetArrayItem(at, std::stoi(part));
        else
            at = cJSON_GetObjectItemCaseSensitive(at, part.c_str());
        if (!at || dot == std::string::npos) return at;
        start = dot + 1;
    }
}

// Replaces (or adds) the member at a dotted path with `value`.
void set_at(cJSON *doc, const std::string &dotted, cJSON *value) {
    // Splits at the last dot: "stats.gold" gives the parent stats and the key gold, and a path
    // without a dot works on the document itself. A value that is put in belongs to the tree from
    // then on and is deleted with it.
    size_t dot = dotted.rfind('.');
    cJSON *parent = dot == std::string::npos ? doc : node_at(doc, dotted.substr(0, dot));
    std::string key = dot == std::string::npos ? dotted : dotted.substr(dot + 1);
    // A mistyped path fails here; otherwise the case would load an unedited save. The ASSERT
    // leaves set_at only, and the calling test runs on.
    ASSERT_NE(parent, nullptr) << dotted;
    if (cJSON_IsArray(parent)) {
        // An element can be replaced but not appended this way, so cases that need one more row
        // use cJSON_AddItemToArray.
        ASSERT_TRUE(cJSON_ReplaceItemInArray(parent, std::stoi(key), value)) << dotted;
    } else if (cJSON_GetObjectItemCaseSensitive(parent, key.c_str())) {
        cJSON_ReplaceItemInObjectCaseSensitive(parent, key.c_str(), value);
    } else {
        cJSON_AddItemToObject(parent, key.c_str(), value);
    }
}

void remove_at(cJSON *doc, const std::string &dotted) {
    size_t dot = dotted.rfind('.');
    cJSON *parent = dot == std::string::npos ? doc : node_at(doc, dotted.substr(0, dot));
    // A member that is not there is passed over without a failure, so a mistyped path leaves the
    // document as it was.
    cJSON_DeleteItemFromObjectCaseSensitive(
        parent, (dot == std::string::npos ? dotted : dotted.substr(dot + 1)).c_str());
}

std::string print(const cJSON *doc) {
    char *text = cJSON_Print(doc);
    std::string out = text ? text : "";
    cJSON_free(text);
    return out;
}

// A game worth saving: an army, a garrison, a foe, a dwelling and some of
// each table, with a second zone seen.
void furnish(SaveWorld &w) {
    // play() comes first, since it sets up the game that the rest fills in. The edit paths and
    // expected lines below refer to the values written here, such as foes.0 for the wolves,
    // castles.1 for the tower and dwellings.0 for the isle.
    w.play();
    Game &g = w.game;
    g.gold = 1234;
    SET_TEXT(g.army[0].troop_id, "peasant");
    g.army[0].count = 20;
    SET_TEXT(g.castles[1].garrison[0].troop_id, "archer");
    g.castles[1].garrison[0].count = 5;
    Foe &f = w.foe("meadow", "wolves", 7, 2);
    SET_TEXT(f.garrison[0].troop_id, "archer");
    f.garrison[0].count = 6;
    f.is_static = true;
    SET_TEXT(f.requires_troop, "archer");
    GameAddConsumed(&g, "meadow", 3, 2);
    // Room is reserved before items is written at count; the entry belongs to the table once count
    // has been raised.
    ASSERT_TRUE(GameReserveDwellings(&g, 1));
    Dwelling &d = g.dwellings.items[g.dwellings.count++];
    SET_TEXT(d.zone, "isle");
    d.x = 2;
    d.y = 2;
    SET_TEXT(d.troop_id, "peasant");
    d.count = 9;
    d.max_population = 12;
    g.zones_discovered[1] = true;
    // The isle's stored fog needs its size, 6 by 4 like the zone, before a cell can be set. It
    // gives the save the rows of map_state.isle that a case below edits.
    ASSERT_TRUE(FogSize(&g.zone_fog[1], 6, 4));
    FogSet(&g.zone_fog[1], 0, 0, 1);
}

std::vector<uint8_t> fog_bytes(const Fog &f) {
    // Fog without cells becomes an empty vector. The factors are widened before the multiplication
    // so that the product is a size_t.
    if (!f.cells) return {};
    return std::vector<uint8_t>(f.cells,
                                f.cells + static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
}

// ---------------------------------------------------------------- writing

// Every file in the folder, so that a failed save is seen to leave no
// temporary file behind.
std::vector<std::string> files_in(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted; a list compared with the
    // result must be sorted too.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveWrite, WritesTheDocumentAndReplacesTheOldSave) {
    SaveWorld w;
    furnish(w);
    const std::string path = w.path("slot.dat");
    // The old content is not even JSON, so a document that parses below must be the new one.
    w.tmp.write("slot.dat", "an old save");
    ASSERT_EQ(SaveGameWrite(path.c_str(), &w.game, &w.map, &w.fog), 0);
    JsonFile saved(path);
    ASSERT_NE(saved.doc, nullptr);
    EXPECT_EQ(json_at(saved.doc, "version")->valueint, 11);
    EXPECT_EQ(json_at(saved.doc, "trigger"), nullptr);
    EXPECT_EQ(files_in(w.tmp.path()), (std::vector<std::string>{"slot.dat"}));
    // Printed with the formatted printer, as players may read it.
    EXPECT_NE(read_file_text(path).find("\n\t\"version\":\t11"), std::string::npos);
    EXPECT_EQ(SaveGameWrite(nullptr, &w.game, &w.map, &w.fog), 1);
    EXPECT_EQ(SaveGameWrite("", &w.game, &w.map, &w.fog), 1);
}

TEST(SaveWrite, AFailedWriteKeepsTheOldSaveWhole) {
    SaveWorld w;
    furnish(w);
    const std::string old_text = "{ \"version\": 11, \"character\": { \"name\": \"Old\" } }";
    // Every row expects the result 1 and an untouched target. make builds the situation in a fresh
    // folder and returns the path to write to, so one row cannot disturb the next.
    struct Case {
        const char *name;
        std::function<std::string(const TempDir &)> make;  // the target path
        bool needs_permissions;  // permission bits hold no one back who owns every file
    } const cases[] = {
        {"a folder where the file should be",
         [](const TempDir &d) {
             d.mkdir("slot");
             d.write("slot/inside", "kept");
             return d / "slot";
         },
         false},
        {"a write-protected save",
         [&](const TempDir &d) {
             std::string p = d.write("slot", old_text);
             // Renaming a new file over this one would need write access to the folder only, and
             // the row also runs for root, whom the bits do not hold back. The refusal therefore
             // has to come from the mode of the save itself.
             chmod(p.c_str(), 0444);
             return p;
         },
         false},
        {"a folder that does not exist", [](const TempDir &d) { return d / "missing/slot"; }, false},
        {"a write-protected folder",
         [&](const TempDir &d) {
             d.mkdir("locked");
             std::string p = d.write("locked/slot", old_text);
             chmod((d / "locked").c_str(), 0555);
             return p;
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Root may write here in spite of the mode, so the save would succeed and the row would
        // fail.
        if (c.needs_permissions && geteuid() == 0) continue;
        TempDir dir;
        const std::string path = c.make(dir);
        const std::string folder = std::filesystem::path(path).parent_path().string();
        // Listing a folder that does not exist throws. What was there is noted before the write
        // and decides which checks follow it.
        const bool had_folder = std::filesystem::is_directory(folder);
        std::vector<std::string> before = had_folder ? files_in(folder) : std::vector<std::string>{};
        const bool was_file = std::filesystem::is_regular_file(path);
        EXPECT_EQ(SaveGameWrite(path.c_str(), &w.game, &w.map, &w.fog), 1);
        if (was_file) {
            EXPECT_EQ(read_file_text(path), old_text);
        }
        if (std::filesystem::is_directory(path)) {
            EXPECT_EQ(read_file_text(path + "/inside"), "kept");
        }
        if (had_folder) {
            EXPECT_EQ(files_in(folder), before);
        }
        // The modes are put back so that the folder's contents can be removed again. For the
        // missing folder chmod just fails.
        chmod(folder.c_str(), 0755);
        chmod(path.c_str(), 0755);
    }
}

TEST(SaveWrite, AWriteCutShortKeepsTheOldSaveWhole) {
    SaveWorld w;
    furnish(w);
    const std::string path = w.path("slot.dat");
    ASSERT_EQ(SaveGameWrite(path.c_str(), &w.game, &w.map, &w.fog), 0);
    const std::string good = read_file_text(path);
    // The old save must be well above the 1000 bytes allowed below, or the new one would fit and
    // nothing would be cut short.
    ASSERT_GT(good.size(), 2000u);
    w.game.gold = 999;

    // A file-size limit makes the write of the new save fail half way, as a
    // full disk would.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that SaveGameWrite can report.
    sigaction(SIGXFSZ, &ignore, &old);
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Only the soft limit goes down; the hard one stays, so the old value can be set again without
    // privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, including any log file the tests write, so the result
    // is kept and no check is made until limit and signal action are restored.
    const int result = SaveGameWrite(path.c_str(), &w.game, &w.map, &w.fog);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_EQ(result, 1);
    EXPECT_EQ(read_file_text(path), good);
    EXPECT_EQ(files_in(w.tmp.path()), (std::vector<std::string>{"slot.dat"}));
    ASSERT_EQ(load(w, path).code, SAVE_OK);
    EXPECT_EQ(w.game.gold, 1234);
}

// Saves cut short by a process that was stopped leave their temporary file;
// the next save of that slot removes those of processes that no longer run.
TEST(SaveWrite, TemporariesOfStoppedProcessesGoWithTheNextSave) {
    SaveWorld w;
    furnish(w);
    // Gives a process number that was real and no longer runs. waitpid is needed, since a child
    // that has ended but was not waited for still holds its number.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and the flushing of buffers copied from the parent, which
    // could print test output twice.
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string alive = std::to_string(getppid());
    const std::string self = std::to_string(getpid());
    // A temporary name is the slot's name, .tmp-, the process number, a dash and a counter in
    // digits. Both names here fit and their process is gone.
    const std::vector<std::string> gone = {"slot.dat.tmp-" + dead + "-1", "slot.dat.tmp-" + dead + "-17"};
    // Names that miss a condition and so stay: the process still runs, the slot is another, the
    // counter is missing or followed by a letter, or the process number is negative.
    const std::vector<std::string> kept = {
        "slot.dat.tmp-" + alive + "-3",    // a process that still runs may still be saving
        "slot.dat.tmp-" + self + "-900",   // this one's own
        "other.dat.tmp-" + dead + "-1",    // another slot's
        "slot.dat.tmp-" + dead,            // not a name the writer gives
        "slot.dat.tmp-" + dead + "-2x",
        "slot.dat.tmp--1-2",
    };
    for (const std::string &name : gone)
        w.tmp.write(name, "cut short");
    for (const std::string &name : kept)
        w.tmp.write(name, "kept");
    // Its name fits and its process is gone, but it is a folder, so it stays.
    const std::string folder = "slot.dat.tmp-" + dead + "-5";  // no file the writer made
    w.tmp.mkdir(folder);
    ASSERT_EQ(SaveGameWrite(w.path("slot.dat").c_str(), &w.game, &w.map, &w.fog), 0);
    std::vector<std::string> want = kept;
    want.push_back("slot.dat");
    want.push_back(folder);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(files_in(w.tmp.path()), want);
}

// ---------------------------------------------------------------- reading damaged files

struct BadFile {
    const char *name;
    // The file's text made from a good save's document (null: from `raw`).
    std::function<void(cJSON *)> edit;
    // Used when edit is null, for what a cJSON tree cannot hold or print: broken syntax, zero
    // bytes, or numbers too large for a double.
    std::function<std::string(const std::string &good)> raw;
    int code;
    const char *line;  // a part of the printed line
};

std::string unseeded(const std::string &good, const char *number) {
    cJSON *doc = cJSON_Parse(good.c_str());
    set_at(doc, "seed_from_catalog", cJSON_CreateFalse());
    remove_at(doc, "seed_index");
    // A cJSON number is a double, which would round or overflow some of the values to test. So a
    // ten-digit marker is printed and then exchanged in the text for the digits given, which reach
    // the file unchanged.
    set_at(doc, "seed", cJSON_CreateNumber(4242424242));
    std::string text = print(doc);
    cJSON_Delete(doc);
    return text.replace(text.find("4242424242"), 10, number);
}

TEST(SaveRead, DamagedAndHostileFilesAreRefusedAndTheGameIsKept) {
    auto num = [](double v) { return cJSON_CreateNumber(v); };
    auto str = [](const char *v) { return cJSON_CreateString(v); };
    // The codes follow a pattern: a value outside what its field can hold gives 2, while one that
    // only this world rules out gives 4. So gold of -5 is 2, but the hero at x 10 in the meadow,
    // which is 10 wide, is 4. A fog digit covers four cells, which makes three digits for a row of
    // 10 and two for the isle's rows of 6.
    const BadFile cases[] = {
        {"zero bytes", nullptr, [](const std::string &) { return std::string(); }, 2, "is no JSON document"},
        {"cut short", nullptr, [](const std::string &g) { return g.substr(0, g.size() / 2); }, 2,
         "is no JSON document"},
        {"text after the document", nullptr, [](const std::string &g) { return g + "\n}garbage"; }, 2,
         "is no JSON document"},
        // JSON has no place for a zero byte or a raw control character.
        {"a zero byte between tokens", nullptr,
         [](const std::string &g) { return "{\"version\":" + std::string(1, '\0') + g.substr(g.find("11")); },
         2, "is no JSON document"},
        {"a zero byte inside a name", nullptr,
         [](const std::string &g) {
             std::string t = g;
             // Five characters, quotes included, give way to six, one of them a zero byte. The
             // length is passed because std::string would otherwise stop reading at that zero.
             return t.replace(t.find("\"Ada\""), 5, std::string("\"A\0da\"", 6));
         },
         2, "is no JSON document"},
        {"a raw control character inside a name", nullptr,
         [](const std::string &g) {
             std::string t = g;
             // The literal is in two parts because a hex escape takes all hex digits that follow,
             // and d and a are such digits.
             return t.replace(t.find("\"Ada\""), 5, "\"A\x01" "da\"");
         },
         2, "is no JSON document"},
        {"a zero byte after the document", nullptr, [](const std::string &g) { return g + std::string(1, '\0'); },
         2, "is no JSON document"},
        {"nested too deep", nullptr,
         [](const std::string &) { return std::string(5000, '[') + std::string(5000, ']'); }, 2,
         "is no JSON document"},
        {"not an object", nullptr, [](const std::string &) { return std::string("[11]"); }, 3,
         "has no format version"},
        {"version as text", [&](cJSON *d) { set_at(d, "version", str("11")); }, nullptr, 3,
         "has no format version"},
        {"an older version", [&](cJSON *d) { set_at(d, "version", num(10)); }, nullptr, 3,
         "format version 10;"},
        {"another pack", [&](cJSON *d) { set_at(d, "pack_id", str("elsewhere")); }, nullptr, 5,
         "belongs to the pack 'elsewhere', not 'testpack'"},
        {"fog row one digit short", [&](cJSON *d) { set_at(d, "map_state.meadow.fog.0", str("80")); },
         nullptr, 4, "map_state.meadow.fog[0] has 2 digits, the zone needs 3"},
        {"fog row one digit long", [&](cJSON *d) { set_at(d, "map_state.isle.fog.3", str("000")); }, nullptr,
         4, "map_state.isle.fog[3] has 3 digits, the zone needs 2"},
        {"fog row with a G", [&](cJSON *d) { set_at(d, "map_state.meadow.fog.1", str("8G0")); }, nullptr, 4,
         "map_state.meadow.fog[1] holds 'G', no hex digit"},
        {"negative gold", [&](cJSON *d) { set_at(d, "stats.gold", num(-5)); }, nullptr, 2,
         "stats.gold is -5, outside 0 to 2147483647"},
        {"gold beyond an int", [&](cJSON *d) { set_at(d, "stats.gold", num(3e9)); }, nullptr, 2,
         "stats.gold is 3000000000"},
        {"more days than the longest game", [&](cJSON *d) { set_at(d, "stats.days_left", num(901)); },
         nullptr, 4, "stats.days_left is 901, outside 0 to 900"},
        {"negative days", [&](cJSON *d) { set_at(d, "stats.days_left", num(-1)); }, nullptr, 4,
         "stats.days_left"},
        {"more steps than a day", [&](cJSON *d) { set_at(d, "stats.steps_left_today", num(41)); }, nullptr, 4,
         "stats.steps_left_today is 41"},
        {"an option beyond an int", [&](cJSON *d) { set_at(d, "stats.options.2", num(1e10)); }, nullptr, 2,
         "stats.options[2]"},
        {"a negative army count", [&](cJSON *d) { set_at(d, "army.0.count", num(-3)); }, nullptr, 2,
         "army[0].count is -3"},
        {"a negative garrison count", [&](cJSON *d) { set_at(d, "castles.1.garrison.0.count", num(-1)); },
         nullptr, 2, "castles[1].garrison[0].count is -1"},
        {"a foe garrison beyond all counts",
         [&](cJSON *d) { set_at(d, "foes.0.garrison.0.count", num(3e9)); }, nullptr, 2,
         "foes[0].garrison[0].count is 3000000000"},
        {"negative charges", [&](cJSON *d) { set_at(d, "spells.bridge", num(-2)); }, nullptr, 2,
         "spells.bridge is -2"},
        {"a negative dwelling population",
         [&](cJSON *d) { set_at(d, "dwellings.0.max_population", num(-4)); }, nullptr, 2,
         "dwellings[0].max_population is -4"},
        {"the hero beyond the zone's edge", [&](cJSON *d) { set_at(d, "position.x", num(10)); }, nullptr, 4,
         "position.x is 10, outside 0 to 9"},
        {"the hero above the zone", [&](cJSON *d) { set_at(d, "position.y", num(-1)); }, nullptr, 4,
         "position.y is -1, outside 0 to 2"},
        {"a last step outside", [&](cJSON *d) { set_at(d, "position.last_y", num(3)); }, nullptr, 4,
         "position.last_y is 3"},
        {"a zone the pack lacks", [&](cJSON *d) { set_at(d, "position.zone", str("atlantis")); }, nullptr, 4,
         "position.zone 'atlantis' is no zone of this pack"},
        {"a boat in a zone the pack lacks", [&](cJSON *d) { set_at(d, "boat.zone", str("nowhere")); },
         nullptr, 4, "boat.zone 'nowhere'"},
        {"a boat off the map", [&](cJSON *d) { set_at(d, "boat.x", num(40)); }, nullptr, 4, "boat.x is 40"},
        {"a scepter half without a square", [&](cJSON *d) { set_at(d, "scepter.x", num(-1)); }, nullptr, 4,
         "scepter.x is -1, outside 0 to 5"},
        {"a scepter off its zone", [&](cJSON *d) { set_at(d, "scepter.y", num(4)); }, nullptr, 4,
         "scepter.y is 4, outside 0 to 3"},
        {"a foe off its zone", [&](cJSON *d) { set_at(d, "foes.0.y", num(3)); }, nullptr, 4,
         "foes[0].y is 3"},
        {"a foe's origin off its zone", [&](cJSON *d) { set_at(d, "foes.0.origin_x", num(-7)); }, nullptr, 4,
         "foes[0].origin_x is -7"},
        {"a foe in a zone the pack lacks", [&](cJSON *d) { set_at(d, "foes.0.zone", str("moon")); }, nullptr,
         4, "foes[0].zone 'moon'"},
        {"a scene the pack lacks", [&](cJSON *d) { set_at(d, "foes.0.scene_index", num(1)); }, nullptr, 4,
         "foes[0].scene_index is 1, outside -1 to 0"},
        {"a used-up tile off its zone", [&](cJSON *d) { set_at(d, "consumed.0.x", num(99)); }, nullptr, 4,
         "consumed[0].x is 99"},
        {"a dwelling off its zone", [&](cJSON *d) { set_at(d, "dwellings.0.x", num(6)); }, nullptr, 4,
         "dwellings[0].x is 6, outside 0 to 5"},
        {"a negative seed", nullptr, [](const std::string &g) { return unseeded(g, "-1"); }, 2,
         "save.seed is -1, outside 0 to 2^64 - 1"},
        {"a seed of 2^64", nullptr, [](const std::string &g) { return unseeded(g, "18446744073709551616"); },
         2, "save.seed is 1.8446744073709552e+19"},
        {"a seed beyond all numbers", nullptr, [](const std::string &g) { return unseeded(g, "1e999"); }, 2,
         "save.seed is inf"},
        {"an exact seed with a letter",
         [&](cJSON *d) {
             // The flag must be off, as a catalog save takes its seed from the index. The digits
             // before the letter are not accepted alone: 12x is refused as a whole.
             set_at(d, "seed_from_catalog", cJSON_CreateFalse());
             set_at(d, "seed_u64", str("12x"));
         },
         nullptr, 2, "save.seed_u64 is no decimal number"},
        {"an exact seed of 2^64",
         [&](cJSON *d) {
             // One more than the largest 64-bit value, 18446744073709551615, so it must be refused
             // and not wrap to 0.
             set_at(d, "seed_from_catalog", cJSON_CreateFalse());
             set_at(d, "seed_u64", str("18446744073709551616"));
         },
         nullptr, 2, "save.seed_u64"},
        {"an exact seed of another type",
         [&](cJSON *d) {
             set_at(d, "seed_from_catalog", cJSON_CreateFalse());
             // seed_u64 has to be text. A number here is an error, unlike a text in stats.gold,
             // which just leaves the gold at its default.
             set_at(d, "seed_u64", num(5));
         },
         nullptr, 2, "save.seed_u64"},
    };
    SaveWorld w;
    furnish(w);
    const std::string good_path = w.path("good.dat");
    ASSERT_EQ(SaveGameWrite(good_path.c_str(), &w.game, &w.map, &w.fog), 0);
    const std::string good = read_file_text(good_path);
    // Something the loads would change if they went through.
    w.game.gold = 77;
    // Set after the good save was written, so a load that went through would undo it: gold would
    // be 1234 again and this cell would take its saved state.
    FogSet(&w.fog, 9, 0, 1);
    // The live fog is an object apart from the game, so it is compared by its bytes in addition to
    // the fingerprint.
    const uint32_t print_before = GameFingerprint(&w.game, GAME_FNV_BASIS);
    const std::vector<uint8_t> fog_before = fog_bytes(w.fog);

    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        if (c.edit) {
            cJSON *doc = cJSON_Parse(good.c_str());
            c.edit(doc);
            text = print(doc);
            cJSON_Delete(doc);
        } else {
            text = c.raw(good);
        }
        const std::string path = w.tmp.write("bad.dat", text);
        Loaded r = load(w, path);
        EXPECT_EQ(r.code, c.code) << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        // One newline means one line of output: a refusal is reported once, without further
        // messages.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(r.out.rfind("SaveGameRead: ", 0), 0u) << r.out;
        // Because a refused load leaves game and fog as they were, one world serves for all cases
        // in turn.
        EXPECT_EQ(GameFingerprint(&w.game, GAME_FNV_BASIS), print_before);
        EXPECT_EQ(fog_bytes(w.fog), fog_before);
    }
}

TEST(SaveRead, FilesThatAreNoSavesAreRefusedUnread) {
    SaveWorld w;
    furnish(w);
    const uint32_t print_before = GameFingerprint(&w.game, GAME_FNV_BASIS);
    struct Case {
        const char *name;
        std::function<std::string(const TempDir &)> make;
        const char *line;
    } const cases[] = {
        {"no such file", [](const TempDir &d) { return d / "absent.dat"; }, "cannot be opened"},
        {"a folder", [](const TempDir &d) { return d.mkdir("folder.dat"); }, "is not a regular file"},
        {"a named pipe",
         [](const TempDir &d) {
             std::string p = d / "pipe.dat";
             // Opening a pipe that has no writer blocks, so the test would hang if the kind of
             // file were not looked at before a plain open.
             mkfifo(p.c_str(), 0600);
             return p;
         },
         "is not a regular file"},
        {"a huge file",
         [](const TempDir &d) {
             // Sparse: the size is claimed without the disk being filled.
             std::string p = d.write("huge.dat", "{");
             // One byte above the limit. An EXPECT is used since a lambda that returns a value
             // cannot hold an ASSERT.
             EXPECT_EQ(truncate(p.c_str(), static_cast<off_t>(SAVE_FILE_MAX_BYTES) + 1), 0);
             return p;
         },
         "is too large for a save"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Loaded r = load(w, c.make(dir));
        EXPECT_EQ(r.code, SAVE_IO_ERROR);
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_EQ(GameFingerprint(&w.game, GAME_FNV_BASIS), print_before);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(SaveGameRead(nullptr, &w.game, &w.map, &w.fog), SAVE_IO_ERROR);
    testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------- lenient reading

struct GoodFile {
    const char *name;
    std::function<void(cJSON *)> edit;
    std::function<void(const Game &, const Fog &)> check;
};

TEST(SaveRead, MissingAndOddMembersTakeTheirDefaults) {
    auto num = [](double v) { return cJSON_CreateNumber(v); };
    auto str = [](const char *v) { return cJSON_CreateString(v); };
    // Missing members and members of a wrong type fall back to defaults. A few numbers out of
    // range are also let through here: a rank of 4 becomes 3, one of -2 becomes 0, and a facing of
    // 9 becomes FACING_DOWN.
    const GoodFile cases[] = {
        {"a number as text is left at its default", [&](cJSON *d) { set_at(d, "stats.gold", str("lots")); },
         [](const Game &g, const Fog &) { EXPECT_EQ(g.gold, 0); }},
        {"a section of another type is skipped", [&](cJSON *d) { set_at(d, "stats", cJSON_CreateArray()); },
         [](const Game &g, const Fog &) {
             EXPECT_EQ(g.gold, 0);
             EXPECT_EQ(g.days_left, 0);
         }},
        {"unknown members are ignored",
         [&](cJSON *d) {
             set_at(d, "future", cJSON_Parse(R"({"a": [1, {"b": null}], "c": "d"})"));
             set_at(d, "stats.mood", str("cheerful"));
         },
         [](const Game &g, const Fog &) { EXPECT_EQ(g.gold, 1234); }},
        {"deep nesting inside an unknown member",
         [&](cJSON *d) {
             // 500 levels are accepted, while the 5000 among the damaged files are refused.
             std::string deep = std::string(500, '[') + std::string(500, ']');
             set_at(d, "future", cJSON_Parse(deep.c_str()));
         },
         [](const Game &g, const Fog &) { EXPECT_EQ(g.gold, 1234); }},
        {"upper-case fog digits", [&](cJSON *d) { set_at(d, "map_state.meadow.fog.0", str("F08")); },
         [](const Game &, const Fog &f) {
             // F08 is 1111 0000 1000: the highest bit of a digit is its leftmost cell, so cells 0
             // to 3 and cell 8 are seen, and 4 and 9 are not.
             EXPECT_TRUE(FogSeen(&f, 3, 0));
             EXPECT_FALSE(FogSeen(&f, 4, 0));
             EXPECT_TRUE(FogSeen(&f, 8, 0));
             EXPECT_FALSE(FogSeen(&f, 9, 0));
         }},
        {"a fog row of another type stays unseen",
         [&](cJSON *d) { set_at(d, "map_state.meadow.fog.2", num(7)); },
         [](const Game &, const Fog &f) { EXPECT_FALSE(FogSeen(&f, 1, 2)); }},
        {"a zone's fog of another pack is ignored",
         [&](cJSON *d) { set_at(d, "map_state.atlantis", cJSON_Parse(R"({"fog": ["zz"]})")); },
         [](const Game &g, const Fog &) { EXPECT_EQ(g.gold, 1234); }},
        {"no pack id", [&](cJSON *d) { remove_at(d, "pack_id"); },
         [](const Game &g, const Fog &) { EXPECT_EQ(g.gold, 1234); }},
        {"the older continent for zone",
         [&](cJSON *d) {
             // With position.zone gone, continent is used. The saved square 1, 2 also lies within
             // the isle, so the bounds hold there too.
             remove_at(d, "position.zone");
             set_at(d, "position.continent", str("isle"));
         },
         [](const Game &g, const Fog &) { EXPECT_STREQ(g.zone, "isle"); }},
        {"no position", [&](cJSON *d) { remove_at(d, "position"); },
         [](const Game &g, const Fog &) {
             // Without a position the HUD is off, whereas a position that lacks hud_visible turns
             // it on.
             EXPECT_FALSE(g.hud_visible);
             EXPECT_EQ(g.x, 0);
             EXPECT_EQ(g.y, 0);
             EXPECT_STREQ(g.zone, "");
         }},
        {"hud shown when position says nothing", [&](cJSON *d) { remove_at(d, "position.hud_visible"); },
         [](const Game &g, const Fog &) { EXPECT_TRUE(g.hud_visible); }},
        {"facing from facing_left",
         [&](cJSON *d) {
             remove_at(d, "position.facing");
             set_at(d, "position.facing_left", cJSON_CreateTrue());
         },
         [](const Game &g, const Fog &) { EXPECT_EQ(g.facing, FACING_LEFT); }},
        {"a facing outside the four", [&](cJSON *d) { set_at(d, "position.facing", num(9)); },
         [](const Game &g, const Fog &) { EXPECT_EQ(g.facing, FACING_DOWN); }},
        {"an army slot beyond the five",
         [&](cJSON *d) {
             // Slots are numbered 0 to 4, so slot 7 has no place and the row is dropped without an
             // error.
             cJSON_AddItemToArray(node_at(d, "army"),
                                  cJSON_Parse(R"({"slot": 7, "troop": "archer", "count": 1})"));
         },
         [](const Game &g, const Fog &) {
             for (const ArmySlot &s : g.army)
                 EXPECT_STRNE(s.troop_id, "archer");
         }},
        {"an army slot without a count",
         [&](cJSON *d) {
             // The slot member decides the place: this row is appended after the saved ones and
             // still lands in army[2]. The missing count gives 0.
             cJSON_AddItemToArray(node_at(d, "army"), cJSON_Parse(R"({"slot": 2, "troop": "x"})"));
         },
         [](const Game &g, const Fog &) {
             EXPECT_STREQ(g.army[2].troop_id, "x");
             EXPECT_EQ(g.army[2].count, 0);
         }},
        {"a castle of the player without taken",
         [&](cJSON *d) {
             // Without taken the owner decides: the player's castle 0 is taken; castle 1, owned by
             // monsters, is not.
             set_at(d, "castles.0.owner", str("player"));
             remove_at(d, "castles.0.taken");
             remove_at(d, "castles.1.taken");
         },
         [](const Game &g, const Fog &) {
             EXPECT_TRUE(g.castles[0].taken);
             EXPECT_FALSE(g.castles[1].taken);
         }},
        {"a friendly band told by its id",
         [&](cJSON *d) {
             set_at(d, "foes.0.id", str("friendly_3"));
             remove_at(d, "foes.0.friendly");
         },
         [](const Game &g, const Fog &) { EXPECT_TRUE(g.foes.items[0].friendly); }},
        {"a hostile band takes its row's defaults",
         [&](cJSON *d) {
             // The four values come from the wolves row that the meadow has in SaveWorld, found by
             // the id of the band.
             remove_at(d, "foes.0.static");
             remove_at(d, "foes.0.requires_troop");
             remove_at(d, "foes.0.scene_index");
             remove_at(d, "foes.0.scene_title");
         },
         [](const Game &g, const Fog &) {
             const Foe &f = g.foes.items[0];
             EXPECT_FALSE(f.friendly);
             EXPECT_TRUE(f.is_static);
             EXPECT_STREQ(f.requires_troop, "archer");
             EXPECT_EQ(f.scene_index, 0);
             EXPECT_STREQ(f.scene_title, "The Wolves");
         }},
        {"a band without its row's defaults",
         [&](cJSON *d) {
             // No row has this id, so there is nothing to take over: static becomes false and the
             // scene index -1.
             set_at(d, "foes.0.id", str("strangers"));
             remove_at(d, "foes.0.static");
             remove_at(d, "foes.0.scene_index");
         },
         [](const Game &g, const Fog &) {
             EXPECT_FALSE(g.foes.items[0].is_static);
             EXPECT_EQ(g.foes.items[0].scene_index, -1);
         }},
        {"a table row lacking its place is skipped",
         [&](cJSON *d) {
             cJSON_AddItemToArray(node_at(d, "consumed"), cJSON_Parse(R"({"zone": "meadow", "x": 1})"));
         },
         [](const Game &g, const Fog &) { EXPECT_EQ(g.consumed.count, 1); }},
        {"a dwelling's population defaults to its count",
         [&](cJSON *d) { remove_at(d, "dwellings.0.max_population"); },
         [](const Game &g, const Fog &) { EXPECT_EQ(g.dwellings.items[0].max_population, 9); }},
        {"old troop names are mapped",
         [&](cJSON *d) {
             // farmer is an alias of peasant in SaveWorld, and these five places hold troop names.
             // In the foe's garrison the name is under id, in the others under troop or
             // requires_troop.
             set_at(d, "army.0.troop", str("farmer"));
             set_at(d, "castles.1.garrison.0.troop", str("farmer"));
             set_at(d, "foes.0.garrison.0.id", str("farmer"));
             set_at(d, "foes.0.requires_troop", str("farmer"));
             set_at(d, "dwellings.0.troop", str("farmer"));
         },
         [](const Game &g, const Fog &) {
             EXPECT_STREQ(g.army[0].troop_id, "peasant");
             EXPECT_STREQ(g.castles[1].garrison[0].troop_id, "peasant");
             EXPECT_STREQ(g.foes.items[0].garrison[0].troop_id, "peasant");
             EXPECT_STREQ(g.foes.items[0].requires_troop, "peasant");
             EXPECT_STREQ(g.dwellings.items[0].troop_id, "peasant");
         }},
        {"a rank beyond the four is the last", [&](cJSON *d) { set_at(d, "character.rank_index", num(4)); },
         [](const Game &g, const Fog &) { EXPECT_EQ(g.rank_index, 3); }},
        {"a rank below the first is the first", [&](cJSON *d) { set_at(d, "character.rank_index", num(-2)); },
         [](const Game &g, const Fog &) { EXPECT_EQ(g.rank_index, 0); }},
        {"no scepter square", [&](cJSON *d) {
             // Both coordinates at -1 mean that there is no square; only one of them at -1 is
             // refused, as the damaged files show.
             set_at(d, "scepter.x", num(-1));
             set_at(d, "scepter.y", num(-1));
         },
         [](const Game &g, const Fog &) {
             EXPECT_STREQ(g.scepter_zone, "isle");
             EXPECT_EQ(g.scepter_x, -1);
             EXPECT_EQ(g.scepter_y, -1);
         }},
        {"no boat members", [&](cJSON *d) { set_at(d, "boat", cJSON_CreateObject()); },
         [](const Game &g, const Fog &) {
             EXPECT_FALSE(g.has_boat);
             EXPECT_EQ(g.boat_x, -1);
             EXPECT_EQ(g.boat_y, -1);
         }},
    };
    SaveWorld w;
    furnish(w);
    const std::string good_path = w.path("good.dat");
    ASSERT_EQ(SaveGameWrite(good_path.c_str(), &w.game, &w.map, &w.fog), 0);
    const std::string good = read_file_text(good_path);
    for (const GoodFile &c : cases) {
        SCOPED_TRACE(c.name);
        cJSON *doc = cJSON_Parse(good.c_str());
        c.edit(doc);
        const std::string path = w.tmp.write("edited.dat", print(doc));
        cJSON_Delete(doc);
        Loaded r = load(w, path);
        // Stops at the first case that does not load, since check would otherwise judge the game
        // left by the case before.
        ASSERT_EQ(r.code, SAVE_OK) << r.out;
        EXPECT_EQ(r.out, "");
        c.check(w.game, w.fog);
    }
}

TEST(SaveRead, WithoutTheLiveZoneInTheSaveTheMapsZoneGivesTheFog) {
    SaveWorld w;
    furnish(w);
    const std::string path = w.path();
    ASSERT_EQ(SaveGameWrite(path.c_str(), &w.game, &w.map, &w.fog), 0);
    cJSON *doc = cJSON_Parse(read_file_text(path).c_str());
    // Without a position the save names no current zone, so the load has to fall back on the map
    // already in memory, here the meadow with its 10 columns.
    remove_at(doc, "position");
    w.tmp.write("save.json", print(doc));
    cJSON_Delete(doc);
    ASSERT_EQ(load(w, path).code, SAVE_OK);
    // The map still holds the meadow, whose fog becomes the live one.
    EXPECT_TRUE(FogSeen(&w.fog, 1, 2));
    EXPECT_EQ(w.fog.width, 10);
}

// ---------------------------------------------------------------- seeds

TEST(SaveRead, EverySeedComesBackExactly) {
    // 2^53 + 1 is the first whole number that a double cannot hold, so such a seed survives only
    // if the file has it as text. The last two use the top bit and all 64 bits.
    const uint64_t seeds[] = {1, 12345, (1ull << 53) + 1, 0x8000000000000001ull, 0xFFFFFFFFFFFFFFFFull};
    SaveWorld w;
    furnish(w);
    const std::string path = w.path();
    for (uint64_t seed : seeds) {
        SCOPED_TRACE(seed);
        w.game.seed_from_catalog = false;
        w.game.seed = seed;
        ASSERT_EQ(SaveGameWrite(path.c_str(), &w.game, &w.map, &w.fog), 0);
        w.game.seed = 0;
        ASSERT_EQ(load(w, path).code, SAVE_OK);
        EXPECT_EQ(w.game.seed, seed);
        EXPECT_FALSE(w.game.seed_from_catalog);
    }
    // A catalog world comes back from its index.
    w.game.seed_from_catalog = true;
    // The seed still in the game is the last one of the loop; the load must replace it with the
    // one belonging to index 200.
    w.game.seed_index = 200;
    ASSERT_EQ(SaveGameWrite(path.c_str(), &w.game, &w.map, &w.fog), 0);
    ASSERT_EQ(load(w, path).code, SAVE_OK);
    EXPECT_EQ(w.game.seed_index, 200);
    EXPECT_EQ(w.game.seed, GameSeedFromIndex(200));

    // An older save with the number alone loads it as the number says.
    ASSERT_EQ(SaveGameWrite(path.c_str(), &w.game, &w.map, &w.fog), 0);
    // 9007199254740993 is 2^53 + 1, which lies midway between two doubles and is rounded to the
    // even one, 2^53, or 9007199254740992.
    w.tmp.write("save.json", unseeded(read_file_text(path), "9007199254740993"));
    ASSERT_EQ(load(w, path).code, SAVE_OK);
    EXPECT_EQ(w.game.seed, 9007199254740992ull);
    // A catalog index outside 0 to 255 keeps its low eight bits.
    cJSON *doc = cJSON_Parse(read_file_text(path).c_str());
    set_at(doc, "seed_from_catalog", cJSON_CreateTrue());
    set_at(doc, "seed_index", cJSON_CreateNumber(259));
    w.tmp.write("save.json", print(doc));
    cJSON_Delete(doc);
    ASSERT_EQ(load(w, path).code, SAVE_OK);
    EXPECT_EQ(w.game.seed_index, 3);
}

// ---------------------------------------------------------------- a small round trip

TEST(SaveRead, AFurnishedGameComesBackWhole) {
    SaveWorld w;
    furnish(w);
    Game &g = w.game;
    // Values away from their defaults go into many parts of the game, so that a member not written
    // or not read back changes the fingerprint.
    g.difficulty = DIFFICULTY_HARD;
    g.mount = MOUNT_SAIL;
    g.travel_mode = TRAVEL_BOAT;
    g.has_boat = true;
    g.boat_x = 3;
    g.boat_y = 1;
    SET_TEXT(g.boat_zone, "meadow");
    g.facing = FACING_UP;
    g.options[6] = 5;
    g.spell_charges[0] = 3;
    g.spells_learned[0] = true;
    g.artifacts_found[0] = true;
    g.villains_prefought[0] = true;
    g.orbs_found[1] = true;
    g.towns[0].visited = true;
    g.castles[0].known = true;
    GameAddBridge(&g, "meadow", 2, 1, 0);
    GameAddPlacement(&g, "isle", 1, 1, INTERACT_CHEST, "chest_9");
    ASSERT_TRUE(GameReserveEventsDone(&g, 1));
    SET_TEXT(g.events_done.items[0].zone, "isle");
    SET_TEXT(g.events_done.items[0].event_id, "storm");
    g.events_done.count = 1;
    SET_TEXT(g.active_contract, "rogue");
    const uint32_t print = GameFingerprint(&g, GAME_FNV_BASIS);
    const std::vector<uint8_t> live = fog_bytes(w.fog);

    const std::string path = w.path();
    ASSERT_EQ(SaveGameWrite(path.c_str(), &g, &w.map, &w.fog), 0);
    FogInit(&w.fog);
    g.gold = 1;
    ASSERT_EQ(load(w, path).code, SAVE_OK);
    // Only the version stamp differs from the game as it was saved.
    EXPECT_EQ(g.loaded_version, 11);
    // Reset because the fingerprint covers it and was taken before any load had set it.
    g.loaded_version = 0;
    // The stored fog of the loaded zone is the live one after a load.
    FogFree(&g.zone_fog[0]);
    EXPECT_EQ(GameFingerprint(&g, GAME_FNV_BASIS), print);
    EXPECT_EQ(fog_bytes(w.fog), live);
    ASSERT_EQ(g.events_done.count, 1);
    EXPECT_STREQ(g.events_done.items[0].event_id, "storm");
}

// ---------------------------------------------------------------- headers and texts

TEST(SaveHeaderRead, SummarisesASaveOrSaysWhyNot) {
    SaveWorld w;
    furnish(w);
    SET_TEXT(w.game.class_id, "knight");
    SET_TEXT(w.game.rank_title, "Lord");
    const std::string path = w.path();
    ASSERT_EQ(SaveGameWrite(path.c_str(), &w.game, &w.map, &w.fog), 0);
    SaveHeader h;
    // Fills the header with a byte that is not 0, so a field that is left unwritten shows up.
    std::memset(&h, 0x5A, sizeof h);
    ASSERT_EQ(SaveGameReadHeader(path.c_str(), &h), 0);
    EXPECT_TRUE(h.valid);
    EXPECT_STREQ(h.name, "Ada");
    EXPECT_STREQ(h.class_id, "knight");
    EXPECT_STREQ(h.rank_title, "Lord");
    EXPECT_STREQ(h.zone, "meadow");
    EXPECT_EQ(h.days_left, 300);
    EXPECT_EQ(h.gold, 1234);
    EXPECT_STREQ(h.pack_id, "testpack");
    EXPECT_STREQ(h.pack_hash, "");

    // Even a refused file leaves a cleared header: zone empty and days 0 in every row. The header
    // reads position.zone alone, without the fallback to continent that a full load has. A day
    // count of 1e12 gives 0, while the gold of -4, which a full load refuses, is passed on.
    struct Case {
        const char *name;
        std::string text;
        int code;
    } const cases[] = {
        {"not JSON", "{", 2},
        {"zero bytes", "", 2},
        {"another version", R"({"version": 10})", 3},
        {"only the version", R"({"version": 11})", 0},
        {"the zone only as continent", R"({"version": 11, "position": {"continent": "isle"}})", 0},
        {"days beyond an int", R"({"version": 11, "stats": {"days_left": 1e12, "gold": -4}})", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(&h, 0x5A, sizeof h);
        EXPECT_EQ(SaveGameReadHeader(w.tmp.write("h.dat", c.text).c_str(), &h), c.code);
        EXPECT_EQ(h.valid, c.code == 0);
        EXPECT_STREQ(h.zone, "");
        EXPECT_EQ(h.days_left, 0);
    }
    // Refers to the last row of the table, whose header is still in h; a row added after it would
    // change this.
    EXPECT_EQ(h.gold, -4);
    EXPECT_EQ(SaveGameReadHeader((w.tmp / "absent").c_str(), &h), 1);
    EXPECT_EQ(SaveGameReadHeader(nullptr, &h), 1);
    EXPECT_EQ(SaveGameReadHeader(path.c_str(), nullptr), 1);
}

TEST(SaveResults, EachCodeHasItsText) {
    const std::pair<int, const char *> texts[] = {
        {0, "OK"},
        {1, "I/O error"},
        {2, "parse error"},
        {3, "save was made by an older Tallowmark"},
        {4, "save doesn't match current world"},
        {5, "save belongs to a different game pack"},
        {6, "unknown error"},
        {-1, "unknown error"},
    };
    for (const auto &[code, text] : texts)
        EXPECT_STREQ(SaveResultText(code), text) << code;
}

TEST(ReadWholeFile, GivesTheBytesAndTheirCount) {
    TempDir d;
    size_t size = 99;
    // The length 4 is given since the text has a zero byte in it, and the size returned must count
    // past that byte.
    char *text = read_whole_file(d.write("a.txt", std::string("ab\0c", 4)).c_str(), &size);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::string(text, 4), std::string("ab\0c", 4));
    // A zero is put after the last byte and not counted in size, so the buffer can also be read as
    // a C string. The caller frees it.
    EXPECT_EQ(text[4], '\0');
    std::free(text);
    // The size pointer may be null. An empty file gives a buffer that starts with the closing
    // zero, which sets it apart from the null of a failed read.
    text = read_whole_file(d.write("empty.txt", "").c_str(), nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], '\0');
    std::free(text);
    EXPECT_EQ(read_whole_file((d / "absent").c_str(), &size), nullptr);
    EXPECT_EQ(read_whole_file(d.mkdir("dir").c_str(), &size), nullptr);
    EXPECT_EQ(read_whole_file(nullptr, &size), nullptr);
}

}  // namespace
