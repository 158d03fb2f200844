// Locating zip entries' stored bytes in an image held in memory.
#include "pack/zip_spans.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kEndSignature = 0x06054b50u;
constexpr uint32_t kLargeLocatorSignature = 0x07064b50u;
constexpr uint32_t kRecordSignature = 0x02014b50u;
constexpr uint32_t kLocalSignature = 0x04034b50u;
constexpr size_t kEndSize = 22;
constexpr size_t kLargeLocatorSize = 20;
constexpr size_t kRecordSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kCommentMax = 0xFFFF;
// A field of this value says the real one is in a large-archive extra field.
constexpr uint32_t kLarge32 = 0xFFFFFFFFu;
constexpr uint16_t kLarge16 = 0xFFFF;
// General-purpose flags: encrypted, strongly encrypted.
constexpr uint16_t kEncryptedFlags = 0x0001 | 0x0040;

// Put together byte by byte, so neither the alignment of p nor the machine's byte order matters.
uint16_t get16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t get32(const unsigned char *p) {
    // Each byte is widened first: 0x80 or more shifted by 24 would not fit a signed int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The end record at `pos`, when it is one of a plain archive whose comment
// runs to the end of the image and whose directory lies before it.
bool read_end(ZipSpans *spans, size_t pos) {
    const unsigned char *e = spans->image + pos;
    if (get32(e) != kEndSignature) return false;
    // Rules out a signature that merely occurs in other data: with 100 bytes and pos 70, the
    // comment length must be exactly 8.
    if (get16(e + 20) != spans->size - pos - kEndSize) return false;
    if (pos >= kLargeLocatorSize && get32(e - kLargeLocatorSize) == kLargeLocatorSignature) return false;
    const uint16_t disk = get16(e + 4);
    const uint16_t directory_disk = get16(e + 6);
    const uint16_t total = get16(e + 10);
    const uint32_t directory_size = get32(e + 12);
    const uint32_t directory_at = get32(e + 16);
    if (disk != 0 || directory_disk != 0 || total == kLarge16 || directory_size == kLarge32 ||
        directory_at == kLarge32)
        return false;
    // Added in 64 bits so that the sum cannot wrap; passing this keeps at and end inside the
    // image.
    if (uint64_t(directory_at) + directory_size > pos) return false;
    spans->at = directory_at;
    spans->end = size_t(directory_at) + directory_size;
    return true;
}

}  // namespace

bool zip_spans_open(ZipSpans *spans, const unsigned char *image, size_t size) {
    *spans = ZipSpans{};
    spans->image = image;
    spans->size = size;
    if (!image || size < kEndSize) return false;
    const size_t last = size - kEndSize;
    const size_t first = last > kCommentMax ? last - kCommentMax : 0;
    // Goes backwards from the last place a record fits. The test precedes the decrement, so first
    // itself is tried, even when it is 0.
    for (size_t pos = last + 1; pos-- > first;) {
        if (read_end(spans, pos)) {
            spans->found = true;
            return true;
        }
    }
    return false;
}

// Call once for each entry in index order, with a null st where there is no description, or
// records and entries fall out of step.
const unsigned char *zip_spans_next(ZipSpans *spans, const zip_stat_t *st) {
    if (!spans->found) return nullptr;
    const unsigned char *r = spans->image + spans->at;
    if (spans->end - spans->at < kRecordSize || get32(r) != kRecordSignature) {
        spans->found = false;
        return nullptr;
    }
    const size_t name_len = get16(r + 28);
    // The record's full length: a name of 8 with no extra field or comment gives 46 + 8 = 54.
    const size_t record = kRecordSize + name_len + get16(r + 30) + get16(r + 32);
    if (spans->end - spans->at < record) {
        spans->found = false;
        return nullptr;
    }
    // Moves on before the entry is judged, so refusing this one does not disturb the next.
    spans->at += record;
    if (!st) return nullptr;

    const uint16_t flags = get16(r + 8);
    const uint16_t method = get16(r + 10);
    const uint32_t crc = get32(r + 16);
    const uint32_t comp_size = get32(r + 20);
    const uint32_t size = get32(r + 24);
    const uint16_t disk = get16(r + 34);
    const uint32_t local_at = get32(r + 42);
    const unsigned need = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    // Fields whose valid bit is not set hold nothing to compare.
    if ((st->valid & need) != need) return nullptr;
    if ((flags & kEncryptedFlags) || disk != 0 || comp_size == kLarge32 || size == kLarge32 ||
        local_at == kLarge32)
        return nullptr;
    if (method != st->comp_method || crc != st->crc || comp_size != st->comp_size || size != st->size)
        return nullptr;
    // The name in the record has no terminator, so the lengths are compared before the bytes.
    if (std::strlen(st->name) != name_len || std::memcmp(st->name, r + kRecordSize, name_len) != 0) return nullptr;

    if (local_at > spans->size || spans->size - local_at < kLocalSize) return nullptr;
    const unsigned char *local = spans->image + local_at;
    if (get32(local) != kLocalSignature) return nullptr;
    // The local header has its own name and extra lengths, which may differ from the directory's.
    // A header at 100 with lengths 8 and 4 puts the data at 142.
    const uint64_t data_at = uint64_t(local_at) + kLocalSize + get16(local + 26) + get16(local + 28);
    // Comparing data_at first keeps the subtraction from wrapping.
    if (data_at > spans->size || spans->size - data_at < comp_size) return nullptr;
    return spans->image + data_at;
}
