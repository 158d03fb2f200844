// Reader of the classic .CC archives: a directory of 16-bit name hashes and
// LZW-compressed entries, named through a built-in list of known names.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int CC_MAX_ENTRIES = 4096;
constexpr int CC_NAME_SIZE = 16;
constexpr int CC_KNOWN_NAMES_MAX = 256;
// Largest decoded length an entry may claim (the container's own 24-bit range).
constexpr size_t CC_ENTRY_MAX_BYTES = size_t{16} << 20;
// Largest total the entries of one archive may claim: entries may share one
// stream, so the per-entry limit alone allows 64 GiB.
constexpr uint64_t CC_ARCHIVE_MAX_BYTES = uint64_t{256} << 20;

struct CcEntry {
    char name[CC_NAME_SIZE];  // the known name, or "unk_XXXX" with the hash in upper-case hex
    unsigned char *data;      // decoded bytes, owned by the archive; null when not decoded
    size_t size;              // decoded length; 0 when not decoded
};

struct CcArchive {
    CcEntry *entries;  // one per directory slot, in directory order
    int count;
};

struct CcKnownNames {
    char names[CC_KNOWN_NAMES_MAX][CC_NAME_SIZE];
    uint16_t hashes[CC_KNOWN_NAMES_MAX];
    int count;
};

// The 16-bit name hash of the directory (case-insensitive for letters).
uint16_t ex_cc_name_hash(const char *name);
// Fills `out` with the 195 known entry names and their hashes, in list order.
void ex_cc_known_names(CcKnownNames *out);

// Decodes every entry of the archive image `data`. Returns 0 when at least one entry
// decoded, else -1; `archive` is filled either way (empty on an early refusal) and
// must be released with ex_cc_free.
int ex_cc_load(const unsigned char *data, size_t size, CcArchive *archive);
// The first entry whose name equals `name` ignoring ASCII case, or null.
const CcEntry *ex_cc_find(const CcArchive *archive, const char *name);
void ex_cc_free(CcArchive *archive);

// The archive's LZW decoder: fills exactly `dst_len` bytes from `bits` bits of `src`.
// Returns 0, or -1 after printing why on standard error.
int lzw_decode(const unsigned char *src, size_t bits, unsigned char *dst, size_t dst_len);
