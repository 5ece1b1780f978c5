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
// the code page or in UTF-16 alike; a name the code page cannot write is found as its stations
// write it, in that letter case only.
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
    const EmployeeIndex index(table(), CodePage::Windows1252);
    test::ProgramFolder folder;
    for (const bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16 ? "UTF-16 log" : "code page log");
        QString text;
        for (const auto& c : cases)
            text += QString::fromUtf8(c.last) + QStringLiteral(", ") + QString::fromUtf8(c.first) + QStringLiteral("\r\n");
        folder.write(QStringLiteral("LOG.TXT"), utf16 ? utf16LeMark() + test::encodeUtf16Le(text)
                                                      : encodeText(text, CodePage::Windows1252));
        LogReader reader(folder.filePath(QStringLiteral("LOG.TXT")), CodePage::Windows1252);
        EmployeeIndex::Scratch scratch;
        std::vector<qint32> found;
        ASSERT_TRUE(reader.read([&](QByteArrayView line) {
            const LogFields fields(line);
            found.push_back(index.findByName(fields[0], fields[1], reader, scratch));
        }));
        ASSERT_EQ(found.size(), std::size(cases));
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(found[i], cases[i].position) << cases[i].last << ", " << cases[i].first;
    }
}

}  // namespace
}  // namespace korvale
