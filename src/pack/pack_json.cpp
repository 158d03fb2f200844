// Parsing a pack's JSON within a memory budget: cJSON allocates through hooks
// that count what the parse on this thread takes.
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

void install_hooks() {
    // Once, before the first parse; the hooks then stay for the process.
    static const bool installed = [] {
        cJSON_Hooks hooks{counted_malloc, free};
        cJSON_InitHooks(&hooks);
        return true;
    }();
    (void)installed;
}

}  // namespace

cJSON *pack_json_parse(const char *text, size_t length, PackJsonError *error) {
    install_hooks();
    if (error) *error = PackJsonError::none;
    if (!text) {
        if (error) *error = PackJsonError::syntax;
        return nullptr;
    }
    ParseBudget budget;
    ParseBudget *outer = t_budget;
    t_budget = &budget;
    cJSON *root = cJSON_ParseWithLength(text, length);
    t_budget = outer;
    if (!root && error)
        *error = budget.out_of_memory ? PackJsonError::out_of_memory
                 : budget.over        ? PackJsonError::too_large
                                      : PackJsonError::syntax;
    return root;
}
