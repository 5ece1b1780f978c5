/*
 * Tests for printing the pass tag. They cover filling single template lines, the built-in tag's
 * lines, and PrintTestTag writing to a printer set up for PDF. TagFixture points the QPrinter at a
 * tag.pdf in the test program's folder and gives a Jane Doe employee. printedLines reads that PDF
 * back as trimmed text lines, so a test can compare what was printed. The print tests expect the
 * stamp 08:30:05 and the date 15 March 2026, written in the program's short date format.
 */
#include "station/ui/PassTag.h"

#include "EmployeeBuilder.h"
#include "TestProgram.h"
#include "common/EmployeeTable.h"

#include <QPrinter>
#include <QProcess>

#include <gtest/gtest.h>

namespace korvale {
namespace {

struct TagFixture {
    TagFixture()
    {
        // PDF output sends the printed tag to a file the test can read back, not to a real
        // printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The constructor body runs after every member is built, so pdfPath can already use t's
        // folder here.
        printer.setOutputFileName(pdfPath());
    }

    QString pdfPath() const { return t.folder.filePath(QStringLiteral("tag.pdf")); }
    QString date() const { return t.formats.shortDate(QDate(2026, 3, 15)); }

    // The text of the printed tag, line by line.
    QStringList printedLines() const
    {
        // This needs the external pdftotext tool on the PATH. "-layout" keeps each printed line on
        // its own text line, and "-" writes the text to standard output.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath(), QStringLiteral("-")});
        // After 30 seconds the method gives up and returns one line that no expected list
        // contains, so the test fails instead of hanging.
        if (!pdftotext.waitForFinished(30000))
            return {QStringLiteral("pdftotext did not finish")};
        QStringList lines = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\n'));
        // Trimming removes the layout indentation, so the built-in tag's "   PASS" compares as
        // "PASS".
        for (QString& line : lines)
            line = line.trimmed();
        // Blank lines and page-break characters are dropped, leaving only the tag's text lines.
        lines.removeAll(QString());
        lines.removeAll(QStringLiteral("\f"));
        return lines;
    }

    test::TestProgram t;
    EmployeeRecord employee = test::EmployeeBuilder().names(QStringLiteral("Doe"), QStringLiteral("Jane")).build();
    QPrinter printer;
};

TEST(PassTag, TemplateLinesGetTheTimeDateAndNameAtTheirFirstMarker)
{
    const test::TestProgram t;
    const EmployeeRecord employee =
        test::EmployeeBuilder().names(QStringLiteral("Doe"), QStringLiteral("Jane")).build();
    const QDateTime now(QDate(2026, 3, 15), QTime(14, 5, 9));
    const QString stamp = QStringLiteral("14:05:09 ") + t.formats.shortDate(now.date());
    // A nullopt result means the line is not printed at all. An empty QString means an empty line
    // is printed.
    const struct {
        const char* line;
        std::optional<QString> printed;
    } cases[] = {
        {"; a comment", std::nullopt},
        {"^XA^FO50,50 ; setup", std::nullopt},
        {"---date---", stamp},
        {"---date--- and more", stamp + QStringLiteral(" and more")},
        {"  Tested:   ---date---!", QStringLiteral("Tested:") + stamp + QStringLiteral("!")},
        {"Name: ---name---", QStringLiteral("Name:Jane Doe")},
        {"---name--- ---date---", QStringLiteral("---name---") + stamp},
        {"---date--- ---name---", stamp + QStringLiteral(" ---name---")},
        {"^FDPASS^FS", QStringLiteral("^FDPASS^FS")},
        {"", QString()},
    };
    // Any line with a ';' is left out, even when other text comes before it. The filled line loses
    // its leading spaces and the spaces before the marker: "  Tested:   ---date---!" becomes
    // "Tested:" + stamp + "!". The stamp is "HH:mm:ss " and the short date. When a line holds both
    // markers, only the date marker is filled and a name marker stays as written, in either order.
    for (const auto& c : cases)
        EXPECT_EQ(FillTagTemplateLine(QLatin1String(c.line), now, t.formats, employee), c.printed) << c.line;
}

TEST(PassTag, TheBuiltInTagHasSixLines)
{
    const test::TestProgram t;
    const EmployeeRecord employee = test::EmployeeBuilder().names(QStringLiteral("Doe"), QString()).build();
    const QDateTime now(QDate(2026, 3, 15), QTime(8, 30, 5));
    // With an empty first name the name line is " Doe". That is first name, space, surname, as
    // "Jane Doe" shows in the printed tests. The last two of the six lines are empty.
    EXPECT_EQ(BuiltInTagLines(now, t.formats, employee),
              (QStringList{QStringLiteral("ESD FOOTWEAR TEST"), QStringLiteral("   PASS"),
                           QStringLiteral("08:30:05 ") + t.formats.shortDate(now.date()), QStringLiteral(" Doe"),
                           QString(), QString()}));
}

TEST(PassTag, TheBuiltInTagPrints)
{
    TagFixture f;
    f.t.program.settings.TagType = TagKind::BuiltIn;
    EXPECT_TRUE(PrintTestTag(f.t.program, f.employee, f.printer));
    EXPECT_EQ(f.printedLines(), (QStringList{QStringLiteral("ESD FOOTWEAR TEST"), QStringLiteral("PASS"),
                                             QStringLiteral("08:30:05 ") + f.date(), QStringLiteral("Jane Doe")}));
    // Success gives true and shows no message.
    EXPECT_TRUE(f.t.ui.messages.empty());
}

TEST(PassTag, TheTemplatePrintsItsLinesWithoutComments)
{
    TagFixture f;
    f.t.program.settings.TagType = TagKind::FromTemplate;
    // The template uses CRLF line endings. Its comment line and the line "who ; not this" must
    // both be missing from the print.
    f.t.folder.write(QStringLiteral("zebra.txt"),
                     "; Zebra S600 pass tag\r\nESD PASS\r\nWhen: ---date---\r\nwho ; not this\r\nName: ---name---\r\n");
    EXPECT_TRUE(PrintTestTag(f.t.program, f.employee, f.printer));
    EXPECT_EQ(f.printedLines(), (QStringList{QStringLiteral("ESD PASS"), QStringLiteral("When:08:30:05 ") + f.date(),
                                             QStringLiteral("Name:Jane Doe")}));
}

TEST(PassTag, AnEmptyTemplateOrNoTagPrintsNothing)
{
    // No tag, the value 3, and an empty template all count as success. None of them writes a PDF
    // or shows a message.
    for (qint16 tagType : {TagKind::None, qint16(3), TagKind::FromTemplate}) {
        TagFixture f;
        f.t.program.settings.TagType = tagType;
        f.t.folder.write(QStringLiteral("ZEBRA.TXT"), "");
        EXPECT_TRUE(PrintTestTag(f.t.program, f.employee, f.printer)) << tagType;
        EXPECT_FALSE(QFile::exists(f.pdfPath())) << tagType;
        EXPECT_TRUE(f.t.ui.messages.empty());
    }
}

TEST(PassTag, AMissingTemplateIsReported)
{
    TagFixture f;
    f.t.program.settings.TagType = TagKind::FromTemplate;
    EXPECT_FALSE(PrintTestTag(f.t.program, f.employee, f.printer));
    ASSERT_EQ(f.t.ui.messages.size(), 1u);
    // The path follows the message text directly, with no separator.
    EXPECT_EQ(f.t.ui.messages[0].text, QStringLiteral("Error opening file") + f.t.program.files.ZebraTemplatePath);
    EXPECT_EQ(f.t.ui.messages[0].ticks, 9);  // 2 seconds
    // A failed opening prints nothing.
    EXPECT_FALSE(QFile::exists(f.pdfPath()));
}

TEST(PassTag, APrinterThatFailsIsReportedAndItsJobDropped)
{
    const struct {
        qint16 tagType;
        const char* message;
    } cases[] = {{TagKind::FromTemplate, "Error printing to Zebra printer"},
                 {TagKind::BuiltIn, "Error printing the pass tag"}};
    for (const auto& c : cases) {
        TagFixture f;
        f.t.program.settings.TagType = c.tagType;
        f.t.folder.write(QStringLiteral("ZEBRA.TXT"), "ESD PASS\r\n");
        // A PDF output path inside a folder that does not exist makes the printer fail. Each tag
        // kind then reports its own message and PrintTestTag returns false.
        f.printer.setOutputFileName(f.t.folder.filePath(QStringLiteral("missing/tag.pdf")));
        EXPECT_FALSE(PrintTestTag(f.t.program, f.employee, f.printer));
        ASSERT_EQ(f.t.ui.messages.size(), 1u);
        EXPECT_EQ(f.t.ui.messages[0].text, QLatin1String(c.message));
    }
}

}  // namespace
}  // namespace korvale
