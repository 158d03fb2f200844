// Packs that claim more than any real pack holds are refused with one line
// that says what is wrong, before their bytes are read; entries that do not
// read are named with the reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <functional>
#include <string>

#include "classicgen/crafted_packs.h"
#include "pack/pack_fs.h"
#include "support/temp_dir.h"

namespace {

// Closes the pack even when an ASSERT leaves the test early; after a refusal pack_close is given
// null.
struct Opened {
    Pack *pack = nullptr;
    std::string out;
    ~Opened() { pack_close(pack); }
};

void open_capturing(Opened &o, const std::string &path) {
    testing::internal::CaptureStdout();
    o.pack = pack_open(path.c_str());
    o.out = testing::internal::GetCapturedStdout();
}

// Each search starts from the front again, so the loop ends only because the path itself holds no
// %P.
std::string with_path(std::string text, const std::string &path) {
    for (size_t at; (at = text.find("%P")) != std::string::npos;)
        text.replace(at, 2, path);
    return text;
}

// The game.json written first is 15 bytes long and counts in the totals and entry numbers of the
// expected lines. A failed ASSERT here leaves this helper, not the test that called it.
void write_zip(const std::string &path, const std::function<void(CraftedZip &)> &fill) {
    CraftedZip zip(path);
    ASSERT_TRUE(zip.add("game.json", R"({"pack_id":"p"})"));
    fill(zip);
    ASSERT_TRUE(zip.finish());
}

constexpr uint64_t MiB = 1ull << 20;

}  // namespace

TEST(PackLimits, ArchivesThatClaimTooMuchAreRefusedInOneLine) {
    const struct Case {
        const char *name;
        std::function<void(CraftedZip &)> fill;
        std::string expect;  // "" when the pack opens
    } cases[] = {
        {"entries of zeros past the whole",
         [](CraftedZip &z) {
             // 5 times 60 MiB is 314572800, and the 15 bytes of game.json make 314572815. No
             // single entry passes the 64 MiB limit, so it is the sum that refuses the pack.
             for (int i = 0; i < 5; ++i)
                 z.add("zeros/" + std::to_string(i), "", 60 * MiB);
         },
         "pack: the entries of %P claim 314572815 bytes in all, more than the 268435456 a pack may hold\n"},
        {"one entry of zeros past its limit",
         [](CraftedZip &z) {
             // bigger.bin is too large as well, but the first such entry ends the check, so one
             // line comes out.
             z.add("a.png", "a");
             z.add("big.bin", "", 64 * MiB + 1);
             z.add("bigger.bin", "", 65 * MiB);
         },
         "pack: entry too large: big.bin (67108865 bytes, at most 67108864)\n"},
        // Directories claiming more than the data holds: one line, where
        // every entry past the limit once had its own.
        {"many entries that claim a lot",
         [](CraftedZip &z) {
             // Each entry holds one byte and claims 1 MiB. The sum is made of claims: 400 MiB and
             // 15 bytes are 419430415.
             for (int i = 0; i < 400; ++i)
                 z.add("claims/" + std::to_string(i), "x", 0, MiB);
         },
         "pack: the entries of %P claim 419430415 bytes in all, more than the 268435456 a pack may hold\n"},
        {"entries up to the whole open",
         [](CraftedZip &z) {
             // Four entries, each 8 bytes short of 64 MiB, leave 32 bytes, and game.json takes 15,
             // so the total stays 17 below the limit.
             for (int i = 0; i < 4; ++i)
                 z.add("zeros/" + std::to_string(i), "", 64 * MiB - 8);
         },
         ""},
        {"more entries than a pack holds",
         [](CraftedZip &z) {
             // game.json is one more, so the 65536 added here make 65537; the next case adds one
             // fewer and reaches exactly 65536.
             for (int i = 1; i <= PACK_MAX_ENTRIES; ++i)
                 z.add("e" + std::to_string(i), "");
         },
         "pack: %P lists 65537 entries, more than the 65536 a pack may hold\n"},
        {"as many entries as a pack holds open",
         [](CraftedZip &z) {
             for (int i = 1; i < PACK_MAX_ENTRIES; ++i)
                 z.add("e" + std::to_string(i), "");
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const std::string path = tmp / "crafted.tallowmark";
        write_zip(path, c.fill);
        Opened o;
        open_capturing(o, path);
        if (c.expect.empty()) {
            ASSERT_NE(o.pack, nullptr) << o.out;
            EXPECT_EQ(o.out, "");
            continue;
        }
        EXPECT_EQ(o.pack, nullptr);
        // It says entries=0 although an intact game.json comes first: the claims of the whole
        // directory are checked before an entry is taken in.
        EXPECT_EQ(o.out, with_path(c.expect + "pack: failed to load %P (entries=0)\n", path));
    }
}

TEST(PackLimits, AZipFileLargerThanAnyPackIsRefusedUnread) {
    TempDir tmp;
    const std::string path = tmp / "large.tallowmark";
    write_zip(path, [](CraftedZip &) {});
    // Sparse: the file claims its size without taking the disk.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(PACK_FILE_MAX_BYTES + 1)), 0);
    // The stretched file no longer ends with a zip's end record, so a line about its size shows
    // that the size is checked first.
    Opened o;
    open_capturing(o, path);
    EXPECT_EQ(o.pack, nullptr);
    EXPECT_EQ(o.out, with_path("pack: %P is 335544321 bytes, more than the 335544320 a pack file may be\n"
                               "pack: failed to load %P (entries=0)\n",
                               path));
}

TEST(PackLimits, EntriesThatDoNotReadAreNamed) {
    // The size must match in both directions: the 4 bytes of "four" fail under a claim of 40, and
    // the 13 bytes of "a longer text" fail under a claim of 4.
    const struct Case {
        const char *name;
        std::function<void(CraftedZip &)> fill;
        std::string line;
    } cases[] = {
        {"CRC", [](CraftedZip &z) { z.add("art/x.png", "picture bytes", 0, UINT64_MAX, true); },
         "pack: cannot read entry art/x.png: its CRC does not match its data\n"},
        {"claims more than it inflates to", [](CraftedZip &z) { z.add("maps/a.bin", "four", 0, 40); },
         "pack: cannot read entry maps/a.bin: its compressed data is damaged or not of the size the "
         "directory "
         "gives\n"},
        {"claims less than it inflates to", [](CraftedZip &z) { z.add("maps/b.bin", "a longer text", 0, 4); },
         "pack: cannot read entry maps/b.bin: its compressed data is damaged or not of the size the "
         "directory "
         "gives\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const std::string path = tmp / "damaged.tallowmark";
        write_zip(path, c.fill);
        Opened o;
        open_capturing(o, path);
        EXPECT_EQ(o.pack, nullptr);
        // game.json was read before the damaged entry, hence entries=1.
        EXPECT_EQ(o.out, with_path(c.line + "pack: failed to load %P (entries=1)\n", path));
    }
}

TEST(PackLimits, AFolderFileLargerThanAnEntryIsRefusedUnread) {
    TempDir tmp;
    tmp.write("p/game.json", "{}");
    const std::string big = tmp.write("p/music/long.ogg", "");
    ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(PACK_ENTRY_MAX_BYTES + 1)), 0);
    Opened o;
    open_capturing(o, tmp / "p");
    EXPECT_EQ(o.pack, nullptr);
    // The output is searched and not compared whole, because the count in the closing line can
    // depend on which file the folder lists first.
    EXPECT_NE(o.out.find("pack: entry too large: music/long.ogg (67108865 bytes, at most 67108864)\n"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("pack: failed to load"), std::string::npos) << o.out;
}
