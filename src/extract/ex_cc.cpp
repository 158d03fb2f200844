// Reader of the classic .CC archives: directory of name hashes, LZW-compressed entries.
#include "extract/ex_cc.h"

#include "extract/ex_lzw.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The most bytes `bits` of stream can decode to: every code is at least 9 bits, the
// k-th code since a reset stands for at most k bytes, and none for more than 4,096.
uint64_t most_bytes_from_bits(uint64_t bits) {
    // Both limits are computed and the smaller one holds. For 90 bits there are 10 codes, so the
    // triangle gives 10 * 11 / 2 = 55 bytes, far below the flat limit, which takes over on long
    // streams.
    const uint64_t codes = bits / 9;
    const uint64_t triangle = codes * (codes + 1) / 2;
    const uint64_t flat = codes * LZW_DICT_SIZE;
    return triangle < flat ? triangle : flat;
}

// Combined with three suffixes these 62 bases give 186 names, and OTHER_FILES adds 9. The longest,
// such as "tileseta.256", has 12 characters and fits CC_NAME_SIZE with its end mark.
const char *const GRAPHIC_BASES[] = {
    "peas", "spri", "mili", "wolf",  "skel",     "zomb",     "gnom",     "orcs",     "arcr",   "elfs", "pike",
    "noma", "dwar", "ghos", "kght",  "ogre",     "brbn",     "trol",     "cavl",     "drui",   "arcm", "vamp",
    "gian", "demo", "drag", "mury",  "hack",     "ammi",     "baro",     "drea",     "velg",   "mora", "barr",
    "barg", "rina", "ragf", "mahk",  "auri",     "czar",     "magu",     "urth",     "arec",   "knig", "pala",
    "sorc", "barb", "hdlp", "title", "select",   "tileseta", "tilesetb", "tilesalt", "cursor", "town", "cstl",
    "plai", "frst", "dngn", "cave",  "comtiles", "view",     "endpic",
};
const char *const GRAPHIC_SUFFIXES[] = {".4", ".16", ".256"};
const char *const OTHER_FILES[] = {"GV.CH",   "LAND.ORG", "TIMER.DRV", "SOUND.DRV", "CGA.DRV",
                                   "EGA.DRV", "TGA.DRV",  "HGA.DRV",   "MCGA.DRV"};

uint32_t rd16(const unsigned char *p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8));
}
uint32_t rd24(const unsigned char *p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
}
uint32_t rd32(const unsigned char *p) {
    return rd24(p) | (static_cast<uint32_t>(p[3]) << 24);
}

// `names` and `hashes` share one index, so both are filled before the count moves on. Once the
// list is full, further names are dropped silently.
void add_known(CcKnownNames *out, const char *a, const char *b) {
    if (out->count >= CC_KNOWN_NAMES_MAX) return;
    char *dst = out->names[out->count];
    std::snprintf(dst, CC_NAME_SIZE, "%s%s", a, b);
    out->hashes[out->count] = ex_cc_name_hash(dst);
    ++out->count;
}

// Only A to Z are folded, so the result does not depend on the locale and bytes above 127 must
// match exactly.
bool ascii_equal_nocase(const char *a, const char *b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
        if (!x) return true;
    }
}

// The decoded length an in-range slot claims, when it is one the decoder
// would take on; 0 otherwise.
size_t slot_claim(const unsigned char *data, size_t size, const unsigned char *slot) {
    // An 8-byte slot holds the hash in bytes 0-1, the offset in bytes 2-4 and the stored length in
    // bytes 5-7, all little-endian.
    const size_t off = rd24(slot + 2);
    const size_t stored = rd24(slot + 5);
    // The stored bytes begin with a 4-byte decoded length, hence the minimum of 4. Testing `off >
    // size` first keeps `size - off` from wrapping around.
    if (stored < 4 || off > size || stored > size - off) return 0;
    const size_t want = rd32(data + off);
    if (want > CC_ENTRY_MAX_BYTES || want > most_bytes_from_bits((stored - 4) * 8)) return 0;
    return want;
}

}  // namespace

// Each step rotates the 16-bit hash left by 9 and adds the character, with codes from 96 up
// lowered by 32. "GV" gives 71, then 71 * 512 + 86 = 36438 (0x8E56). A null name hashes to 0 like
// an empty one.
uint16_t ex_cc_name_hash(const char *name) {
    uint32_t h = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); p && *p; ++p) {
        uint32_t v = *p & 0x7Fu;
        if (v >= 96) v -= 32;
        h = (((h << 9) | (h >> 7)) + v) & 0xFFFFu;
    }
    return static_cast<uint16_t>(h);
}

// The order matters when two names share a hash, because ex_cc_load takes the first match.
void ex_cc_known_names(CcKnownNames *out) {
    if (!out) return;
    out->count = 0;
    for (const char *base : GRAPHIC_BASES)
        for (const char *suffix : GRAPHIC_SUFFIXES)
            add_known(out, base, suffix);
    for (const char *name : OTHER_FILES)
        add_known(out, name, "");
}

int lzw_decode(const unsigned char *src, size_t bits, unsigned char *dst, size_t dst_len) {
    // An empty output succeeds before the pointers are looked at, so a zero-length entry needs no
    // stream at all.
    if (dst_len == 0) return 0;
    if (!src || !dst) return -1;
    auto *d = static_cast<LzwDict *>(std::malloc(sizeof(LzwDict)));
    if (!d) return -1;
    lzw_dict_init(d);
    const size_t nbytes = (bits + 7) / 8;
    size_t bitpos = 0;
    int width = 9;
    // `next` is the dictionary slot to be filled next, and `prev` is the last code since a reset,
    // or -1 when there is none.
    int next = LZW_FIRST_FREE;
    int prev = -1;
    size_t out = 0;
    int rc = 0;

    while (out < dst_len) {
        if (bitpos + static_cast<size_t>(width) > bits) {
            std::fprintf(stderr, "extract_lzw: bit-stream truncated\n");
            rc = -1;
            break;
        }
        const size_t byte = bitpos >> 3;
        // Codes are packed lowest bit first and may straddle bytes: 12 bits starting at bit 7
        // reach into a third byte. The two tests below keep the window from reading past the end
        // of the stream.
        uint32_t window = src[byte];
        if (byte + 1 < nbytes) window |= static_cast<uint32_t>(src[byte + 1]) << 8;
        if (byte + 2 < nbytes) window |= static_cast<uint32_t>(src[byte + 2]) << 16;
        const int code = static_cast<int>((window >> (bitpos & 7)) & ((1u << width) - 1));
        bitpos += static_cast<size_t>(width);

        if (code == LZW_RESET) {
            next = LZW_FIRST_FREE;
            width = 9;
            prev = -1;
            continue;
        }
        // The loop ends by itself once the output is full, so an end code met in here means the
        // data ran out early.
        if (code == LZW_END) {
            std::fprintf(stderr, "extract_lzw: short decode (%zu of %zu)\n", out, dst_len);
            rc = -1;
            break;
        }
        // A code equal to `next` names the string this very step is about to define. It can be
        // built only from a previous code, so it is refused right after a reset.
        if (code > next || (code == next && prev < 0) || code >= LZW_DICT_SIZE) {
            std::fprintf(stderr, "extract_lzw: invalid code 0x%X at dict_size %d\n",
                         static_cast<unsigned>(code), next);
            rc = -1;
            break;
        }
        // Strings are written back to front straight into the output; bytes past
        // its end are dropped because decoding stops once it is full.
        uint8_t first = 0;
        const size_t len = lzw_emit(d, code, prev, code == next, dst, dst_len, out, &first);
        out = out + len < dst_len ? out + len : dst_len;
        // The first code after a reset adds no entry, as it has no predecessor. A full dictionary
        // stays as it is until the next reset.
        if (prev >= 0 && next < LZW_DICT_SIZE) lzw_dict_add(d, &next, &width, prev, first);
        prev = code;
    }
    std::free(d);
    return rc;
}

// The old contents of `archive` are overwritten without being released, so an archive already
// loaded must go through ex_cc_free first.
int ex_cc_load(const unsigned char *data, size_t size, CcArchive *archive) {
    if (!archive) return -1;
    archive->entries = nullptr;
    archive->count = 0;
    if (!data || size <= 1) return -1;
    const int count = static_cast<int>(rd16(data));
    if (count == 0 || count > CC_MAX_ENTRIES) {
        std::fprintf(stderr, "extract_lzw: bogus archive count %d\n", count);
        return -1;
    }
    // The directory is a 2-byte count and 8 bytes per slot, so 10 entries need at least 82 bytes.
    // Past this test every slot can be read without further checks.
    if (size < 2 + 8 * static_cast<size_t>(count)) {
        std::fprintf(stderr, "extract_lzw: archive directory truncated\n");
        return -1;
    }
    // The whole archive is refused before anything is decoded when its claims
    // together pass what any real archive holds.
    uint64_t claimed = 0;
    // Slots that will be skipped claim 0, so the sum covers just what the loop below may allocate.
    for (int i = 0; i < count; ++i)
        claimed += slot_claim(data, size, data + 2 + 8 * static_cast<size_t>(i));
    if (claimed > CC_ARCHIVE_MAX_BYTES) {
        std::fprintf(stderr, "extract_lzw: archive claims %llu decoded bytes, more than %llu\n",
                     static_cast<unsigned long long>(claimed),
                     static_cast<unsigned long long>(CC_ARCHIVE_MAX_BYTES));
        return -1;
    }
    // Zeroed memory makes a skipped entry read as null data and size 0, which is how callers
    // recognise it.
    auto *entries = static_cast<CcEntry *>(std::calloc(static_cast<size_t>(count), sizeof(CcEntry)));
    if (!entries) return -1;
    // The array is handed over before any decoding, so ex_cc_free can release it even when a later
    // step returns -1.
    archive->entries = entries;
    archive->count = count;

    CcKnownNames *known = static_cast<CcKnownNames *>(std::malloc(sizeof(CcKnownNames)));
    if (!known) return -1;
    ex_cc_known_names(known);

    int decoded = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char *slot = data + 2 + 8 * static_cast<size_t>(i);
        const uint16_t hash = static_cast<uint16_t>(rd16(slot));
        const size_t off = rd24(slot + 2);
        const size_t stored = rd24(slot + 5);
        CcEntry *e = &entries[i];
        std::snprintf(e->name, sizeof e->name, "unk_%04X", static_cast<unsigned>(hash));
        for (int k = 0; k < known->count; ++k) {
            if (known->hashes[k] == hash) {
                std::snprintf(e->name, sizeof e->name, "%s", known->names[k]);
                break;
            }
        }
        // These limits repeat those of slot_claim and must change together with them, or the
        // archive total checked above would no longer cover what is decoded.
        if (stored < 4 || off > size || stored > size - off) {
            std::fprintf(stderr, "extract_lzw: entry %d (%s) out of range\n", i, e->name);
            continue;
        }
        const size_t want = rd32(data + off);
        const size_t bits = (stored - 4) * 8;
        // The claimed length is checked before anything is allocated for it.
        if (want > CC_ENTRY_MAX_BYTES || want > most_bytes_from_bits(bits)) {
            std::fprintf(stderr, "extract_lzw: entry %d (%s) claims %zu bytes, more than its data can hold\n",
                         i, e->name, want);
            std::fprintf(stderr, "extract_lzw: failed to decode entry %d (%s)\n", i, e->name);
            continue;
        }
        // malloc(0) may return null, which would look like a lack of memory, so an empty entry
        // gets one byte and counts as decoded.
        auto *buf = static_cast<unsigned char *>(std::malloc(want ? want : 1));
        if (!buf) continue;
        if (lzw_decode(data + off + 4, bits, buf, want) != 0) {
            std::fprintf(stderr, "extract_lzw: failed to decode entry %d (%s)\n", i, e->name);
            std::free(buf);
            continue;
        }
        e->data = buf;
        e->size = want;
        ++decoded;
    }
    std::free(known);
    std::fprintf(stderr, "extract: %d entries decoded (of %d)\n", decoded, count);
    return decoded > 0 ? 0 : -1;
}

// The entry found may have null data when its decoding failed, so callers test `data` as well. The
// pointer is valid until ex_cc_free.
const CcEntry *ex_cc_find(const CcArchive *archive, const char *name) {
    if (!archive || !name || !archive->entries) return nullptr;
    for (int i = 0; i < archive->count; ++i)
        if (ascii_equal_nocase(archive->entries[i].name, name)) return &archive->entries[i];
    return nullptr;
}

void ex_cc_free(CcArchive *archive) {
    if (!archive) return;
    for (int i = 0; archive->entries && i < archive->count; ++i)
        std::free(archive->entries[i].data);
    std::free(archive->entries);
    // Clearing the fields makes a second call harmless.
    archive->entries = nullptr;
    archive->count = 0;
}
