// Small readers over cJSON items shared by the game.json loaders.
#include "resources/resources_json.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pack/pack_stack.h"

// Turns pack JSON into plain values with fallbacks, so that the loaders need few type checks of
// their own. A pack file goes from res_parse_asset through res_json_parse into a cJSON tree, and
// the typed member readers look things up in it through res_json_get. Copied strings and path
// lists outlive the tree, but a pointer from res_json_get or res_json_str belongs to it and dies
// with it. res_json_member_sizes works apart from this, on the raw text, before a tree is needed.
cJSON *res_parse_asset(const char *path, bool *read, PackJsonError *error) {
    if (read) *read = false;
    // Set before the read, so a missing file also reports syntax; only *read tells the two cases
    // apart.
    if (error) *error = PackJsonError::syntax;
    size_t size = 0;
    const unsigned char *bytes = path ? LoadAssetBytes(path, &size) : nullptr;
    if (!bytes) return nullptr;
    if (read) *read = true;
    cJSON *doc = res_json_parse(reinterpret_cast<const char *>(bytes), size, path, error);
    UnloadAssetBytes(bytes);
    return doc;
}

const cJSON *res_json_get(const cJSON *obj, const char *key) {
    // A null or non-object `obj` gives null, so lookups can be chained: with no "economy" block,
    // each reader below it falls back to its default.
    if (!obj || !key || !cJSON_IsObject(obj)) return nullptr;
    return cJSON_GetObjectItemCaseSensitive(obj, key);
}

int res_json_int(const cJSON *obj, const char *key, int def) {
    const cJSON *item = res_json_get(obj, key);
    return cJSON_IsNumber(item) ? item->valueint : def;
}

const char *res_json_str(const cJSON *obj, const char *key, const char *def) {
    const cJSON *item = res_json_get(obj, key);
    return (cJSON_IsString(item) && item->valuestring) ? item->valuestring : def;
}

bool res_json_bool(const cJSON *obj, const char *key, bool def) {
    const cJSON *item = res_json_get(obj, key);
    if (cJSON_IsTrue(item)) return true;
    if (cJSON_IsFalse(item)) return false;
    return def;
}

// Overwrites only the positions that hold numbers, so the caller fills `values` with defaults
// first. [10, "x", 30] over {1, 2, 3, 4} leaves {10, 2, 30, 4}; elements past `count` are ignored.
void res_json_int_array(const cJSON *obj, const char *key, int *values, int count) {
    const cJSON *arr = res_json_get(obj, key);
    if (!cJSON_IsArray(arr) || !values) return;
    int i = 0;
    for (const cJSON *el = arr->child; el && i < count; el = el->next, ++i)
        if (cJSON_IsNumber(el)) values[i] = el->valueint;
}

// The colour already in *colour serves as the default, so it must be set before the call.
void res_json_color(const cJSON *obj, const char *key, Colour *colour) {
    const cJSON *item = res_json_get(obj, key);
    if (!colour || !cJSON_IsString(item) || !item->valuestring) return;
    *colour = res_parse_color_hex(item->valuestring, *colour);
}

int res_json_len(const cJSON *item) {
    if (!cJSON_IsArray(item) && !cJSON_IsObject(item)) return 0;
    return cJSON_GetArraySize(item);
}

void res_json_copy(char *dst, size_t size, const cJSON *obj, const char *key) {
    res_copy_str(dst, size, res_json_str(obj, key, ""));
}

static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts '#' with six or eight hex digits and gives `def` for anything else. Six digits get a top
// byte of FF, so "#00AA00" becomes 0xFF00AA00; eight digits supply that byte themselves, first in
// the text.
Colour res_parse_color_hex(const char *text, Colour def) {
    if (!text || text[0] != '#') return def;
    size_t n = strlen(text + 1);
    if (n != 6 && n != 8) return def;
    uint32_t v = 0;
    for (size_t i = 1; i <= n; ++i) {
        int d = hex_digit(text[i]);
        if (d < 0) return def;
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    return n == 6 ? (0xFF000000u | v) : v;
}

void res_copy_str(char *dst, size_t size, const char *src) {
    if (!dst || size == 0) return;
    if (!src) {
        dst[0] = '\0';
        return;
    }
    // At most size - 1 bytes are taken, which leaves room for the terminator: "resources" into 8
    // bytes becomes "resourc". The cut counts bytes, so it can fall inside a UTF-8 character.
    size_t n = strnlen(src, size - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

bool res_out_of_memory(int n, const char *what) {
    fprintf(stderr, "resources: out of memory for %d %s\n", n, what);
    return false;
}

void *res_calloc(int n, size_t size, const char *what, bool *failed) {
    // An empty request gives null without setting *failed, so a caller that treats null as a
    // failure has to rule out zero first.
    if (n <= 0) return nullptr;
    void *p = calloc(static_cast<size_t>(n), size);
    if (!p) {
        res_out_of_memory(n, what);
        if (failed) *failed = true;
    }
    return p;
}

bool res_parse_path_list(const cJSON *item, ResPath **list, int *count) {
    if (!list || !count) return true;
    // The old rows are released here, so *list must be null or come from the malloc family.
    free(*list);
    *list = nullptr;
    *count = 0;
    if (!cJSON_IsArray(item)) return true;
    // Counts the strings first so that the rows fit exactly; the second loop uses the same test
    // and therefore cannot run past them.
    int strings = 0;
    for (const cJSON *el = item->child; el; el = el->next)
        if (cJSON_IsString(el) && el->valuestring) ++strings;
    if (strings == 0) return true;
    bool failed = false;
    ResPath *rows = static_cast<ResPath *>(res_calloc(strings, sizeof(ResPath), "paths", &failed));
    if (!rows) return false;
    int n = 0;
    for (const cJSON *el = item->child; el; el = el->next)
        if (cJSON_IsString(el) && el->valuestring) res_copy_str(rows[n++], sizeof(ResPath), el->valuestring);
    *list = rows;
    *count = n;
    return true;
}

// Fills a flat block of `max` slots, each `width` bytes: with a width of 64 the third path starts
// at byte 128. Non-strings are skipped without leaving a gap, and slots past the returned count
// keep what they held.
int res_parse_path_array(const cJSON *item, char *slots, int width, int max, int *count) {
    int n = 0;
    if (cJSON_IsArray(item) && slots && width > 0) {
        for (const cJSON *el = item->child; el && n < max; el = el->next)
            if (cJSON_IsString(el) && el->valuestring)
                res_copy_str(slots + static_cast<size_t>(n++) * width, static_cast<size_t>(width),
                             el->valuestring);
    }
    if (count) *count = n;
    return n;
}

cJSON *res_json_parse(const char *text, size_t length, const char *name, PackJsonError *error) {
    PackJsonError why = PackJsonError::none;
    cJSON *doc = pack_json_parse(text, length, &why);
    if (why == PackJsonError::too_large)
        printf("resources: %s is too large to read (it would take more than %zu MiB once read)\n", name,
               PACK_JSON_MAX_BYTES >> 20);
    else if (why == PackJsonError::out_of_memory)
        fprintf(stderr, "resources: out of memory reading %s\n", name);
    // On success this stores none, replacing whatever the caller had put there.
    if (error) *error = why;
    return doc;
}

namespace {

// Inside this namespace it hides the file-level function of the same name. The result is -1 for a
// non-digit, which scan_string turns into 0.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends one code point as one to four bytes, six bits in each continuation byte. U+00E9 takes
// two: 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
void put_utf8(std::string *out, unsigned code) {
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (code >> 18)));
        out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Reads the string that starts at text[*at] (a '"'), leaving *at after its
// closing quote; its decoded text goes to `out` when given, so that a name
// written with escapes is the name the parser sees. False at the end of text.
bool scan_string(const char *text, size_t length, size_t *at, std::string *out) {
    size_t i = *at + 1;
    while (i < length && text[i] != '"') {
        if (text[i] != '\\') {
            if (out) out->push_back(text[i]);
            ++i;
            continue;
        }
        if (++i >= length) return false;
        const char e = text[i++];
        if (!out) {
            continue;
        } else if (e == 'u' && i + 4 <= length) {
            unsigned code = 0;
            for (int k = 0; k < 4; ++k)
                code = code * 16 + static_cast<unsigned>(std::max(hex_digit(text[i + k]), 0));
            i += 4;
            // A high surrogate followed by a low one is one character.
            if (code >= 0xD800 && code < 0xDC00 && i + 6 <= length && text[i] == '\\' && text[i + 1] == 'u') {
                unsigned low = 0;
                for (int k = 0; k < 4; ++k)
                    low = low * 16 + static_cast<unsigned>(std::max(hex_digit(text[i + 2 + k]), 0));
                if (low >= 0xDC00 && low < 0xE000) {
                    // Each half carries ten bits. D83D followed by DE00 gives 0x10000 + (0x3D <<
                    // 10) + 0x200 = 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
            }
            put_utf8(out, code);
        } else {
            static const char from[] = "bfnrt";
            static const char to[] = "\b\f\n\r\t";
            // Letters outside the list, such as an escaped quote, slash or backslash, stand for
            // themselves.
            const char *known = e ? strchr(from, e) : nullptr;
            out->push_back(known ? to[known - from] : e);
        }
    }
    if (i >= length) return false;
    *at = i + 1;
    return true;
}

}  // namespace

// Counts commas at depth 2 only, so nested containers do not add to a member's size. For
// {"towns":[[1,2],[3]]} the one comma between the inner arrays gives 2. Members with scalar values
// get no entry, and a repeated name gets one entry for each container.
std::vector<ResJsonMemberSize> res_json_member_sizes(const char *text, size_t length) {
    std::vector<ResJsonMemberSize> sizes;
    if (!text) return sizes;
    size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    if (i >= length || text[i] != '{') return sizes;
    int depth = 0;
    bool expect_name = false;  // at depth 1: the next string names a member
    std::string name;
    long long commas = 0;
    bool any = false;  // the depth-2 container holds something
    while (i < length) {
        const char c = text[i];
        if (c == '"') {
            const bool naming = depth == 1 && expect_name;
            if (naming) name.clear();
            if (!scan_string(text, length, &i, naming ? &name : nullptr)) break;
            if (naming) expect_name = false;
            // A string at depth 2 is content, whether it is an array element or a member name.
            if (depth == 2) any = true;
            continue;
        }
        ++i;
        if (c == '{' || c == '[') {
            if (depth == 2) any = true;
            ++depth;
            if (depth == 1) expect_name = true;
            if (depth == 2) commas = 0, any = false;
        } else if (c == '}' || c == ']') {
            // One more than the commas, unless nothing was seen: [] and [ ] both count 0, while
            // [7] counts 1.
            if (depth == 2) sizes.push_back({name, any ? commas + 1 : 0});
            if (--depth <= 0) break;
        } else if (c == ',') {
            if (depth == 1) expect_name = true;
            if (depth == 2) ++commas;
        } else if (depth == 2 && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ':') {
            any = true;
        }
    }
    return sizes;
}
