/*
 * Checks the rules of the Game record: how its arrays are sized from a resource pack, grown,
 * copied, freed and hashed. Several tests build a GameWorld, whose constructor fills a record,
 * then copy or edit that record and compare fingerprints taken with print(). A Game has to start
 * zeroed or already be in use, because the copy, reserve and free calls act on the storage it
 * holds. Copies made here are freed by hand, while the fixture frees its own record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adventure/player_io.h"
#include "world/game.h"
#include "world_fixture.h"

namespace {

// A game with every array, table and the ring in use.
struct GameWorld : TestWorld {
    Game game{};
    GameWorld() {
        town("t1", 1, 1);
        town("t2", 2, 2);
        castle("c1");
        zone("z1", 4, 4, "");
        zone("z2", 6, 2, "");
        add_spell("fireball", false);
        add_spell("bridge", true);
        // GameAlloc takes the length of contract_cycle from this value, so slot 2, filled below,
        // is the last one.
        res()->cycle_length = 3;
        open();
        game.resources = res();
        // The resources must be set before this call, which reads the counts from them. EXPECT is
        // used because the ASSERT macros of gtest return from the function and cannot stand in a
        // constructor.
        EXPECT_TRUE(GameAlloc(&game));
        game_copy_id(game.name, sizeof game.name, "Aldous");
        game.gold = 1200;
        game_copy_id(game.towns[1].id, sizeof game.towns[1].id, "t2");
        game.castles[0].owner = OWNER_VILLAIN;
        game.spell_charges[1] = 3;
        game_copy_id(game.contract_cycle[2], GAME_ID_SIZE, "baron");
        game.zones_discovered[1] = true;
        // Only the first zone's fog gets a size here. The second stays unsized, which the "fog
        // size" edit further down depends on.
        EXPECT_TRUE(FogSize(&game.zone_fog[0], 4, 4));
        FogSet(&game.zone_fog[0], 2, 3, 1);
        EXPECT_TRUE(GameReserveFoes(&game, 3));
        for (int i = 0; i < 3; ++i) {
            // A reserve call makes room but leaves count alone, so the caller raises count for
            // each entry it fills.
            Foe &f = game.foes.items[game.foes.count++];
            game_copy_id(f.zone, sizeof f.zone, "z1");
            game_copy_id(f.id, sizeof f.id, ("band" + std::to_string(i)).c_str());
            f.x = i;
            f.alive = true;
        }
        EXPECT_TRUE(GameReserveConsumed(&game, 1));
        ConsumedTile &c = game.consumed.items[game.consumed.count++];
        game_copy_id(c.zone, sizeof c.zone, "z2");
        c.x = 4;
        // The ring now holds two messages, first the note and then the screen.
        player_io_note(&game, "Hello", "World");
        player_io_screen(&game, 11, false, nullptr, nullptr);
    }
    // This body runs before the TestWorld base is destroyed, so the resources still exist while
    // the game is freed.
    ~GameWorld() { GameFree(&game); }
};

uint32_t print(const Game *g) {
    return GameFingerprint(g, GAME_FNV_BASIS);
}

TEST(GameRecord, AllocSizesFromThePack) {
    GameWorld w;
    Game &g = w.game;
    EXPECT_EQ(g.town_count, 2);
    EXPECT_EQ(g.castle_count, 1);
    EXPECT_EQ(g.zone_count, 2);
    EXPECT_EQ(g.spell_count, 2);
    EXPECT_EQ(g.contract_cycle_len, 3);
    EXPECT_EQ(g.villain_count, 0);
    // An array without entries stays null, so its count has to be checked before it is read.
    EXPECT_EQ(g.villains_caught, nullptr);
    EXPECT_NE(g.zone_fog, nullptr);

    // Without resources the allocation still succeeds: the cycle gets its default length of 5 and
    // the arrays sized from a pack stay empty.
    Game bare{};
    ASSERT_TRUE(GameAlloc(&bare));
    EXPECT_EQ(bare.contract_cycle_len, 5);
    EXPECT_EQ(bare.towns, nullptr);
    EXPECT_EQ(bare.zone_count, 0);
    GameFree(&bare);

    // GameFree clears the record but keeps this pointer. The destructor of w frees the same record
    // once more when the test ends.
    Resources *res = g.resources;
    GameFree(&g);
    EXPECT_EQ(g.resources, res);
    EXPECT_EQ(g.towns, nullptr);
    EXPECT_EQ(g.gold, 0);
    GameFree(&g);  // a freed record frees again harmlessly
    EXPECT_EQ(g.resources, res);
    GameFree(nullptr);
}

TEST(GameRecord, TablesGrowByDoubling) {
    // Each pair is the number of entries asked for and the capacity expected. Capacity starts at
    // 16 and doubles until the request fits, so 17 gives 32 and 100 goes through 16, 32 and 64 to
    // 128.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 16}, {16, 16}, {17, 32}, {100, 128}};
    for (const auto &[n, cap] : cases) {
        Game g{};
        EXPECT_TRUE(GameReserveBridges(&g, n));
        EXPECT_EQ(g.bridges.capacity, cap) << n;
        // The whole capacity is zeroed, not just the part asked for, so an entry added later
        // starts blank.
        for (int i = 0; i < cap; ++i)
            EXPECT_EQ(g.bridges.items[i].x, 0);
        GameFree(&g);
    }
    Game g{};
    ASSERT_TRUE(GameReserveDwellings(&g, 5));
    g.dwellings.items[0].count = 7;
    g.dwellings.count = 1;
    // Room for 40 takes two doublings, 16 to 32 to 64. The old entry has to survive the move and
    // the new ones must be zero, up to index 63.
    ASSERT_TRUE(GameReserveDwellings(&g, 40));
    EXPECT_EQ(g.dwellings.capacity, 64);
    EXPECT_EQ(g.dwellings.items[0].count, 7);
    EXPECT_EQ(g.dwellings.items[63].count, 0);
    EXPECT_FALSE(GameReserveEventsDone(nullptr, 1));
    GameFree(&g);
}

TEST(GameRecord, CopyFingerprintsLikeItsSource) {
    GameWorld w;
    Game copy{};
    ASSERT_TRUE(GameCopy(&copy, &w.game));
    EXPECT_EQ(print(&copy), print(&w.game));
    // The copy must own separate storage, or freeing both records would release the same blocks
    // twice.
    EXPECT_NE(copy.towns, w.game.towns);
    EXPECT_NE(copy.zone_fog[0].cells, w.game.zone_fog[0].cells);
    EXPECT_NE(copy.foes.items, w.game.foes.items);
    EXPECT_STREQ(copy.contract_cycle[2], "baron");
    EXPECT_TRUE(FogSeen(&copy.zone_fog[0], 2, 3));

    // A second copy into the same record reuses its storage and still agrees.
    Town *towns = copy.towns;
    ASSERT_TRUE(GameCopy(&copy, &w.game));
    EXPECT_EQ(copy.towns, towns);
    EXPECT_EQ(print(&copy), print(&w.game));
    // Copying a record onto itself or from null counts as success, while a null destination fails.
    EXPECT_TRUE(GameCopy(&copy, &copy));
    EXPECT_TRUE(GameCopy(&copy, nullptr));
    EXPECT_FALSE(GameCopy(nullptr, &w.game));
    GameFree(&copy);
}

TEST(GameRecord, BattleCopyHoldsTheHeroButNoneOfTheWorld) {
    GameWorld w;
    // Into a fresh record, and into one that held a whole copy before: both
    // end with the hero's part and no world.
    Game fresh{};
    Game reused{};
    ASSERT_TRUE(GameCopy(&reused, &w.game));
    for (Game *copy : {&fresh, &reused}) {
        ASSERT_TRUE(GameCopyForBattle(copy, &w.game));
        EXPECT_STREQ(copy->name, "Aldous");
        EXPECT_EQ(copy->gold, 1200);
        EXPECT_EQ(copy->spell_count, w.game.spell_count);
        ASSERT_NE(copy->spell_charges, nullptr);
        EXPECT_NE(copy->spell_charges, w.game.spell_charges);
        EXPECT_EQ(copy->spell_charges[1], 3);
        EXPECT_STREQ(copy->contract_cycle[2], "baron");
        // zone_count stays because it gives the length of zones_discovered. In a battle copy a
        // positive zone_count therefore does not mean that zone_fog exists.
        EXPECT_EQ(copy->zone_count, w.game.zone_count);
        EXPECT_TRUE(copy->zones_discovered[1]);
        EXPECT_EQ(copy->zone_fog, nullptr);
        EXPECT_EQ(copy->towns, nullptr);
        EXPECT_EQ(copy->town_count, 0);
        EXPECT_EQ(copy->castles, nullptr);
        EXPECT_EQ(copy->castle_count, 0);
        EXPECT_EQ(copy->foes.count, 0);
        EXPECT_EQ(copy->consumed.count, 0);
        EXPECT_EQ(copy->io_count, 0);
        // What a battle spends stays in the copy.
        copy->spell_charges[1] = 0;
        EXPECT_EQ(w.game.spell_charges[1], 3);
    }
    // The foes the whole copy held are cleared, as a fresh table's are.
    ASSERT_NE(reused.foes.items, nullptr);
    // The table keeps its storage for reuse, so old entries would come back with a later rise of
    // count if they were not wiped.
    EXPECT_FALSE(reused.foes.items[0].alive);
    EXPECT_EQ(reused.foes.items[0].id[0], '\0');
    // A whole copy over a battle copy is whole again.
    ASSERT_TRUE(GameCopy(&fresh, &w.game));
    // fresh has no towns, castles or fog at this point, so the copy has to allocate them although
    // zone_count already matches.
    EXPECT_EQ(print(&fresh), print(&w.game));
    EXPECT_TRUE(GameCopyForBattle(&fresh, &fresh));
    EXPECT_FALSE(GameCopyForBattle(nullptr, &w.game));
    GameFree(&fresh);
    GameFree(&reused);
}

TEST(GameRecord, EditsChangeTheFingerprint) {
    struct Edit {
        const char *name;
        void (*apply)(Game &);
        bool changes;
    };
    // The last field tells whether the fingerprint must differ after the edit. Contents and the
    // size of a fog count, but spare table capacity and the place of the ring's head do not.
    const Edit edits[] = {
        {"gold", [](Game &g) { g.gold += 1; }, true},
        {"hero frame", [](Game &g) { g.hero_frame = 3; }, true},
        {"town visited", [](Game &g) { g.towns[0].visited = true; }, true},
        {"castle garrison", [](Game &g) { g.castles[0].garrison[4].count = 9; }, true},
        {"spell charge", [](Game &g) { g.spell_charges[0] = 1; }, true},
        {"contract slot", [](Game &g) { g.contract_cycle[0][0] = 'x'; }, true},
        {"zone rite", [](Game &g) { g.zone_rites[0] = true; }, true},
        {"fog cell", [](Game &g) { FogSet(&g.zone_fog[0], 0, 0, 1); }, true},
        {"fog size", [](Game &g) { FogSize(&g.zone_fog[1], 6, 2); }, true},
        {"foe moves", [](Game &g) { g.foes.items[2].y = 1; }, true},
        {"foe killed", [](Game &g) { g.foes.items[0].alive = false; }, true},
        {"a note queued", [](Game &g) { player_io_note(&g, "x", "y"); }, true},
        {"a bridge laid",
         [](Game &g) {
             // A reserve can move the table, so items is read only after it.
             GameReserveBridges(&g, g.bridges.count + 1);
             g.bridges.items[g.bridges.count++].x = 2;
         },
         true},
        {"an event done",
         [](Game &g) {
             // The events_done table is left out of the fingerprint, so a new entry does not
             // change it.
             GameReserveEventsDone(&g, g.events_done.count + 1);
             game_copy_id(g.events_done.items[g.events_done.count++].event_id, GAME_ID_SIZE, "ev");
         },
         false},
        {"table capacity", [](Game &g) { GameReserveFoes(&g, 500); }, false},
        {"same queue from another head",
         [](Game &g) {
             // The queue goes from note, screen to screen, then screen, note, then note, and ends
             // as note, screen again. The messages and their order are the same, but the head has
             // moved on by two places.
             player_io_ack(&g);
             player_io_note(&g, "Hello", "World");
             player_io_ack(&g);
             player_io_screen(&g, 11, false, nullptr, nullptr);
         },
         false},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        GameWorld w;
        Game copy{};
        ASSERT_TRUE(GameCopy(&copy, &w.game));
        // Only the copy is edited. If it shared an array with its source, both fingerprints would
        // move together and the edit would seem to change nothing.
        e.apply(copy);
        EXPECT_EQ(print(&copy) != print(&w.game), e.changes);
        GameFree(&copy);
    }
}

TEST(GameRecord, RingIsCopiedFromPlaceZero) {
    GameWorld w;
    Game &g = w.game;
    // Drops the fixture's two messages, so that the numbering below starts with an empty ring
    // whose head is at place 0.
    player_io_reset(&g);
    for (int i = 0; i < 8; ++i)
        player_io_note(&g, "n", std::to_string(i).c_str());
    for (int i = 0; i < 5; ++i)
        player_io_ack(&g);
    for (int i = 8; i < 13; ++i)
        player_io_note(&g, "n", std::to_string(i).c_str());
    // Five of the eight notes are gone, so the head is at 5 with three left. Notes 8 to 12 then
    // wrap into places 0 to 4 and fill the ring without growing it.
    ASSERT_EQ(g.io_head, 5);
    ASSERT_EQ(g.io_capacity, 8);
    ASSERT_EQ(g.io_count, 8);
    Game copy{};
    ASSERT_TRUE(GameCopy(&copy, &g));
    EXPECT_EQ(copy.io_head, 0);
    EXPECT_EQ(copy.io_count, 8);
    // The copy is laid out in reading order: place 0 holds "5" and place 7 holds "12".
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::string(copy.io_messages[i].body), std::to_string(5 + i));
    EXPECT_EQ(print(&copy), print(&g));
    GameFree(&copy);
}

TEST(GameRecord, IdsLeaveNoTailBehind) {
    char a[24], b[24];
    // Different filler in the two buffers exposes any byte that a copy leaves unwritten.
    std::memset(a, 'q', sizeof a);
    std::memset(b, 'z', sizeof b);
    game_copy_id(a, sizeof a, "a_very_long_zone_identifier");
    // The 27 letters are cut to 23, which leaves the last of the 24 bytes for the terminator.
    EXPECT_STREQ(a, "a_very_long_zone_identi");
    game_copy_id(a, sizeof a, "ab");
    game_copy_id(b, sizeof b, "ab");
    // All 24 bytes are compared, so those after the terminator must have been zeroed too.
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    game_copy_id(a, sizeof a, nullptr);
    EXPECT_STREQ(a, "");
    char one[1] = {'x'};
    game_copy_id(one, 1, "abc");
    EXPECT_EQ(one[0], '\0');

    // Two games that reach the same zone by different roads fingerprint alike.
    Game g1{}, g2{};
    game_copy_id(g1.zone, sizeof g1.zone, "southern_marches");
    // Without the zero fill, "ern_marches" would remain in the field behind the terminator of
    // "isle".
    game_copy_id(g1.zone, sizeof g1.zone, "isle");
    game_copy_id(g2.zone, sizeof g2.zone, "isle");
    EXPECT_EQ(print(&g1), print(&g2));
    // With no game there is nothing to mix in, so the start value comes back unchanged.
    EXPECT_EQ(GameFingerprint(nullptr, 77u), 77u);
}

}  // namespace

namespace {

// The plain definition of 32-bit FNV-1a: xor in one byte, then multiply by the prime, wrapping at
// 2^32. It serves as the reference for game_fnv1a.
uint32_t naive_fnv(uint32_t h, const std::vector<unsigned char> &b, size_t from) {
    for (size_t i = from; i < b.size(); ++i)
        h = (h ^ b[i]) * 16777619u;
    return h;
}

TEST(GameRecord, FingerprintHashMatchesBytewiseFnv) {
    std::vector<std::vector<unsigned char>> buffers;
    // An empty vector may have a null data pointer. With length 0 the hash must return the basis.
    buffers.push_back({});
    buffers.push_back(std::vector<unsigned char>(64, 0));
    buffers.push_back(std::vector<unsigned char>(64, 1));
    // A length of 61 is no multiple of 4 or 8, so a hash that takes several bytes at a time has a
    // tail to finish.
    buffers.push_back(std::vector<unsigned char>(61, 1));
    std::vector<unsigned char> fog(4096, 0);
    // Shaped like a grid 64 cells wide, each row with 29 ones followed by 35 zeros.
    for (size_t i = 0; i < fog.size(); ++i)
        fog[i] = (i % 64) < 29 ? 1 : 0;
    buffers.push_back(fog);
    std::vector<unsigned char> mixed;
    uint32_t s = 7;
    for (int i = 0; i < 3001; ++i) {
        s = s * 1664525u + 1013904223u;
        unsigned r = s >> 24;
        // About 100 in 256 bytes become 0 and 60 in 256 become 1, which mixes short runs of both
        // with arbitrary bytes.
        mixed.push_back(r < 100 ? 0 : r < 160 ? 1 : static_cast<unsigned char>(s >> 8));
    }
    buffers.push_back(mixed);
    std::vector<unsigned char> text(40, 0);
    std::memcpy(text.data() + 3, "band_12", 7);
    buffers.push_back(text);
    // The start offsets 1 and 5 move the data off word alignment, and the different bases show
    // that the hash can continue from any value.
    for (size_t k = 0; k < buffers.size(); ++k)
        for (uint32_t basis : {GAME_FNV_BASIS, 0u, 1u, 0xDEADBEEFu})
            for (size_t from : {size_t{0}, size_t{1}, size_t{5}}) {
                const auto &b = buffers[k];
                if (from > b.size()) continue;
                EXPECT_EQ(game_fnv1a(basis, b.data() + from, b.size() - from), naive_fnv(basis, b, from))
                    << "buffer " << k << " basis " << basis << " from " << from;
            }
}

}  // namespace
