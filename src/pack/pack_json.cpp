// Parsing outside JSON: the byte check every reader makes, and the parse within
// a memory budget, where cJSON allocates through hooks that count what the
// parse on this thread takes.
#include "pack/pack_json.h"

#include <cjson/cJSON.h>

#include <cstdlib>

namespace {

struct ParseBudget {
    size_t used = 0;
    bool over = false;
    bool out_of_memory = false;
};

// The parse running on this thread; other allocations of cJSON (documents
// the program builds and prints) are not counted.
thread_local ParseBudget *t_budget = nullptr;

void *counted_malloc(size_t size) {
    ParseBudget *budget = t_budget;
    if (!budget) return malloc(size);
    // What the allocator takes for the block, header and rounding included.
    size_t cost = (size + 8 + 15) & ~size_t(15);
    if (cost < 32) cost = 32;
    if (budget->over || budget->used + cost > PACK_JSON_MAX_BYTES) {
        budget->over = true;
        return nullptr;
    }
    void *block = malloc(size);
    if (!block) {
        budget->out_of_memory = true;
        return nullptr;
    }
    budget->used += cost;
    return block;
}

bool blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void install_hooks() {
    // Once, before the first parse; the hooks then stay for the process.
    static const bool installed = [] {
        cJSON_Hooks hooks{counted_malloc, free};
        cJSON_InitHooks(&hooks);
        return true;
    }();
    (void)installed;
}

// The offset of the first byte JSON allows nowhere: a NUL or another control
// character inside a string, or between tokens anything but a space, tab,
// line feed or carriage return. `size` when there is none.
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

}  // namespace

cJSON *pack_json_parse(const char *text, size_t length, PackJsonError *error) {
    install_hooks();
    if (error) *error = PackJsonError::none;
    if (!text || json_text_fault(text, length) != length) {
        if (error) *error = PackJsonError::syntax;
        return nullptr;
    }
    ParseBudget budget;
    ParseBudget *outer = t_budget;
    t_budget = &budget;
    const char *end = nullptr;
    cJSON *root = cJSON_ParseWithLengthOpts(text, length, &end, false);
    t_budget = outer;
    if (root) {
        const char *stop = text + length;
        while (end && end < stop && blank(static_cast<unsigned char>(*end)))
            ++end;
        if (end != stop) {
            cJSON_Delete(root);
            if (error) *error = PackJsonError::syntax;
            return nullptr;
        }
    }
    if (!root && error)
        *error = budget.out_of_memory ? PackJsonError::out_of_memory
                 : budget.over        ? PackJsonError::too_large
                                      : PackJsonError::syntax;
    return root;
}
