#include "reports/RecordQueue.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace korvale {
namespace {

// Records come and go across the edges of blocks of four, the queue emptying now and then, so
// a block dropped or used again too early would show in the order.
TEST(RecordQueue, KeepsTheOrderOfADequeAcrossItsBlocks)
{
    RecordQueue<int, 4> queue;
    std::deque<int> expected;
    int next = 0;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < (round * 7) % 23; ++i) {
            queue.push_back(int(next));
            expected.push_back(next++);
        }
        const size_t drop = round % 5 == 4 ? expected.size() : expected.size() * 2 / 3;
        for (size_t i = 0; i < drop; ++i) {
            ASSERT_EQ(queue.front(), expected.front());
            queue.pop_front();
            expected.pop_front();
        }
        ASSERT_EQ(queue.size(), expected.size());
        ASSERT_EQ(queue.empty(), expected.empty());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(queue[i], expected[i]) << "round " << round << ", place " << i;
    }
}

// A record dropped lets go of what it holds at once, not when its place is next used.
TEST(RecordQueue, ADroppedRecordLetsGoOfWhatItHolds)
{
    const auto held = std::make_shared<int>(7);
    RecordQueue<std::shared_ptr<int>, 4> queue;
    queue.push_back(std::shared_ptr<int>(held));
    queue.push_back(std::make_shared<int>(8));
    EXPECT_EQ(held.use_count(), 2);
    queue.pop_front();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_TRUE(queue.front() && *queue.front() == 8);
    EXPECT_EQ(queue.size(), 1u);
}

// A queue that goes hands its blocks to the next through their pool, letting go of the records
// still in them first.
TEST(RecordQueue, PassesItsBlocksOnThroughAPoolEmptied)
{
    const auto held = std::make_shared<int>(7);
    RecordQueue<std::shared_ptr<int>, 4>::Pool pool;
    const std::shared_ptr<int>* places[2] = {};
    {
        RecordQueue<std::shared_ptr<int>, 4> first(&pool);
        for (int i = 0; i < 6; ++i)
            first.push_back(std::shared_ptr<int>(held));
        places[0] = &first[0];
        places[1] = &first[4];
    }
    EXPECT_EQ(held.use_count(), 1);
    RecordQueue<std::shared_ptr<int>, 4> next(&pool);
    for (int i = 0; i < 8; ++i) {
        next.push_back(std::make_shared<int>(i));
        EXPECT_EQ(*next[size_t(i)], i);
    }
    EXPECT_TRUE(&next[0] == places[0] || &next[0] == places[1]);
    EXPECT_TRUE(&next[4] == places[0] || &next[4] == places[1]);
    EXPECT_NE(&next[0], &next[4]);
}

}  // namespace
}  // namespace korvale
