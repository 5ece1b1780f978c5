#include "reports/ListingLines.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// The comma-separated line keeps a blank only right after a comma, wherever the blank runs and
// commas fall against the sixteen-byte steps the squeeze takes, and after text already there.
TEST(SqueezeListingBlanks, KeepsOnlyTheBlanksAfterCommasAtAnyPlace)
{
    const auto reference = [](QByteArrayView line) {
        QByteArray kept;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] != ' ' || (i > 0 && line[i - 1] == ','))
                kept += line[i];
        }
        return kept;
    };
    // Lines of every length up to four steps, drawn from blanks, commas and text in runs.
    quint32 seed = 12345;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int length = 0; length <= 64; ++length) {
        for (int variant = 0; variant < 40; ++variant) {
            QByteArray line;
            while (line.size() < length) {
                const char c = " ,a"[next() % 3];
                line.append(qsizetype(1 + next() % 20), c);
            }
            line.truncate(length);
            QByteArray into = "head ";
            SqueezeListingBlanks(line, into);
            ASSERT_EQ(into, "head " + reference(line)) << '"' << line.constData() << '"';
        }
    }
    const QByteArray atStepEdge = QByteArray(15, 'a') + ',' + QByteArray(17, ' ') + "b, ,";
    EXPECT_EQ(SqueezeListingBlanks(atStepEdge), QByteArray(15, 'a') + ", b, ,");
}

}  // namespace
}  // namespace korvale
