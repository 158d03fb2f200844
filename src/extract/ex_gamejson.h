// The default pack's game.json document: identity, rules, continents and catalogs built from the
// built-in tables, chest and army spots scraped from the classic map, and the embedded template.
#pragma once

#include <cstddef>

struct cJSON;
struct CcArchive;

// The whole document, owned by the caller (cJSON_Delete). `archive` is the decoded 256.CC (null: no
// chests or armies); `exe` the unpacked executable (null: the gate table is used).
cJSON *ex_gamejson_synthesize(const CcArchive *archive, const unsigned char *exe, size_t exe_size);

// The same from the raw LAND.ORG bytes (null or short: empty chest and army arrays on the continents
// it does not cover).
cJSON *ex_gamejson_build(const unsigned char *land, size_t land_size, const unsigned char *exe,
                         size_t exe_size);

// Every cell of one 64 x 64 map (64 bytes a row, rows stored bottom-up) whose byte is `code`, as
// {"x", "y", "id"} with ids "<prefix>_%03d" from *counter, which grows by one for each cell found.
cJSON *scrape_positions(const unsigned char *map, unsigned char code, const char *prefix, int *counter);

// Searches the unpacked executable for the gate-x signature and copies the 26 classic gate-y bytes that
// follow it into `out`. Returns true when found (and prints where); prints the fallback warning otherwise.
bool try_load_towngate_from_gv(const unsigned char *exe, size_t exe_size, unsigned char out[26]);

// The continent's signs as a new array of {"x", "y", "id", "title", "body"}; an empty array for a
// continent the signs document does not name. The document is parsed once per process.
cJSON *embedded_signs_for_zone(const char *zone_id);

// The embedded documents, zero-terminated.
extern const char EX_PORT_CONSTANTS_JSON[];
extern const char EX_SIGNS_JSON[];
