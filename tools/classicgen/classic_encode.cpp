// Encoders of the classic file formats for the synthetic-file generator.
#include "classicgen/classic_encode.h"

#include <algorithm>
#include <numeric>

#include "extract/ex_cc.h"

namespace {

// Codes 0 to 255 are single bytes, the next two are control codes, and strings are numbered from
// 258 up to 4095, the largest 12-bit code.
constexpr uint32_t kReset = 256;
constexpr uint32_t kEnd = 257;
constexpr uint32_t kFirstFree = 258;
constexpr uint32_t kDictSize = 4096;

// Width the decoders expect for a code sent while the encoder's next free code is
// `next`: the decoder's own dictionary trails by one entry.
int code_width(uint32_t next) {
    // With next at 512, m is 511 and the code takes 9 bits; at 513, m is 512 and it takes 10.
    // Switching one code earlier would put the reader out of step for the rest of the stream.
    const uint32_t m = next - 1;
    if (m <= 511) return 9;
    if (m <= 1023) return 10;
    if (m <= 2047) return 11;
    return 12;
}

// Packs codes into bytes, lowest bits first. Fewer than 8 bits stay in acc_ between calls, so a
// 12-bit code never makes it hold more than 19.
class BitWriter {
   public:
    explicit BitWriter(CgBytes *out) : out_(out) {}
    void put(uint32_t code, int width) {
        acc_ |= static_cast<uint64_t>(code) << fill_;
        fill_ += width;
        while (fill_ >= 8) {
            out_->push_back(static_cast<uint8_t>(acc_));
            acc_ >>= 8;
            fill_ -= 8;
        }
    }
    // Writes the last partial byte with zeros in its upper bits; without this call the end of the
    // stream would be lost.
    void flush() {
        if (fill_ > 0) out_->push_back(static_cast<uint8_t>(acc_));
        acc_ = 0;
        fill_ = 0;
    }

   private:
    CgBytes *out_;
    uint64_t acc_ = 0;
    int fill_ = 0;
};

// Little-endian: 0x1234 becomes 34 12. The bytes must already exist in b, and higher bits of v are
// dropped.
void put16(CgBytes &b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put24(CgBytes &b, size_t at, uint32_t v) {
    put16(b, at, v);
    b[at + 2] = static_cast<uint8_t>(v >> 16);
}

// Returns false so that callers can write return fail(...); a null error pointer just loses the
// text.
bool fail(std::string *error, const std::string &why) {
    if (error) *error = why;
    return false;
}

}  // namespace

// Greedy LZW: the longest known string is sent as one code, then that string plus the next byte
// gets a new code. "aaaa" becomes 97, 258, 97, 257. Executables ask for the leading reset, archive
// entries do not.
CgBytes cg_lzw_encode(const uint8_t *data, size_t size, bool leading_reset) {
    CgBytes out;
    out.reserve(size / 2 + 16);
    BitWriter bits(&out);
    uint32_t next = kFirstFree;
    if (leading_reset) bits.put(kReset, code_width(next));
    // Empty input still gives a valid stream holding just the end code, after the reset if one was
    // asked for.
    if (size == 0 || !data) {
        bits.put(kEnd, code_width(next));
        bits.flush();
        return out;
    }
    // Open-addressed table of the strings since the last reset: key (prefix << 8 | byte) + 1,
    // 0 for a free slot. At most 3,838 entries in 8,192 slots.
    constexpr uint32_t kSlots = 8192;
    std::vector<uint32_t> keys(kSlots, 0);
    std::vector<uint16_t> codes(kSlots, 0);
    // Returns the slot holding the key, or the free slot where it belongs. The shift by 19 leaves
    // 13 bits, so h starts within 0 to 8191, and the search ends because the table is never full.
    auto slot_of = [&](uint32_t key) {
        uint32_t h = (key * 2654435761u) >> 19;
        while (keys[h] != 0 && keys[h] != key)
            h = (h + 1) & (kSlots - 1);
        return h;
    };
    uint32_t w = data[0];
    for (size_t i = 1; i < size; ++i) {
        const uint8_t c = data[i];
        // Adding 1 keeps the key of prefix 0 and byte 0 apart from the free mark.
        const uint32_t key = ((w << 8) | c) + 1;
        const uint32_t slot = slot_of(key);
        if (keys[slot] == key) {
            w = codes[slot];
            continue;
        }
        // Sent before the new string is added, so the width is that of the old count.
        bits.put(w, code_width(next));
        if (next < kDictSize) {
            keys[slot] = key;
            codes[slot] = static_cast<uint16_t>(next);
            ++next;
        }
        // The dictionary is full, so both sides start over. Only keys need clearing, since codes
        // is read just after a key matched. w becomes a plain byte below, which is valid in an
        // empty dictionary.
        if (next == kDictSize) {
            bits.put(kReset, 12);
            std::fill(keys.begin(), keys.end(), 0u);
            next = kFirstFree;
        }
        w = c;
    }
    bits.put(w, code_width(next));
    // The reader's count moves on after the last string too, although nothing is added here. With
    // next at 512 that string takes 9 bits and the end code 10.
    if (next < kDictSize) ++next;
    bits.put(kEnd, code_width(next));
    bits.flush();
    return out;
}

bool cg_cc_write(const std::vector<CgCcEntry> &entries, CgBytes *out, std::string *error) {
    if (!out) return fail(error, "no output buffer");
    // Cleared first and filled only at the very end, so a failed call leaves the output empty.
    out->clear();
    if (entries.empty() || entries.size() > static_cast<size_t>(CC_MAX_ENTRIES))
        return fail(error, "an archive holds 1 to 4096 entries");
    // A 2-byte count and 8 bytes for each entry: name hash, 24-bit offset, 24-bit stored size. The
    // second entry's slot therefore starts at 10.
    CgBytes img(2 + 8 * entries.size(), 0);
    put16(img, 0, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const CgCcEntry &e = entries[i];
        if (e.name.empty() || e.name.size() >= static_cast<size_t>(CC_NAME_SIZE))
            return fail(error, "entry name '" + e.name + "' must have 1 to 15 characters");
        if (e.data.size() > CC_ENTRY_MAX_BYTES) return fail(error, "entry '" + e.name + "' is too large");
        const CgBytes stream = cg_lzw_encode(e.data, false);
        const size_t offset = img.size();
        const size_t stored = 4 + stream.size();
        // This bound also ensures that offset and stored size each fit their three bytes.
        if (offset + stored > (size_t{1} << 24))
            return fail(error, "archive data passes 16 MiB at '" + e.name + "'");
        const size_t slot = 2 + 8 * i;
        put16(img, slot, ex_cc_name_hash(e.name.c_str()));
        put24(img, slot + 2, static_cast<uint32_t>(offset));
        put24(img, slot + 5, static_cast<uint32_t>(stored));
        // The unpacked length goes before the stream in four bytes, low byte first, and is counted
        // in the stored size.
        const uint32_t len = static_cast<uint32_t>(e.data.size());
        for (int k = 0; k < 4; ++k)
            img.push_back(static_cast<uint8_t>(len >> (8 * k)));
        img.insert(img.end(), stream.begin(), stream.end());
    }
    *out = std::move(img);
    return true;
}

bool cg_gv_exe_packed(const CgBytes &image, CgBytes *out, std::string *error) {
    if (!out) return fail(error, "no output buffer");
    out->clear();
    if (image.empty() || image.size() > (size_t{16} << 20))
        return fail(error, "the image must hold 1 byte to 16 MiB");
    constexpr size_t kFirstImage = 1024;
    CgBytes f(kFirstImage + 32, 0);
    f[0] = 'M';
    f[1] = 'Z';
    put16(f, 2, 0);  // the last page is full
    put16(f, 4, kFirstImage / 512);
    // The mark at offset 512 that cg_gv_exe_unpacked refuses in its own output.
    f[512] = 0xE9;
    f[513] = 0x99;
    f[514] = 0x00;
    // The second header describes the unpacked program, not the stream. An image of 1000 bytes
    // gives 1032 with its header: 3 pages, with 8 bytes used in the last.
    const size_t total = image.size() + 32;
    f[kFirstImage] = 'M';
    f[kFirstImage + 1] = 'Z';
    put16(f, kFirstImage + 2, static_cast<uint32_t>(total % 512));
    put16(f, kFirstImage + 4, static_cast<uint32_t>((total + 511) / 512));
    put16(f, kFirstImage + 8, 2);  // header paragraphs: the stream starts 32 bytes in
    const CgBytes stream = cg_lzw_encode(image, true);
    f.insert(f.end(), stream.begin(), stream.end());
    // The reader wants a few bytes past the second header; zeros after the end code are never read.
    while (f.size() < kFirstImage + 37)
        f.push_back(0);
    *out = std::move(f);
    return true;
}

bool cg_gv_exe_unpacked(const CgBytes &image, CgBytes *out, std::string *error) {
    if (!out) return fail(error, "no output buffer");
    out->clear();
    CgBytes f(32, 0);
    f[0] = 'M';
    f[1] = 'Z';
    // Two paragraphs of 16 bytes, matching the 32-byte header before the image.
    f[8] = 2;
    f[24] = 28;
    f.insert(f.end(), image.begin(), image.end());
    // The image needs at least 485 bytes. The check also has to come before the reads at 512 to
    // 514, which are image bytes 480 to 482.
    if (f.size() <= 516) return fail(error, "an executable must be longer than 516 bytes");
    if (f[512] == 0xE9 && f[513] == 0x99 && f[514] == 0x00)
        return fail(error, "the image carries the packer mark at offset 512");
    *out = std::move(f);
    return true;
}

bool cg_vga_picture(const std::vector<CgFrame> &frames, CgBytes *out, std::string *error) {
    if (!out) return fail(error, "no output buffer");
    out->clear();
    const size_t n = frames.size();
    if (n == 0 || n > 1024) return fail(error, "a picture holds 1 to 1024 frames");
    // Every frame is checked before anything is laid out, so the sizes can be relied on below.
    for (size_t i = 0; i < n; ++i) {
        const CgFrame &fr = frames[i];
        if (fr.width < 1 || fr.height < 1 || fr.width > 1024 || fr.height > 1024)
            return fail(error, "frame " + std::to_string(i) + " has a bad size");
        if (fr.pixels.size() != static_cast<size_t>(fr.width) * static_cast<size_t>(fr.height))
            return fail(error, "frame " + std::to_string(i) + " has the wrong pixel count");
        if (fr.hint < -1 || fr.hint > 255)
            return fail(error, "frame " + std::to_string(i) + " has a bad hint");
    }
    const size_t dir_end = 2 + 4 * n;
    CgBytes img(dir_end, 0);
    put16(img, 0, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        // Without a hint the directory keeps 0, which no real hint can have as its offset because
        // the directory itself lies there.
        if (frames[i].hint < 0) continue;
        const size_t at = img.size();
        if (at > 0xFFFF) return fail(error, "hint offset beyond 65535");
        put16(img, 2 + 4 * i + 2, static_cast<uint32_t>(at));
        img.push_back(static_cast<uint8_t>(frames[i].hint));
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // Only the start of a frame must fit 16 bits, so the largest goes last. With 100 and 70000
    // pixels and no hints, the small one starts at 10 and the large one at 114; reversed, the
    // second would start at 70014. Equal sizes keep their order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return frames[a].pixels.size() < frames[b].pixels.size(); });
    for (size_t i : order) {
        const CgFrame &fr = frames[i];
        const size_t at = img.size();
        if (at > 0xFFFF)
            return fail(error, "frame " + std::to_string(i) + " would start beyond offset 65535");
        // The slot follows the frame's own number, so the sorted layout does not change the order
        // a reader sees.
        put16(img, 2 + 4 * i, static_cast<uint32_t>(at));
        img.push_back(static_cast<uint8_t>(fr.width));
        img.push_back(static_cast<uint8_t>(fr.width >> 8));
        img.push_back(static_cast<uint8_t>(fr.height));
        img.push_back(static_cast<uint8_t>(fr.height >> 8));
        img.insert(img.end(), fr.pixels.begin(), fr.pixels.end());
    }
    *out = std::move(img);
    return true;
}
