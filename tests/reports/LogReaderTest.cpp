#include "reports/LogReader.h"

#include "ProgramFolder.h"
#include "Utf16Text.h"
#include "common/LogLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>

namespace korvale {
namespace {

const QByteArray TestLine =
    "Smith, John         , A-1234             , 03-02-2026, 08:15:30, Wok, Llo, R- , 001.25, 000.40,     -";
const QByteArray StationLine =
    "Doe, Jane           , B-7:99             , 03-03-2026, 17:01:02, Whi, Lok, Rok, 012.50, 002.50, 003.75, A01, -5";
const QByteArray ComFailLine =
    "Poe, Ed             , A-99               , 03-04-2026, 09:00:00, ComFail, *, *,     *,     *,     *";
const QByteArray ExitLine =
    "Poe, Ed             , A-99               , 03-04-2026, 17:30:00, Out,  *,  *,     *,     *,     *, A02, +1";

QString text(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

// A log's text as the stations write it, in the code page, and as a UTF-16 file.
struct LogFile {
    const char* name;
    QByteArray bytes;
};

std::array<LogFile, 2> logFilesOf(const QString& written)
{
    return {{{"code page", encodeText(written, CodePage::Windows1252)},
             {"UTF-16", utf16LeMark() + test::encodeUtf16Le(written)}}};
}

// The record face and the LogLine face read the same fields from every well-formed line.
TEST(LogReader, TheRecordFaceAndTheLogLineFaceAgreeOnWellFormedLines)
{
    const LogReader reader(QString(), CodePage::Windows1252);
    for (const QByteArray& line : {TestLine, StationLine, ComFailLine, ExitLine}) {
        SCOPED_TRACE(line.toStdString());
        LogTestRecord record;
        ASSERT_EQ(LogTestRecord::from(line, record), LogTestRecord::Read::Record);
        LogLine parsed;
        ASSERT_TRUE(reader.toLogLine(line, 2026, parsed));
        EXPECT_EQ(text(record.lastName), parsed.LName);
        EXPECT_EQ(text(record.firstName), parsed.FName);
        EXPECT_EQ(text(record.id), parsed.Workgroup + QLatin1Char('-') + parsed.ID);
        EXPECT_EQ(text(record.date), parsed.LogDateS);
        EXPECT_EQ(text(record.time), parsed.LogTimeS);
        EXPECT_EQ(text(record.wristStatus), parsed.WStat.trimmed());
        const bool testLine = !parsed.bComFail && !parsed.bExit;
        EXPECT_EQ(text(record.leftStatus), testLine ? parsed.LStat.trimmed() : QStringLiteral("*"));
        EXPECT_EQ(text(record.rightStatus), testLine ? parsed.RStat.trimmed() : QStringLiteral("*"));
    }
}

TEST(LogReader, ALineCutShortIsMalformedWhileAnEmptyOrStarredLineHoldsNoRecord)
{
    using R = LogTestRecord::Read;
    const struct {
        QByteArray line;
        R read;
    } cases[] = {
        {"", R::NoRecord},
        {"   ", R::NoRecord},
        {"*, anything, at, all", R::NoRecord},
        {"Smith, John, A-1234, 03-02-2026, 08:1", R::Malformed},
        {"Smith, John, A-1234, 03-02-2026, 08:15:30, Wok, Lok, Rok, 001.25, 002.50", R::Malformed},
        {"Smith, John, A-1234, 03-02-2026, 08:15:30, Wok, Lok, Rok, 001.25, 002.50, 003.75", R::Record},
        {"Smith, John, A-1234, 03-02-2026, 08:15:30, ComFail", R::Record},
        {"Smith, John, A-1234, 03-02-2026, 08:15:30, Out, *", R::Record},
        // A foot status is never taken from the next line, as sequential reading once did.
        {"Smith, John, A-1234, 03-02-2026, 08:15:30, comfail", R::Malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        LogTestRecord record;
        EXPECT_EQ(LogTestRecord::from(c.line, record), c.read);
    }
}

// Only a status of its own strap with a verdict, exactly three letters, sets a strap's letter.
TEST(LogReader, OnlyAStrapsOwnVerdictSetsItsResultLetter)
{
    const struct {
        QByteArray statuses;
        const char* letters;
    } cases[] = {
        {"Wok, Llo, Rhi", "gLH"},
        {"Whi, Lok, Rlo", "HgL"},
        {"W- , L- , R- ", "..."},
        {"Lok, Rok, Wok", "..."},        // another strap's verdict
        {"WOK, Lok , Rokk", ".g."},      // letter case and length count
        {"Wox, Lol, Rhh", "..."},
        {"ComFail, *, *", "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statuses.toStdString());
        const QByteArray line = "Smith, John, A-1, 03-02-2026, 08:15:30, " + c.statuses + ", 1, 2, 3";
        LogTestRecord record;
        ASSERT_EQ(LogTestRecord::from(line, record), LogTestRecord::Read::Record);
        char letters[] = "...";
        record.markResults(letters);
        EXPECT_STREQ(letters, c.letters);
    }
}

TEST(LogReader, FieldsAreTrimmedAndTheLastTakesTheRestOfALongLine)
{
    QByteArray line = " a ,b,  c  ";
    for (int i = 0; i < 20; ++i)
        line += ", x";
    const LogFields fields(line);
    EXPECT_EQ(fields[0], "a");
    EXPECT_EQ(fields[2], "c");
    EXPECT_TRUE(fields[LogFields::MaxFields - 1].startsWith("x, x"));
    EXPECT_TRUE(fields[LogFields::MaxFields].isEmpty());
}

// Each comma ends its field wherever it falls, whatever the lengths of the fields before it.
TEST(LogReader, EveryCommaEndsAFieldWhateverTheFieldsLengths)
{
    for (int first = 0; first <= 17; ++first) {
        SCOPED_TRACE(first);
        QByteArray line = QByteArray(first, 'a');
        for (int length = 0; length <= 17; ++length)
            line += ',' + QByteArray(length, 'b');
        const LogFields fields(line, 4);
        EXPECT_EQ(fields[0], QByteArray(first, 'a'));
        EXPECT_EQ(fields[1], QByteArray());
        EXPECT_EQ(fields[2], "b");
        EXPECT_TRUE(fields[3].startsWith("bb,bbb,"));
        // No comma at all: the line is one name, cut short.
        const QByteArray name(first, 'a');
        LogTestRecord record;
        EXPECT_EQ(record.readHead(name), first == 0 ? LogTestRecord::Read::NoRecord : LogTestRecord::Read::Malformed);
    }
}

// The stations pad names and IDs with long runs of blanks; a field loses every blank around
// it, as the last field does, however long the run, with tabs among the spaces, and keeps the
// blanks within it.
TEST(LogReader, AFieldLosesTheBlanksAroundItHoweverLongTheRun)
{
    const struct {
        QByteArray field;
        QByteArray trimmed;
    } cases[] = {
        {"ENG-186753         ", "ENG-186753"},
        {"x       ", "x"},
        {"x        ", "x"},
        {"x                ", "x"},
        {"12345678        ", "12345678"},
        {"Anne Marie        Lee         ", "Anne Marie        Lee"},
        {"  \t ID \t        \t  ", "ID"},
        {"ID\t        ", "ID"},
        {"ID        \t", "ID"},
        {"\t\t\t\t\t\t\t\t\tX", "X"},
        {"                    ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const QByteArray line = c.field + ',' + c.field;
        const LogFields fields(line);
        EXPECT_EQ(fields[0], c.trimmed);
        EXPECT_EQ(fields[1], c.trimmed);
        EXPECT_TRUE(fields[2].isEmpty());
    }
}

TEST(LogReader, ReadsEveryLineWhateverItsEndAndTheEncodingOfTheFile)
{
    test::ProgramFolder folder;
    const QString lines[] = {QStringLiteral("Müller, Zoë, A-1"), QString(), QStringLiteral("second"),
                             QStringLiteral("third"), QStringLiteral("last")};
    const QString written = lines[0] + QStringLiteral("\r\n") + lines[1] + QStringLiteral("\n") + lines[2]
                            + QStringLiteral("\r") + lines[3] + QStringLiteral("\r\n") + lines[4];
    for (const LogFile& f : logFilesOf(written)) {
        SCOPED_TRACE(f.name);
        folder.write(QStringLiteral("LOG.TXT"), f.bytes);
        LogReader reader(folder.filePath(QStringLiteral("log.txt")), CodePage::Windows1252);
        QStringList read;
        ASSERT_TRUE(reader.read([&](QByteArrayView line) { read.append(reader.decode(line)); }));
        EXPECT_EQ(read, QStringList(std::begin(lines), std::end(lines)));
    }
}

// Cut anywhere, the parts together hand over every line once, in file order part by part,
// whatever the line ends around the cuts.
TEST(LogReader, ReadInPartsEveryLineComesOnceAndInOrder)
{
    test::ProgramFolder folder;
    QByteArray bytes;
    QList<QByteArray> lines;
    const char* const ends[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
    for (int n = 0; n < 3000; ++n) {
        const QByteArray line = "line " + QByteArray::number(n) + QByteArray(n % 37, 'x');
        lines.append(line);
        bytes += line + ends[n % 4];
        if (n % 4 == 3)
            lines.append(QByteArray());
    }
    folder.write(QStringLiteral("LOG.TXT"), bytes);
    for (const int parts : {1, 2, 3, 7, 64}) {
        SCOPED_TRACE(parts);
        LogReader reader(folder.filePath(QStringLiteral("LOG.TXT")), CodePage::Windows1252);
        reader.setMinimumPartBytes(1);
        std::vector<QList<QByteArray>> byPart(static_cast<size_t>(parts));
        qint64 lastProgress = 0;
        ASSERT_TRUE(reader.readInParts(
            parts, [&](int part, QByteArrayView line) { byPart[size_t(part)].append(line.toByteArray()); },
            [&](qint64 done, qint64) { lastProgress = done; }));
        QList<QByteArray> read;
        for (const QList<QByteArray>& part : byPart) {
            EXPECT_FALSE(part.isEmpty()) << "each part holds lines";
            read += part;
        }
        EXPECT_EQ(read, lines);
        EXPECT_GE(lastProgress, bytes.size());
    }
}

// A report may hold on to a part's lines until it is told that their run was read: they are
// still the lines handed over then, and no line is left untold at the end, in the code page
// and in UTF-16, over a log of many runs.
TEST(LogReader, APartsLinesStayValidUntilTheirRunIsToldRead)
{
    test::ProgramFolder folder;
    QString written;
    // Parts of a few runs each.
    constexpr int Lines = 150000;
    for (int n = 0; n < Lines; ++n)
        written += QStringLiteral("Müller %1, Zoë, A-%1\r\n").arg(n);
    for (const LogFile& f : logFilesOf(written)) {
        SCOPED_TRACE(f.name);
        folder.write(QStringLiteral("LOG.TXT"), f.bytes);
        LogReader reader(folder.filePath(QStringLiteral("LOG.TXT")), CodePage::Windows1252);
        reader.setMinimumPartBytes(1);
        constexpr int Parts = 2;
        struct Held {
            QByteArrayView line;
            QByteArray copy;
        };
        std::vector<std::vector<Held>> held(Parts);
        std::atomic<qint64> lines = 0;  // told from each part's thread
        std::atomic<int> stale = 0;
        ASSERT_TRUE(reader.readInParts(
            Parts, [&](int part, QByteArrayView line) { held[size_t(part)].push_back({line, line.toByteArray()}); },
            [&](int part) {
                for (const Held& h : held[size_t(part)])
                    stale += h.line != h.copy;
                lines += qint64(held[size_t(part)].size());
                held[size_t(part)].clear();
            }));
        EXPECT_EQ(stale, 0);
        EXPECT_EQ(lines, Lines);
    }
}

TEST(LogReader, AMissingLogSaysWhy)
{
    test::ProgramFolder folder;
    LogReader reader(folder.filePath(QStringLiteral("LOG.TXT")), CodePage::Windows1252);
    EXPECT_FALSE(reader.read([](QByteArrayView) { ADD_FAILURE(); }));
    EXPECT_EQ(reader.errorNumber(), ENOENT);
}

TEST(LogReader, DatePartsAreReadAsTheNumbersTheyBeginWith)
{
    const struct {
        QByteArrayView text;
        int number;
    } cases[] = {{"03", 3}, {"12", 12}, {"3-", 3}, {" 7", 7}, {"-2", -2}, {"", 0}, {"x1", 0}, {"2026", 2026}};
    for (const auto& c : cases)
        EXPECT_EQ(LeadingWholeNumber(c.text), c.number) << c.text.toByteArray().toStdString();
}

// The stations' form of a date is read from the bytes as the full reading reads its text; any
// other form is left to the full reading.
TEST(LogReader, AStationsFormDateReadFromItsBytesIsTheDateTheFullReadingGives)
{
    const struct {
        QByteArrayView text;
        QDate date;
    } cases[] = {{"03-15-2026", QDate(2026, 3, 15)}, {"12-31-1999", QDate(1999, 12, 31)},
                 {"02-29-2024", QDate(2024, 2, 29)}, {"01-01-0100", QDate(100, 1, 1)},
                 {"02-29-2026", QDate()},  // carried over into March by the full reading
                 {"13-01-2026", QDate()},  {"00-10-2026", QDate()}, {"12-30-1899", QDate()},
                 {"01-01-0099", QDate()},  {"3-15-2026", QDate()},  {"03/15/2026", QDate()},
                 {"03-15-26", QDate()},    {"03-1x-2026", QDate()}, {" 03-15-2026", QDate()},
                 {"03-15-2026 ", QDate()}, {"", QDate()},
                 {"02-29-2000", QDate(2000, 2, 29)}, {"02-29-2100", QDate()}, {"04-31-2026", QDate()},
                 {"12-31-9999", QDate(9999, 12, 31)}, {"03-01-1600", QDate(1600, 3, 1)}, {"12-31-1899", QDate(1899, 12, 31)}};
    for (const auto& c : cases) {
        const QDate quick = StationsFormLogDate(c.text);
        EXPECT_EQ(quick, c.date) << c.text.toByteArray().toStdString();
        if (quick.isValid()) {
            EXPECT_EQ(quick, ParseLogDate(text(c.text), 2026)) << c.text.toByteArray().toStdString();
        }
    }
}

}  // namespace
}  // namespace korvale
