/*
 * Tests the e-mail builders in ReportMail: ReportMessages, TaskMessage, MailsNothing and
 * MailAddresses. A helper reduces each list of messages to a string of case letters, so a table of
 * attachment bits and body lengths can state each expected split of messages in a few characters.
 * The other tests pin exact subjects and bodies, the order of attached files, how an oversized
 * body is cut, and how an address list is split.
 */
#include "mail/ReportMail.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

const QString Txt = QStringLiteral("/r/EXCEPT.TXT");
const QString Csv = QStringLiteral("/r/EXCEPT.CSV");
const QString Date = QStringLiteral("3/16/2026");

// The cases of the messages, by their subjects and attachments: "A" the body alone, "B" body
// and both files, "C" both files, "D" the body and the csv, "E" the body and the txt, "F" the
// csv alone, "G" the txt alone.
QString caseLetters(const std::vector<MailMessage>& messages, const QString& csv)
{
    QString letters;
    for (const MailMessage& m : messages) {
        const QStringList& a = m.attachments;
        // No attachment gives A and two give B or C. A single file is told apart by comparing it
        // with the csv path, and the body then says whether it was only the "See attached" line.
        if (a.isEmpty())
            letters += u'A';
        else if (a.size() == 2)
            letters += m.body == QLatin1StringView("See attached files") ? u'C' : u'B';
        else if (a.first() == csv)
            letters += m.body == QLatin1StringView("See attached .csv file") ? u'F' : u'D';
        else
            letters += m.body == QLatin1StringView("See attached .txt file") ? u'G' : u'E';
    }
    return letters;
}

TEST(ReportMail, MessagesByAttachmentBitsAndSize)
{
    const struct {
        int bits;
        qsizetype length;
        bool csv;
        const char* letters;
    } cases[] = {
        {0, 10, true, "A"},          {1, 10, true, "A"},         {2, 10, true, "F"},
        {3, 200000, true, "D"},      {3, 1500000, true, "AF"},   {4, 10, true, "G"},
        {5, 10, true, "E"},          {5, 1500000, true, "AG"},   {6, 900000, true, "C"},
        {6, 1500000, true, "FG"},    {7, 330000, true, "B"},     {7, 400000, true, "AFG"},
        {3, 10, false, "E"},         {2, 10, false, "G"},        {7, 10, false, "E"},
        // Without a comma-separated file, 6 attaches the text file (not the body alone).
        {6, 10, false, "G"},         {6, 1500000, false, "G"},
    };
    for (const auto& c : cases) {
        // An empty csv path stands for a run that wrote no comma-separated file, so only the text
        // file can be attached.
        const QString csv = c.csv ? Csv : QString();
        const std::vector<MailMessage> messages = ReportMessages(c.bits, QString(c.length, u'x'), Txt, csv, Date);
        // For example, bits 3 with a 1,500,000-character body gives "AF": the body goes alone,
        // then the csv alone.
        EXPECT_EQ(caseLetters(messages, csv), QLatin1StringView(c.letters)) << c.bits << " " << c.length;
    }
}

TEST(ReportMail, SubjectsBodiesAndFileOrder)
{
    std::vector<MailMessage> m = ReportMessages(3, QStringLiteral("report"), Txt, Csv, Date);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], (MailMessage{Csv + QStringLiteral(" for 3/16/2026 is attached"), QStringLiteral("report"), {Csv}}));

    m = ReportMessages(7, QStringLiteral("report"), Txt, Csv, Date);
    // With both files attached the subject names the text file, and the csv is listed first.
    EXPECT_EQ(m[0], (MailMessage{Txt + QStringLiteral(" for 3/16/2026"), QStringLiteral("report"), {Csv, Txt}}));

    m = ReportMessages(0, QStringLiteral("report"), Txt, Csv, Date);
    EXPECT_EQ(m[0].body, QStringLiteral("Korvale parameters are set to omit body text."));

    // A 2,500,000-character body is kept to its first 2,000,000 characters, and a 105-character
    // note is appended.
    m = ReportMessages(1, QString(2500000, u'x'), Txt, Csv, Date);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].body.size(), 2000000 + 105);
    EXPECT_TRUE(m[0].body.endsWith(QStringLiteral("This is the first 2000000 characters.  Please see attachment.")));

    EXPECT_EQ(TaskMessage(QStringLiteral("LogSort was run"), Date),
              (MailMessage{QStringLiteral("LogSort was run on 3/16/2026"), QStringLiteral("LogSort was run on 3/16/2026"), {}}));
}

TEST(ReportMail, AddressLists)
{
    // The three-character "a@b" mails nothing while the four-character "a@bc" does.
    EXPECT_TRUE(MailsNothing(QStringLiteral("no ")));
    EXPECT_TRUE(MailsNothing(QStringLiteral("a@b")));
    EXPECT_FALSE(MailsNothing(QStringLiteral("a@bc")));
    // Semicolons split the list, and empty entries are dropped.
    EXPECT_EQ(MailAddresses(QStringLiteral("a@x.org; b@y.org;;")), (QStringList{QStringLiteral("a@x.org"), QStringLiteral("b@y.org")}));
}

}  // namespace
}  // namespace korvale
