// Opening packs from folders, zip files and zip images.
#include "pack/pack_fs.h"

#include <cjson/cJSON.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "pack/pack_tools.h"
#include "support/temp_dir.h"
#include "support/zip_writer.h"

namespace {

// Closes the pack at scope end, also when a failed ASSERT leaves the test early. A refused pack
// leaves the pointer null, and that null goes to pack_close too. Pass it by reference: a copy
// would close the same pack twice.
struct OpenedPack {
    Pack *pack = nullptr;
    std::string out;
    ~OpenedPack() { pack_close(pack); }
};

// The capture spans the open alone, so out holds just what opening printed. gtest allows one
// stdout capture at a time, so this must not be called inside another.
void open_capturing(OpenedPack &p, const std::string &path) {
    testing::internal::CaptureStdout();
    p.pack = pack_open(path.c_str());
    p.out = testing::internal::GetCapturedStdout();
}

std::string entry(const Pack *pack, const char *path) {
    size_t size = 99;
    const unsigned char *bytes = pack_read(pack, path, &size);
    if (!bytes) {
        EXPECT_EQ(size, 0u);
        return "<none>";
    }
    return std::string(reinterpret_cast<const char *>(bytes), size);
}

}  // namespace

TEST(PackHash, FnvVectors) {
    // Published FNV-1a test vectors.
    EXPECT_EQ(pack_fnv1a32(""), 0x811C9DC5u);
    // One round by hand: 0x811C9DC5 ^ 0x61 is 0x811C9DA4, and times the prime 0x01000193, kept to
    // 32 bits, that is 0xE40C292C.
    EXPECT_EQ(pack_fnv1a32("a"), 0xE40C292Cu);
    EXPECT_EQ(pack_fnv1a32("foobar"), 0xBF9CF968u);
    EXPECT_EQ(pack_fnv1a64(PACK_FNV64_BASIS, "", 0), 0xCBF29CE484222325ull);
    EXPECT_EQ(pack_fnv1a64(PACK_FNV64_BASIS, "a", 1), 0xAF63DC4C8601EC8Cull);
    EXPECT_EQ(pack_fnv1a64(PACK_FNV64_BASIS, "foobar", 6), 0x85944171F73967E8ull);
    // 1477 is 0x5C5, the low eleven bits of 0x811C9DC5, the 32-bit hash of the empty path.
    EXPECT_EQ(pack_bucket_of(""), 1477);
    EXPECT_EQ(pack_bucket_of("game.json"), 1513);
}

// Opens packs whose game.json gives all, some or none of the identity. A missing id or name comes
// from the last part of the path, and a missing kind is "base".
TEST(PackIdentity, FallbacksAndGameJson) {
    struct Case {
        const char *file;  // relative path of the pack under the temp folder
        bool zip;
        const char *game_json;
        const char *id, *name, *kind;
    };
    // The ending .tallowmark is dropped, so packs/demo.tallowmark becomes "demo", while demo.zip
    // keeps its ending. A value that is no string, such as the 7, null and true of "typed", counts
    // as absent, and a file that does not parse gives nothing at all.
    const Case cases[] = {
        {"mypack", false, R"({"pack_id":"abc"})", "abc", "mypack", "base"},
        {"packs/demo.tallowmark", true, R"({"title":"x"})", "demo", "demo", "base"},
        {"demo.zip", true, "{}", "demo.zip", "demo.zip", "base"},
        {"full.tallowmark", true, R"({"pack_id":"i","pack_name":"N","pack_kind":"mod"})", "i", "N", "mod"},
        {"typed", false, R"({"pack_id":7,"pack_name":null,"pack_kind":true})", "typed", "typed", "base"},
        {"broken", false, "{not json", "broken", "broken", "base"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TempDir tmp;
        std::string path = tmp / c.file;
        if (c.zip) {
            tmp.mkdir("packs");
            zip_fixture_write(path, {{"game.json", c.game_json}});
        } else {
            tmp.write(std::string(c.file) + "/game.json", c.game_json);
        }
        OpenedPack p;
        open_capturing(p, path);
        ASSERT_NE(p.pack, nullptr) << p.out;
        EXPECT_STREQ(pack_id(p.pack), c.id);
        EXPECT_STREQ(pack_name(p.pack), c.name);
        EXPECT_STREQ(pack_kind(p.pack), c.kind);
        EXPECT_STREQ(pack_path(p.pack), path.c_str());
        if (c.zip) {
            // The expected hash is taken over the whole file on disk, zip headers included, not
            // over the unpacked entries.
            std::string bytes = read_file_text(path);
            char want[17];
            snprintf(want, sizeof want, "%016llx",
                     static_cast<unsigned long long>(pack_fnv1a64(PACK_FNV64_BASIS, bytes.data(), bytes.size())));
            EXPECT_STREQ(pack_hash(p.pack), want);
        } else {
            EXPECT_STREQ(pack_hash(p.pack), "");
        }
    }
}

// The parse that gave the identity is handed to one taker of the very bytes
// it came from; a file that is no well-formed JSON gives neither.
TEST(PackIdentity, OpeningParseIsHandedOverOnceForItsOwnBytes) {
    // json is a std::string because one case holds a zero byte, which would end a C string early.
    // kept says whether a tree waits to be taken.
    struct Case {
        const char *name;
        std::string json;
        const char *id;
        bool kept;
    };
    // In the last three cases the text gives the id "z" before the trouble comes, yet "p", the
    // folder's name, is expected: a file broken further on gives no part of the identity.
    const Case cases[] = {
        {"plain", R"({"pack_id":"k","title":"T"})", "k", true},
        {"broken", "{not json", "p", false},
        {"zero byte", std::string(R"({"pack_id":"z","title":"T)") + '\0' + R"("})", "p", false},
        {"control byte", std::string(R"({"pack_id":"z","title":"T)") + '\x1f' + R"("})", "p", false},
        {"text after it", R"({"pack_id":"z","title":"T"} {})", "p", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        tmp.write("p/game.json", c.json);
        // The same bytes under another name lie at another address, which shows that the tree is
        // matched by where the bytes are, not by what they say.
        tmp.write("p/copy.json", c.json);
        OpenedPack p;
        open_capturing(p, tmp / "p");
        ASSERT_NE(p.pack, nullptr) << p.out;
        EXPECT_STREQ(pack_id(p.pack), c.id);
        // This refusal and the one for null must leave the tree in place, or the take that follows
        // would find nothing.
        EXPECT_EQ(pack_take_game_json(p.pack, pack_read(p.pack, "copy.json", nullptr)), nullptr)
            << "equal bytes of another file";
        EXPECT_EQ(pack_take_game_json(p.pack, nullptr), nullptr);
        const unsigned char *bytes = pack_read(p.pack, "game.json", nullptr);
        // Ownership passes to the caller with the tree, so the test deletes it; cJSON_Delete also
        // accepts the null of the refused cases.
        cJSON *root = pack_take_game_json(p.pack, bytes);
        EXPECT_EQ(root != nullptr, c.kept);
        if (root) {
            EXPECT_STREQ(cJSON_GetStringValue(cJSON_GetObjectItemCaseSensitive(root, "title")), "T");
        }
        cJSON_Delete(root);
        EXPECT_EQ(pack_take_game_json(p.pack, bytes), nullptr) << "handed over once";
    }
}

// a.txt keeps the pack from being empty, so it opens with one warning line and takes its id from
// the folder's name.
TEST(PackIdentity, MissingGameJsonIsOnlyAWarning) {
    TempDir tmp;
    tmp.write("p/a.txt", "x");
    OpenedPack p;
    open_capturing(p, tmp / "p");
    ASSERT_NE(p.pack, nullptr);
    EXPECT_EQ(p.out, "pack: missing game.json in " + (tmp / "p") + "\n");
    EXPECT_STREQ(pack_id(p.pack), "p");
}

// The text accessors answer a null pack with "" and not with null, while the openers answer
// missing input with null.
TEST(PackIdentity, NullAccessorsAreEmpty) {
    EXPECT_STREQ(pack_id(nullptr), "");
    EXPECT_STREQ(pack_name(nullptr), "");
    EXPECT_STREQ(pack_kind(nullptr), "");
    EXPECT_STREQ(pack_path(nullptr), "");
    EXPECT_STREQ(pack_hash(nullptr), "");
    EXPECT_EQ(pack_open(nullptr), nullptr);
    EXPECT_EQ(pack_open(""), nullptr);
    EXPECT_EQ(pack_open_mem(nullptr, 10, "x"), nullptr);
    size_t size = 5;
    EXPECT_EQ(pack_read(nullptr, "a", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(PackDirectory, SkipRulesApplyToFilesOnly) {
    TempDir tmp;
    tmp.write("p/game.json", "{}");
    tmp.write("p/art/x.psd", "psd");
    tmp.write("p/notes.xcf", "xcf");
    tmp.write("p/a.txt:Zone.Identifier", "zone");
    tmp.write("p/a.txt", "A");
    // A folder whose name ends like a skipped file is still entered.
    tmp.write("p/art/old.psd/inside.png", "kept");
    tmp.write("p/PSD.PSD", "case matters");
    tmp.write("p/empty.bin", "");
    OpenedPack p;
    open_capturing(p, tmp / "p");
    ASSERT_NE(p.pack, nullptr) << p.out;
    // Eight files are written and three skipped: game.json, a.txt, art/old.psd/inside.png, PSD.PSD
    // and empty.bin remain.
    EXPECT_EQ(p.pack->entry_count, 5);
    EXPECT_EQ(entry(p.pack, "art/x.psd"), "<none>");
    EXPECT_EQ(entry(p.pack, "notes.xcf"), "<none>");
    EXPECT_EQ(entry(p.pack, "a.txt:Zone.Identifier"), "<none>");
    EXPECT_EQ(entry(p.pack, "a.txt"), "A");
    EXPECT_EQ(entry(p.pack, "A.txt"), "<none>");
    EXPECT_EQ(entry(p.pack, "art/old.psd/inside.png"), "kept");
    EXPECT_EQ(entry(p.pack, "PSD.PSD"), "case matters");
    size_t size = 7;
    EXPECT_NE(pack_read(p.pack, "empty.bin", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(PackDirectory, OnlySkippedContentIsRefused) {
    TempDir tmp;
    tmp.write("p/x.psd", "1");
    OpenedPack p;
    open_capturing(p, tmp / "p");
    EXPECT_EQ(p.pack, nullptr);
    EXPECT_EQ(p.out, "pack: failed to load " + (tmp / "p") + " (entries=0)\n");
}

TEST(PackDirectory, RelativePathLengthBoundary) {
    for (int len : {255, 256}) {
        SCOPED_TRACE(len);
        TempDir tmp;
        tmp.write("p/game.json", "{}");
        // Folders of 100 characters keep each name short enough for the file system.
        std::string rel = std::string(100, 'd') + "/" + std::string(100, 'e') + "/";
        // The two folders and their slashes take 202 characters, so the file name gets 53 or 54.
        rel += std::string(len - rel.size(), 'f');
        tmp.write("p/" + rel, "x");
        OpenedPack p;
        open_capturing(p, tmp / "p");
        if (len == 255) {
            ASSERT_NE(p.pack, nullptr) << p.out;
            EXPECT_EQ(entry(p.pack, rel.c_str()), "x");
        } else {
            EXPECT_EQ(p.pack, nullptr);
            // Index 201 is the second slash, after 100 + 1 + 100 characters, so the pieces join
            // into the whole path: the message does not shorten it.
            EXPECT_NE(p.out.find("pack: rel path too long: " + rel.substr(0, 201) + "/" + rel.substr(202)),
                      std::string::npos)
                << p.out;
            EXPECT_NE(p.out.find("pack: failed to load"), std::string::npos);
        }
    }
}

// Opening a FIFO for reading normally waits for a writer, and here there is none, so a loader that
// opened it like a file would hang. The pipe is passed over without refusing the pack, which
// leaves game.json.
TEST(PackDirectory, FifoIsNotReadAndDoesNotBlock) {
    TempDir tmp;
    tmp.write("p/game.json", "{}");
    ASSERT_EQ(mkfifo((tmp / "p/pipe").c_str(), 0600), 0);
    OpenedPack p;
    open_capturing(p, tmp / "p");
    ASSERT_NE(p.pack, nullptr);
    EXPECT_EQ(p.pack->entry_count, 1);
}

// Backslashes in entry names are read as slashes, a later entry hides an earlier one of the same
// name, and the skip rules of folder packs do not apply.
TEST(PackZip, EntriesBackslashesDuplicatesAndFolders) {
    TempDir tmp;
    std::string path = tmp / "z.tallowmark";
    zip_fixture_write(path, {{"game.json", "{}"},
                             {"art\\ui\\a.png", "png"},
                             {"dup.txt", "first"},
                             {"dup.txt", "second"},
                             {"folder/", ""},
                             {"empty", ""},
                             {"x.psd", "zip entries are never skipped"}});
    OpenedPack p;
    open_capturing(p, path);
    ASSERT_NE(p.pack, nullptr) << p.out;
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(entry(p.pack, "art/ui/a.png"), "png");
    EXPECT_EQ(entry(p.pack, "dup.txt"), "second");
    EXPECT_EQ(entry(p.pack, "x.psd"), "zip entries are never skipped");
    // Seven entries go in and "folder/" is dropped, which leaves six; both dup.txt entries count,
    // though lookups find the second.
    EXPECT_EQ(p.pack->entry_count, 6);
    size_t size = 3;
    EXPECT_NE(pack_read(p.pack, "empty", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

// With no label given, "pack" stands in for the path, and the name falls back to it because
// game.json gives only an id.
TEST(PackZip, MemoryImageMatchesFile) {
    std::string bytes = zip_fixture_bytes({{"game.json", R"({"pack_id":"mem"})"}, {"a", "b"}});
    testing::internal::CaptureStdout();
    Pack *pack = pack_open_mem(bytes.data(), bytes.size(), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(pack, nullptr) << out;
    EXPECT_STREQ(pack_path(pack), "pack");
    EXPECT_STREQ(pack_id(pack), "mem");
    EXPECT_STREQ(pack_name(pack), "pack");
    EXPECT_EQ(entry(pack, "a"), "b");
    EXPECT_EQ(strlen(pack_hash(pack)), 16u);
    pack_close(pack);
}

TEST(PackZip, BadInputIsRefusedWithItsLine) {
    TempDir tmp;
    struct Case {
        std::string name;
        std::string bytes;
        std::string expect;
    };
    std::string long_name(256, 'n');
    // "long" fails after game.json was taken in, hence entries=1. "huge" holds the four bytes
    // "tiny" but claims 300 MiB, 300 << 20 = 314572800, against a limit of 64 MiB; the claim is
    // enough to refuse it.
    const Case cases[] = {
        {"junk.tallowmark", "this is not a zip", "pack: not a valid zip: %P\npack: failed to load %P (entries=0)\n"},
        {"missing.tallowmark", "", "pack: not a valid zip: %P\npack: failed to load %P (entries=0)\n"},
        {"long.tallowmark", zip_fixture_bytes({{"game.json", "{}"}, {long_name, "x"}}),
         "pack: entry path too long: " + long_name + "\npack: failed to load %P (entries=1)\n"},
        {"huge.tallowmark", zip_fixture_bytes({{"big", "tiny", 300u << 20}}),
         "pack: entry too large: big (314572800 bytes, at most 67108864)\npack: failed to load %P "
         "(entries=0)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tmp / c.name;
        if (c.name != "missing.tallowmark") tmp.write(c.name, c.bytes);
        OpenedPack p;
        open_capturing(p, path);
        EXPECT_EQ(p.pack, nullptr);
        std::string want = c.expect;
        // The search starts from the front after each replacement, so it ends only because the
        // path itself holds no %P.
        for (size_t at; (at = want.find("%P")) != std::string::npos;) want.replace(at, 2, path);
        EXPECT_EQ(p.out, want);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(pack_open_mem("junk", 4, "m"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "pack: not a valid zip in memory (4 bytes)\npack: failed to load m (entries=0)\n");
}

// Letters, digits, underscore, dash and dot pass, up to 63 characters and with no dot in front.
// That keeps out separators and "..", which could lead a name out of its folder.
TEST(PackIdSafety, OnlyPlainNamesAreSafe) {
    const std::string max_len(63, 'a'), too_long(64, 'a');
    const struct {
        const char *id;
        bool safe;
    } cases[] = {
        {"garnovel", true}, {"My_Pack-2.1", true}, {"", false},      {nullptr, false}, {".hidden", false},
        {"..", false},      {"../../x", false},    {"a/b", false},   {"a\\b", false},  {"a b", false},
        {"ü", false},       {max_len.c_str(), true}, {too_long.c_str(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id ? c.id : "(null)");
        EXPECT_EQ(pack_id_is_safe(c.id), c.safe);
    }
}

TEST(PackZip, HashIsOfTheBytesThatWereLoaded) {
    // Whatever happens to the file after opening, the pack keeps the hash of
    // the bytes its entries came from.
    const struct {
        const char *name;
        void (*after)(const std::string &path);
    } cases[] = {
        {"unchanged", [](const std::string &) {}},
        {"touched",
         [](const std::string &path) {
             const struct timespec later[2] = {{2000000000, 0}, {2000000000, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
         }},
        {"replaced", [](const std::string &path) { zip_fixture_write(path, {{"game.json", R"({"pack_id":"o"})"}}); }},
        {"removed", [](const std::string &path) { std::remove(path.c_str()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        std::string path = tmp / "h.tallowmark";
        zip_fixture_write(path, {{"game.json", "{}"}});
        std::string bytes = read_file_text(path);
        char want[17];
        snprintf(want, sizeof want, "%016llx",
                 static_cast<unsigned long long>(pack_fnv1a64(PACK_FNV64_BASIS, bytes.data(), bytes.size())));
        OpenedPack p;
        open_capturing(p, path);
        ASSERT_NE(p.pack, nullptr);
        // The pack is open by now, so pack_hash must answer from what it holds: in "removed" there
        // is no file left to read.
        c.after(path);
        EXPECT_STREQ(pack_hash(p.pack), want);
    }
}

// Following links must come to an end and must not add the same files twice, so a folder reached
// again is skipped with a line.
TEST(PackDirectory, LinkedFoldersAreReadOnceAndLoopsEnd) {
    TempDir tmp;
    tmp.write("p/game.json", "{}");
    tmp.write("shared/x.png", "X");
    // Two links back to the pack's own folder would branch at every level.
    ASSERT_EQ(symlink(".", (tmp / "p/loop_a").c_str()), 0);
    ASSERT_EQ(symlink(".", (tmp / "p/loop_b").c_str()), 0);
    tmp.mkdir("p/sub");
    ASSERT_EQ(symlink("..", (tmp / "p/sub/up").c_str()), 0);
    // A linked folder outside the tree is still part of the pack.
    ASSERT_EQ(symlink("../shared", (tmp / "p/art").c_str()), 0);
    OpenedPack p;
    open_capturing(p, tmp / "p");
    ASSERT_NE(p.pack, nullptr) << p.out;
    EXPECT_EQ(entry(p.pack, "art/x.png"), "X");
    EXPECT_EQ(entry(p.pack, "game.json"), "{}");
    // These are game.json and art/x.png. Reading p again through a link would add entries such as
    // loop_a/game.json.
    EXPECT_EQ(p.pack->entry_count, 2);
    for (const char *link : {"p/loop_a", "p/loop_b", "p/sub/up"})
        EXPECT_NE(p.out.find("pack: " + (tmp / link) + " is a folder already read; skipped\n"), std::string::npos)
            << p.out;
}

// A link with no target refuses the pack, unless the link's own name is one that the skip rules
// leave out.
TEST(PackDirectory, DanglingLinksFollowTheSkipRule) {
    const struct {
        const char *link;
        bool opens;
    } cases[] = {{"old.psd", true}, {"a.txt:Zone.Identifier", true}, {"gone.png", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        TempDir tmp;
        tmp.write("p/game.json", "{}");
        ASSERT_EQ(symlink("nowhere", (tmp / "p/" + c.link).c_str()), 0);
        OpenedPack p;
        open_capturing(p, tmp / "p");
        EXPECT_EQ(p.pack != nullptr, c.opens) << p.out;
        // The refusal names the link.
        EXPECT_EQ(
            p.out.find("pack: link leads nowhere: " + (tmp / "p/" + c.link) + "\n") != std::string::npos,
            !c.opens)
            << p.out;
    }
}

namespace {

// The hash as a plain loop over every byte, the way it is defined.
std::string serial_fnv1a64_text(const std::string &bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    // The unsigned type matters: a signed byte of 0x80 or more would be widened with ones and
    // change the upper bits of the hash.
    for (unsigned char c : bytes) {
        // XOR before the multiplication makes this FNV-1a; the other order is FNV-1 and gives
        // other values. The product wraps at 64 bits.
        h ^= c;
        h *= 0x100000001B3ull;
    }
    char text[17];
    snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Text that deflate shrinks and bytes that it cannot, in one file's worth.
std::string mixed_bytes(size_t size, unsigned seed) {
    std::string out;
    out.reserve(size);
    uint32_t x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x = x * 1664525u + 1013904223u;
        // Text and generated bytes take turns about every 1024 bytes. For a size of 3000, 57
        // phrases of 18 characters reach 1026, single bytes fill up to 2048, text runs on to 3002
        // and the resize cuts the last two. The top eight bits are used because the low bits of
        // such a generator repeat soon.
        if ((out.size() / 1024) % 2)
            out.push_back(static_cast<char>(x >> 24));
        else
            out += "castle gold troop ";
    }
    out.resize(size);
    return out;
}

// A pack folder of `count` files of about `each` bytes, and game.json.
std::vector<ZipFixtureEntry> pack_files(int count, size_t each) {
    std::vector<ZipFixtureEntry> files = {{"game.json", R"({"pack_id":"z"})"}};
    // Each file is seven bytes longer than the one before, so odd and even sizes take turns.
    for (int i = 0; i < count; ++i)
        files.push_back({"art/f" + std::to_string(i) + ".bin", mixed_bytes(each + size_t(i) * 7, unsigned(i))});
    return files;
}

// The same files zipped by the program's own writer (deflated).
std::string deflated_zip(const TempDir &tmp, const std::vector<ZipFixtureEntry> &files, const std::string &name) {
    // The files pass through a folder, where two entries of one name would become one file, so
    // callers give distinct names.
    for (const ZipFixtureEntry &f : files)
        tmp.write(name + ".d/" + f.name, f.data);
    std::string zip = tmp / (name + ".tallowmark");
    EXPECT_TRUE(pack_zip_dir((tmp / (name + ".d")).c_str(), zip.c_str()));
    return read_file_text(zip);
}

}  // namespace

// Small and large images (the large ones are hashed beside the loading), of
// odd and even sizes, from a file and from memory, all hash exactly as one
// pass over the bytes does.
TEST(PackZip, HashIsOnePassOverEveryByteOfTheImage) {
    TempDir tmp;
    std::string odd_stored = zip_fixture_bytes(pack_files(40, 3001));
    // Guards the case itself: with an even size, "stored, odd size" would no longer test what its
    // name says.
    ASSERT_EQ(odd_stored.size() % 2, 1u);
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"one entry", zip_fixture_bytes({{"game.json", "{}"}})},
        {"only an empty entry", zip_fixture_bytes({{"e", ""}})},
        {"stored, odd size", odd_stored},
        {"deflated, large", deflated_zip(tmp, pack_files(120, 5000), "large")},
        {"stored, large", zip_fixture_bytes(pack_files(300, 4000))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // This comes from the separate loop above and not from pack_fnv1a64, so a mistake there
        // cannot hide itself.
        const std::string want = serial_fnv1a64_text(c.bytes);
        std::string path = tmp.write(std::string(c.name) + ".tallowmark", c.bytes);
        OpenedPack p;
        open_capturing(p, path);
        ASSERT_NE(p.pack, nullptr) << p.out;
        EXPECT_EQ(pack_hash(p.pack), want);
        testing::internal::CaptureStdout();
        Pack *mem = pack_open_mem(c.bytes.data(), c.bytes.size(), "m");
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(mem, nullptr) << out;
        EXPECT_EQ(pack_hash(mem), want);
        pack_close(mem);
    }
}

// Entries are taken straight from the image where its directory can be
// walked, and through the archive reader where it cannot (bytes after the
// end record); either way, small or large, the pack holds the same entries,
// a later entry hides an earlier one and a damaged entry refuses the pack.
TEST(PackZip, EntriesAreTheSameWhicheverWayTheyAreTaken) {
    TempDir tmp;
    std::vector<ZipFixtureEntry> files = pack_files(150, 3000);
    files.push_back({"dup.txt", "first"});
    files.push_back({"dup.txt", "second"});
    files.push_back({"empty", ""});
    std::string stored = zip_fixture_bytes(files);
    std::string damaged = stored;
    // Flipping the lowest bit turns the first "castle" into "bastle". The data is stored as it is,
    // the first match lies in art/f0.bin, and the size does not change, so the CRC is what gives
    // it away.
    damaged[damaged.find("castle gold")] ^= 1;
    const std::string trailer = "trailing bytes";
    // Takes empty and both dup.txt entries off the list, because the deflated zip is made from a
    // folder, which cannot hold two files of one name.
    files.pop_back();
    files.pop_back();
    files.pop_back();
    std::string deflated = deflated_zip(tmp, files, "deflated");
    std::string small = zip_fixture_bytes({{"game.json", "{}"}, {"dup.txt", "first"}, {"dup.txt", "second"}});
    const struct {
        const char *name;
        std::string bytes;
        bool opens;
        bool dups;
    } cases[] = {
        {"stored", stored, true, true},
        {"stored, read by the archive reader", stored + trailer, true, true},
        {"deflated", deflated, true, false},
        {"deflated, read by the archive reader", deflated + trailer, true, false},
        {"small", small, true, true},
        {"small, read by the archive reader", small + trailer, true, true},
        {"damaged", damaged, false, true},
        {"damaged, read by the archive reader", damaged + trailer, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tmp.write(std::string(c.name) + ".tallowmark", c.bytes);
        OpenedPack p;
        open_capturing(p, path);
        // Searching with rfind from position 0 tests the start of the output. The text stops at
        // "(entries=" so that the number taken in before the failure is left open.
        if (!c.opens) {
            EXPECT_EQ(p.pack, nullptr);
            // Both ways name the entry, then the pack.
            EXPECT_EQ(p.out.rfind("pack: cannot read entry art/f0.bin: its CRC does not match its data\n"
                                  "pack: failed to load " + path + " (entries=",
                                  0),
                      0u)
                << p.out;
            continue;
        }
        ASSERT_NE(p.pack, nullptr) << p.out;
        EXPECT_EQ(p.out, "");
        if (c.dups) {
            EXPECT_EQ(entry(p.pack, "dup.txt"), "second");
        }
        if (c.bytes.size() < 1000) continue;
        for (const ZipFixtureEntry &f : files)
            EXPECT_EQ(entry(p.pack, f.name.c_str()), f.data) << f.name;
        // 150 files and game.json make 151; dup.txt twice and empty bring that to 154, so the
        // hidden first dup.txt still counts.
        EXPECT_EQ(p.pack->entry_count, static_cast<int>(files.size()) + (c.dups ? 3 : 0));
        if (c.dups) {
            size_t size = 9;
            EXPECT_NE(pack_read(p.pack, "empty", &size), nullptr);
            EXPECT_EQ(size, 0u);
        }
    }
}
