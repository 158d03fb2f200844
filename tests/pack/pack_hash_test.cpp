/*
 * Pins the buckets that two fixed paths, one empty, get.
 */
#include <gtest/gtest.h>

#include "pack/pack_fs.h"

TEST(PackHash, BucketsOfKnownPaths) {
    EXPECT_EQ(pack_bucket_of(""), 1477);
    EXPECT_EQ(pack_bucket_of("game.json"), 1513);
}
