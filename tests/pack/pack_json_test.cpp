// A pack's JSON parsed within its memory budget: text that is no JSON and a
// tree too large to hold are told apart, and a parse leaves other documents'
// allocations alone.
#include "pack/pack_json.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// An array of n zeros: two bytes of text make a whole node of the tree.
std::string zeros_array(size_t n) {
    std::string text = "[0";
    text.reserve(2 * n + 2);
    for (size_t i = 1; i < n; ++i)
        text += ",0";
    return text + "]";
}

}  // namespace

TEST(PackJson, TextTooLargeToHoldIsNotCalledBroken) {
    const struct Case {
        const char *name;
        std::string text;
        PackJsonError error;
    } cases[] = {
        {"object", R"({"pack_id":"a","towns":[{"id":"t"}]})", PackJsonError::none},
        {"no JSON", "{\"pack_id\":", PackJsonError::syntax},
        {"empty", "", PackJsonError::syntax},
        // 100,000 nodes are a few MB; 2,000,000 take well over the budget.
        {"large but within", zeros_array(100000), PackJsonError::none},
        {"past the budget", zeros_array(2000000), PackJsonError::too_large},
        // The budget is checked as the tree grows, so text that would turn out
        // broken far past it is still too large.
        {"past the budget, then broken", zeros_array(2000000) + ",", PackJsonError::too_large},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PackJsonError error = PackJsonError::out_of_memory;
        cJSON *doc = pack_json_parse(c.text.data(), c.text.size(), &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(doc != nullptr, c.error == PackJsonError::none);
        cJSON_Delete(doc);
    }
}

TEST(PackJson, TheBudgetIsPerParse) {
    // Trees built or kept outside a parse do not count against the next one.
    const std::string half = zeros_array(400000);
    cJSON *kept[4] = {};
    for (cJSON *&doc : kept) {
        PackJsonError error = PackJsonError::none;
        doc = pack_json_parse(half.data(), half.size(), &error);
        EXPECT_EQ(error, PackJsonError::none);
    }
    cJSON *built = cJSON_CreateArray();
    for (int i = 0; i < 400000; ++i)
        cJSON_AddItemToArray(built, cJSON_CreateNumber(i));
    char *printed = cJSON_PrintUnformatted(built);
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(std::string(printed, 8), "[0,1,2,3");
    cJSON_free(printed);
    cJSON_Delete(built);
    for (cJSON *doc : kept) {
        EXPECT_EQ(cJSON_GetArraySize(doc), 400000);
        cJSON_Delete(doc);
    }
}
