// Byte texts laid out together in blocks: each stays a text of its own.
#include "common/ByteBlocks.h"

#include <cstring>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace korvale {
namespace {

QByteArray add(ByteBlocks& blocks, const QByteArray& text)
{
    std::memcpy(blocks.room(text.size()), text.constData(), size_t(text.size()));
    return blocks.keep(text.size());
}

TEST(ByteBlocks, EachTextIsItsOwnAcrossBlocksAndOutlivesThem)
{
    // Blocks of 16 bytes: texts that fill one exactly, that start a new one, that are larger
    // than a block, that are empty.
    const std::vector<QByteArray> texts = {"abcdefghijklmno", "pq", "rstuvw", "a text longer than a block",
                                           "", "xyz", "0123456789abcd"};
    std::vector<QByteArray> kept;
    {
        std::optional<ByteBlocks> blocks(std::in_place, 16);
        for (const QByteArray& text : texts) {
            // Room written but not kept is handed out again.
            std::memset(blocks->room(text.size()), '#', size_t(text.size()));
            kept.push_back(add(*blocks, text));
        }
    }
    ASSERT_EQ(kept.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(kept[i], texts[i]) << i;
        EXPECT_EQ(kept[i].constData()[kept[i].size()], '\0') << i;
    }

    // A change, a longer text or a shorter one stays with the text changed, also for the
    // last text left in its block.
    kept[1][0] = 'P';
    kept[2].append("!!!!!!!!");
    kept[0].chop(10);
    EXPECT_EQ(kept[0], "abcde");
    EXPECT_EQ(kept[1], "Pq");
    EXPECT_EQ(kept[2], "rstuvw!!!!!!!!");
    EXPECT_EQ(kept[5], "xyz");
    kept.erase(kept.begin(), kept.begin() + 6);
    kept[0].prepend("<<").append(">>");
    EXPECT_EQ(kept[0], "<<0123456789abcd>>");
}

}  // namespace
}  // namespace korvale
