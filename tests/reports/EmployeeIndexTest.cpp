#include "reports/EmployeeIndex.h"

#include "EmployeeBuilder.h"
#include "ProgramFolder.h"
#include "Utf16Text.h"
#include "reports/LogReader.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

std::vector<EmployeeRecord> table()
{
    return {
        test::EmployeeBuilder().names("Smith", "John").id("A-1").build(),
        test::EmployeeBuilder().names("Müller", "Zoë").id("A-2").build(),
        test::EmployeeBuilder().names("SMITH", "JOHN").id("A-3").build(),  // the same name again
        test::EmployeeBuilder().names("Ng", "Li").id("A-4").build(),
        // Letters the code page lacks: its stations write them as "?".
        test::EmployeeBuilder().names("Łoś", "Jan").id("A-5").build(),
    };
}

// A line's names find the first employee of that name in any letter case, read from a log in
// the code page or in UTF-16 alike, whether looked up at once or in steps; a name the code page
// cannot write is found as its stations write it, in that letter case only.
TEST(EmployeeIndex, ALineFindsTheFirstEmployeeOfItsNameInAnyLetterCase)
{
    const struct {
        const char* last;
        const char* first;
        qint32 position;
    } cases[] = {
        {"Smith", "John", 0}, {"SMITH", "JOHN", 0}, {"smith", "john", 0}, {"Müller", "Zoë", 1},
        {"MÜLLER", "ZOË", 1}, {"müller", "zoë", 1}, {"mÜller", "zOË", 1}, {"Ng", "Li", 3},
        {"Ng", "Lee", EmployeeIndex::NotFound}, {"Łoś", "Jan", 4}, {"?o?", "Jan", 4},
        {"?O?", "JAN", EmployeeIndex::NotFound},
        {"Smith", "", EmployeeIndex::NotFound},
    };
    // Without the employee whose name the code page spells otherwise, an ASCII line takes the
    // index's shortest road; the others find the same employees.
    constexpr qint32 SpelledOtherwise = 4;
    std::vector<EmployeeRecord> plainTable = table();
    plainTable.pop_back();
    test::ProgramFolder folder;
    const struct {
        bool utf16;
        bool plain;
    } runs[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto [utf16, plain] : runs) {
        SCOPED_TRACE(utf16 ? "UTF-16 log" : "code page log");
        SCOPED_TRACE(plain ? "no name spelled otherwise" : "a name spelled otherwise");
        const EmployeeIndex index(plain ? plainTable : table(), CodePage::Windows1252);
        QString text;
        for (const auto& c : cases)
            text += QString::fromUtf8(c.last) + QStringLiteral(", ") + QString::fromUtf8(c.first) + QStringLiteral("\r\n");
        folder.write(QStringLiteral("LOG.TXT"), utf16 ? utf16LeMark() + test::encodeUtf16Le(text)
                                                      : encodeText(text, CodePage::Windows1252));
        LogReader reader(folder.filePath(QStringLiteral("LOG.TXT")), CodePage::Windows1252);
        EmployeeIndex::Scratch scratch;
        std::vector<qint32> found;
        std::vector<qint32> foundInSteps;
        ASSERT_TRUE(reader.read([&](QByteArrayView line) {
            const LogFields fields(line);
            found.push_back(index.findByName(fields[0], fields[1], reader, scratch));
            EmployeeIndex::Lookup lookup;
            index.start(fields[0], fields[1], lookup);
            index.approach(lookup);
            foundInSteps.push_back(index.finish(lookup, reader, scratch));
        }));
        ASSERT_EQ(found.size(), std::size(cases));
        for (size_t i = 0; i < found.size(); ++i) {
            const qint32 expected =
                plain && cases[i].position == SpelledOtherwise ? EmployeeIndex::NotFound : cases[i].position;
            EXPECT_EQ(found[i], expected) << cases[i].last << ", " << cases[i].first;
        }
        EXPECT_EQ(foundInSteps, found);
    }
}

}  // namespace
}  // namespace korvale
