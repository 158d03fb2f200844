// MP4 assembly read back by FFmpeg's own demuxer and decoder: coded sizes,
// durations from the stamps, key frames, colours, the sound track, the
// manifest reader's refusals, progress and every failure with its message.
#include "recorder/mp4_assembly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "recorder/movie_probe.h"
#include "recorder/qoi_image.h"
#include "support/temp_dir.h"

namespace {

// Builds small recordings in temporary folders, has them assembled into movies, and checks the
// outcome by probing and decoding the file or by comparing the error text. Folder collects
// pictures and manifest text, and finish() must run before encode() because only then does the
// manifest reach the disk. Expected times are in 90 kHz ticks, 90 to a millisecond. Decoded
// colours are compared with a tolerance since the video coding is lossy, while the colour
// conversion, manifest reader and QOI codec are called directly and checked exactly.
constexpr uint32_t kRed = 0xff0000ffu, kBlue = 0xffff0000u, kWhite = 0xffffffffu, kGreen = 0xff00ff00u;

// A folder of pictures and its manifest, as the recorder or the intro leaves it.
class Folder {
   public:
    // The name's ending picks the format: ".qoi" is written as QOI, anything else as PNG. The
    // manifest is not touched, so a test can list a picture that does not exist or store one that
    // is not listed.
    void picture(const std::string &name, const Image &image) {
        const std::string path = dir_ / name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".qoi")
            EXPECT_TRUE(qoi_write(path.c_str(), image));
        else
            EXPECT_TRUE(platform_png_write(path.c_str(), image));
    }
    void solid(const std::string &name, int w, int h, uint32_t rgba) {
        Image image = solid_image(w, h, rgba);
        picture(name, image);
        platform_image_free(&image);
    }
    // Raw text goes in without a newline added, which lets a test write broken lines; the caller
    // ends the line itself.
    void line(const std::string &text) { manifest_ += text; }
    void line(uint64_t seq, uint64_t ms, const std::string &png) { manifest_ += manifest_line(seq, ms, png); }
    // Writes the manifest; pictures may come before or after.
    void finish() { dir_.write("manifest.ndjson", manifest_); }
    std::string dir() const { return dir_.path(); }
    // The movie lands in the same folder as its pictures.
    std::string out() const { return dir_ / "movie.mp4"; }
    std::string path(const std::string &name) const { return dir_ / name; }

   private:
    TempDir dir_;
    // The text is kept after finish(), so a test can add lines and call finish() again to get the
    // old lines plus the new ones.
    std::string manifest_;
};

bool encode(const Folder &f, std::string *message, const PcmTrack *pcm = nullptr) {
    // The starting text proves that the encoder writes the buffer: a success that left it alone
    // would give "unset" where the tests expect an empty message.
    char text[256] = "unset";
    const bool ok =
        mp4_encode_dir_av(f.dir().c_str(), f.out().c_str(), pcm, nullptr, nullptr, text, sizeof text);
    *message = text;
    return ok;
}

// Each side goes up to the next multiple of 16: 642 becomes 656, 200 becomes 208 and 37 becomes
// 48, while 640 and 400 stay.
TEST(Mp4Assembly, CodedSizeIsThePictureRoundedUpToSixteenWithBlackPadding) {
    struct Case {
        int w, h, coded_w, coded_h;
    };
    // The odd size is refused by nothing: a modern window may have any size.
    for (const Case &c : {Case{640, 400, 640, 400}, Case{642, 400, 656, 400}, Case{320, 200, 320, 208},
                          Case{63, 37, 64, 48}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Folder f;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "tick_00000" + std::to_string(i + 1) + ".png";
            f.solid(name, c.w, c.h, kWhite);
            f.line(uint64_t(i + 1), uint64_t(i * 100), name);
        }
        f.finish();
        std::string message;
        ASSERT_TRUE(encode(f, &message)) << message;
        EXPECT_EQ(message, "");
        const MovieFacts facts = probe_movie(f.out());
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(facts.streams, 1);
        EXPECT_EQ(facts.width, c.coded_w);
        EXPECT_EQ(facts.height, c.coded_h);
        EXPECT_EQ(facts.video_packets, 3);
        // Stamps 0, 100 and 200 ms give two pictures of 9000 ticks, and the last one gets a fixed
        // 9000, 27000 together.
        EXPECT_EQ(facts.video_ticks, 27000);
        // The assembly's working file must be gone once the movie is in place.
        EXPECT_FALSE(path_exists(f.out() + ".part"));

        const std::vector<DecodedPicture> pictures = decode_movie(f.out());
        ASSERT_EQ(pictures.size(), 3u);
        const DecodedPicture &p = pictures[0];
        // White is 235 in studio range, not 255.
        EXPECT_NEAR(p.luma(c.w / 2, c.h / 2), 235, 2);
        // The last real pixel must still be white, which shows that the padding starts just after
        // it and not earlier.
        EXPECT_NEAR(p.luma(c.w - 1, c.h - 1), 235, 2);
        // Padding is looked for only on the sides that grew: 320x200 gains rows but no columns,
        // and 640x400 gains neither. Black there means luma 16 with neutral colour difference 128.
        if (c.coded_w > c.w) {
            EXPECT_NEAR(p.luma(c.coded_w - 1, 0), 16, 2);
            EXPECT_NEAR(p.cb(c.coded_w - 1, 0), 128, 2);
        }
        if (c.coded_h > c.h) {
            EXPECT_NEAR(p.luma(0, c.coded_h - 1), 16, 2);
        }
    }
}

TEST(Mp4Assembly, EachPictureLastsUntilTheNextStampInSeqOrder) {
    Folder f;
    std::vector<int64_t> expected;
    // Enough pictures for three key frames, as they are expected every 30 pictures: 0, 30 and 60.
    const int n = 65;
    std::vector<uint64_t> ms(n);
    // Every 50 ms, with a tie at seq 11 and 12 and a stamp that goes back at 21.
    for (int i = 0; i < n; ++i)
        ms[i] = uint64_t(i <= 10 ? i : i - 1) * 50;
    // Index 20 drops from 950 to 880 ms, below the 900 ms of index 19. So index 19 gets the short
    // fallback, and index 20 lasts 120 ms, up to 1000 ms.
    ms[20] -= 70;
    for (int i = n - 1; i >= 0; --i) {  // the manifest lists them backwards
        const std::string name = "tick_" + std::to_string(1000 + i) + ".png";
        // Neighbours differ in colour, so a picture out of place shows up after decoding.
        f.solid(name, 32, 32, i % 2 ? kRed : kBlue);
        f.line(uint64_t(i + 1), ms[i], name);
    }
    f.finish();
    // A next stamp that is equal or earlier gives 2970 ticks, which is 33 ms, so no picture has a
    // zero or negative length. The last picture has no successor and gets 9000, which is 100 ms.
    for (int i = 0; i < n; ++i) {
        if (i + 1 == n)
            expected.push_back(9000);
        else if (ms[i + 1] <= ms[i])
            expected.push_back(2970);
        else
            expected.push_back(int64_t(ms[i + 1] - ms[i]) * 90);
    }
    // Guards the test's own data: without this tie the fallback for equal stamps would go
    // untested.
    ASSERT_EQ(ms[10], ms[11]);
    std::string message;
    ASSERT_TRUE(encode(f, &message)) << message;
    const MovieFacts facts = probe_movie(f.out());
    EXPECT_EQ(facts.video_packets, n);
    EXPECT_EQ(facts.durations, expected);
    EXPECT_EQ(facts.key_frames, (std::vector<int>{0, 30, 60}));
    // The movie's end equals the plain sum only if each picture starts where the one before it
    // stops.
    int64_t total = 0;
    for (int64_t d : expected)
        total += d;
    EXPECT_EQ(facts.video_ticks, total);

    // Seq order, not the file's: the pictures alternate from blue at seq 1.
    const std::vector<DecodedPicture> pictures = decode_movie(f.out());
    ASSERT_EQ(pictures.size(), size_t(n));
    // Blue has a blue difference near 240 against red's 90, and red has a red difference near 240
    // against blue's 110. A threshold of 200 tells them apart despite coding loss.
    EXPECT_GT(pictures[0].cb(16, 16), 200);
    EXPECT_GT(pictures[1].cr(16, 16), 200);
}

TEST(Mp4Assembly, DurationsOfTiesAndTheLastPicture) {
    // Numbers the stamps from 1 in the order given; the picture name is a filler, as durations
    // depend on the stamps.
    auto entries = [](std::initializer_list<uint64_t> stamps) {
        std::vector<ManifestEntry> out;
        uint64_t seq = 1;
        for (uint64_t ms : stamps)
            out.push_back({seq++, ms, "p.png"});
        return out;
    };
    EXPECT_EQ(manifest_durations(entries({0})), (std::vector<int64_t>{9000}));
    // The tie gives 2970, the 100 ms gap gives 9000, and the last picture gets its fixed 9000.
    EXPECT_EQ(manifest_durations(entries({0, 0, 100})), (std::vector<int64_t>{2970, 9000, 9000}));
    // Going back from 500 to 200 costs only that one picture its real length: the next gap is
    // measured from 200, so 1000 ms gives 90000.
    EXPECT_EQ(manifest_durations(entries({500, 200, 1200})), (std::vector<int64_t>{2970, 90000, 9000}));
    // Uneven gaps are kept exactly: 66 ms is 5940 ticks and 67 ms is 6030.
    EXPECT_EQ(manifest_durations(entries({0, 66, 133, 200})), (std::vector<int64_t>{5940, 6030, 6030, 9000}));
    EXPECT_TRUE(manifest_durations({}).empty());
}

TEST(Mp4Assembly, StudioRangeColoursInTwoByTwoBlocks) {
    struct Case {
        uint32_t rgba;
        int y, u, v;
    };
    // Luma runs from 16 to 235 and 128 means no colour. Mid grey shows the scaling: 16 + 219 * 128
    // / 255 is 125.9, rounded to 126.
    const Case cases[] = {{kWhite, 235, 128, 128}, {0xff000000u, 16, 128, 128}, {kRed, 82, 90, 240},
                          {kGreen, 144, 54, 34},   {kBlue, 41, 240, 110},       {0xff808080u, 126, 128, 128}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rgba);
        // A 4x2 picture in an 8x4 frame leaves four columns to the right and two rows below as
        // padding.
        Image image = solid_image(4, 2, c.rgba);
        std::vector<unsigned char> y(8 * 4), u(4 * 2), v(4 * 2);
        rgba_to_i420_padded(image.data, 4, 2, 8, 4, y.data(), u.data(), v.data());
        platform_image_free(&image);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 8; ++col)
                EXPECT_EQ(y[row * 8 + col], row < 2 && col < 4 ? c.y : 16) << col << "," << row;
        for (int i = 0; i < 8; ++i) {
            // The colour planes are 4x2 and the picture covers two blocks of the first row, so
            // only entries 0 and 1 carry its colour.
            const bool inside = i == 0 || i == 1;
            EXPECT_EQ(u[i], inside ? c.u : 128) << i;
            EXPECT_EQ(v[i], inside ? c.v : 128) << i;
        }
    }

    // A block averages its four pixels: two white and two black make grey
    // colour difference 128 and the luma of each pixel stays its own.
    Image mixed = solid_image(2, 2, kWhite);
    // A pixel takes four bytes, so offsets 4 and 12 are the right-hand pixels of the two rows.
    std::memset(mixed.data + 4, 0, 4);
    std::memset(mixed.data + 12, 0, 4);
    // Clearing those pixels also cleared their alpha; this makes them opaque black again.
    mixed.data[7] = mixed.data[15] = 255;
    std::vector<unsigned char> y(4), u(1), v(1);
    rgba_to_i420_padded(mixed.data, 2, 2, 2, 2, y.data(), u.data(), v.data());
    platform_image_free(&mixed);
    EXPECT_EQ(y, (std::vector<unsigned char>{235, 16, 235, 16}));
    EXPECT_EQ(u[0], 128);
    EXPECT_EQ(v[0], 128);

    // An odd edge: the last column and row stand in for their missing twins,
    // so the edge block has the edge's own colour, not a blend with black.
    Image odd = solid_image(3, 1, kRed);
    std::vector<unsigned char> oy(4 * 2), ou(2), ov(2);
    rgba_to_i420_padded(odd.data, 3, 1, 4, 2, oy.data(), ou.data(), ov.data());
    platform_image_free(&odd);
    // Only the colour planes borrow from the edge. Luma has three real red pixels at 82, and the
    // fourth column and the second row stay black at 16.
    EXPECT_EQ(oy, (std::vector<unsigned char>{82, 82, 82, 16, 16, 16, 16, 16}));
    EXPECT_EQ(ou, (std::vector<unsigned char>{90, 90}));
    EXPECT_EQ(ov, (std::vector<unsigned char>{240, 240}));
}

TEST(Mp4Assembly, PicturesOfAnotherSizeAreFittedIntoTheFirstOnesFrame) {
    // A modern window resized while recording changes the picture size.
    Folder f;
    // The first picture sets the frame to 64x32 for the whole movie.
    f.solid("a.png", 64, 32, kWhite);
    f.solid("b.png", 16, 16, kWhite);  // taller in shape: bars left and right
    f.solid("c.qoi", 128, 64, kRed);   // the same shape, twice the size
    f.line(1, 0, "a.png");
    f.line(2, 100, "b.png");
    f.line(3, 200, "c.qoi");
    f.finish();
    std::string message;
    ASSERT_TRUE(encode(f, &message)) << message;
    const std::vector<DecodedPicture> pictures = decode_movie(f.out());
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[1].width, 64);
    // A square keeps its shape, so in a frame 32 high it is at most 32 wide and leaves 16 or more
    // columns on each side when centred. Column 32 hits the picture, while 4 and 60 hit the bars.
    EXPECT_NEAR(pictures[1].luma(32, 16), 235, 3);
    EXPECT_NEAR(pictures[1].luma(4, 16), 16, 3);
    EXPECT_NEAR(pictures[1].luma(60, 16), 16, 3);
    // With the same 2:1 shape the picture fills the frame, so points close to two opposite corners
    // must be red and not bar.
    EXPECT_NEAR(pictures[2].luma(2, 2), 82, 3);
    EXPECT_NEAR(pictures[2].cr(60, 30), 240, 3);
}

TEST(Mp4Assembly, ManifestReaderKeepsOnlyWholeLinesNamingAPictureOfTheFolder) {
    struct Case {
        std::string line;
        bool kept;
    };
    // Well-formed JSON with all the needed fields, so its length is the only ground for refusing
    // it.
    const std::string too_long =
        "{\"seq\":1,\"ms\":0,\"png\":\"a.png\",\"trigger\":\"" + std::string(MANIFEST_LINE_MAX, 'x') + "\"}";
    const Case cases[] = {
        {R"({"seq":1,"ms":0,"trigger":"step","json":"tick_000001.json","png":"tick_000001.png"})", true},
        {R"({"png":"a.qoi","ms":5,"seq":2})", true},
        {R"({"seq":1.9,"ms":7.5,"png":"a.png"})", true},  // whole parts
        {"{\"seq\":1,\"ms\":0,\"png\":\"a.png\"}\r", true},
        {R"(not json)", false},
        {R"({"seq":1,"ms":0,"png":"a.png")", false},
        {R"([1,0,"a.png"])", false},
        {R"({"ms":0,"png":"a.png"})", false},
        {R"({"seq":1,"png":"a.png"})", false},
        {R"({"seq":1,"ms":0})", false},
        {R"({"seq":"1","ms":0,"png":"a.png"})", false},
        {R"({"seq":1,"ms":0,"png":7})", false},
        {R"({"seq":1,"ms":0,"png":""})", false},
        {R"({"seq":-1,"ms":0,"png":"a.png"})", false},
        {R"({"seq":1,"ms":-5,"png":"a.png"})", false},
        {R"({"seq":1e300,"ms":0,"png":"a.png"})", false},
        {R"({"seq":1,"ms":0,"png":"../a.png"})", false},
        {R"({"seq":1,"ms":0,"png":"/etc/passwd"})", false},
        {R"({"seq":1,"ms":0,"png":".."})", false},
        {R"({"seq":1,"ms":0,"png":"sub\\a.png"})", false},
        {too_long, false},
        {"", false},
    };
    for (const Case &c : cases) {
        // Cut to 80 characters so that the overlong case does not flood a failure report.
        SCOPED_TRACE(c.line.substr(0, 80));
        std::vector<ManifestEntry> entries;
        // The return value is the number of entries kept, so each single line gives 1 or 0.
        EXPECT_EQ(manifest_parse(c.line.data(), c.line.size(), &entries), c.kept ? 1u : 0u);
    }

    // Lines around the refused ones still count, in the file's order.
    const std::string text = std::string(R"({"seq":9,"ms":20,"png":"b.png"})") + "\n" + too_long + "\n\n" +
                             R"({"seq":3,"ms":10,"png":"a.png"})";
    std::vector<ManifestEntry> entries;
    // Refusing the overlong line must not swallow what follows it. The blank line counts for
    // nothing, and the last line is read although no newline ends it.
    ASSERT_EQ(manifest_parse(text.data(), text.size(), &entries), 2u);
    EXPECT_EQ(entries[0].seq, 9u);
    EXPECT_EQ(entries[0].ms, 20u);
    EXPECT_EQ(entries[0].picture, "b.png");
    EXPECT_EQ(entries[1].picture, "a.png");
    // Parsing leaves the file's order, 9 before 3; putting the entries in seq order is this
    // separate step.
    manifest_sort(&entries);
    EXPECT_EQ(entries[0].seq, 3u);

    // The text around the filler is 37 characters long, so the line comes to exactly
    // MANIFEST_LINE_MAX, the longest that is still accepted.
    const std::string exact =
        "{\"seq\":1,\"ms\":0,\"png\":\"a.png\",\"t\":\"" + std::string(MANIFEST_LINE_MAX - 37, 'x') + "\"}";
    ASSERT_EQ(exact.size(), size_t(MANIFEST_LINE_MAX));
    EXPECT_EQ(manifest_parse(exact.data(), exact.size(), &entries), 1u);
}

TEST(Mp4Assembly, ProgressGoesThroughItsPhasesAndCountsPictures) {
    Folder f;
    for (int i = 1; i <= 4; ++i) {
        f.solid("p" + std::to_string(i) + ".png", 16, 16, kBlue);
        f.line(uint64_t(i), uint64_t(i * 40), "p" + std::to_string(i) + ".png");
    }
    // It must not enter the totals: the counts below end at 4, not 5.
    f.line(5, 300, "");  // an event without a picture
    f.finish();
    std::vector<std::string> calls;
    // The lambda captures nothing so that it can be passed as a plain callback; the list it fills
    // arrives through the user pointer.
    auto record = [](const EncodeProgress *p, void *user) {
        static_cast<std::vector<std::string> *>(user)->push_back(std::string(p->phase) + " " +
                                                                 std::to_string(p->frames_done) + "/" +
                                                                 std::to_string(p->frame_count));
        EXPECT_GE(p->elapsed, 0.0);
    };
    char message[256];
    ASSERT_TRUE(mp4_encode_dir(f.dir().c_str(), f.out().c_str(), record, &calls, message, sizeof message));
    // The total is still 0 while the manifest is being read. Encoding is reported once before the
    // first picture and again after each one, so four pictures give five calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"Reading manifest 0/0", "Encoding 0/4", "Encoding 1/4",
                                               "Encoding 2/4", "Encoding 3/4", "Encoding 4/4", "Muxing 4/4",
                                               "Done 4/4"}));

    // A failure never reports "Done".
    calls.clear();
    // The earlier lines are still in the folder's text, so the second run has five pictures and
    // the last one cannot be loaded.
    f.line(6, 400, "missing.png");
    f.finish();
    EXPECT_FALSE(mp4_encode_dir(f.dir().c_str(), f.out().c_str(), record, &calls, message, sizeof message));
    ASSERT_FALSE(calls.empty());
    // Four pictures were finished before the fifth failed, and no later phase was reported.
    EXPECT_EQ(calls.back(), "Encoding 4/5");
}

TEST(Mp4Assembly, FailuresSayWhyAndLeaveNoMovieBehind) {
    // Replaces the whole file, so a sound picture written earlier can be swapped for a damaged
    // one.
    auto write_bytes = [](const std::string &path, const std::string &bytes) {
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    };
    struct Case {
        const char *name;
        std::function<void(Folder &)> make;
        // The folder's path is known only once the case runs, so it is filled in just before
        // comparing.
        std::string expected;  // "%d" stands for the folder
    };
    const std::vector<Case> cases = {
        {"no manifest", [](Folder &) {}, "cannot open %d/manifest.ndjson"},
        {"only events without pictures",
         [](Folder &f) {
             f.line(1, 0, "");
             f.line(2, 10, "");
             f.finish();
         },
         "manifest has no frames"},
        {"lines that are not JSON",
         [](Folder &f) {
             // The closing brace is left out, which makes the line invalid although all its fields
             // are there.
             f.line("{\"seq\":1,\"ms\":0,\"png\":\"a.png\"\n");
             f.line("garbage\n");
             // The picture itself is fine, so only the manifest can be the cause of the failure.
             f.solid("a.png", 8, 8, kRed);
             f.finish();
         },
         "manifest has no frames"},
        {"damaged first picture",
         [&](Folder &f) {
             // Half a PNG: the header is there, the pixels are not.
             Image image = solid_image(8, 8, kRed);
             std::vector<unsigned char> png;
             EXPECT_TRUE(platform_png_encode(image, &png));
             platform_image_free(&image);
             // The PNG signature and header chunk data fill the first 29 bytes, so a cut at 30
             // still holds width and height. The message nevertheless gives 0x0, as nothing was
             // loaded.
             write_bytes(f.path("a.png"), std::string(png.begin(), png.begin() + 30));
             f.line(1, 0, "a.png");
             f.finish();
         },
         "first frame unreadable or of odd size (0x0)"},
        {"missing first picture",
         [](Folder &f) {
             // No picture is written here; a missing first picture is reported in the same words
             // as a damaged one.
             f.line(1, 0, "a.png");
             f.finish();
         },
         "first frame unreadable or of odd size (0x0)"},
        {"damaged later picture",
         [&](Folder &f) {
             f.solid("a.png", 8, 8, kRed);
             // A correct PNG signature with no valid chunk behind it. The first picture is good,
             // so this failure comes later and names the file.
             write_bytes(f.path("b.png"), "\x89PNG\r\n\x1a\n broken");
             f.line(1, 0, "a.png");
             f.line(2, 10, "b.png");
             f.finish();
         },
         "load failed: b.png"},
        {"damaged later QOI picture",
         [&](Folder &f) {
             f.solid("a.qoi", 8, 8, kRed);
             f.solid("b.qoi", 8, 8, kRed);
             // The file is read before it is rewritten. A QOI header takes 14 bytes, so the size
             // survives the cut and the damage lies behind it.
             write_bytes(f.path("b.qoi"), read_file_text(f.path("b.qoi")).substr(0, 20));
             f.line(1, 0, "a.qoi");
             f.line(2, 10, "b.qoi");
             f.finish();
         },
         "load failed: b.qoi"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        c.make(f);
        std::string message;
        EXPECT_FALSE(encode(f, &message));
        std::string expected = c.expected;
        if (expected.find("%d") != std::string::npos) expected.replace(expected.find("%d"), 2, f.dir());
        EXPECT_EQ(message, expected);
        // Neither the movie nor its working file may remain, also when the failure came after
        // pictures had been encoded.
        EXPECT_FALSE(path_exists(f.out()));
        EXPECT_FALSE(path_exists(f.out() + ".part"));
    }
}

TEST(Mp4Assembly, ArgumentsAndOutputPlaceFailures) {
    Folder f;
    f.solid("a.png", 8, 8, kRed);
    f.line(1, 0, "a.png");
    f.finish();
    char message[256];
    EXPECT_FALSE(mp4_encode_dir(nullptr, f.out().c_str(), nullptr, nullptr, message, sizeof message));
    EXPECT_STREQ(message, "no record dir");
    // An empty path counts as no path, just like null, and the same goes for the output below.
    EXPECT_FALSE(mp4_encode_dir("", f.out().c_str(), nullptr, nullptr, message, sizeof message));
    EXPECT_STREQ(message, "no record dir");
    EXPECT_FALSE(mp4_encode_dir(f.dir().c_str(), "", nullptr, nullptr, message, sizeof message));
    EXPECT_STREQ(message, "no output path");
    EXPECT_FALSE(mp4_encode_dir(f.dir().c_str(), nullptr, nullptr, nullptr, message, sizeof message));
    EXPECT_STREQ(message, "no output path");
    // The parent folders do not exist and are not created, so opening the output is what fails.
    const std::string nowhere = f.dir() + "/no/such/folder/movie.mp4";
    EXPECT_FALSE(mp4_encode_dir(f.dir().c_str(), nowhere.c_str(), nullptr, nullptr, message, sizeof message));
    EXPECT_EQ(std::string(message), "cannot create " + nowhere);
    // A tiny message buffer is cut, never overrun.
    char tiny[8];
    EXPECT_FALSE(mp4_encode_dir(f.dir().c_str(), nowhere.c_str(), nullptr, nullptr, tiny, sizeof tiny));
    // Eight bytes hold seven characters and the terminator, which cuts the message right after
    // "cannot ".
    EXPECT_STREQ(tiny, "cannot ");
}

TEST(Mp4Assembly, AFailedAssemblyKeepsTheEarlierMovieAtItsPath) {
    Folder f;
    f.solid("a.png", 16, 16, kRed);
    f.line(1, 0, "a.png");
    f.finish();
    std::string message;
    ASSERT_TRUE(encode(f, &message)) << message;
    // The finished movie's bytes are kept to compare with what lies there after the failed run.
    const std::string before = read_file_text(f.out());
    // The first picture still loads, so the second run gets as far as encoding before it fails.
    f.line(2, 50, "gone.png");
    f.finish();
    EXPECT_FALSE(encode(f, &message));
    EXPECT_EQ(message, "load failed: gone.png");
    // Unchanged bytes mean that the failed run neither wrote to the earlier movie nor removed it.
    EXPECT_EQ(read_file_text(f.out()), before);
}

std::vector<int16_t> tone(int rate, int channels, double seconds) {
    // Counts samples per channel, with any fraction dropped: 22050 Hz for 1.5 s gives 33075.
    const int64_t frames = static_cast<int64_t>(rate * seconds);
    // Channels are interleaved, so frame i starts at i * channels; each channel carries the same
    // 440 Hz tone.
    std::vector<int16_t> out(size_t(frames) * channels);
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate));
    return out;
}

TEST(Mp4Assembly, SoundTrackIsAacWithItsTwoByteConfiguration) {
    struct Case {
        int rate, channels;
        // The bits are 5 for the object type, 4 for the rate index and 4 for the channels. So 0x12
        // 0x08 reads 2 (AAC-LC), 4 (44100 Hz) and 1 channel, and 0x11 0x90 reads 2, 3 (48000 Hz)
        // and 2.
        std::vector<uint8_t> config;
    };
    for (const Case &c :
         {Case{44100, 1, {0x12, 0x08}}, Case{48000, 2, {0x11, 0x90}}, Case{22050, 1, {0x13, 0x88}}}) {
        SCOPED_TRACE(c.rate);
        Folder f;
        for (int i = 0; i < 3; ++i) {
            f.solid("p" + std::to_string(i) + ".png", 32, 32, kGreen);
            // The pictures end at 1.1 s, 1000 ms plus the last one's 100, while the sound lasts
            // 1.5 s. Sound cut to the length of the pictures would fail the check at the end.
            f.line(uint64_t(i + 1), uint64_t(i * 500), "p" + std::to_string(i) + ".png");
        }
        f.finish();
        const std::vector<int16_t> samples = tone(c.rate, c.channels, 1.5);
        // The length is in frames, so the sample count is divided by the channels. The track
        // points into `samples`, which must live until encoding is over.
        const PcmTrack pcm{samples.data(), int64_t(samples.size() / c.channels), c.rate, c.channels};
        std::string message;
        ASSERT_TRUE(encode(f, &message, &pcm)) << message;
        const MovieFacts facts = probe_movie(f.out());
        EXPECT_EQ(facts.streams, 2);
        EXPECT_EQ(facts.video_packets, 3);
        ASSERT_TRUE(facts.has_audio);
        EXPECT_TRUE(facts.audio_is_aac);
        EXPECT_EQ(facts.sample_rate, c.rate);
        EXPECT_EQ(facts.channels, c.channels);
        EXPECT_EQ(facts.audio_config, c.config);
        // The encoder's start-up delay is edited out: the track is as long as
        // the sound, within one block.
        EXPECT_NEAR(double(facts.audio_samples), double(pcm.frames), 1024.0);
    }
}

TEST(Mp4Assembly, SoundTracksTheEncoderCannotTakeAreRefused) {
    Folder f;
    f.solid("a.png", 16, 16, kRed);
    f.line(1, 0, "a.png");
    f.finish();
    // Long enough for every case: 4410 frames of two channels are 8820 values, and the largest
    // claim below is 100 frames of three.
    const std::vector<int16_t> samples = tone(44100, 2, 0.1);
    struct Case {
        PcmTrack pcm;
        const char *message;
    };
    // Each case differs in one respect: rate, too many channels, none, no samples, or no frames.
    // The message names only rate and channels, so the last two show values that look ordinary.
    const Case cases[] = {
        {{samples.data(), 100, 44000, 1}, "sound track: unsupported 44000 Hz x 1"},
        {{samples.data(), 100, 44100, 3}, "sound track: unsupported 44100 Hz x 3"},
        {{samples.data(), 100, 44100, 0}, "sound track: unsupported 44100 Hz x 0"},
        {{nullptr, 100, 44100, 1}, "sound track: unsupported 44100 Hz x 1"},
        {{samples.data(), 0, 8000, 1}, "sound track: unsupported 8000 Hz x 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        std::string message;
        EXPECT_FALSE(encode(f, &message, &c.pcm));
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(path_exists(f.out()));
    }
}

TEST(QoiImage, RoundTripsEveryKindOfChunk) {
    // Runs, repeats from the index, small and larger steps, new alpha.
    Image image = platform_image_alloc(67, 5);
    for (int i = 0; i < 67 * 5; ++i) {
        unsigned char *p = image.data + i * 4;
        // The pattern changes every seven pixels, so all five kinds come round within 35 pixels
        // and repeat across the 335.
        const int kind = (i / 7) % 5;
        // Kind 0 repeats 10, 20, 30 for a run, kind 1 climbs by one per pixel, and kind 2 makes
        // big jumps in red.
        p[0] = static_cast<unsigned char>(kind == 0 ? 10 : kind == 1 ? i : kind == 2 ? i * 37 : (i % 3) * 90);
        p[1] = static_cast<unsigned char>(kind == 1 ? i + 1 : kind == 3 ? i * 5 : 20);
        p[2] = static_cast<unsigned char>(kind == 4 ? 255 - i : 30);
        // Alpha alternates between 128 and 255 within kind 4, so a change of alpha has to be
        // stored from one pixel to the next.
        p[3] = static_cast<unsigned char>(kind == 4 && i % 2 ? 128 : 255);
    }
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(qoi_encode(image, &bytes));
    Image back{};
    ASSERT_TRUE(qoi_decode(bytes.data(), bytes.size(), &back));
    ASSERT_EQ(back.width, 67);
    ASSERT_EQ(back.height, 5);
    // QOI loses nothing, so all four bytes of each pixel must match exactly.
    EXPECT_EQ(std::memcmp(back.data, image.data, 67 * 5 * 4), 0);
    platform_image_free(&back);

    // Damage: a cut file, a wrong magic, a size beyond the limits, a lie
    // about the size that the chunks cannot fill.
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    EXPECT_FALSE(qoi_decode(cut.data(), cut.size(), &back));
    std::vector<unsigned char> magic = bytes;
    magic[0] = 'x';
    EXPECT_FALSE(qoi_decode(magic.data(), magic.size(), &back));
    std::vector<unsigned char> huge = bytes;
    // Bytes 4 to 7 hold the width with the highest byte first, so this makes it more than two
    // billion.
    huge[4] = 0x7f;
    EXPECT_FALSE(qoi_decode(huge.data(), huge.size(), &back));
    std::vector<unsigned char> tall = bytes;
    // Byte 10 counts in steps of 256, so the height becomes 16 * 256 + 5 while the chunks still
    // describe only 335 pixels.
    tall[10] = 0x10;  // 4,101 rows of 67
    EXPECT_FALSE(qoi_decode(tall.data(), tall.size(), &back));
    // Checked after the four refusals: none of them may leave a picture that the caller would have
    // to free.
    EXPECT_EQ(back.data, nullptr);
    platform_image_free(&image);
}

}  // namespace
