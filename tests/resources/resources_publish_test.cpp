// Publication of complete packs: the generation counter across loads, a
// refused load, republishing and freeing records that are and are not current.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "support/complete_pack.h"
#include "support/temp_dir.h"

namespace {

// Drives three records through two good loads, a refused load, a republish and two frees,
// comparing the current record and the generation after each step. The expected numbers build on
// one another from g0, so the steps depend on their order. A good load, a republish and freeing
// the current record each add one, while the refused load and freeing a replaced record leave both
// values as they were.
TEST(ResourcesPublish, GenerationAcrossLoadRepublishAndFree) {
    TempDir good, bad;
    complete_pack_write(good);
    cJSON *broken = complete_pack_game_json();
    // A string where the render object belongs leaves no render.mode to read, so the load is
    // refused although the word itself is an accepted mode.
    cJSON_ReplaceItemInObjectCaseSensitive(broken, "render", cJSON_CreateString("legacy"));
    complete_pack_write(bad, broken);
    cJSON_Delete(broken);

    ScopedResources first, second, refused;
    // The counter outlives single tests, so only differences from this starting value are
    // compared.
    const int g0 = resources_generation();

    PackLoad a = complete_pack_load(good.path(), first.get());
    ASSERT_TRUE(a.ok) << a.out;
    EXPECT_EQ(a.out, "");
    EXPECT_EQ(resources_current(), first.get());
    EXPECT_EQ(resources_generation(), g0 + 1);
    EXPECT_EQ(first->day_steps, 40);
    EXPECT_EQ(first->render.mode, RENDER_LEGACY);
    EXPECT_EQ(first->missing_string_count, 0);

    PackLoad b = complete_pack_load(good.path(), second.get());
    ASSERT_TRUE(b.ok) << b.out;
    EXPECT_EQ(resources_current(), second.get());
    EXPECT_EQ(resources_generation(), g0 + 2);

    PackLoad c = complete_pack_load(bad.path(), refused.get());
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.out, "resources: pack declares no render.mode (expected \"legacy\" or \"modern\")\n");
    EXPECT_EQ(resources_current(), second.get());
    EXPECT_EQ(resources_generation(), g0 + 2);

    resources_republish(first.get());
    EXPECT_EQ(resources_current(), first.get());
    EXPECT_EQ(resources_generation(), g0 + 3);

    resources_free(second.get());  // no longer current
    EXPECT_EQ(resources_current(), first.get());
    EXPECT_EQ(resources_generation(), g0 + 3);

    resources_free(first.get());
    EXPECT_EQ(resources_current(), nullptr);
    EXPECT_EQ(resources_generation(), g0 + 4);
    EXPECT_EQ(troops_count(), 0);
    pack_stack_clear();
}

}  // namespace
