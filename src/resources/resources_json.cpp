// Small readers over cJSON items shared by the game.json loaders.
#include "resources/resources_json.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pack/json_text.h"
#include "pack/pack_stack.h"

cJSON *res_parse_asset(const char *path, bool *read) {
    if (read) *read = false;
    size_t size = 0;
    const unsigned char *bytes = path ? LoadAssetBytes(path, &size) : nullptr;
    if (!bytes) return nullptr;
    if (read) *read = true;
    cJSON *doc = json_parse_strict(reinterpret_cast<const char *>(bytes), size);
    UnloadAssetBytes(bytes);
    return doc;
}

const cJSON *res_json_get(const cJSON *obj, const char *key) {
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

void res_json_int_array(const cJSON *obj, const char *key, int *values, int count) {
    const cJSON *arr = res_json_get(obj, key);
    if (!cJSON_IsArray(arr) || !values) return;
    int i = 0;
    for (const cJSON *el = arr->child; el && i < count; el = el->next, ++i)
        if (cJSON_IsNumber(el)) values[i] = el->valueint;
}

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
    size_t n = strnlen(src, size - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

bool res_out_of_memory(int n, const char *what) {
    fprintf(stderr, "resources: out of memory for %d %s\n", n, what);
    return false;
}

void *res_calloc(int n, size_t size, const char *what, bool *failed) {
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
    free(*list);
    *list = nullptr;
    *count = 0;
    if (!cJSON_IsArray(item)) return true;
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
