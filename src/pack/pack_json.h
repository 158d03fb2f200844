// The JSON files of a pack parsed within a memory budget, so that a file that
// is no JSON, one whose tree would be too large to hold, and memory running
// out are told apart.
#pragma once

#include <cstddef>

struct cJSON;

// Most bytes the tree of one parse may take: the default pack's game.json
// needs about 1 MB, and a text of 16 MiB of small values could need 400 MB.
constexpr size_t PACK_JSON_MAX_BYTES = size_t(64) << 20;

enum class PackJsonError { none, syntax, too_large, out_of_memory };

// Parses `length` bytes of text (as cJSON_ParseWithLength does). Null when the
// text is no JSON, when its tree would take more than PACK_JSON_MAX_BYTES or
// when memory runs out, with the cause in *error (when given).
cJSON *pack_json_parse(const char *text, size_t length, PackJsonError *error);
