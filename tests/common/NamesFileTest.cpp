// The names file: its line format, the reader's field rules and the read of a whole file.
#include "common/NamesFile.h"

#include "EmployeeBuilder.h"
#include "NamesTestData.h"
#include "TestProgram.h"
#include "Utf16Text.h"
#include "common/FieldText.h"
#include "common/NamesFileWriter.h"
#include "common/NamesListModel.h"
#include "common/NumberText.h"
#include "common/DateText.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QHash>

#include <utility>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <random>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvale {
namespace {

using test::sampleEmployee;
using test::sampleEmployees;

// Builds the worked example whose written form janeDoeLine spells out character by character. Its
// badge "1234" is the part of the ID after its "-", so the line writes the ID alone with no
// ":badge". The wrist flag is FlagTrue and the foot flag FlagFalse, which appear in the line as
// "-1" and " 0". Tests further on also use it as a record that needs no cleaning and as one more
// sample for the round trip through the reader.
EmployeeRecord janeDoe()
{
    return test::EmployeeBuilder()
        .names(QStringLiteral("Doe"), QStringLiteral("Jane"))
        .id(QStringLiteral("PRD-1234"))
        .badge(QStringLiteral("1234"))
        .required(FlagTrue, FlagFalse)
        .wristLimits(0.75f, 10)
        .footLimits(0.75f, 100)
        .status(QStringLiteral("A"), QDate(2025, 1, 6), QDate(2025, 1, 6))
        .certified(QStringLiteral("1"), QDate(2025, 12, 31))
        .build();
}

// Assembles the expected line by hand: last and first name padded so the ID starts in column 21,
// the ID field padded so the limits start in column 43, then the fixed fields, a calendar of
// AttendanceLength 'A's, a warning of 0, an empty password and an update flag of 0. The caller
// gives the ID field as written, so one helper serves the plain ID and the "ID:badge" form.
QString janeDoeLine(const QString& idField)
{
    QString line = QStringLiteral("Doe, Jane, ");
    // "Doe, Jane, " is 11 characters, so 10 blanks are added and the ID begins at index 21.
    line += QString(21 - line.size(), QLatin1Char(' '));
    line += idField + QStringLiteral(", ");
    // With "PRD-1234, " the line has reached 31 characters and gets 12 blanks; with
    // "PRD-1234:00987, " it has reached 37 and gets 6, so the limits begin at index 43 either way.
    line += QString(43 - line.size(), QLatin1Char(' '));
    // The wrist and foot minimums are written with three decimals and the maximums with two, each
    // padded to three whole digits. The wrist flag appears as -1 and the foot flag as 0
    // right-aligned in two places, followed by the status, two MM/DD/YYYY dates, the certification
    // type and its expiry.
    line += QStringLiteral("000.750, 010.00, 000.750, 100.00, -1,  0, A, 01/06/2025, 01/06/2025, 1, 12/31/2025, ");
    line += QString(AttendanceLength, QLatin1Char('A'));
    line += QStringLiteral(", 0, , 0");
    return line;
}

TEST(NamesLine, TheWorkedExampleIsWrittenByteForByte)
{
    const EmployeeRecord jane = janeDoe();
    const QString line = FormatNamesLine(jane);
    EXPECT_EQ(line, janeDoeLine(QStringLiteral("PRD-1234")));
    EXPECT_EQ(line.indexOf(QLatin1StringView("PRD-1234")), 21);
    EXPECT_EQ(line.indexOf(QLatin1StringView("000.750")), 43);

    // A badge that is not the end of the ID ("00987" against "PRD-1234") is written after a colon
    // in the same field. The ID field grows by six characters, and the padding that follows
    // shrinks to keep column 43.
    EmployeeRecord badged = jane;
    badged.EmpBadge = QStringLiteral("00987");
    EXPECT_EQ(FormatNamesLine(badged), janeDoeLine(QStringLiteral("PRD-1234:00987")));
}

// Once a name or ID already runs past its column, the fields follow one another with ", " alone
// and no padding. This badge equals everything after the first "-" of the long ID, so it is still
// written without a colon.
TEST(NamesLine, LongNamesAndIdsAreNotPadded)
{
    EmployeeRecord r = janeDoe();
    r.EmpLastName = QStringLiteral("Vandersteenhoven-Oberlin");
    r.EmpId = QStringLiteral("WORKGROUP-1234567890123456");
    r.EmpBadge = QStringLiteral("1234567890123456");
    EXPECT_TRUE(FormatNamesLine(r).startsWith(
        QStringLiteral("Vandersteenhoven-Oberlin, Jane, WORKGROUP-1234567890123456, 000.750, ")));
}

// The reader fills every field a line leaves out from these settings and from `today`. Each value
// differs from the type's zero, so a test can tell a default that was applied from a field that
// was read as 0.
class NamesLineReading : public ::testing::Test {
protected:
    NamesLineReading()
    {
        settings.WristRMinDefault = 0.5f;
        settings.WristRMaxDefault = 35;
        settings.FootRMinDefault = 0.6f;
        settings.FootRMaxDefault = 40;
        settings.WristRequiredDefault = FlagTrue;
        settings.FootRequiredDefault = FlagFalse;
        settings.WorkGroupDefaultId = QStringLiteral("PRD");
    }

    // Parses one line as if it were read at `position`, which the reader uses for the default ID
    // of a line without one: position 4 gives "PRD-4". The returned record is whatever was filled
    // in, even when the parse result check fails.
    EmployeeRecord read(const QString& line, qint32 position = 0)
    {
        EmployeeRecord r;
        EXPECT_EQ(ParseNamesLine(line, position, NamesLineDefaults(settings, today), r), NamesLineParse::Record)
            << qPrintable(line);
        return r;
    }

    // The calendar the reader gives a line that has none is this string of 'A's. Other letters let
    // a test see whether a written calendar was kept.
    static QString attendance(QChar letter = QLatin1Char('A')) { return QString(AttendanceLength, letter); }

    Settings settings;
    QDate today{2026, 3, 15};
};

TEST_F(NamesLineReading, TheIdAsWrittenIsSplitIntoIdAndBadge)
{
    // Each case pairs the ID field as written and the work group default in force with the ID and
    // badge the reader must produce.
    const struct {
        const char* written;  // empty: a line without an ID, which gets the reader's default
        const char* workGroupDefault;
        const char* id;
        const char* badge;
    } cases[] = {
        {"123-456:78", "PRD", "123-456", "78"},
        {"123-456", "PRD", "123-456", "456"},
        {"456", "PRD", "PRD-456", "456"},
        {"456:78", "PRD", "PRD-456", "78"},
        {"456:78-9", "PRD", "456", "78-9"},  // its only "-" lies in the badge part
        {"-456", "PRD", "PRD-456", "456"},
        {"-456:78", "PRD", "PRD-456", "78"},
        {"PRD-12-34", "PRD", "PRD-12-34", "12-34"},
        {"123-456:", "PRD", "123-456", ""},
        {"", "PRD", "PRD-0", "0"},
        {"456", "", "-456", "456"},
        // ID and badge are keys: blanks, further colons and control characters go, and so
        // does what would make the work group split an ID or start with "-".
        {"PRD-88 88:9 988", "PRD", "PRD-8888", "9988"},
        {"88 88:9 988", "PRD", "PRD-8888", "9988"},
        {"1-2:3:4\t5", "PRD", "1-2", "345"},
        {"12345", "A:B", "AB-12345", "12345"},
        {"-12345", " A B ", "AB-12345", "12345"},
        {"456", "--X-", "X--456", "456"},
        {"456", ":", "-456", "456"},
    };
    // Each case sets its own work group default before reading. read() builds NamesLineDefaults
    // from `settings` on every call, so the change takes effect for that case.
    for (const auto& c : cases) {
        // Cases with an empty default show that the ID then starts with "-" and nothing before it.
        // A default of ":" is left with nothing once its colon goes, so it gives the same result.
        settings.WorkGroupDefaultId = QString::fromLatin1(c.workGroupDefault);
        const QString written = QString::fromLatin1(c.written);
        // An empty case reads a line that ends after the first name. The position is 0, so the ID
        // falls back to "PRD-0" with badge "0".
        const EmployeeRecord r =
            read(written.isEmpty() ? QStringLiteral("Doe, Jane") : QStringLiteral("Doe, Jane, ") + written);
        // Worked through the table: "456" has no "-", so the default is put in front to make
        // "PRD-456", and the badge is "456". "-456" has a "-" but nothing before it, so it gets
        // the same result. "--X-" loses its leading dashes to become "X-", which gives "X--456".
        EXPECT_EQ(r.EmpId, QString::fromLatin1(c.id)) << c.written;
        EXPECT_EQ(r.EmpBadge, QString::fromLatin1(c.badge)) << c.written;
    }
}

// A line of names alone takes every other field from the fixture's settings and date. The status
// is "E", the certification type "1", the warning 0, the password empty and the update flag
// FlagFalse. The default ID and badge come from position 4.
TEST_F(NamesLineReading, ALineWithOnlyNamesGetsTheReadersDefaults)
{
    const EmployeeRecord r = read(QStringLiteral("Doe, Jane"), 4);
    EXPECT_EQ(r.EmpFullName, QStringLiteral("Doe, Jane"));
    EXPECT_EQ(r.EmpId, QStringLiteral("PRD-4"));
    EXPECT_EQ(r.EmpBadge, QStringLiteral("4"));
    EXPECT_EQ(r.EmpStatus, QStringLiteral("E"));
    EXPECT_EQ(r.EmpWristMin, 0.5f);
    EXPECT_EQ(r.EmpWristMax, 35.0f);
    EXPECT_EQ(r.EmpFootMin, 0.6f);
    EXPECT_EQ(r.EmpFootMax, 40.0f);
    EXPECT_EQ(r.EmpWristRequired, FlagTrue);
    EXPECT_EQ(r.EmpFootRequired, FlagFalse);
    EXPECT_EQ(r.EmpStatusStart, today);
    EXPECT_EQ(r.EmpStatusStop, today);
    EXPECT_EQ(r.EmpCertType, QStringLiteral("1"));
    EXPECT_EQ(r.EmpCertExpires, today);
    EXPECT_EQ(QString::fromLatin1(r.EmpAttendance), attendance());
    EXPECT_EQ(r.EmpCertWarning, 0);
    EXPECT_TRUE(r.EmpPassword.isEmpty());
    EXPECT_EQ(r.EmpUpdateFlag, FlagFalse);
}

// Lines read as part of one read share the storage of the short texts they have in common;
// the texts of each employee's own stay its own.
TEST_F(NamesLineReading, TheLinesOfOneReadShareTheTextsTheyHaveInCommon)
{
    // There is no earlier table, so the only texts these four records can share are the ones they
    // have in common with one another.
    const std::vector<EmployeeRecord> none;
    const PreviousEmployees read(none);
    // One set of defaults serves all four lines, as it would within a single read of the file.
    const NamesLineDefaults defaults(settings, today);
    const QString tail = QStringLiteral("0.75, 10, 0.75, 100, -1, 0, Sick, 03/01/2026, 03/02/2026, 2, 01/01/2027, ")
                         + attendance() + QStringLiteral(", 3, ");
    // One character longer than SharedTexts::MaxLength, so this password is too long to be shared.
    // The two equal copies in the QA lines must each keep storage of their own.
    const QString longPassword(SharedTexts::MaxLength + 1, QLatin1Char('p'));
    // Two Janes and two Janets with the same status and tail. "PRD-2:77" has a badge of its own,
    // while the other three badges are the ends of their IDs.
    const QString lines[] = {
        QStringLiteral("Doe, Jane, PRD-1, ") + tail + QStringLiteral("pw, 0"),
        QStringLiteral("Doe, Jane, PRD-2:77, ") + tail + QStringLiteral("pw, 0"),
        QStringLiteral("Doe, Janet, QA-1, ") + tail + longPassword + QStringLiteral(", 0"),
        QStringLiteral("Doe, Janet, QA-2, ") + tail + longPassword + QStringLiteral(", 0"),
    };
    EmployeeRecord r[std::size(lines)];
    // Each line is parsed at its own index, and every parse is given the same PreviousEmployees,
    // as happens during one read.
    for (qint32 i = 0; i < qint32(std::size(lines)); ++i)
        ASSERT_EQ(ParseNamesLine(lines[i], i, defaults, r[i], &read), NamesLineParse::Record);

    const struct {
        const char* fullName;
        const char* id;
        const char* badge;
    } expected[] = {
        {"Doe, Jane", "PRD-1", "1"},
        {"Doe, Jane", "PRD-2", "77"},
        {"Doe, Janet", "QA-1", "1"},
        {"Doe, Janet", "QA-2", "2"},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(r[i].EmpFullName, QLatin1StringView(expected[i].fullName)) << i;
        EXPECT_EQ(r[i].EmpId, QLatin1StringView(expected[i].id)) << i;
        EXPECT_EQ(r[i].EmpBadge, QLatin1StringView(expected[i].badge)) << i;
        EXPECT_EQ(r[i].EmpStatus, QStringLiteral("Sick")) << i;
        EXPECT_EQ(r[i].EmpPassword, i < 2 ? QStringLiteral("pw") : longPassword) << i;
        // The last name "Doe" and the status "Sick" occur in all four lines. They must come back
        // as one storage, the one made for the first line.
        EXPECT_TRUE(r[i].EmpLastName.isSharedWith(r[0].EmpLastName)) << i;
        EXPECT_TRUE(r[i].EmpStatus.isSharedWith(r[0].EmpStatus)) << i;
    }
    EXPECT_TRUE(r[1].EmpFirstName.isSharedWith(r[0].EmpFirstName));
    EXPECT_TRUE(r[1].EmpPassword.isSharedWith(r[0].EmpPassword));
    EXPECT_TRUE(r[3].EmpFirstName.isSharedWith(r[2].EmpFirstName));
    // The long passwords are equal but too long for SharedTexts, so each Janet has a copy of her
    // own.
    EXPECT_FALSE(r[3].EmpPassword.isSharedWith(r[2].EmpPassword));
    // Both badges are "1", yet each lives at the end of its own ID's storage ("PRD-1" and "QA-1"),
    // so equal badges need not be shared.
    EXPECT_FALSE(r[2].EmpBadge.isSharedWith(r[0].EmpBadge));

    // A change to one employee's text is that employee's alone.
    r[0].EmpFirstName[0] = u'X';
    EXPECT_EQ(r[1].EmpFirstName, QStringLiteral("Jane"));
    // r[2]'s ID is cleared while its badge still lies in that ID's storage. The badge's append
    // must still work on the storage that is left and give "19".
    r[2].EmpId = QString();
    r[2].EmpBadge.append(u'9');
    // Growing r[3]'s badge well past its length and then changing its first letter must change
    // neither its own ID nor the shared texts. Afterwards the new text must still have a NUL right
    // after its last character.
    r[3].EmpBadge += QStringLiteral("12345678901234567890");
    r[3].EmpBadge[0] = u'X';
    EXPECT_EQ(r[2].EmpBadge, QStringLiteral("19"));
    EXPECT_EQ(r[3].EmpId, QStringLiteral("QA-2"));
    EXPECT_EQ(r[3].EmpBadge, QStringLiteral("X12345678901234567890"));
    EXPECT_EQ(r[3].EmpBadge.constData()[r[3].EmpBadge.size()], u'\0');
}

// However many texts a read meets, each one met again is the storage of the first.
TEST(SharedTexts, ATextMetAgainIsTheStorageOfTheFirst)
{
    // Makes 5000 distinct texts whose widths run from 2 up to MaxLength, since n % (MaxLength - 1)
    // runs from 0 to MaxLength - 2. leftJustified never shortens, so each text keeps its own
    // number and no two are equal.
    SharedTexts texts;
    const auto text = [](int n) {
        QString name = QStringLiteral("Name%1").arg(n);
        return name.leftJustified(2 + n % (SharedTexts::MaxLength - 1), QLatin1Char('x'));
    };
    std::vector<QString> first;
    for (int n = 0; n < 5000; ++n)
        first.push_back(texts.get(text(n)));
    // A second pass over the same contents must return the storage handed out the first time and
    // not merely an equal string. This has to hold for every one of the 5000 texts, however many
    // the pool holds.
    for (int n = 0; n < 5000; ++n) {
        const QString again = texts.get(text(n));
        ASSERT_EQ(again, first[size_t(n)]);
        ASSERT_TRUE(again.isSharedWith(first[size_t(n)])) << n;
    }
}

// A badge written as the end of its ID is kept in the ID's storage; each of the two still
// changes alone.
TEST_F(NamesLineReading, ABadgeThatEndsItsIdChangesApartFromIt)
{
    // The badge "1234" is the tail of "QA-1234" and is kept inside the ID's storage, as the test's
    // name says. Each of the following steps starts again from a fresh copy of `read`.
    const NamesLineDefaults defaults(settings, today);
    EmployeeRecord read;
    ASSERT_EQ(ParseNamesLine(QStringLiteral("Doe, Jane, QA-1234"), 0, defaults, read), NamesLineParse::Record);
    ASSERT_EQ(read.EmpBadge, QStringLiteral("1234"));
    // Index 4 is just past the badge. Because the badge ends where the ID ends, the ID's
    // terminator serves as the badge's own.
    EXPECT_EQ(read.EmpBadge.utf16()[4], 0u);  // ends as every text does

    EmployeeRecord r = read;
    // Index 3 of "QA-1234" is the '1' that the badge starts with. The badge must detach and not
    // show the '9'.
    r.EmpId[3] = u'9';
    EXPECT_EQ(r.EmpBadge, QStringLiteral("1234"));
    r = read;
    r.EmpId.append(u'5');
    EXPECT_EQ(r.EmpBadge, QStringLiteral("1234"));
    r = read;
    // Changing the badge, first by growing it and then by writing into it, must leave the ID as it
    // was read.
    r.EmpBadge.append(u'5');
    r.EmpBadge[0] = u'7';
    EXPECT_EQ(r.EmpBadge, QStringLiteral("72345"));
    EXPECT_EQ(r.EmpId, QStringLiteral("QA-1234"));
    r = read;
    // Both the ID and the original record let go of the storage, so r's badge becomes its last
    // holder. The prepend and append that follow must still produce "0123456789".
    r.EmpId = QString();
    read = EmployeeRecord();
    r.EmpBadge.prepend(u'0');
    r.EmpBadge.append(QStringLiteral("56789"));
    EXPECT_EQ(r.EmpBadge, QStringLiteral("0123456789"));
}

TEST_F(NamesLineReading, AMissingOrUnreadableFieldEndsTheLine)
{
    // 'S' differs from the default 'A', so a calendar that was read can be told apart from the
    // default.
    const QString days = attendance(QLatin1Char('S'));
    // An empty first name ends the line before the ID.
    EmployeeRecord r = read(QStringLiteral("Doe, , 123-456, 1, 2, 3, 4"));
    EXPECT_EQ(r.EmpFirstName, QStringLiteral("zzz"));
    EXPECT_EQ(r.EmpId, QStringLiteral("PRD-0"));
    EXPECT_EQ(r.EmpWristMin, 0.5f);

    // A date that does not read is the one exception: it is no date, and the line goes on.
    for (const char* date : {"13/45/xx", "01/06/0025", "x"}) {
        r = read(QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, -1, V, %1, 01/02/2026, 3, 01/01/2027, ")
                     .arg(QLatin1StringView(date))
                 + days + QStringLiteral(", 5, pw, 1"));
        EXPECT_EQ(r.EmpStatus, QStringLiteral("V")) << date;
        EXPECT_FALSE(r.EmpStatusStart.isValid()) << date;
        EXPECT_EQ(r.EmpStatusStop, QDate(2026, 1, 2)) << date;
        EXPECT_EQ(r.EmpCertType, QStringLiteral("3")) << date;
        EXPECT_EQ(QString::fromLatin1(r.EmpAttendance), days) << date;
        EXPECT_EQ(r.EmpPassword, QStringLiteral("pw")) << date;
        EXPECT_EQ(r.EmpUpdateFlag, FlagTrue) << date;
    }
    // A certification expiry with a five-digit year is read as no date, and the calendar after it
    // is still read.
    r = read(QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, -1, V, 01/02/2026, 01/03/2026, 3, 1/1/00001, ") + days);
    EXPECT_FALSE(r.EmpCertExpires.isValid());
    EXPECT_EQ(QString::fromLatin1(r.EmpAttendance), days);

    // A calendar of 371 letters ends the line; the calendar keeps its default.
    r = read(QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, -1, V, 01/02/2026, 01/03/2026, 3, 01/01/2027, ")
             + days.left(371) + QStringLiteral(", 5, pw, 1"));
    EXPECT_EQ(r.EmpCertExpires, QDate(2027, 1, 1));
    EXPECT_EQ(QString::fromLatin1(r.EmpAttendance), attendance());
    EXPECT_EQ(r.EmpCertWarning, 0);
    EXPECT_TRUE(r.EmpPassword.isEmpty());

    // So does a calendar with a letter beyond Latin-1; one within it is kept byte for byte.
    for (const char16_t letter : {u'\u0100', u'\u00e9', u'\uff41'}) {
        for (const qsizetype day : {0, 201, 202, 371}) {
            QString calendar = days;
            calendar[day] = QChar(letter);
            r = read(QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, -1, V, 01/02/2026, 01/03/2026, 3, 01/01/2027, ")
                     + calendar + QStringLiteral(", 5, pw, 1"));
            // When the letter does not fit, the whole line ends at the calendar. Both the calendar
            // and the password after it then keep their defaults.
            const bool latin1 = letter < 0x100;
            EXPECT_EQ(QString::fromLatin1(r.EmpAttendance), latin1 ? calendar : attendance()) << int(letter) << day;
            EXPECT_EQ(r.EmpPassword, latin1 ? QStringLiteral("pw") : QString()) << int(letter) << day;
        }
    }

    // A certification warning with nothing after its comma is not taken.
    r = read(QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, -1, V, 01/02/2026, 01/03/2026, 3, 01/01/2027, ") + days
             + QStringLiteral(", 5,"));
    EXPECT_EQ(QString::fromLatin1(r.EmpAttendance), days);
    EXPECT_EQ(r.EmpCertWarning, 0);
}

TEST_F(NamesLineReading, NumbersFollowTheRulesOfTheirPlaceInTheLine)
{
    // With a further field a limit is the number it starts with; as the last field only a
    // whole number counts.
    EmployeeRecord r = read(QStringLiteral("Doe, Jane, 1-2, abc, 7.5kV, 3.25, 4x"));
    EXPECT_EQ(r.EmpWristMin, 0.0f);
    EXPECT_EQ(r.EmpWristMax, 7.5f);
    EXPECT_EQ(r.EmpFootMin, 3.25f);
    EXPECT_EQ(r.EmpFootMax, 40.0f);

    // Enable flags are rounded (halves to even) and kept as written.
    r = read(QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 1, 2.5"));
    EXPECT_EQ(r.EmpWristRequired, 1);
    EXPECT_EQ(r.EmpFootRequired, 2);
    r = read(QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 1.5, x"));
    EXPECT_EQ(r.EmpWristRequired, 2);
    EXPECT_EQ(r.EmpFootRequired, FlagFalse);

    // Warning, password and update flag, with and without fields after them.
    const QString head =
        QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, -1, V, 01/02/2026, 01/03/2026, 3, 01/01/2027, ") + attendance();
    // A warning of 6.5 with fields after it gives 6. An empty password stays empty. The update
    // flag 2 is stored as FlagTrue, unlike the enable flags above, and the field after it is not
    // read.
    r = read(head + QStringLiteral(", 6.5, , 2, ignored"));
    EXPECT_EQ(r.EmpCertWarning, 6);
    EXPECT_TRUE(r.EmpPassword.isEmpty());
    EXPECT_EQ(r.EmpUpdateFlag, FlagTrue);
    r = read(head + QStringLiteral(", 7, secret"));
    EXPECT_EQ(r.EmpCertWarning, 7);
    EXPECT_EQ(r.EmpPassword, QStringLiteral("secret"));
    r = read(head + QStringLiteral(", 7, secret, 0"));
    EXPECT_EQ(r.EmpUpdateFlag, FlagFalse);
}

TEST_F(NamesLineReading, DatesAreMonthDayYearInEveryPlace)
{
    // As the last field too, whatever the locale would say.
    EmployeeRecord r = read(QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, -1, V, 01/06/2025"));
    EXPECT_EQ(r.EmpStatusStart, QDate(2025, 1, 6));
    // Dashes and a two-digit year ("1-6-25") and dots ("3.4.2027") are read month first too,
    // giving January 6 2025 and March 4 2027.
    r = read(QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, -1, V, 1-6-25, 02/03/2026, 3, 3.4.2027"));
    EXPECT_EQ(r.EmpStatusStart, QDate(2025, 1, 6));
    EXPECT_EQ(r.EmpCertExpires, QDate(2027, 3, 4));
    // The text the files write for "no date" is read as no date, and the line goes on.
    r = read(QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, -1, V, 12/30/1899, 02/03/2026, 3"));
    EXPECT_FALSE(r.EmpStatusStart.isValid());
    EXPECT_EQ(r.EmpStatusStop, QDate(2026, 2, 3));
    EXPECT_EQ(r.EmpCertType, QStringLiteral("3"));
}

TEST_F(NamesLineReading, DatesReadAsTheMonthDayYearReaderReadsThem)
{
    // Valid dates, impossible months and days, leap and non-leap February 29, early years, short
    // forms, other separators and trailing junk. Each is compared with what ParseDateMdy makes of
    // the same text with the same year, so the line reader and the helper cannot drift apart.
    for (const char* date : {"01/06/2025", "02/29/2024", "02/29/2025", "13/01/2025", "00/10/2025", "12/31/0999",
                             "01/01/0100", "1/6/2025", "01/06/25", "01-06-2025", "99/99/9999", "12/31/9999", "ab/cd/efgh",
                             "01/06/2025x", "12/30/1899"}) {
        const QString text = QString::fromLatin1(date);
        const QDate expected = ParseDateMdy(text, today.year());
        const EmployeeRecord r = read(QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, -1, V, ") + text);
        // The only place where the two differ is the no-date text. Whatever ParseDateMdy gives for
        // it, the line reader must give an invalid date.
        EXPECT_EQ(r.EmpStatusStart, expected.isValid() && text != u"12/30/1899" ? expected : QDate()) << date;
    }
}

TEST_F(NamesLineReading, LinesWithoutARecord)
{
    const NamesLineDefaults defaults(settings, today);
    // Empty and blank lines, comments starting with #, / (also after blanks), ; or ', a line
    // without a comma, and lines whose last name is empty or only blank. None of them gives a
    // record, whatever follows.
    for (const char* line : {"", "   ", "# a comment, with commas", "  / comment", ";x, y", "'x, y", "Doe",
                             ", Jane, 1-2", "  , Jane", "\t, Jane"}) {
        EmployeeRecord r;
        EXPECT_EQ(ParseNamesLine(QString::fromLatin1(line), 0, defaults, r), NamesLineParse::NoRecord) << line;
    }
}

TEST_F(NamesLineReading, NumbersTooLargeForTheirFieldMakeTheFileUnreadable)
{
    const NamesLineDefaults defaults(settings, today);
    const QString head =
        QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, -1, V, 01/02/2026, 01/03/2026, 3, 01/01/2027, ") + attendance();
    // 1e39 is beyond the largest float. 40000 and -32769 lie outside -32768 to 32767, the range
    // the flags are checked against. 99999 is too large for the warning. Each of these makes the
    // whole line an error, not a default.
    for (const QString& line : {QStringLiteral("Doe, Jane, 1-2, 1e39, 2"), QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 40000"),
                                QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, -32769"), head + QStringLiteral(", 99999, x, 0")}) {
        EmployeeRecord r;
        EXPECT_EQ(ParseNamesLine(line, 0, defaults, r), NamesLineParse::NumberTooLarge) << qPrintable(line);
    }
    EmployeeRecord r;
    // The two ends of that range are accepted, which shows the limit is inclusive.
    EXPECT_EQ(ParseNamesLine(QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 32767, -32768"), 0, defaults, r),
              NamesLineParse::Record);
}

TEST_F(NamesLineReading, AWrittenLineReadsBackAsTheSameRecord)
{
    // The 24 samples plus Jane cover many field values. Writing each one and reading it back must
    // give the same employee.
    std::vector<EmployeeRecord> records = sampleEmployees(24);
    records.push_back(janeDoe());
    for (const EmployeeRecord& written : records) {
        SCOPED_TRACE(written.EmpFullName.toStdString());
        test::expectSameEmployee(read(FormatNamesLine(written)), written);
    }
}

TEST(NamesLine, LimitsAreWrittenAsTheDecimalHelpersWriteThem)
{
    std::vector<float> values{0.0f, -0.0f, -0.5f, 0.0004f, 0.0005f, 0.0015f, 0.004f, 0.005f, 0.75f, 1.25f, 10.0f,
                              99.995f, 999.999f, 12345.678f, 1e10f, 1e13f, 1e20f, FLT_MAX, FLT_MIN, 1e-40f,
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    // A fixed seed, so the 2000 random limits are the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> small(0.0f, 2000.0f);
    for (int i = 0; i < 2000; ++i)
        values.push_back(small(random));
    EmployeeRecord r = janeDoe();
    for (const float x : values) {
        r.EmpWristMin = x;
        r.EmpWristMax = x;
        // Jane's name and ID end before index 43, so from there on the line splits at ", " into
        // its later fields: the first is the wrist minimum and the second the wrist maximum.
        const QStringList fields = FormatNamesLine(r).mid(43).split(QStringLiteral(", "));
        // Negative zero, halfway cases, huge and denormal values, the infinities and NaN must all
        // come out exactly as the shared decimal helpers write them.
        EXPECT_EQ(fields[0], FormatThreeDecimals(x)) << x;
        EXPECT_EQ(fields[1], FormatTwoDecimals(x)) << x;
    }
}

TEST_F(NamesLineReading, TextThatWouldBreakTheLineIsCleanedWhenWritten)
{
    // Each field gets characters that would end a line, start a comment or split a field. After
    // writing, no such character may remain anywhere in the line.
    EmployeeRecord r = janeDoe();
    r.EmpLastName = QStringLiteral("# ;O'Neil, Jr.\x1b");
    r.EmpFirstName = QStringLiteral("Mary,\r\nAnn\a");
    r.EmpId = QStringLiteral("PRD-12\t34");
    r.EmpBadge = QStringLiteral("77,8\x01");
    r.EmpStatus = QStringLiteral("V\x7f");
    r.EmpCertType = QStringLiteral("Q\x85");
    r.EmpPassword = QStringLiteral("a,b\nc\u2028");
    const QString line = FormatNamesLine(r);
    for (const QChar c : line)
        EXPECT_FALSE(BreaksLine(c.unicode())) << qPrintable(line);
    EXPECT_FALSE(IsNamesCommentLine(line));

    // Read back, a comma, CR, LF or control character inside a text has become a blank, and those
    // at either end are gone. "Mary,\r\nAnn" becomes "Mary   Ann" with three blanks. The leading
    // "# ;" of the last name is removed, so the line does not read as a comment.
    const EmployeeRecord back = read(line);
    EXPECT_EQ(back.EmpLastName, QStringLiteral("O'Neil  Jr."));
    EXPECT_EQ(back.EmpFirstName, QStringLiteral("Mary   Ann"));
    EXPECT_EQ(back.EmpId, QStringLiteral("PRD-1234"));  // keys keep no blank
    EXPECT_EQ(back.EmpBadge, QStringLiteral("778"));
    EXPECT_EQ(back.EmpStatus, QStringLiteral("V"));
    EXPECT_EQ(back.EmpPassword, QStringLiteral("a b c"));
    EXPECT_EQ(back.EmpAttendance, r.EmpAttendance);
    EXPECT_EQ(CleanLastName(QStringLiteral("'#Doe")), QStringLiteral("Doe"));

    // Nothing to clean in a line as the stations write it.
    QString clean;
    // AppendNamesLine returns whether it had to clean anything. Jane needs nothing cleaned; the
    // record built above does.
    EXPECT_FALSE(AppendNamesLine(clean, janeDoe()));
    EXPECT_TRUE(AppendNamesLine(clean, r));
}

TEST_F(NamesLineReading, ControlCharactersAreReadAsTheWriterWritesThem)
{
    const NamesLineDefaults defaults(settings, today);
    // Each case gives a raw line and the last name, first name and ID the reader must make of it.
    // A last name made of control characters alone gives RecordWithoutLastName, and the record
    // gets MissingLastName.
    const struct {
        const char16_t* line;
        const char16_t* lastName;  // as read; nullptr: none the line can keep
        const char16_t* firstName;
        const char16_t* id;
    } cases[] = {
        {u"\x01\x02, Jane, PRD-1", nullptr, u"Jane", u"PRD-1"},
        {u"\x1b#;, Jane, PRD-1", nullptr, u"Jane", u"PRD-1"},
        {u"\u0081\u008d \u009d, Jane, PRD-1", nullptr, u"Jane", u"PRD-1"},
        {u"\x7f, \x01, PRD-1", nullptr, u"zzz", u"PRD-0"},  // an empty first name ends the line
        {u"Sm\x07ith\x01, \tJane\x1f, PRD-1\x02", u"Sm ith", u"Jane", u"PRD-1"},
        {u"\x01#Doe, Jane, \x01PRD-\u00851", u"Doe", u"Jane", u"PRD-1"},
        // One alone inside a longer text.
        {u"Lindqvist\x7fSmythe, Jane, PRD-1", u"Lindqvist Smythe", u"Jane", u"PRD-1"},
        {u"Doe, Jane\x7fMarie, PRD-1", u"Doe", u"Jane Marie", u"PRD-1"},
        {u"Doe, Jane Ma\x1frie, PRD-1", u"Doe", u"Jane Ma rie", u"PRD-1"},
        {u"Doe, Jane Marie, PRD-12\u008534", u"Doe", u"Jane Marie", u"PRD-1234"},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromUtf16(c.line);
        SCOPED_TRACE(line.toStdString());
        EmployeeRecord r;
        ASSERT_EQ(ParseNamesLine(line, 0, defaults, r),
                  c.lastName ? NamesLineParse::Record : NamesLineParse::RecordWithoutLastName);
        EXPECT_EQ(r.EmpLastName, c.lastName ? QString::fromUtf16(c.lastName) : QString(MissingLastName));
        EXPECT_EQ(r.EmpFirstName, QString::fromUtf16(c.firstName));
        EXPECT_EQ(r.EmpId, QString::fromUtf16(c.id));
        // The employee read is the one its written line gives back, and nothing is cleaned.
        QString written;
        // Whatever the reader produced must need no cleaning when written. Reading that written
        // line back must give the same employee, so a read followed by a rewrite changes nothing
        // more.
        EXPECT_FALSE(AppendNamesLine(written, r));
        test::expectSameEmployee(read(written), r);
    }
}

// Each test gets its own TestProgram with a folder, a fake clock and a recording UI. writeNames
// replaces a file in that folder, by default under the program's own spelling of the name.
class NamesFileReading : public ::testing::Test {
protected:
    void writeNames(const QByteArray& bytes, const QString& name = QStringLiteral("Names.txt"))
    {
        t.folder.write(name, bytes);
    }

    test::TestProgram t;
    Program& program = t.program;
};

TEST_F(NamesFileReading, ASuccessfulReadReplacesTheTableAndRefillsTheList)
{
    // A record and a current position of -1 left from before, so the test can see that a
    // successful read replaces both.
    program.employees.append(sampleEmployee(90));
    program.employees.CurrentEmployee = -1;
    const std::vector<EmployeeRecord> records = sampleEmployees(5);
    // The stations' files carry the name in any letter case.
    writeNames(test::namesFileBytes(records), QStringLiteral("NAMES.TXT"));

    // The read finds NAMES.TXT although nothing spelled Names.txt exists. It replaces the table
    // and selects the first employee. It stamps the file's time, fills the list with five rows and
    // shows no message.
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    test::expectSameTable(program.employees, records);
    EXPECT_EQ(program.employees.CurrentEmployee, 0);
    EXPECT_EQ(program.employees.NamesFileTime, NamesFileStamp(t.folder.filePath(QStringLiteral("NAMES.TXT"))));
    EXPECT_EQ(program.nameList.employeeRows(), 5);
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(NamesFileReading, ReadingTheFileAgainSharesTheTextsThatStayed)
{
    std::vector<EmployeeRecord> records = sampleEmployees(3);
    writeNames(test::namesFileBytes(records));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    // A copy of employee 1 as first read, held so the next read can be checked for storage it
    // reuses.
    const EmployeeRecord before = program.employees[1];

    // Only employee 1's last name, and so its full name, changes. Its other texts must come back
    // as the same storage, while these two must be new.
    records[1].EmpLastName = QStringLiteral("Last1x");
    records[1].rebuildFullName();
    writeNames(test::namesFileBytes(records));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    test::expectSameTable(program.employees, records);
    const EmployeeRecord& after = program.employees[1];
    EXPECT_TRUE(after.EmpAttendance.isSharedWith(before.EmpAttendance));
    EXPECT_TRUE(after.EmpFirstName.isSharedWith(before.EmpFirstName));
    EXPECT_TRUE(after.EmpId.isSharedWith(before.EmpId));
    EXPECT_TRUE(after.EmpBadge.isSharedWith(before.EmpBadge));
    EXPECT_FALSE(after.EmpLastName.isSharedWith(before.EmpLastName));
    EXPECT_FALSE(after.EmpFullName.isSharedWith(before.EmpFullName));

    // Employees that moved are found by their ID: the first one was deleted, the others
    // reversed.
    const std::vector<EmployeeRecord> held = program.employees.records();
    // Record 0 is deleted and the other two swap places. The reader has to find each one by its
    // ID, not by its line, to reuse its texts.
    writeNames(test::namesFileBytes({records[2], records[1]}));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    test::expectSameTable(program.employees, {records[2], records[1]});
    EXPECT_TRUE(program.employees[0].EmpAttendance.isSharedWith(held[2].EmpAttendance));
    EXPECT_TRUE(program.employees[0].EmpFullName.isSharedWith(held[2].EmpFullName));
    EXPECT_TRUE(program.employees[1].EmpLastName.isSharedWith(held[1].EmpLastName));
}

// An employee's ID and badge as the table compares them.
QString identityKey(const EmployeeRecord& e)
{
    // Joined with '|' so that, for example, ID "A" with badge "BC" and ID "AB" with badge "C" do
    // not make the same key.
    return e.EmpId.toCaseFolded() + u'|' + e.EmpBadge.toCaseFolded();
}

// A re-read keeps the employees that stayed and moves them to their new places, so whatever
// changed in a file of several runs of lines, the table is the one a first read gives, and its
// index finds every employee there.
TEST_F(NamesFileReading, ReadingAChangedFileAgainGivesTheTableOfAFirstRead)
{
    using Records = std::vector<EmployeeRecord>;
    // 1200 employees, enough that the cases below move whole runs of lines and not only a few.
    const Records base = sampleEmployees(1200);
    const struct {
        const char* change;
        std::function<void(Records&)> apply;
    } cases[] = {
        {"nothing", [](Records&) {}},
        {"one employee",
         [](Records& r) {
             r[600].EmpFirstName = QStringLiteral("Changed");
             r[600].rebuildFullName();
         }},
        {"one employee's badge", [](Records& r) { r[600].EmpBadge = QStringLiteral("NEW600"); }},
        {"one near the top deleted", [](Records& r) { r.erase(r.begin() + 3); }},
        {"one near the top added", [](Records& r) { r.insert(r.begin() + 2, sampleEmployee(5000)); }},
        {"the order reversed", [](Records& r) { std::reverse(r.begin(), r.end()); }},
        {"the first moved to the end", [](Records& r) { std::rotate(r.begin(), r.begin() + 1, r.end()); }},
        {"the order shuffled", [](Records& r) { std::shuffle(r.begin(), r.end(), std::mt19937(7)); }},
        {"an employee written twice", [](Records& r) { r.insert(r.begin() + 900, r[10]); }},
        {"twice as many",
         [](Records& r) {
             for (int n = 1200; n < 2400; ++n)
                 r.push_back(sampleEmployee(n));
         }},
        {"the first half gone", [](Records& r) { r.erase(r.begin(), r.begin() + 600); }},
        {"every employee new",
         [](Records& r) {
             r = sampleEmployees(1500);
             std::reverse(r.begin(), r.end());
         }},
        {"swapped and changed",
         [](Records& r) {
             std::swap(r[5], r[700]);
             r[5].EmpWristMax = 42;
             r.erase(r.begin() + 1000, r.end());
         }},
    };
    for (const auto& c : cases) {
        // Every case starts from a fresh read of the unchanged base file, so one case's table
        // cannot leak into the next.
        writeNames(test::namesFileBytes(base));
        ASSERT_TRUE(ReadNamesFile(program.names(), program.messages())) << c.change;
        Records expected = base;
        c.apply(expected);
        writeNames(test::namesFileBytes(expected));
        ASSERT_TRUE(ReadNamesFile(program.names(), program.messages())) << c.change;

        const Records& table = std::as_const(program.employees).records();
        ASSERT_EQ(table.size(), expected.size()) << c.change;
        for (size_t i = 0; i < table.size(); ++i) {
            // Stops at the first position that differs. A rearranged table would otherwise produce
            // a failure for nearly every row.
            if (!(table[i] == expected[i])) {
                ADD_FAILURE() << c.change << ": position " << i;
                test::expectSameEmployee(table[i], expected[i]);
                break;
            }
        }
        EXPECT_EQ(program.nameList.employeeRows(), qint32(expected.size())) << c.change;
        // Every employee is found where the file has them first, and one whose ID or badge
        // changed no longer under the old ones.
        QHash<QString, qint32> first;
        // Runs from the end so that QHash::insert, which replaces, is left holding the earliest
        // position of each key. "An employee written twice" must then be found at 10 and not at
        // 900.
        for (size_t i = expected.size(); i-- > 0;)
            first.insert(identityKey(expected[i]), qint32(i));
        for (const EmployeeRecord& e : expected) {
            const qint32 at = first.value(identityKey(e));
            if (program.employees.findByIdentity(e.EmpId, e.EmpBadge) != at) {
                ADD_FAILURE() << c.change << ": " << qPrintable(e.EmpFullName) << " not found at " << at;
                break;
            }
        }
        // Employees of the base that are gone from the new file must no longer be found. This
        // includes the old badge in "one employee's badge", which would otherwise still point to a
        // row.
        for (const EmployeeRecord& e : base) {
            if (!first.contains(identityKey(e))) {
                EXPECT_EQ(program.employees.findByIdentity(e.EmpId, e.EmpBadge), -1) << c.change;
            }
        }
    }
    EXPECT_TRUE(t.ui.messages.empty());

    // A re-read that fails far into the file leaves the table it would have rearranged.
    Records reversed = base;
    std::reverse(reversed.begin(), reversed.end());
    writeNames(test::namesFileBytes(base));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    // The reversed order would move every employee, and the overflow on the last line makes the
    // read fail only after all of them were parsed. The table must still be the base in its old
    // order.
    writeNames(test::namesFileBytes(reversed) + "Doe, Jane, 1-2, 1, 2, 3, 4, 0, 1e6\r\n");
    EXPECT_FALSE(ReadNamesFile(program.names(), program.messages()));
    test::expectSameTable(program.employees, base);
}

// The texts of a first read are laid out together in large blocks; each employee's are still
// texts of its own, whatever run of lines they came from.
TEST_F(NamesFileReading, ALargeFileWrittenBackIsTheSameBytesAndEachTextIsItsEmployeesOwn)
{
    std::vector<EmployeeRecord> records = sampleEmployees(1200);
    // Record 7's calendar is the reader's default and record 8's holds a byte above ASCII. The
    // three passwords are long texts on neighbouring lines.
    records[7].EmpAttendance = QByteArray(AttendanceLength, 'A');  // the reader's default calendar
    records[8].EmpAttendance[0] = char(0xE9);                      // a Latin-1 letter
    for (const size_t at : {600, 601, 602})
        records[at].EmpPassword = QStringLiteral("$pbkdf2-sha256$100000$salt$hash-") + QString::number(at);
    const QByteArray bytes = test::namesFileBytes(records);
    writeNames(bytes);
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    test::expectSameTable(program.employees, records);

    // An edit that changes nothing must write back exactly the bytes that were read, across all
    // 1200 employees.
    ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(), [](EmployeeTable&) { return true; }));
    EXPECT_EQ(t.folder.read(QStringLiteral("Names.txt")), bytes);

    // Checks the first employee, the Latin-1 calendar, one of the long passwords and the last
    // employee. Each text, though laid out in a shared block, must end with a NUL just past its
    // last character.
    for (const qint32 at : {0, 8, 600, 1199}) {
        const EmployeeRecord& r = std::as_const(program.employees)[at];
        // Terminated as every text.
        EXPECT_EQ(r.EmpAttendance.constData()[AttendanceLength], '\0') << at;
        for (const QString* text : {&r.EmpFullName, &r.EmpId, &r.EmpBadge, &r.EmpPassword})
            EXPECT_EQ(text->constData()[text->size()], u'\0') << at;
    }
    // A change to one employee's texts is that employee's alone, also once the others are gone.
    EmployeeRecord& changed = program.employees[600];
    changed.EmpAttendance[0] = 'S';
    changed.EmpFullName[0] = u'X';
    changed.EmpId.append(u'9');
    changed.EmpPassword.chop(1);
    for (const qint32 at : {599, 601}) {
        SCOPED_TRACE(at);
        test::expectSameEmployee(program.employees[at], records[size_t(at)]);
    }
    // A copy is taken and the table then cleared, so the copy's texts may be the last holders of
    // their block. Changing and growing them must still give the right contents.
    EmployeeRecord kept = program.employees[601];
    program.employees.clear();
    kept.EmpAttendance.append("xyz");
    kept.EmpAttendance[1] = 'T';
    kept.EmpFullName.append(u'!');
    QByteArray expected = records[601].EmpAttendance + "xyz";
    expected[1] = 'T';
    EXPECT_EQ(kept.EmpAttendance, expected);
    EXPECT_EQ(kept.EmpFullName, records[601].EmpFullName + u'!');
    EXPECT_EQ(kept.EmpPassword, records[601].EmpPassword);
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(NamesFileReading, BlankLinesAndCommentsAnywhereAreSkipped)
{
    std::vector<EmployeeRecord> records = sampleEmployees(3);
    // Blank lines, comments, a line with an empty last name and one with no comma lie before,
    // between and after the three records. The line ends are CRLF, LF and a stray "\n\r\n". Only
    // the three records count.
    QByteArray bytes = "\r\n   \r\n# comment\r\n" + FormatNamesLine(records[0]).toLatin1()
                       + "\r\n\r\n; another\n\t, no last name\r\nno comma\r\n \t/ comment, too\r\n"
                       + FormatNamesLine(records[1]).toLatin1() + "\n\r\n" + FormatNamesLine(records[2]).toLatin1()
                       + "\n";
    writeNames(bytes);
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    test::expectSameTable(program.employees, records);

    // The same lines among others that are not all ASCII.
    records[1].EmpFirstName = QStringLiteral("J\u00f6rg");
    records[1].rebuildFullName();
    // "\xf6" is ö in the single-byte file, so this line is no longer plain ASCII while the lines
    // around it stay the same.
    bytes.replace("First1", "J\xf6rg");
    writeNames(bytes);
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    test::expectSameTable(program.employees, records);
}

TEST_F(NamesFileReading, LastNamesOfControlCharactersOnlyAreNamedAndTheirEmployeesKept)
{
    // 0x81 and 0x9D are no letters in Windows-1252.
    writeNames(QByteArray(NamesFileCommentLine1.data()) + "\r\n"
               + "Doe, Jane, PRD-1\r\n\x01\x02, Joe, PRD-2\r\nSm\x07ith, Ann, PRD-3\r\n\x81\x9d, Al, PRD-4\r\n");
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text,
              QStringLiteral("Warning - Lines 3, 5 of ") + program.files.NamesFilePath
                  + QStringLiteral(" hold last names of control characters only, so their employees are read with "
                                   "the last name LastNameNotFound.  Please enter the right name in the Setup All User "
                                   "Information window."));
    const QStringList lastNames{QStringLiteral("Doe"), QStringLiteral("LastNameNotFound"), QStringLiteral("Sm ith"),
                                QStringLiteral("LastNameNotFound")};
    ASSERT_EQ(program.employees.EmployeeCount(), 4);
    for (qint32 i = 0; i < 4; ++i) {
        EXPECT_EQ(program.employees[i].EmpLastName, lastNames[i]);
        EXPECT_EQ(program.employees[i].EmpId, QStringLiteral("PRD-%1").arg(i + 1));
    }

    // The next rewrite keeps every employee, and the file it writes reads without a warning.
    const std::vector<EmployeeRecord> read = program.employees.records();
    t.ui.messages.clear();
    ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(), [](EmployeeTable&) { return true; }));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    test::expectSameTable(program.employees, read);
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST_F(NamesFileReading, UnicodeAndCodePageFilesReadBack)
{
    EmployeeRecord r = sampleEmployee(1);
    r.EmpLastName = QStringLiteral("M\u00fcller");
    r.EmpFirstName = QStringLiteral("\u00c5sa");
    r.rebuildFullName();
    const QString text = QString(NamesFileCommentLine1) + LineEnd + FormatNamesLine(r) + LineEnd;

    // ü and Å both exist in Windows-1252, so the single-byte file can hold them.
    writeNames(encodeText(text, CodePage::Windows1252));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    test::expectSameTable(program.employees, {r});

    // These characters lie outside Windows-1252, so the file is written as UTF-16 little-endian
    // with its mark.
    r.EmpLastName = QStringLiteral("\u738b\u5c0f\u660e");
    r.rebuildFullName();
    writeNames(utf16LeMark() + test::encodeUtf16Le(QString(NamesFileCommentLine1) + LineEnd + FormatNamesLine(r) + LineEnd));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    test::expectSameTable(program.employees, {r});
}

// The names file in each encoding a station may meet, with each kind of line end.
enum class Encoding { CodePage, Utf16LeMarked, Utf16Le, Utf16BeMarked, Utf16Be };

QByteArray encoded(const QString& text, Encoding encoding)
{
    // Big-endian UTF-16 is made from the little-endian bytes by swapping each pair of bytes.
    const QByteArray le = test::encodeUtf16Le(text);
    QByteArray be = le;
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    switch (encoding) {
    case Encoding::CodePage:
        return encodeText(text, CodePage::Windows1252);
    case Encoding::Utf16LeMarked:
        return utf16LeMark() + le;
    case Encoding::Utf16Le:
        return le;
    case Encoding::Utf16BeMarked:
        // FE FF is the mark of big-endian UTF-16. The unmarked forms leave the reader to tell the
        // byte order from the text itself.
        return QByteArray("\xFE\xFF") + be;
    case Encoding::Utf16Be:
        return be;
    }
    // Reached only with a value outside the enumeration.
    return {};
}

TEST_F(NamesFileReading, EveryEncodingAndLineEndReadsTheSameTable)
{
    // Enough employees for the file to be read in several pieces, some with names beyond the
    // code page in the UTF-16 files.
    std::vector<EmployeeRecord> records = sampleEmployees(1500);
    for (size_t i = 0; i < records.size(); i += 7) {
        records[i].EmpLastName = QStringLiteral("M\u00fcller%1").arg(i);
        records[i].rebuildFullName();
    }
    std::vector<EmployeeRecord> wide = records;
    for (size_t i = 3; i < wide.size(); i += 5) {
        wide[i].EmpLastName = QStringLiteral("\u738b\u5c0f\u660e\u0100%1").arg(i);
        wide[i].rebuildFullName();
    }
    for (const Encoding encoding : {Encoding::CodePage, Encoding::Utf16LeMarked, Encoding::Utf16Le,
                                    Encoding::Utf16BeMarked, Encoding::Utf16Be}) {
        // Five encodings times three line ends make fifteen reads. Each must give the same table
        // without a message.
        const std::vector<EmployeeRecord>& expected = encoding == Encoding::CodePage ? records : wide;
        for (const QLatin1StringView lineEnd : {QLatin1StringView("\r\n"), QLatin1StringView("\n"),
                                                QLatin1StringView("\r")}) {
            SCOPED_TRACE(testing::Message() << "encoding " << int(encoding) << ", line end " << lineEnd.size()
                                            << (lineEnd == QLatin1StringView("\r") ? " CR" : ""));
            QString text = QString(NamesFileCommentLine1) + lineEnd + NamesFileCommentLine2 + lineEnd;
            for (const EmployeeRecord& r : expected)
                text += FormatNamesLine(r) + lineEnd;
            writeNames(encoded(text, encoding));
            ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
            test::expectSameTable(program.employees, expected);
            EXPECT_TRUE(t.ui.messages.empty());

            // Cut within its last line, as a file being written is: not taken, nothing said yet.
            writeNames(encoded(text.chopped(lineEnd.size() + 3), encoding));
            EXPECT_FALSE(ReadNamesFile(program.names(), program.messages()));
            test::expectSameTable(program.employees, expected);
            EXPECT_TRUE(t.ui.messages.empty());
        }
    }
}

TEST_F(NamesFileReading, ALineEndSplitBetweenTwoReadsCountsOnce)
{
    // The first line is as long as the piece the file is read in, so that the CR of its line
    // end is the last byte of the first piece and the LF the first of the next; an unreadable
    // line further on is then reported by its number as counted in an editor.
    constexpr qsizetype Piece = 128 << 10;
    for (const Encoding encoding : {Encoding::CodePage, Encoding::Utf16Le, Encoding::Utf16BeMarked}) {
        SCOPED_TRACE(int(encoding));
        const qsizetype unit = encoding == Encoding::CodePage ? 1 : 2;
        const qsizetype mark = encoding == Encoding::Utf16BeMarked ? 2 : 0;
        // In the code page form the line is 1 + 131070 + 2 = 131073 characters, so its CR is byte
        // 131071 and its LF byte 131072. In UTF-16 it is 1 + 65534 + 2 characters, 131074 bytes.
        // With the two-byte mark, one 'x' fewer keeps the total at 131074. Either way the LF
        // starts the second piece.
        QString text = QLatin1Char('#') + QString((Piece - mark) / unit - 2, QLatin1Char('x')) + QStringLiteral("\r\n");
        ASSERT_EQ(encoded(text, encoding).size(), Piece + unit);
        for (const EmployeeRecord& r : sampleEmployees(3))
            text += FormatNamesLine(r) + QStringLiteral("\r");
        text += QStringLiteral("Doe, Jane, 1-2, 1, 2, 3, 4, 0, 1e6\r\n");
        writeNames(encoded(text, encoding));
        EXPECT_FALSE(ReadNamesFile(program.names(), program.messages()));
        ASSERT_FALSE(t.ui.messages.empty());
        EXPECT_TRUE(t.ui.messages.back().text.endsWith(QLatin1StringView("Overflow on line 5")))
            << qPrintable(t.ui.messages.back().text);
    }
}

TEST_F(NamesFileReading, AFileThatIsNotTextIsRefusedAndTheTableStays)
{
    const std::vector<EmployeeRecord> old = sampleEmployees(2);
    writeNames(test::namesFileBytes(old));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    const QString oldTime = program.employees.NamesFileTime;

    const QByteArray names = test::namesFileBytes(sampleEmployees(1000));
    QByteArray nulInFirstLine = names;
    // A NUL inside the first line, a NUL near the end in a file of 1000 employees, and 4096 bytes
    // that are mostly NULs. Each must be refused, with the one message naming NUL bytes and the
    // old table and file time kept.
    nulInFirstLine[5] = '\0';
    QByteArray nulFarIn = names;  // beyond the first piece read
    nulFarIn[names.size() - 100] = '\0';
    QByteArray binary(4096, '\0');
    // Every third byte is made non-zero and the rest stay NUL.
    for (qsizetype i = 0; i < binary.size(); i += 3)
        binary[i] = char(i * 7 + 1);
    for (const QByteArray& bytes : {nulInFirstLine, nulFarIn, binary}) {
        writeNames(bytes);
        t.ui.messages.clear();
        EXPECT_FALSE(ReadNamesFile(program.names(), program.messages()));
        ASSERT_EQ(t.ui.messages.size(), 1u);
        EXPECT_TRUE(t.ui.messages[0].text.startsWith(
            QStringLiteral("Error reading Names.txt . The file is not a text file (it holds NUL bytes)")))
            << qPrintable(t.ui.messages[0].text);
        test::expectSameTable(program.employees, old);
        EXPECT_EQ(program.employees.NamesFileTime, oldTime);
    }
}

TEST_F(NamesFileReading, ADateThatDoesNotReadLosesNothingElseInTheNextRewrite)
{
    std::vector<EmployeeRecord> records = sampleEmployees(3);
    QByteArray bytes = test::namesFileBytes(records);
    const QByteArray start = FormatDateMMDDYYYY(records[1].EmpStatusStart).toLatin1();
    ASSERT_TRUE(bytes.contains(start));
    // A four-digit year below 100 replaces one employee's status start. That date reads as no
    // date, and nothing else of that employee may be lost.
    bytes.replace(start, "01/06/0025");
    writeNames(bytes);
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    records[1].EmpStatusStart = QDate();
    test::expectSameTable(program.employees, records);

    // The rewrite writes that missing date in the no-date form. The table is then emptied, so the
    // read that follows is a first read of the rewritten file and must give the same records.
    ASSERT_TRUE(WriteNamesFile(program.names(), program.messages(), [](EmployeeTable&) { return true; }));
    program.employees.clear();
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    test::expectSameTable(program.employees, records);
}

TEST_F(NamesFileReading, AFileWithoutNamesLeavesTheTableAsItWas)
{
    program.employees.append(sampleEmployee(7));
    // Comment lines and no record: the read fails, says so once, keeps the one employee already in
    // the table, and leaves NamesFileTime empty because no file was taken.
    writeNames(QByteArray(NamesFileCommentLine1.data()) + "\r\n" + NamesFileCommentLine2.data() + "\r\n");
    EXPECT_FALSE(ReadNamesFile(program.names(), program.messages()));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, QStringLiteral("Did not find any names in the names.txt file.  Please add some "
                                                    "by clicking Setup All_User_Information."));
    EXPECT_EQ(t.ui.messages[0].ticks, 4 * 180 + 1);
    test::expectSameTable(program.employees, {sampleEmployee(7)});
    EXPECT_TRUE(program.employees.NamesFileTime.isEmpty());
}

TEST_F(NamesFileReading, ReadErrorsKeepTheOldTable)
{
    const std::vector<EmployeeRecord> old = sampleEmployees(2);
    writeNames(test::namesFileBytes(old));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    const QString oldTime = program.employees.NamesFileTime;

    // A number too large for its field on the seventh line, after four records.
    std::vector<EmployeeRecord> records = sampleEmployees(4);
    // Going by the comment above, two lines come before the four records, so the bad line is the
    // seventh. The record after it is never reached, and the old table, file time and two list
    // rows stay.
    QByteArray bytes = test::namesFileBytes(records) + "Doe, Jane, 1-2, 1, 2, 3, 4, 99999\r\n"
                       + FormatNamesLine(sampleEmployee(5)).toLatin1() + "\r\n";
    writeNames(bytes);
    EXPECT_FALSE(ReadNamesFile(program.names(), program.messages()));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.startsWith(
        QStringLiteral("Error reading Names.txt . Make sure there are no extra carrage returns at the end of the file, "
                       "and that there are less than the maximim number of names. ")));
    test::expectSameTable(program.employees, old);
    EXPECT_EQ(program.employees.NamesFileTime, oldTime);
    EXPECT_EQ(program.nameList.employeeRows(), 2);

    // Fewer than five lines read: the other text.
    writeNames("Doe, Jane, 1-2, 1e99\r\n");
    EXPECT_FALSE(ReadNamesFile(program.names(), program.messages()));
    EXPECT_TRUE(t.ui.messages.back().text.startsWith(
        QStringLiteral("Error reading Names.txt . Make sure there is at least one name in the file. ")));

    // An empty file says so with no reason.
    writeNames(QByteArray());
    EXPECT_FALSE(ReadNamesFile(program.names(), program.messages()));
    EXPECT_EQ(t.ui.messages.back().text,
              QStringLiteral("Error reading Names.txt . Make sure there is at least one name in the file. "));
    test::expectSameTable(program.employees, old);
}

// A names file holds an employee for each position of the table, 0 to 100,000, as the names
// combine writes it; one more is a read error that names the line the table has no room for.
TEST_F(NamesFileReading, MoreNamesThanTheTableHoldsIsAReadError)
{
    QByteArray bytes;
    bytes.reserve(1400000);
    for (int i = 0; i <= NamesFileRecords; ++i)
        bytes += "N" + QByteArray::number(i) + ", x\n";
    writeNames(bytes);
    EXPECT_FALSE(ReadNamesFile(program.names(), program.messages()));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.contains(QLatin1StringView("less than the maximim number of names")));
    EXPECT_TRUE(t.ui.messages[0].text.endsWith(
        QStringLiteral("More than 100001 names: the table has no room for line 100002 (N100001) and the lines after it.")))
        << qPrintable(t.ui.messages[0].text);
    // The failed read leaves the table as it was before, which here is empty.
    EXPECT_EQ(program.employees.EmployeeCount(), 0);

    // Cutting at the start of "N100001" leaves exactly NamesFileRecords lines, which must all be
    // read.
    bytes.truncate(bytes.lastIndexOf("N100001"));
    writeNames(bytes);
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    ASSERT_EQ(program.employees.EmployeeCount(), NamesFileRecords);
    // The default ID of a line without one is its position, however far into the file.
    EXPECT_EQ(program.employees[100000].EmpId, QStringLiteral("-100000"));
    EXPECT_EQ(program.employees[100000].EmpLastName, QStringLiteral("N100000"));
}

TEST_F(NamesFileReading, AnUnreadableLineFarIntoALargeFileIsReportedByItsNumber)
{
    std::vector<EmployeeRecord> records = sampleEmployees(3000);
    QByteArray bytes = test::namesFileBytes(records);
    const qsizetype line2500 = bytes.indexOf(FormatNamesLine(records[2500]).toLatin1());
    bytes.insert(line2500, "Doe, Jane, 1-2, 1, 2, 3, 4, 0, 1e6\r\n");
    writeNames(bytes);
    EXPECT_FALSE(ReadNamesFile(program.names(), program.messages()));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.endsWith(QLatin1StringView("Overflow on line 2503"))) << qPrintable(t.ui.messages[0].text);
    EXPECT_EQ(program.employees.EmployeeCount(), 0);
}

TEST_F(NamesFileReading, AMissingFileIsTriedFor5SecondsAndReportedOnlyWithAnEmptyTable)
{
    // With no file at all, the read tries again for 20 waits of 250 ms each, 5 seconds on the fake
    // clock, before it gives up with a message.
    EXPECT_FALSE(ReadNamesFile(program.names(), program.messages()));
    EXPECT_EQ(t.clock.waited, 20 * 250ms);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    const QString& path = program.files.NamesFilePath;
    EXPECT_TRUE(t.ui.messages[0].text.startsWith(
        QStringLiteral("Error opening ") + path + QStringLiteral(".  Either add the ") + path
        + QStringLiteral(" file, or set the path to the correct Names.txt file location in the directories window, or "
                         "manually generate a new file by entering names in the Setup All User Information window. ")));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Names.txt"))) << qPrintable(path);
    EXPECT_EQ(t.ui.messages[0].ticks, 4 * 180 + 1);

    // With employees already in the table, a missing file gives no further message and the table
    // stays as it is.
    program.employees.append(sampleEmployee(1));
    EXPECT_FALSE(ReadNamesFile(program.names(), program.messages()));
    EXPECT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(program.employees.EmployeeCount(), 1);
}

TEST_F(NamesFileReading, TheFileIsReadAgainOnlyWhenItChangedOnDisk)
{
    const QString path = t.folder.filePath(QStringLiteral("Names.txt"));
    writeNames(test::namesFileBytes(sampleEmployees(3)));
    // Nothing has been read yet, so the check reads the file. Its stamp then matches the disk.
    ReReadNamesFileIfNeeded(program.names(), program.messages());  // never read yet
    ASSERT_EQ(program.employees.EmployeeCount(), 3);
    EXPECT_FALSE(NamesFileChangedOnDisk(program.names()));

    // A change made only in memory survives a check as long as the file on disk has not changed.
    program.employees[0].EmpFirstName = QStringLiteral("Unsaved");
    ReReadNamesFileIfNeeded(program.names(), program.messages());
    EXPECT_EQ(program.employees[0].EmpFirstName, QStringLiteral("Unsaved"));

    // Another station replaces the file with one of the same size, within the same second.
    std::vector<EmployeeRecord> changed = sampleEmployees(3);
    changed[2].EmpFirstName = QStringLiteral("Other7");
    changed[2].rebuildFullName();
    const QByteArray bytes = test::namesFileBytes(changed);
    // The new bytes are the same size as the old file and are replaced within the same second. The
    // change must be noticed anyway, and the check then takes the new table.
    ASSERT_EQ(bytes.size(), QFile(path).size());
    ASSERT_TRUE(replaceFileAtomically(path, bytes));
    EXPECT_TRUE(NamesFileChangedOnDisk(program.names()));
    ReReadNamesFileIfNeeded(program.names(), program.messages());
    test::expectSameTable(program.employees, changed);

    // A file that vanished is not noticed and nothing is said.
    QFile::remove(path);
    ReReadNamesFileIfNeeded(program.names(), program.messages());
    EXPECT_EQ(program.employees.EmployeeCount(), 3);
    EXPECT_TRUE(t.ui.messages.empty());
}

// A clock whose first reading lets `write` change the names file: the read of the file reads the
// clock once it has opened the file, so the file changes as a writer in place would change it
// while it is read.
class WriterDuringRead final : public Clock {
public:
    // Wraps the test's fake clock. `write` is run at most once, on the first reading of the time.
    WriterDuringRead(test::FakeClock& clock, std::function<void()> write)
        : m_clock(clock)
        , m_write(std::move(write))
    {
    }

    // std::exchange leaves m_write empty before the write runs, so every later call only passes
    // the time through. m_write is mutable because now() is const.
    QDateTime now() const override
    {
        if (m_write)
            std::exchange(m_write, {})();
        return m_clock.now();
    }
    // Waiting and the monotonic time go straight to the fake clock, so the test's time accounting
    // is not changed.
    void waitLettingEventsRun(std::chrono::milliseconds duration) override { m_clock.waitLettingEventsRun(duration); }
    std::chrono::milliseconds monotonic() const override { return m_clock.monotonic(); }

private:
    test::FakeClock& m_clock;
    mutable std::function<void()> m_write;
};

// The check of the names file tells each problem once, until the file changes, and never takes a
// file that may be half written: one cut within its last line is read again at the next check
// and told only when found so there again; one that changed while it was read is read again at
// the next check, and nothing is said.
TEST_F(NamesFileReading, TheCheckTellsAProblemOnceForEachChangeAndTakesNoHalfWrittenFile)
{
    const std::vector<EmployeeRecord> old = sampleEmployees(2);
    writeNames(test::namesFileBytes(old));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    const std::vector<EmployeeRecord> now = sampleEmployees(3);
    const QByteArray whole = test::namesFileBytes(now);
    QByteArray notText = whole;
    notText[5] = '\0';
    const QByteArray notTextAgain = notText + "\r\n";
    const QByteArray commentOnly = QByteArray(NamesFileCommentLine1.data()) + "\r\n";
    const QByteArray cut = whole.first(whole.size() - 40);
    const QString notTextTold = QStringLiteral("Error reading Names.txt . The file is not a text file");
    const QString cutTold = QStringLiteral("Error reading Names.txt . Its last line (line 5) has no line end, so the "
                                           "file may still be being written, and it was not read.  When it is whole, "
                                           "end its last line (Enter) and save it: it is read again when it changes.");
    // Each step optionally writes the file and then runs one check. It says which message must
    // start the step's only one, or that none may appear, and which table must be in place
    // afterwards.
    const struct {
        const char* what;
        const QByteArray* bytes;  // written before the check; none: the file stays as it is
        QString told;             // the start of the one message; empty: none
        const std::vector<EmployeeRecord>* table;
    } steps[] = {
        {"not text", &notText, notTextTold, &old},
        {"not text, checked again", nullptr, {}, &old},
        {"not text, written again", &notTextAgain, notTextTold, &old},
        {"its comment line only", &commentOnly, QStringLiteral("Did not find any names in the names.txt file."), &old},
        {"cut within its last line", &cut, {}, &old},
        {"cut, checked again", nullptr, cutTold, &old},
        {"cut, checked once more", nullptr, {}, &old},
        {"whole", &whole, {}, &now},
        {"whole, checked again", nullptr, {}, &now},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        t.ui.messages.clear();
        if (step.bytes)
            writeNames(*step.bytes);
        ReReadNamesFileIfNeeded(program.names(), program.messages());
        if (step.told.isEmpty()) {
            // A gtest message after << is built only when the expectation fails, so front() is
            // called only when there is a message.
            EXPECT_TRUE(t.ui.messages.empty()) << t.ui.messages.front().text.toStdString();
        } else {
            ASSERT_EQ(t.ui.messages.size(), 1u);
            EXPECT_TRUE(t.ui.messages[0].text.startsWith(step.told)) << t.ui.messages[0].text.toStdString();
        }
        test::expectSameTable(program.employees, *step.table);
    }

    // A writer adds an employee while the check reads the file: nothing is taken or said, and the
    // next check takes the whole file.
    const std::vector<EmployeeRecord> more = sampleEmployees(4);
    const QByteArray added = FormatNamesLine(more.back()).toLatin1() + "\r\n";
    // The reader reads the clock after opening the file, so this append happens while the file is
    // being read. It adds a fourth employee's line to the end.
    WriterDuringRead writer(t.clock, [this, &added] {
        QFile file(t.folder.filePath(QStringLiteral("Names.txt")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(added);
    });
    // The file now differs from the table by a trailing line end, so the reload below has a reason
    // to read it.
    writeNames(whole + "\r\n");
    Program& p = program;
    // The program's own store with only the clock replaced by the writer, so this one reload sees
    // the file change under it.
    const NamesStore duringWrite{p.employees,      p.nameList,     p.namesFileBusy, p.employeeWork, p.settings,
                                 p.files,          p.language,     {writer, t.ui, t.formats}};
    EXPECT_FALSE(ReloadNamesFileIfChanged(duringWrite).ok());
    // The file holds both the rewritten bytes and the appended line, but the table still holds
    // three employees and no message appeared.
    EXPECT_EQ(t.folder.read(QStringLiteral("Names.txt")), whole + "\r\n" + added);
    test::expectSameTable(program.employees, now);
    // The next ordinary check sees the changed file and takes all four employees.
    ReReadNamesFileIfNeeded(program.names(), program.messages());
    test::expectSameTable(program.employees, more);
    EXPECT_TRUE(t.ui.messages.empty());
}

// Names files that differ in letter case alone: the program reads the one of its own spelling,
// else the first in the order of their characters, and says which, once for each set of them.
TEST_F(NamesFileReading, NamesFilesThatDifferInLetterCaseAloneAreToldOnceNamingTheOneRead)
{
    // Each case lists the files as they are created, the first being the one whose names must be
    // read, and the end of the message expected. Names.txt wins as the program's own spelling;
    // otherwise NAMES.TXT comes before names.txt in character order.
    const struct {
        QStringList files;  // the first holds the names read
        QString told;
    } cases[] = {
        {{QStringLiteral("Names.txt"), QStringLiteral("NAMES.TXT")},
         QStringLiteral("Names.txt, NAMES.TXT.  The names are read from Names.txt alone; remove the other one or copy "
                        "its employees into Names.txt.")},
        {{QStringLiteral("NAMES.TXT"), QStringLiteral("names.txt")},
         QStringLiteral("NAMES.TXT, names.txt.  The names are read from NAMES.TXT alone; remove the other one or copy "
                        "its employees into NAMES.TXT.")},
        {{QStringLiteral("Names.txt"), QStringLiteral("NAMES.TXT"), QStringLiteral("names.TXT")},
         QStringLiteral("Names.txt, NAMES.TXT, names.TXT.  The names are read from Names.txt alone; remove the others "
                        "or copy their employees into Names.txt.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.join(QLatin1Char(' ')).toStdString());
        test::TestProgram station;
        // File i gets i + 1 employees, so a table of one employee shows that the first file in the
        // list was read.
        for (qsizetype i = c.files.size() - 1; i >= 0; --i)
            station.folder.write(c.files[i], test::namesFileBytes(sampleEmployees(int(i) + 1)));
        ASSERT_TRUE(ReadNamesFile(station.program.names(), station.program.messages()));
        EXPECT_EQ(station.program.employees.EmployeeCount(), 1);
        ASSERT_EQ(station.ui.messages.size(), 1u);
        EXPECT_EQ(station.ui.messages[0].text, QStringLiteral("Names files that differ only in letter case are in ")
                                                   + station.folder.path() + QStringLiteral(": ") + c.told);

        // Said once: neither a read nor the check says it again while the files stay.
        ASSERT_TRUE(ReadNamesFile(station.program.names(), station.program.messages()));
        ReReadNamesFileIfNeeded(station.program.names(), station.program.messages());
        EXPECT_EQ(station.ui.messages.size(), 1u);
        // One left alone, then another beside it again: said again.
        for (qsizetype i = 1; i < c.files.size(); ++i)
            QFile::remove(station.folder.filePath(c.files[i]));
        ReReadNamesFileIfNeeded(station.program.names(), station.program.messages());
        EXPECT_EQ(station.ui.messages.size(), 1u);
        station.folder.write(c.files[1], test::namesFileBytes(sampleEmployees(2)));
        ReReadNamesFileIfNeeded(station.program.names(), station.program.messages());
        EXPECT_EQ(station.ui.messages.size(), 2u);
        EXPECT_EQ(station.program.employees.EmployeeCount(), 1);
    }
}

// Run in a child process whose allocator has no block of more than a megabyte to give: a
// re-read of a names file that needs one ends with its message and keeps the table read before.
// 0 when it did, and the program lived on.
int rereadShortOfMemory()
{
    // Counts failed expectations, because in the child process gtest cannot report them. The count
    // becomes the exit code, so 0 means every check held.
    int failures = 0;
    const auto expect = [&failures](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "%s\n", what);
            ++failures;
        }
    };
    test::TestProgram t;
    const std::vector<EmployeeRecord> records = sampleEmployees(3);
    t.folder.write(QStringLiteral("Names.txt"), test::namesFileBytes(records));
    // LoadNamesFile returns an Outcome whose notices hold the messages, so the child can check the
    // text without a UI showing it.
    expect(LoadNamesFile(t.program.names()).ok(), "the first read failed");
    // A last name of nearly a megabyte, within the line bound, written a little at a time.
    QFile file(t.folder.filePath(QStringLiteral("Names.txt")));
    expect(file.open(QIODevice::Append), "the names file could not be opened");
    // 1000 blocks of 1024 'L's, 1,024,000 characters. Held as UTF-16 in a QString the name alone
    // needs about 2,048,000 bytes, over the 1 MiB the allocator may give.
    for (int kilobyte = 0; kilobyte < 1000; ++kilobyte)
        file.write(QByteArray(1024, 'L'));
    file.write(", Long, 9-9\r\n");
    file.close();
    // The re-read has to fail with exactly one notice about memory and keep the three employees of
    // the first read.
    const Outcome reread = LoadNamesFile(t.program.names());
    expect(!reread.ok(), "the re-read did not fail");
    expect(reread.notices.size() == 1
               && reread.notices[0].text == QStringLiteral("There was not enough memory to read ")
                                                + t.program.files.NamesFilePath
                                                + QStringLiteral(", so the names were not read."),
           "the re-read did not say so");
    expect(t.program.employees.EmployeeCount() == 3, "the table was not kept");
    return failures;
}

TEST(NamesFileDeathTest, AReReadShortOfMemoryEndsWithItsMessage)
{
#ifndef __SANITIZE_ADDRESS__
    // max_allocation_size_mb and allocator_may_return_null are options of the address sanitizer's
    // allocator. Without it nothing would refuse the large block.
    GTEST_SKIP() << "Only the address sanitizer's allocator can be told to refuse large blocks here.";
#endif
    // The "threadsafe" style runs the test binary again for the child, so the environment set
    // below is in place when the sanitizer starts in that child and reads its options.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QByteArray options = qgetenv("ASAN_OPTIONS");
    // Large requests return null instead of stopping the process, no single block may exceed 1 MB,
    // and leak checking is off so that a leak report cannot change the child's exit code.
    qputenv("ASAN_OPTIONS", options + ":allocator_may_return_null=1:max_allocation_size_mb=1:detect_leaks=0");
    // std::_Exit ends the child with the failure count at once, running no destructors or exit
    // handlers.
    EXPECT_EXIT(std::_Exit(rereadShortOfMemory()), testing::ExitedWithCode(0), "");
    // Puts the options back so that later death tests start their children without the limit.
    qputenv("ASAN_OPTIONS", options);
}

}  // namespace
}  // namespace korvale
