// The .CC archive reader: known names and their hashes, lookups, and malformed archives.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "classicgen/classic_encode.h"
#include "extract/ex_cc.h"
#include "extract/ex_test_support.h"

namespace {

// Builds archive images in memory with cg_cc_write, loads them through the reader and checks the
// names, data, return code and exact stderr text that come back. archive_of produces well-formed
// images, bad_cases spoils copies of one with put24 or single-byte edits, and Loaded runs the load
// and keeps what it left behind. Loaded owns the archive for the length of a test and frees it in
// its destructor, also after a failed load, because a failed load can still leave slots. Error
// text is compared whole, so an added or reordered message fails a test.
struct Loaded {
    CcArchive arc{};
    int rc = 0;
    std::string err;
    Loaded(const std::vector<uint8_t> &img) {
        testing::internal::CaptureStderr();
        rc = ex_cc_load(img.data(), img.size(), &arc);
        err = testing::internal::GetCapturedStderr();
    }
    ~Loaded() { ex_cc_free(&arc); }
};

// The check on the writer does not stop the test: if writing fails, the reason is reported and the
// caller still gets whatever is in img.
std::vector<uint8_t> archive_of(const std::vector<CgCcEntry> &entries) {
    CgBytes img;
    std::string why;
    EXPECT_TRUE(cg_cc_write(entries, &img, &why)) << why;
    return img;
}

// Stores v in three bytes, lowest first, and drops its top 8 bits. The caller must leave room for
// at + 2. Storing 3 at offset 7 gives the bytes 03 00 00.
void put24(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
    b[at + 2] = static_cast<uint8_t>(v >> 16);
}

TEST(CcNames, HashOfKnownNames) {
    // The same name in two spellings must give one hash: peas.256 and PEAS.256 both give 0x11A0.
    // The empty name hashes to 0.
    const struct {
        const char *name;
        uint16_t hash;
    } cases[] = {
        {"peas.256", 0x11A0}, {"MCGA.DRV", 0x8A67},   {"GV.CH", 0x3B73},
        {"LAND.ORG", 0xEA34}, {"endpic.256", 0x61E5}, {"tileseta.256", 0x5CBD},
        {"PEAS.256", 0x11A0}, {"mcga.drv", 0x8A67},   {"", 0x0000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ex_cc_name_hash(c.name), c.hash) << c.name;
}

TEST(CcNames, KnownListHasItsOrderAndNoCollisions) {
    CcKnownNames known;
    ex_cc_known_names(&known);
    // A fatal check, since the lines below index up to slot 194.
    ASSERT_EQ(known.count, 195);
    EXPECT_STREQ(known.names[0], "peas.4");
    EXPECT_STREQ(known.names[1], "peas.16");
    EXPECT_STREQ(known.names[2], "peas.256");
    EXPECT_STREQ(known.names[185], "endpic.256");
    EXPECT_STREQ(known.names[186], "GV.CH");
    EXPECT_STREQ(known.names[194], "MCGA.DRV");
    // Equal hashes collapse in the set, so its size reaches 195 only if the hashes all differ. A
    // slot whose name is not known is labelled from its hash alone, so two known names with one
    // hash could not be told apart.
    std::set<uint16_t> hashes(known.hashes, known.hashes + known.count);
    EXPECT_EQ(hashes.size(), 195u);
}

TEST(CcArchiveLoad, EveryKnownNameResolvesAndUnknownHashesGetHex) {
    CcKnownNames known;
    ex_cc_known_names(&known);
    std::vector<CgCcEntry> entries;
    for (int i = 0; i < known.count; ++i) {
        // Each body contains its own name, so a lookup that returns a neighbouring slot shows up
        // as wrong contents and not just as a wrong pointer.
        std::string body = std::string("contents of ") + known.names[i];
        entries.push_back({known.names[i], CgBytes(body.begin(), body.end())});
    }
    const std::vector<const char *> unknown = {"nothing.xyz", "A", "zz"};
    for (const char *name : unknown)
        entries.push_back({name, CgBytes{1, 2, 3}});
    Loaded l(archive_of(entries));
    ASSERT_EQ(l.rc, 0);
    // 195 known names plus the 3 unknown ones make 198.
    EXPECT_EQ(l.err, "extract: 198 entries decoded (of 198)\n");
    ASSERT_EQ(l.arc.count, 198);
    for (int i = 0; i < known.count; ++i) {
        SCOPED_TRACE(known.names[i]);
        EXPECT_STREQ(l.arc.entries[i].name, known.names[i]);
        const CcEntry *e = ex_cc_find(&l.arc, known.names[i]);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(e->data), e->size),
                  std::string("contents of ") + known.names[i]);
    }
    for (size_t k = 0; k < unknown.size(); ++k) {
        char expect[16];
        // The unknown entries follow the known ones, in slots 195 to 197. Their names are unk_ and
        // four upper-case hex digits of the hash, so a lookup by the original spelling has to
        // miss.
        std::snprintf(expect, sizeof expect, "unk_%04X", ex_cc_name_hash(unknown[k]));
        EXPECT_STREQ(l.arc.entries[known.count + static_cast<int>(k)].name, expect);
        EXPECT_EQ(ex_cc_find(&l.arc, unknown[k]), nullptr);
    }
}

TEST(CcArchiveLoad, FindIgnoresAsciiCase) {
    Loaded l(archive_of({{"MCGA.DRV", CgBytes(1600, 7)}, {"peas.256", CgBytes{9}}}));
    ASSERT_EQ(l.rc, 0);
    for (const char *ask : {"mcga.drv", "MCGA.DRV", "Mcga.Drv"}) {
        const CcEntry *e = ex_cc_find(&l.arc, ask);
        ASSERT_NE(e, nullptr) << ask;
        EXPECT_STREQ(e->name, "MCGA.DRV");
        EXPECT_EQ(e->size, 1600u);
    }
    // The result points into the archive's own slot array, so it must not be used after
    // ex_cc_free.
    EXPECT_EQ(ex_cc_find(&l.arc, "PEAS.256"), &l.arc.entries[1]);
    // A prefix of a stored name is no match; the whole name has to agree.
    EXPECT_EQ(ex_cc_find(&l.arc, "peas.25"), nullptr);
    EXPECT_EQ(ex_cc_find(&l.arc, nullptr), nullptr);
    EXPECT_EQ(ex_cc_find(nullptr, "peas.256"), nullptr);
}

TEST(CcArchiveLoad, ZeroLengthEntryDecodesToEmptyData) {
    Loaded l(archive_of({{"GV.CH", {}}}));
    ASSERT_EQ(l.rc, 0);
    ASSERT_EQ(l.arc.count, 1);
    // Non-null data with size 0 marks an entry that decoded to nothing. A slot that failed to
    // decode has null data, so the pointer and not the size tells the two apart.
    EXPECT_NE(l.arc.entries[0].data, nullptr);
    EXPECT_EQ(l.arc.entries[0].size, 0u);
}

// Malformed archives: each gives its message, keeps the process alive and leaves the
// slots it could not decode without data.
struct BadCase {
    const char *label;
    std::vector<uint8_t> image;
    // 0 when at least one entry decoded, -1 when none did or the archive was refused as a whole.
    int rc;
    int count;            // slots in the archive afterwards
    std::string message;  // the whole of standard error
};

std::vector<BadCase> bad_cases() {
    std::vector<BadCase> t;
    // Layout the edits below rely on: a 2-byte count, then 8 bytes per entry (2 of hash, 3 of
    // offset, 3 of stored size). Two entries end the directory at 2 + 16 = 18, where entry 0's
    // data starts with a 4-byte decoded length followed by its stream. All numbers are stored
    // lowest byte first.
    const auto good = archive_of({{"peas.256", CgBytes{1, 2, 3, 4}}, {"GV.CH", CgBytes(50, 'g')}});
    t.push_back({"empty file", {}, -1, 0, ""});
    t.push_back({"one byte", {1}, -1, 0, ""});
    t.push_back({"count 0", {0, 0, 0, 0}, -1, 0, "extract_lzw: bogus archive count 0\n"});
    // The bytes 01 10 read as 0x1001, which is 4097.
    t.push_back({"count 4097", {0x01, 0x10, 0, 0}, -1, 0, "extract_lzw: bogus archive count 4097\n"});
    // Only the count is present, so this message also shows that the count is judged before the
    // directory's length.
    t.push_back({"count 65535", {0xFF, 0xFF}, -1, 0, "extract_lzw: bogus archive count 65535\n"});
    // 17 bytes is one short of the 18 that the count and two directory rows take.
    t.push_back({"directory truncated", std::vector<uint8_t>(good.begin(), good.begin() + 17), -1, 0,
                 "extract_lzw: archive directory truncated\n"});
    {
        auto img = good;
        // The stored size includes the 4-byte length, so 3 cannot even hold that. Entry 1 is
        // untouched and still decodes, which keeps the result at 0.
        put24(img, 2 + 5, 3);  // stored size below 4
        t.push_back({"stored size below 4", img, 0, 2,
                     "extract_lzw: entry 0 (peas.256) out of range\nextract: 1 entries decoded (of 2)\n"});
    }
    {
        auto img = good;
        put24(img, 2 + 8 + 2, 0xFFFFFF);  // offset past the end
        t.push_back({"offset past the end", img, 0, 2,
                     "extract_lzw: entry 1 (GV.CH) out of range\nextract: 1 entries decoded (of 2)\n"});
    }
    {
        auto img = good;
        // The size alone equals the whole file, so added to an offset above 0 it runs past the
        // end.
        put24(img, 2 + 8 + 5, static_cast<uint32_t>(img.size()));  // data reaching past the end
        t.push_back({"data past the end", img, 0, 2,
                     "extract_lzw: entry 1 (GV.CH) out of range\nextract: 1 entries decoded (of 2)\n"});
    }
    {
        // A decoded length beyond the cap is refused before anything is allocated.
        auto img = good;
        const size_t off = 18;
        // The top byte of the length turns 4 into 0x7F000004, or 2,130,706,436.
        img[off + 3] = 0x7F;
        t.push_back(
            {"decoded length of 2 GiB", img, 0, 2,
             "extract_lzw: entry 0 (peas.256) claims 2130706436 bytes, more than its data can "
             "hold\nextract_lzw: failed to decode entry 0 (peas.256)\nextract: 1 entries decoded (of 2)\n"});
        auto img2 = good;
        // The second byte turns 4 into 0x1004, or 4100. The size is modest, so it is the length of
        // the stream that rules it out.
        img2[off + 1] = 0x10;  // 4100 bytes from a stream of a few codes
        t.push_back(
            {"decoded length beyond what the bits can give", img2, 0, 2,
             "extract_lzw: entry 0 (peas.256) claims 4100 bytes, more than its data can hold\n"
             "extract_lzw: failed to decode entry 0 (peas.256)\nextract: 1 entries decoded (of 2)\n"});
    }
    {
        auto img = good;
        img[18] = 5;  // one byte more than the stream holds
        t.push_back({"short decode", img, 0, 2,
                     "extract_lzw: short decode (4 of 5)\nextract_lzw: failed to decode entry 0 (peas.256)\n"
                     "extract: 1 entries decoded (of 2)\n"});
    }
    {
        auto img = good;
        img[18 + 4] = 0xFF;  // first code 0x1FF: above the next free code
        // Codes start at 9 bits, low bits first: the first byte gives the low 8 bits and bit 0 of
        // the next gives the ninth. OR leaves the other bits of that byte, which belong to the
        // next code, as they were.
        img[18 + 5] |= 0x01;
        t.push_back(
            {"invalid first code", img, 0, 2,
             "extract_lzw: invalid code 0x1FF at dict_size 258\n"
             "extract_lzw: failed to decode entry 0 (peas.256)\nextract: 1 entries decoded (of 2)\n"});
    }
    {
        // Both entries broken: the load fails but keeps its slots.
        auto img = good;
        put24(img, 2 + 5, 0);
        put24(img, 2 + 8 + 5, 0);
        t.push_back(
            {"nothing decoded", img, -1, 2,
             "extract_lzw: entry 0 (peas.256) out of range\nextract_lzw: entry 1 (GV.CH) out of range\n"
             "extract: 0 entries decoded (of 2)\n"});
    }
    {
        // Truncate the file inside entry 1's stream while the directory still claims it.
        auto img = good;
        img.resize(img.size() - 2);
        t.push_back({"file cut inside the last entry", img, 0, 2,
                     "extract_lzw: entry 1 (GV.CH) out of range\nextract: 1 entries decoded (of 2)\n"});
    }
    {
        // Slots that share one small stream, each claiming 16 MiB (the bits could
        // give that much): 17 of them claim more than an archive may decode.
        auto shared = [](int slots) {
            const size_t data_at = 2 + 8 * static_cast<size_t>(slots), stream = 6600;
            // Everything not set below stays 0, including the hashes, which is why the slots are
            // named unk_0000 in the messages.
            std::vector<uint8_t> img(data_at + 4 + stream, 0);
            img[0] = static_cast<uint8_t>(slots);
            for (int i = 0; i < slots; ++i) {
                put24(img, 2 + 8 * static_cast<size_t>(i) + 2, static_cast<uint32_t>(data_at));
                put24(img, 2 + 8 * static_cast<size_t>(i) + 5, static_cast<uint32_t>(4 + stream));
            }
            // Top byte of the shared length. 17 slots claim 17 * 16,777,216 = 285,212,672 bytes,
            // over the limit, and the load ends with no slots. 16 slots claim exactly 268,435,456,
            // which is allowed, so each one is tried and fails on its own.
            img[data_at + 3] = 0x01;  // 16,777,216
            return img;
        };
        t.push_back({"claims past the archive limit", shared(17), -1, 0,
                     "extract_lzw: archive claims 285212672 decoded bytes, more than 268435456\n"});
        std::string each;
        for (int i = 0; i < 16; ++i)
            each += "extract_lzw: bit-stream truncated\nextract_lzw: failed to decode entry " + std::to_string(i) +
                    " (unk_0000)\n";
        t.push_back({"claims up to the archive limit", shared(16), -1, 16,
                     each + "extract: 0 entries decoded (of 16)\n"});
    }
    return t;
}

TEST(CcArchiveLoad, MalformedArchives) {
    for (const BadCase &c : bad_cases()) {
        SCOPED_TRACE(c.label);
        Loaded l(c.image);
        EXPECT_EQ(l.rc, c.rc);
        EXPECT_EQ(l.err, c.message);
        // Fatal, because the loops below trust the count when they index the slots.
        ASSERT_EQ(l.arc.count, c.count);
        for (int i = 0; i < l.arc.count; ++i) {
            const CcEntry &e = l.arc.entries[i];
            if (!e.data) {
                EXPECT_EQ(e.size, 0u) << "slot " << i;
            }
        }
        // An undecoded slot is still found by name, with size 0.
        if (c.count == 2 && c.rc == 0 && !l.arc.entries[0].data) {
            const CcEntry *e = ex_cc_find(&l.arc, "peas.256");
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->size, 0u);
        }
    }
}

TEST(CcArchiveLoad, FreeEmptiesAndToleratesNull) {
    Loaded l(archive_of({{"GV.CH", CgBytes(8, 1)}}));
    ex_cc_free(&l.arc);
    EXPECT_EQ(l.arc.count, 0);
    EXPECT_EQ(l.arc.entries, nullptr);
    // The first free left the archive empty, so freeing again has nothing to release. The
    // destructor of l then does it a third time.
    ex_cc_free(&l.arc);
    ex_cc_free(nullptr);
}

}  // namespace
