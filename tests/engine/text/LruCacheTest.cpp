/*
 * Pins down the eviction order of LruCache with a capacity of two: a successful Find freshens an
 * entry, and replacing a value evicts nothing.
 */
#include "engine/text/LruCache.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(LruCacheTest, EvictsTheLeastRecentlyUsedEntry) {
    LruCache<std::string, int> cache(2);
    cache.Put("a", 1);
    cache.Put("b", 2);
    ASSERT_NE(cache.Find("a"), nullptr); // "a" is now fresher than "b"
    // The cache is full and "b" is the stalest, so "b" makes room for "c".
    cache.Put("c", 3);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Find("b"), nullptr);
    ASSERT_NE(cache.Find("a"), nullptr);
    EXPECT_EQ(*cache.Find("a"), 1);
    EXPECT_EQ(*cache.Find("c"), 3);
}

TEST(LruCacheTest, PutOnAnExistingKeyReplacesWithoutEvicting) {
    LruCache<std::string, int> cache(2);
    cache.Put("a", 1);
    cache.Put("b", 2);
    cache.Put("a", 10);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(*cache.Find("a"), 10);
    EXPECT_NE(cache.Find("b"), nullptr);
}

} // namespace
} // namespace engine
