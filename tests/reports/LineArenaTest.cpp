#include "reports/LineArena.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <set>
#include <thread>
#include <vector>

namespace korvale {
namespace {

QByteArray lineText(int number, int length)
{
    QByteArray text = QByteArray::number(number) + ':';
    while (text.size() < length)
        text += char('a' + text.size() % 26);
    return text.left(length);
}

// The start of the chunk a line lies in: a chunk is a large page, aligned to one.
std::uintptr_t chunkOf(const LineArena::Line& line)
{
    constexpr std::uintptr_t ChunkBytes = std::uintptr_t(2) << 20;
    return reinterpret_cast<std::uintptr_t>(line.bytes().data()) & ~(ChunkBytes - 1);
}

// Mostly lines as a listing's, now and then an empty one or one longer than a chunk takes.
int lengthOf(int number)
{
    static const int lengths[] = {0, 1, 150, 4000};
    return number % 1000 == 999 ? 300000 : lengths[number % 4];
}

// Lines made by copies of one filler on threads of their own keep their bytes while other
// lines come and go, whatever their length: empty, short, or longer than a chunk takes.
TEST(LineArena, LinesKeepTheirBytesAcrossThreadsAndChunks)
{
    LineArena arena;
    const LineArena::Filler prototype(arena);
    std::vector<std::vector<LineArena::Line>> made(3);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < made.size(); ++t) {
        threads.emplace_back([&, t] {
            LineArena::Filler filler(prototype);
            for (int i = 0; i < 20000; ++i) {
                LineArena::Line line = filler.add(lineText(i, lengthOf(i)));
                if (i % 3 != 0)
                    made[t].push_back(std::move(line));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<LineArena::Line>& lines : made) {
        ASSERT_EQ(lines.size(), 13333u);
        for (size_t k = 0; k < lines.size(); ++k) {
            const int i = int(k / 2 * 3 + k % 2 + 1);
            ASSERT_EQ(lines[k].bytes(), lineText(i, lengthOf(i))) << "line " << i;
        }
    }
}

// A listing holds lines for a while and lets them go in the order they came: once the window
// has been filled, its chunks serve every later line, and the arena grows no more.
TEST(LineArena, ChunksAreUsedAgainOnceTheirLinesAreGone)
{
    LineArena arena;
    LineArena::Filler filler(arena);
    std::deque<LineArena::Line> held;
    std::set<std::uintptr_t> firstWindowChunks;
    size_t laterLinesInNewChunks = 0;
    for (int i = 0; i < 400000; ++i) {
        held.push_back(filler.add(lineText(i, 150)));
        if (i <= 20000)
            firstWindowChunks.insert(chunkOf(held.back()));
        else if (!firstWindowChunks.contains(chunkOf(held.back())))
            ++laterLinesInNewChunks;
        if (held.size() > 10000)
            held.pop_front();
    }
    EXPECT_GT(firstWindowChunks.size(), 1u);
    EXPECT_EQ(laterLinesInNewChunks, 0u);
    EXPECT_EQ(held.back().bytes(), lineText(399999, 150));
}

// Lines dropped in runs that switch between chunks give back each chunk whose lines are all
// gone, and only those: a chunk still holding a line is not filled again.
TEST(LineArena, DroppedLinesGiveBackTheChunksTheyEmptied)
{
    LineArena arena;
    LineArena::Filler filler(arena);
    // Three chunks: the first keeps a line, the second is emptied, the filler holds the third.
    std::vector<LineArena::Line> lines;
    for (int i = 0; i < 30000; ++i)
        lines.push_back(filler.add(lineText(i, 150)));
    const std::uintptr_t kept = chunkOf(lines[100]);
    const std::uintptr_t emptied = chunkOf(lines[20000]);
    ASSERT_NE(kept, emptied);
    ASSERT_NE(emptied, chunkOf(lines.back()));
    {
        LineArena::Dropper dropper;
        for (size_t k = 0; k < lines.size() / 2; ++k) {
            for (const size_t i : {k, lines.size() - 1 - k}) {
                if (i == 100)
                    continue;
                dropper.drop(lines[i]);
                ASSERT_TRUE(lines[i].bytes().isEmpty());
            }
        }
    }
    LineArena::Filler next(arena);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(chunkOf(next.add(lineText(i, 150))), emptied) << "line " << i;
    EXPECT_EQ(lines[100].bytes(), lineText(100, 150));
}

// A line moved into another keeps its bytes and the one it replaced is let go.
TEST(LineArena, MovedLinesKeepTheirBytes)
{
    LineArena arena;
    LineArena::Filler filler(arena);
    LineArena::Line first = filler.add("first");
    LineArena::Line second = filler.add("second");
    first = std::move(second);
    EXPECT_EQ(first.bytes(), QByteArrayView("second"));
    EXPECT_TRUE(second.bytes().isEmpty());
    LineArena::Line third(std::move(first));
    EXPECT_EQ(third.bytes(), QByteArrayView("second"));
}

}  // namespace
}  // namespace korvale
