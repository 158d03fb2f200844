// Small readers over cJSON items shared by the game.json loaders: typed
// members with defaults, path lists and allocation with a refusal line.
#pragma once

#include <cjson/cJSON.h>

#include <cstddef>
#include <string>
#include <vector>

#include "pack/pack_json.h"
#include "resources/resources.h"

// The pack file at `path` parsed as one well-formed JSON document through
// res_json_parse; null when it is missing (then *read is false), is no such
// document or is too large to hold, with the cause in *error (when given).
cJSON *res_parse_asset(const char *path, bool *read, PackJsonError *error);

// Member `key` of `obj` (exact case), or null.
const cJSON *res_json_get(const cJSON *obj, const char *key);

int res_json_int(const cJSON *obj, const char *key, int def);
const char *res_json_str(const cJSON *obj, const char *key, const char *def);
// True only for a JSON true; false for a JSON false; `def` otherwise.
bool res_json_bool(const cJSON *obj, const char *key, bool def);
void res_json_int_array(const cJSON *obj, const char *key, int *values, int count);
void res_json_color(const cJSON *obj, const char *key, Colour *colour);
int res_json_len(const cJSON *item);
// Copies member `key` into `dst` when it is a string; "" otherwise.
void res_json_copy(char *dst, size_t size, const cJSON *obj, const char *key);

// Replaces `*list` by the string elements of the array `item`; false only when
// memory ran out (the list is then empty).
bool res_parse_path_list(const cJSON *item, ResPath **list, int *count);
int res_parse_path_array(const cJSON *item, char *slots, int width, int max, int *count);

// Zeroed rows for `n` elements (null for n <= 0). On failure prints
// "resources: out of memory for <n> <what>" on standard error and gives null
// with *failed set.
void *res_calloc(int n, size_t size, const char *what, bool *failed);
// The refusal line for a list that could not be allocated; always false.
bool res_out_of_memory(int n, const char *what);

// Parses a pack file's text within the JSON budget (pack/pack_json.h). A tree
// too large to hold and memory running out get their line here, naming
// `name`; text that is no JSON is left to the caller, which words it.
cJSON *res_json_parse(const char *text, size_t length, const char *name, PackJsonError *error);

// The size of each member of a JSON object text whose value is an array or
// an object (its element or member count), by member name, found by one pass
// over the text that builds nothing. Empty for text that is not an object;
// the pass ends where the text stops being JSON, and the parse then says so.
struct ResJsonMemberSize {
    std::string name;
    long long count;
};
std::vector<ResJsonMemberSize> res_json_member_sizes(const char *text, size_t length);
