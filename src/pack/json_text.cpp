// JSON text read from outside: the byte check every reader of pack and save
// JSON makes, and the strict parse built on it.
#include "pack/json_text.h"

#include <cjson/cJSON.h>

namespace {

bool blank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

size_t json_text_fault(const char *text, size_t size) {
    if (!text) return 0;
    bool in_string = false;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (in_string) {
            if (c < 0x20) return i;
            if (c == '"') {
                in_string = false;
            } else if (c == '\\' && i + 1 < size) {
                // The escaped byte is no terminator, but it is no control byte either.
                ++i;
                if (static_cast<unsigned char>(text[i]) < 0x20) return i;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c < 0x20 && !blank(c)) {
            return i;
        }
    }
    return size;
}

cJSON *json_parse_strict(const char *text, size_t size) {
    if (!text || json_text_fault(text, size) != size) return nullptr;
    const char *end = nullptr;
    cJSON *doc = cJSON_ParseWithLengthOpts(text, size, &end, false);
    if (!doc) return nullptr;
    const char *stop = text + size;
    while (end && end < stop && blank(static_cast<unsigned char>(*end)))
        ++end;
    if (end != stop) {
        cJSON_Delete(doc);
        return nullptr;
    }
    return doc;
}
