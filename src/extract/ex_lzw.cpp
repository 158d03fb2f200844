// The string table shared by the archive and executable LZW decoders.
#include "extract/ex_lzw.h"

void lzw_dict_init(LzwDict *d) {
    for (int c = 0; c < 256; ++c) {
        d->prefix[c] = 0;
        d->suffix[c] = static_cast<uint8_t>(c);
        d->first[c] = static_cast<uint8_t>(c);
        d->length[c] = 1;
    }
}

size_t lzw_emit(const LzwDict *d, int code, int prev, bool next_free, unsigned char *dst, size_t dst_len,
                size_t out, uint8_t *first) {
    const int base = next_free ? prev : code;
    const size_t len = static_cast<size_t>(d->length[base]) + (next_free ? 1 : 0);
    size_t pos = out + len;
    if (next_free) {
        --pos;
        if (pos < dst_len) dst[pos] = d->first[prev];
    }
    int c = base;
    while (c >= 256) {
        --pos;
        if (pos < dst_len) dst[pos] = d->suffix[c];
        c = d->prefix[c];
    }
    --pos;
    if (pos < dst_len) dst[pos] = static_cast<uint8_t>(c);
    *first = static_cast<uint8_t>(c);
    return len;
}

void lzw_dict_add(LzwDict *d, int *next, int *width, int prev, uint8_t first) {
    const int n = *next;
    d->prefix[n] = static_cast<uint16_t>(prev);
    d->suffix[n] = first;
    d->first[n] = d->first[prev];
    d->length[n] = static_cast<uint16_t>(d->length[prev] + 1);
    *next = n + 1;
    if (*next == (1 << *width) && *width < 12) ++*width;
}
