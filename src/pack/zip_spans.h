// Where the stored bytes of each entry of a zip image in memory lie, read from
// the image's central directory and held against the archive reader's own
// account of every entry, so that the bytes can be taken without the reader.
#pragma once

#include <zip.h>

#include <cstddef>

// A walk over the central directory records, one per entry in index order.
struct ZipSpans {
    const unsigned char *image = nullptr;
    size_t size = 0;
    size_t at = 0;   // the next record
    size_t end = 0;  // the end of the directory
    bool found = false;
};

// Finds the directory; false (and every entry null) when the image ends in no
// plain one: none at all, or one of the large-archive form.
bool zip_spans_open(ZipSpans *spans, const unsigned char *image, size_t size);

// Steps over the record of the next entry and gives where that entry's stored
// bytes begin, or null when they cannot be taken from the image as they are:
// the record disagrees with `st` (name, method, sizes, CRC), is encrypted, is
// on another disk, or the bytes do not lie inside the image. A null `st` (an
// entry the reader could not describe) only steps over its record. Once a
// record does not read, every later entry is null.
const unsigned char *zip_spans_next(ZipSpans *spans, const zip_stat_t *st);
