/*
 * Checks that SpscRing returns items in the order they went in and refuses a push when full or a
 * pop when empty, first on one thread, then between one producer and one consumer.
 */
#include "engine/audio/SpscRing.h"

#include <gtest/gtest.h>

#include <thread>

using engine::SpscRing;

TEST(SpscRing, FillsToCapacityAndKeepsOrder) {
    SpscRing<int, 4> ring;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(ring.TryPush(i));
    }
    EXPECT_FALSE(ring.TryPush(99));
    int out = -1;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ring.TryPop(out));
        EXPECT_EQ(out, i);
    }
    EXPECT_FALSE(ring.TryPop(out));
    EXPECT_TRUE(ring.TryPush(5)); // indices wrap round
    ASSERT_TRUE(ring.TryPop(out));
    EXPECT_EQ(out, 5);
}

TEST(SpscRing, TwoThreadsPassEveryItemOnceInOrder) {
    SpscRing<long, 64> ring;
    constexpr long COUNT = 200000;
    std::thread producer([&] {
        // The counter moves only after a successful push, so a full ring means retrying the same
        // value.
        for (long i = 0; i < COUNT;) {
            if (ring.TryPush(i)) {
                ++i;
            }
        }
    });
    long expected = 0;
    bool inOrder = true;
    while (expected < COUNT) {
        long value = 0;
        if (ring.TryPop(value)) {
            // Once false, the flag stays false, so a single misplaced item fails the test.
            inOrder = inOrder && value == expected;
            ++expected;
        }
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(ring.Size(), 0u);
}
