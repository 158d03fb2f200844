// Publication, lookups, templates, colours, spawn draws, count buckets and
// morale groups of the Resources record, over records built by hand.
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "res_fixture.h"
#include "resources/resources_json.h"

namespace {

// Exercises the record's helpers without loading a pack: text and colour parsing run on literals,
// spawn draws on a small table, and lookups on records filled by hand. Lookups on the current
// record need it to be published first, which the PublishedRecord fixture does before each of its
// tests and undoes afterwards. Other lookups take the record as an argument and ignore
// publication. Records are allocated zeroed, so a list that a test leaves unset is empty.
struct TemplateCase {
    const char *templ;
    std::vector<TemplatePair> pairs;
    int size;
    const char *want;
};

// A placeholder is replaced only when the whole name between two percent signs matches a pair;
// otherwise its text is copied as it stands. In "%A%B%" the name A has no pair, so "%A" is copied
// and the second percent sign opens %B%, giving "%Ax". A null value counts as empty text, and a
// pair with a null name is passed over.
TEST(ResourcesTemplate, FillsPlaceholders) {
    const TemplateCase cases[] = {
        {"%GOLD% gold", {{"GOLD", "120"}}, 64, "120 gold"},
        {"%GOLD% gold", {}, 64, "%GOLD% gold"},
        {"100%% sure", {}, 64, "100%% sure"},
        {"%A%B%", {{"B", "x"}}, 64, "%Ax"},
        {"%NAME% wins", {{"NAME", "Cartographer"}}, 6, "Carto"},
        {"[%X%]", {{"X", nullptr}}, 64, "[]"},
        {"%X%-%X%-%Y%", {{"X", "ab"}, {"Y", "c"}}, 64, "ab-ab-c"},
        {"%X%", {{nullptr, "no"}, {"X", "yes"}}, 64, "yes"},
        {"%X% and more", {{"X", "long value"}}, 8, "long va"},
        {"abc%", {{"", "empty"}}, 64, "abc%"},
        {"%XY% %X%", {{"X", "1"}}, 64, "%XY% 1"},
        {"plain", {}, 1, ""},
    };
    for (const auto &c : cases) {
        char out[64];
        // Filling the buffer with a visible character keeps a missing terminator from going
        // unnoticed.
        memset(out, '#', sizeof out);
        resources_format_template(out, c.size, c.templ, c.pairs.data(), static_cast<int>(c.pairs.size()));
        // The size includes the terminator: with size 6 "Cartographer" is cut to "Carto", and with
        // size 1 only the empty string fits.
        EXPECT_STREQ(out, c.want) << c.templ << " size " << c.size;
        EXPECT_LT(strlen(out), static_cast<size_t>(c.size));
    }
}

TEST(ResourcesTemplate, NullArgumentsAndLongResultStayInBuffer) {
    char out[16] = "old";
    // A null template gives an empty string, so the old text is not left to be shown.
    resources_format_template(out, 16, nullptr, nullptr, 0);
    EXPECT_STREQ(out, "");
    strcpy(out, "old");
    // With size 0 there is no room even for a terminator, so the buffer must stay untouched.
    resources_format_template(out, 0, "x", nullptr, 0);
    EXPECT_STREQ(out, "old");
    resources_format_template(nullptr, 16, "x", nullptr, 0);

    std::string big(300, 'v');
    TemplatePair p[] = {{"V", big.c_str()}};
    char buf[40];
    buf[39] = 'z';
    // The formatter is told of 39 bytes out of 40, and the last byte is a guard. The value alone
    // is longer than the buffer, so the limit has to hold in the middle of a value as well as
    // between pieces.
    resources_format_template(buf, 39, "%V%%V%", p, 1);
    EXPECT_EQ(strlen(buf), 38u);
    EXPECT_EQ(buf[39], 'z');
}

// Six digits are red, green and blue with full opacity added, so #55FF55 becomes 0xFF55FF55; eight
// digits start with the alpha. Everything else returns the caller's fallback unchanged, including
// the three-digit short form, a missing # and a trailing space.
TEST(ResourcesColour, ParsesSixAndEightDigits) {
    const struct {
        const char *text;
        Colour want;
    } cases[] = {
        {"#55FF55", 0xFF55FF55u},  {"#80ff0000", 0x80FF0000u}, {"#5F5", 0x12345678u},
        {"#55FF55 ", 0x12345678u}, {"55FF55", 0x12345678u},    {"#GGFFFF", 0x12345678u},
        {"#000000", 0xFF000000u},  {"", 0x12345678u},          {"#1234567", 0x12345678u},
    };
    for (const auto &c : cases)
        EXPECT_EQ(res_parse_color_hex(c.text, 0x12345678u), c.want) << c.text;
    EXPECT_EQ(res_parse_color_hex(nullptr, 7u), 7u);
    // Red and blue change places in memory order.
    EXPECT_EQ(colour_to_packed_rgba(0x80112233u), 0x80332211u);
}

// Each bucket's number is its highest count, and the first one that is high enough wins: 0 gives
// "few" and 5 gives "several". A count above them all, such as 12, takes the last bucket. The
// fallback is for an empty or null table, and a null fallback becomes an empty string.
TEST(ResourcesBuckets, FirstBucketHoldingTheCount) {
    CountBucket b[2] = {{4, "few"}, {9, "several"}};
    EXPECT_STREQ(resources_count_bucket_label(b, 2, 12, "fb"), "several");
    EXPECT_STREQ(resources_count_bucket_label(b, 2, 0, "fb"), "few");
    EXPECT_STREQ(resources_count_bucket_label(b, 2, 5, "fb"), "several");
    EXPECT_STREQ(resources_count_bucket_label(nullptr, 2, 5, "fb"), "fb");
    EXPECT_STREQ(resources_count_bucket_label(b, 0, 5, nullptr), "");
}

// A spawn table with one pool of `n` troops t1..tn and one tier curve.
struct SpawnFixture {
    // Holds plain pointers into the two vectors below, so a copy of the fixture would still point
    // at the vectors of the original.
    SpawnTables s{};
    std::vector<int> curve;
    std::vector<ResId> ids;
    SpawnFixture(int n, std::vector<int> c) : curve(std::move(c)), ids(static_cast<size_t>(n)) {
        for (int i = 0; i < n; ++i)
            snprintf(ids[static_cast<size_t>(i)], sizeof(ResId), "t%d", i + 1);
        s.tier_troop_pool[0] = {ids.data(), n};
        s.tier_chance_curve[0] = {curve.data(), static_cast<int>(curve.size())};
    }
};

// The slot is the first curve entry that is not below the roll: with 60, 90, 98, 101 a roll of 60
// gives slot 0 and 61 gives slot 1. A roll past the whole curve gives the last slot, counting at
// least five, so a pool of 8 gives 7 and a pool of 3 gives 4. That slot lies outside the smaller
// pool, and the troop is then an empty string.
TEST(ResourcesSpawn, SlotsAndTroops) {
    const struct {
        int pool_size;
        std::vector<int> curve;
        int roll;
        int slot;
        const char *troop;
    } cases[] = {
        {5, {60, 90, 98, 101}, 60, 0, "t1"},
        {5, {60, 90, 98, 101}, 61, 1, "t2"},
        {5, {60, 90, 98, 101}, 100, 3, "t4"},
        {5, {10, 20}, 50, 4, "t5"},
        {3, {10, 20}, 50, 4, ""},
        {8, {10, 20}, 50, 7, "t8"},
        {8, {10, 20, 30, 40, 50, 60, 70}, 65, 6, "t7"},
    };
    for (const auto &c : cases) {
        SpawnFixture f(c.pool_size, c.curve);
        EXPECT_EQ(resources_spawn_slot(&f.s, 0, 0, c.roll), c.slot) << c.pool_size << "/" << c.roll;
        EXPECT_STREQ(resources_spawn_troop(&f.s, 0, 0, c.roll), c.troop) << c.pool_size << "/" << c.roll;
        // Pool and tier are taken by their two low bits.
        EXPECT_EQ(resources_spawn_slot(&f.s, 4, 8, c.roll), c.slot);
    }
    EXPECT_EQ(resources_spawn_slot(nullptr, 0, 0, 1), 0);
    EXPECT_STREQ(resources_spawn_troop(nullptr, 0, 0, 1), "");
    SpawnFixture f(3, {50});
    EXPECT_STREQ(resources_spawn_troop_at(&f.s, 0, 2), "t3");
    // Position 3 is one past the end of a pool of three; both ends are checked and give an empty
    // string.
    EXPECT_STREQ(resources_spawn_troop_at(&f.s, 0, 3), "");
    EXPECT_STREQ(resources_spawn_troop_at(&f.s, 0, -1), "");
}

// A pool can bring its own curve, which then replaces the tier's. Roll 50 passes 1, 2 and 3 and
// stops at 100, giving slot 3, while the tier curve of a single 100 gives slot 0.
TEST(ResourcesSpawn, PoolCurvesReplaceTierCurves) {
    SpawnFixture f(5, {100});
    int kind[] = {1, 2, 3, 100};
    f.s.kind_curve_present[0] = 1;
    f.s.kind_chance_curve[0][0] = {kind, 4};
    EXPECT_EQ(resources_spawn_slot(&f.s, 0, 0, 50), 3);
    // The flag alone decides: the pool's curve is still in place here, yet the tier curve is used.
    f.s.kind_curve_present[0] = 0;
    EXPECT_EQ(resources_spawn_slot(&f.s, 0, 0, 50), 0);
}

// The shell's record built by hand; published for the lookups on the current record.
class PublishedRecord : public testing::Test {
   protected:
    // Builds four troops, one alias, two spells and two artifacts, then publishes the record.
    void SetUp() override {
        res = static_cast<Resources *>(calloc(1, sizeof(Resources)));
        // Out of order and with C twice, so that sorting and the removal of duplicates both show.
        const char groups[] = {'C', 'A', 'C', 'B'};
        res->troop_count = 4;
        res->troops = static_cast<TroopDef *>(calloc(4, sizeof(TroopDef)));
        for (int i = 0; i < 4; ++i) {
            res->troops[i].index = i;
            snprintf(res->troops[i].id, sizeof res->troops[i].id, "troop%d", i);
            res->troops[i].morale_group = groups[i];
        }
        res->troop_alias_count = 1;
        // Names and ids are parallel arrays: the old name at a position stands for the troop id at
        // the same position.
        res->troop_alias_names = static_cast<ResId *>(calloc(1, sizeof(ResId)));
        res->troop_alias_ids = static_cast<ResId *>(calloc(1, sizeof(ResId)));
        strcpy(res->troop_alias_names[0], "oldtroop");
        strcpy(res->troop_alias_ids[0], "troop2");
        res->spell_count = 2;
        res->spells = static_cast<SpellDef *>(calloc(2, sizeof(SpellDef)));
        strcpy(res->spells[0].id, "bridge");
        strcpy(res->spells[1].id, "fireball");
        res->spells[1].index = 1;
        res->artifact_count = 2;
        res->artifacts = static_cast<ArtifactDef *>(calloc(2, sizeof(ArtifactDef)));
        strcpy(res->artifacts[0].zone, "north");
        // Both artifacts have local number 1, so only the zone can tell them apart.
        res->artifacts[0].local_idx = 1;
        res->artifacts[1].index = 1;
        strcpy(res->artifacts[1].zone, "south");
        res->artifacts[1].local_idx = 1;
        // Read before publishing, so that a test can see the single step the publication adds.
        before = resources_generation();
        resources_republish(res);
    }
    void TearDown() override {
        // This empties the record and withdraws it if it is current, but does not release the
        // record itself, which is why free follows. The order matters, since the first call still
        // reads the record. A test may already have emptied it, so a second call has to be
        // harmless.
        resources_free(res);
        free(res);
    }
    Resources *res = nullptr;
    int before = 0;
};

TEST_F(PublishedRecord, CatalogLookups) {
    EXPECT_EQ(resources_current(), res);
    EXPECT_EQ(resources_generation(), before + 1);
    EXPECT_EQ(troops_count(), 4);
    EXPECT_EQ(troop_by_id("troop1"), &res->troops[1]);
    EXPECT_EQ(troop_by_id("oldtroop"), &res->troops[2]);  // through the alias table
    // Ids are compared with case.
    EXPECT_EQ(troop_by_id("Troop1"), nullptr);
    EXPECT_EQ(troop_by_id(nullptr), nullptr);
    EXPECT_EQ(troop_by_index(3), &res->troops[3]);
    EXPECT_EQ(troop_by_index(4), nullptr);
    EXPECT_EQ(troop_by_index(-1), nullptr);
    EXPECT_STREQ(resources_troop_alias(res, "oldtroop"), "troop2");
    // Aliases work one way only: a troop's present id is not itself an alias.
    EXPECT_EQ(resources_troop_alias(res, "troop2"), nullptr);
    EXPECT_EQ(spell_index_by_id("fireball"), 1);
    EXPECT_EQ(spell_index_by_id("nothing"), -1);
    EXPECT_EQ(artifact_index_for_tile("south", 1), 1);
    EXPECT_EQ(artifact_index_for_tile("north", 1), 0);
    // Local number 0 belongs to no artifact, and the answer is -1 because 0 is a valid index.
    EXPECT_EQ(artifact_index_for_tile("north", 0), -1);
    EXPECT_EQ(artifact_index_for_tile(nullptr, 1), -1);
}

TEST_F(PublishedRecord, MoraleGroupsSortedAndCapped) {
    char out[8] = {};
    // The cap applies while groups are collected, before sorting. In troop order the first two
    // different groups are C and A, so the result is "AC" and not "AB".
    EXPECT_EQ(troop_morale_groups(out, 2), 2);
    // Only the returned number of letters is compared, as the list is not treated as a terminated
    // string.
    EXPECT_EQ(std::string(out, 2), "AC");
    EXPECT_EQ(troop_morale_groups(out, 8), 3);
    EXPECT_EQ(std::string(out, 3), "ABC");
    // A troop with group 0 has no group and is left out. A came from this troop alone, so B and C
    // remain.
    res->troops[1].morale_group = 0;
    EXPECT_EQ(troop_morale_groups(out, 8), 2);
    EXPECT_EQ(std::string(out, 2), "BC");
    EXPECT_EQ(troop_morale_groups(nullptr, 8), 0);
    EXPECT_EQ(troop_morale_groups(out, 0), 0);
}

// Follows the counter through a swap of records, the freeing of bystanders and the freeing of the
// current one.
TEST_F(PublishedRecord, GenerationAcrossRepublishAndFree) {
    int g = resources_generation();
    Resources *other = static_cast<Resources *>(calloc(1, sizeof(Resources)));
    resources_republish(other);
    EXPECT_EQ(resources_current(), other);
    EXPECT_EQ(resources_generation(), g + 1);
    // Lookups follow the current record at once; nothing of the previous catalogue is remembered.
    EXPECT_EQ(troops_count(), 0);
    EXPECT_EQ(troop_by_id("troop1"), nullptr);

    // Freeing a record that is not current changes nothing of the publication.
    Resources *third = static_cast<Resources *>(calloc(1, sizeof(Resources)));
    resources_free(third);
    free(third);
    EXPECT_EQ(resources_current(), other);
    EXPECT_EQ(resources_generation(), g + 1);

    // The fixture's record is made current again first, so that freeing the other one is not a
    // withdrawal and adds nothing to the counter.
    resources_republish(res);
    EXPECT_EQ(resources_generation(), g + 2);
    resources_free(other);  // not current any more
    free(other);
    EXPECT_EQ(resources_generation(), g + 2);

    resources_free(res);
    EXPECT_EQ(resources_current(), nullptr);
    EXPECT_EQ(resources_generation(), g + 3);
    // The record is still readable after being freed: its counts are zero and its pointers null,
    // which lets TearDown free it again.
    EXPECT_EQ(res->troop_count, 0);
    EXPECT_EQ(res->troops, nullptr);
    EXPECT_EQ(troops_count(), 0);
    // With no current record, lookups by id give null and counts give 0, so callers need no check
    // of their own.
    EXPECT_EQ(spell_by_id("bridge"), nullptr);
    char groups[4];
    EXPECT_EQ(troop_morale_groups(groups, 4), 0);
    resources_free(nullptr);
    EXPECT_EQ(resources_generation(), g + 3);
}

TEST(ResourcesRecord, LookupsOnAGivenRecord) {
    ResPtr res = new_resources();
    Resources *r = res.get();
    r->town_count = 2;
    r->towns = static_cast<TownDef *>(calloc(2, sizeof(TownDef)));
    strcpy(r->towns[0].id, "ashby");
    strcpy(r->towns[1].id, "brill");
    r->castle_count = 2;
    r->castles = static_cast<CastleDef *>(calloc(2, sizeof(CastleDef)));
    strcpy(r->castles[0].id, "c0");
    strcpy(r->castles[1].id, "king");
    // The first castle has no flow, so the home castle is not simply the one at position 0.
    strcpy(r->castles[1].flow, "audience");
    r->zone_count = 1;
    r->zones = static_cast<ZoneDef *>(calloc(1, sizeof(ZoneDef)));
    strcpy(r->zones[0].id, "north");
    r->zones[0].town_count = 3;
    // A zone lists its towns as positions in the record's town array. The order is reversed here
    // to tell the two numberings apart, and 7 points past the two towns that exist.
    r->zones[0].towns = static_cast<int *>(calloc(3, sizeof(int)));
    r->zones[0].towns[0] = 1;
    r->zones[0].towns[1] = 0;
    r->zones[0].towns[2] = 7;
    r->portrait_count = 1;
    r->portraits = static_cast<PortraitDef *>(calloc(1, sizeof(PortraitDef)));
    strcpy(r->portraits[0].id, "sage");
    r->town_invite_count = 1;
    r->town_invites = static_cast<TownInvite *>(calloc(1, sizeof(TownInvite)));
    strcpy(r->town_invites[0].town_id, "ashby");

    EXPECT_EQ(resources_town_by_id(r, "brill"), &r->towns[1]);
    EXPECT_EQ(resources_town_by_id(r, "BRILL"), nullptr);
    EXPECT_EQ(resources_zone_town(r, &r->zones[0], 0), &r->towns[1]);
    EXPECT_EQ(resources_zone_town(r, &r->zones[0], 2), nullptr);  // stored position out of range
    EXPECT_EQ(resources_zone_town(r, &r->zones[0], 3), nullptr);
    EXPECT_EQ(resources_home_castle(r), &r->castles[1]);
    EXPECT_TRUE(resources_castle_is_home(&r->castles[1]));
    EXPECT_FALSE(resources_castle_is_home(nullptr));
    EXPECT_EQ(resources_zone_index(r, "north"), 0);
    EXPECT_EQ(resources_zone_index(r, "south"), -1);
    EXPECT_EQ(resources_portrait_index(r, "sage"), 0);
    // An empty id finds nothing, so a field left blank in the data does not match by accident.
    EXPECT_EQ(resources_portrait_index(r, ""), -1);
    EXPECT_EQ(resources_town_invite(r, "ashby"), &r->town_invites[0]);
    EXPECT_EQ(resources_town_invite(r, ""), nullptr);
    EXPECT_EQ(resources_castle_by_id(nullptr, "c0"), nullptr);
    EXPECT_EQ(resources_zone_by_id(r, nullptr), nullptr);
    // Without a record the map art still comes from built-in defaults, so the result can be used
    // directly.
    EXPECT_STREQ(resources_map_art(nullptr)->default_ground, "grass");
    EXPECT_STREQ(resources_map_art(nullptr)->objects[MAO_ALCOVE], "dwelling_hills");
    EXPECT_FALSE(resources_art_is_object(r, ""));
}

TEST(ResourcesRecord, SmallParsers) {
    const struct {
        const char *text;
        bool ok;
        int value;
    } footprints[] = {
        {"", true, 0}, {nullptr, true, 0}, {"3x2", true, 0}, {"1x1", true, 1}, {"2x2", false, 0}};
    for (const auto &c : footprints) {
        // Starts at a value that no case expects, which shows that the result is written even when
        // the text is refused. Missing text means the same as "3x2".
        int v = 7;
        EXPECT_EQ(resources_parse_castle_footprint(c.text, &v), c.ok) << (c.text ? c.text : "null");
        EXPECT_EQ(v, c.value);
    }
    // A key is one character standing for its own code, or \x with exactly two hex digits in
    // either case. A single backslash is therefore an ordinary key with code 92. Code 0 is valid,
    // so failure has to be told by -1 and not by zero.
    const struct {
        const char *key;
        int code;
    } keys[] = {{".", 46},  {"\\x2E", 46}, {"\\X2e", 46}, {"\\", 92}, {"\\xff", 255}, {"\\x00", 0},
                {"ab", -1}, {"\\x2", -1},  {"\\x2G", -1}, {"", -1},   {"\\y41", -1},  {"\\x411", -1}};
    for (const auto &c : keys)
        EXPECT_EQ(resources_tile_code_from_key(c.key), c.code) << c.key;
    // Each known name adds its bit, so FLY|UNDEAD is 1 + 128. Names must match exactly: lower case
    // or a space beside the bar makes a name unknown, and unknown or empty parts add nothing while
    // the rest still count.
    const struct {
        const char *text;
        int bits;
    } abilities[] = {{"FLY|UNDEAD", 129},
                     {"fly|UNDEAD", 128},
                     {"FLY | UNDEAD", 0},
                     {"", 0},
                     {"MAGIC", 4},
                     {"FLY||REGEN|", 3},
                     {"IMMUNE|ABSORB|LEECH|SCYTHE", 8 + 16 + 32 + 64}};
    for (const auto &c : abilities)
        EXPECT_EQ(resources_parse_abilities(c.text), c.bits) << c.text;
}

TEST(ResourcesRecord, CopyAndResolve) {
    // Six bytes leave room for five characters, so the longer texts below are cut.
    char buf[6];
    res_copy_str(buf, sizeof buf, "abcdefgh");
    EXPECT_STREQ(buf, "abcde");
    res_copy_str(buf, sizeof buf, nullptr);
    EXPECT_STREQ(buf, "");
    // With no record the path is passed through as given, cut to the buffer like any other copy.
    resources_resolve_path(nullptr, "art/x.png", buf, sizeof buf);
    EXPECT_STREQ(buf, "art/x");
    resources_resolve_path(nullptr, nullptr, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
}

}  // namespace
