// Texts laid out together in blocks: each stays a text of its own.
#include "common/TextBlocks.h"

#include <cstring>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace korvale {
namespace {

template<typename Blocks>
struct Kind;

template<>
struct Kind<ByteBlocks> {
    using Text = QByteArray;
    static QByteArray of(const char* latin1) { return QByteArray(latin1); }
    static char unit(char latin1) { return latin1; }
};

template<>
struct Kind<StringBlocks> {
    using Text = QString;
    static QString of(const char* latin1) { return QString::fromLatin1(latin1); }
    static QChar unit(char latin1) { return QLatin1Char(latin1); }
};

template<typename Blocks>
class TextBlocksTest : public ::testing::Test {};

using BlockKinds = ::testing::Types<ByteBlocks, StringBlocks>;
TYPED_TEST_SUITE(TextBlocksTest, BlockKinds);

TYPED_TEST(TextBlocksTest, EachTextIsItsOwnAcrossBlocksAndOutlivesThem)
{
    using K = Kind<TypeParam>;
    using Text = typename K::Text;
    // Blocks of 16 units: texts that fill one exactly, that start a new one, that are larger
    // than a block, that are empty.
    const std::vector<Text> texts = {K::of("abcdefghijklmno"), K::of("pq"), K::of("rstuvw"),
                                     K::of("a text longer than a block"), K::of(""), K::of("xyz"),
                                     K::of("0123456789abcd")};
    std::vector<Text> kept;
    {
        std::optional<TypeParam> blocks(std::in_place, 16);
        for (const Text& text : texts) {
            const size_t bytes = size_t(text.size()) * sizeof(*text.constData());
            // Room written but not kept is handed out again.
            std::memset(blocks->room(text.size()), '#', bytes);
            std::memcpy(blocks->room(text.size()), text.constData(), bytes);
            kept.push_back(blocks->keep(text.size()));
        }
    }
    ASSERT_EQ(kept.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(kept[i], texts[i]) << i;
        EXPECT_EQ(kept[i].constData()[kept[i].size()], K::unit('\0')) << i;  // terminated as every text
    }

    // A change, a longer text or a shorter one stays with the text changed, also for the
    // last text left in its block.
    kept[1][0] = K::unit('P');
    kept[2].append(K::of("!!!!!!!!"));
    kept[0].chop(10);
    EXPECT_EQ(kept[0], K::of("abcde"));
    EXPECT_EQ(kept[1], K::of("Pq"));
    EXPECT_EQ(kept[2], K::of("rstuvw!!!!!!!!"));
    EXPECT_EQ(kept[5], K::of("xyz"));
    kept.erase(kept.begin(), kept.begin() + 6);
    kept[0].prepend(K::of("<<")).append(K::of(">>"));
    EXPECT_EQ(kept[0], K::of("<<0123456789abcd>>"));
}

// The end of the last block that no text took goes back to the system with the blocks; the
// texts before it, across several pages, stay as they were, and the last one can still grow.
TYPED_TEST(TextBlocksTest, TheUnusedEndGoesBackWithoutTouchingTheTexts)
{
    using K = Kind<TypeParam>;
    using Text = typename K::Text;
    std::vector<Text> texts;
    for (const char letter : {'a', 'b', 'c'})
        texts.push_back(Text(5000, K::unit(letter)));
    std::vector<Text> kept;
    {
        TypeParam blocks(1 << 20);
        for (const Text& text : texts) {
            std::memcpy(blocks.room(text.size()), text.constData(), size_t(text.size()) * sizeof(*text.constData()));
            kept.push_back(blocks.keep(text.size()));
        }
    }
    EXPECT_EQ(kept, texts);
    kept.erase(kept.begin(), kept.begin() + 2);
    kept[0].append(Text(10000, K::unit('d')));
    EXPECT_EQ(kept[0], texts[2] + Text(10000, K::unit('d')));
}

}  // namespace
}  // namespace korvale
