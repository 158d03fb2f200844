// JSON text read from outside (packs, saves): only well-formed documents, and
// parsed within a memory budget, so that a file that is no JSON, one whose
// tree would be too large to hold, and memory running out are told apart.
#pragma once

#include <cstddef>

struct cJSON;

// Most bytes the tree of one parse may take: the default pack's game.json
// needs about 1 MB, and a text of 16 MiB of small values could need 400 MB.
constexpr size_t PACK_JSON_MAX_BYTES = size_t(64) << 20;

enum class PackJsonError { none, syntax, too_large, out_of_memory };

// The one JSON document the `length` bytes hold, with only blanks after it
// (the bytes need no terminator; cJSON alone takes NUL and control bytes for
// blanks). Null when the text is not that, when its tree would take more than
// PACK_JSON_MAX_BYTES or when memory runs out, with the cause in *error (when
// given).
cJSON *pack_json_parse(const char *text, size_t length, PackJsonError *error);
