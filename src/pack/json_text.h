// JSON text read from outside (packs, saves): the bytes JSON allows, checked
// before cJSON parses them, since cJSON takes NUL and control bytes for blanks.
#pragma once

#include <cstddef>

struct cJSON;

// The offset of the first byte JSON allows nowhere: a NUL or another control
// character inside a string, or between tokens anything but a space, tab,
// line feed or carriage return. `size` when there is none.
size_t json_text_fault(const char *text, size_t size);

// The one JSON document the `size` bytes hold, with only blanks after it; null
// when the text is not that (or memory ran out). The bytes need no terminator.
cJSON *json_parse_strict(const char *text, size_t size);
