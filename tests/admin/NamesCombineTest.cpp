// Combining the stations' names files into the server's Names.txt.
#include "ProcessLimits.h"
#include "TestProgram.h"
#include "Utf16Text.h"
#include "admin/NamesCombine.h"
#include "common/NamesFile.h"
#include "common/NamesLine.h"
#include "common/Program.h"
#include "platform/CodePage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace korvale {
namespace {

using test::TestProgram;

// The rest of a names line after the ID: `tag` stands in the calendar's place, `flag` last.
QString rest(const QString& tag, const QString& flag = QStringLiteral(" 0"))
{
    // Fields after the ID. Counting the last name as 0, `tag` is field 14 and `flag` field 17,
    // which are the indexes written() reads. The default flag " 0" has a leading blank, as an
    // unchanged record's flag.
    return QStringLiteral(" .75, 10, .5, 100, -1, -1, A, 01/06/2025, 01/20/2025, 1, 12/31/2026, ") + tag
           + QStringLiteral(", 0, pw,") + flag;
}

// `names` holds the last name, first name and ID, separated by commas.
QString line(const QString& names, const QString& tag, const QString& flag = QStringLiteral(" 0"))
{
    return names + QLatin1Char(',') + rest(tag, flag);
}

// Starts with the two comment lines the names reader expects. toLatin1 turns characters outside
// Latin-1 into '?', so non-Latin text is written by the Unicode test instead.
QByteArray namesFile(const QStringList& lines)
{
    QString text = QString(NamesFileCommentLine1) + LineEnd + NamesFileCommentLine2 + LineEnd;
    for (const QString& l : lines)
        text += l + LineEnd;
    return text.toLatin1();
}

// A record of the written file as the names reader sees it.
struct Row {
    // Only these five fields are compared; the other fields of the rest are not checked.
    QString last, first, id, tag, flag;
    friend bool operator==(const Row&, const Row&) = default;
    // Prints a row as its five fields joined by " | " in gtest failure messages.
    friend void PrintTo(const Row& r, std::ostream* out)
    {
        const QStringList fields{r.last, r.first, r.id, r.tag, r.flag};
        *out << fields.join(QStringLiteral(" | ")).toStdString();
    }
};

// The flag defaults to "0", as written() reads it after trimming.
Row row(const char* last, const char* first, const char* id, const char* tag, const char* flag = "0")
{
    return {QString::fromLatin1(last), QString::fromLatin1(first), QString::fromLatin1(id), QString::fromLatin1(tag),
            QString::fromLatin1(flag)};
}

class NamesCombineTest : public ::testing::Test {
protected:
    TestProgram t;

    // Station n's folder; it holds that station's Names.txt.
    QString stationFolder(int n) const { return t.folder.path() + QStringLiteral("station%1").arg(n); }

    // A station file whose time equals the server's is skipped (see
    // StationsAreSkippedWhenUnchangedOrOutOfReach). So the server file is set an hour back, and
    // stations written afterwards count as newer.
    void writeServer(const QStringList& lines)
    {
        t.folder.write(QStringLiteral("Names.txt"), namesFile(lines));
        // The stations' copies are newer than the server's.
        setChanged(t.folder.filePath(QStringLiteral("Names.txt")), QDateTime::currentDateTime().addSecs(-3600));
    }

    // Uses EXPECT, not ASSERT, because gtest allows ASSERT only in functions returning void.
    // Returns the path for tests that check messages naming the file.
    QString writeStation(int n, const QStringList& lines)
    {
        QDir().mkpath(stationFolder(n));
        const QString path = stationFolder(n) + QStringLiteral("/Names.txt");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(namesFile(lines));
        return path;
    }

    void writeNetList(const QStringList& folders)
    {
        t.folder.write(QStringLiteral("NetList.txt"), (folders.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }

    // The file is opened ReadWrite only to set its modification time.
    static void setChanged(const QString& path, const QDateTime& when)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

    // Runs the combine; its messages are kept for messages().
    bool combine()
    {
        // Each run replaces the kept messages with those of this run.
        const Outcome outcome = CombineNamesFiles(t.program.names());
        m_messages.clear();
        for (const Notice& notice : outcome.notices)
            m_messages.push_back(notice.text);
        return outcome.ok();
    }

    // Checks the two comment lines and returns the record lines after them.
    QStringList writtenLines() const
    {
        QStringList lines = splitLines(QString::fromLatin1(t.folder.read(QStringLiteral("Names.txt"))));
        EXPECT_GE(lines.size(), 2);
        EXPECT_EQ(lines.value(0), QString(NamesFileCommentLine1));
        EXPECT_EQ(lines.value(1), QString(NamesFileCommentLine2));
        return lines.mid(2);
    }

    // Splits each line on commas and trims every field. Fields a line lacks come back empty from
    // value(), as in the "Lonely" record.
    std::vector<Row> written() const
    {
        std::vector<Row> rows;
        for (const QString& l : writtenLines()) {
            QStringList f = l.split(QLatin1Char(','));
            for (QString& field : f)
                field = field.trimmed();
            rows.push_back({f.value(0), f.value(1), f.value(2), f.value(14), f.value(17)});
        }
        return rows;
    }

    std::vector<QString> messages() const { return m_messages; }

private:
    std::vector<QString> m_messages;
};

// How a station's records meet the server's: each case is one server file and one station file.
TEST_F(NamesCombineTest, StationRecordsMergeByTheirUpdateFlagAndFirstMatch)
{
    struct Case {
        const char* name;
        QStringList server;
        QStringList station;
        std::vector<Row> expected;
    };
    // Each case runs one server file against one station file, and only the records left in the
    // written file are checked.
    const Case cases[] = {
        {"unchanged record found by name leaves the server's",
         {line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV"))},
         {line(QStringLiteral("Ames, Al, 9-9"), QStringLiteral("STA"), QStringLiteral(" 0"))},
         {row("Ames", "Al", "1-1", "SRV")}},
        {"changed record found by name gives its ID and the rest of its line, with the flag cleared",
         {line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV"))},
         {line(QStringLiteral("Ames, Al, 9-9:77"), QStringLiteral("STA"), QStringLiteral(" 1"))},
         {row("Ames", "Al", "9-9:77", "STA")}},
        {"changed record found by ID gives its names and the rest; the ID stays",
         {line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV"))},
         {line(QStringLiteral("Bond, Bea, 1-1"), QStringLiteral("STA"), QStringLiteral(" 1"))},
         {row("Bond", "Bea", "1-1", "STA")}},
        {"a flag written without a blank counts as changed and is written as 0",
         {line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV"))},
         {line(QStringLiteral("Ames, Al, 2-2"), QStringLiteral("STA"), QStringLiteral("1"))},
         {row("Ames", "Al", "2-2", "STA")}},
        {"a record found nowhere is added whatever its flag",
         {line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV"))},
         {line(QStringLiteral("Cole, Cy, 3-3"), QStringLiteral("NEW"), QStringLiteral(" 0"))},
         {row("Ames", "Al", "1-1", "SRV"), row("Cole", "Cy", "3-3", "NEW")}},
        {"the first record that matches either way wins: here the upper one, by ID",
         {line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("UP")),
          line(QStringLiteral("Bond, Bea, 2-2"), QStringLiteral("LOW"))},
         {line(QStringLiteral("Bond, Bea, 1-1"), QStringLiteral("STA"), QStringLiteral(" 1"))},
         {row("Bond", "Bea", "1-1", "STA")}},
        {"malformed station lines are ignored",
         {line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV"))},
         {QStringLiteral("Dunn, Di"), QStringLiteral("Dunn, , 4-4, x, y"), QStringLiteral(", Eve, 5-5, x"),
          QStringLiteral("; Fox, Fay, 6-6, x"), QString()},
         {row("Ames", "Al", "1-1", "SRV")}},
        {"letter case makes different names, kept side by side in table order",
         {line(QStringLiteral("ames, al, 1-1"), QStringLiteral("LOWER"))},
         {line(QStringLiteral("Ames, Al, 2-2"), QStringLiteral("UPPER"))},
         {row("ames", "al", "1-1", "LOWER"), row("Ames", "Al", "2-2", "UPPER")}},
    };
    // Every case rewrites the server file, station 1 and the NetList, so no case sees another's
    // results.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeServer(c.server);
        writeStation(1, c.station);
        writeNetList({stationFolder(1)});
        EXPECT_TRUE(combine());
        EXPECT_EQ(written(), c.expected);
    }
}

TEST_F(NamesCombineTest, RecordsAddedFromOneStationAreMatchedByTheNext)
{
    writeServer({line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV"))});
    writeStation(1, {line(QStringLiteral("Cole, Cy, 3-3"), QStringLiteral("ONE"))});
    // Station 1 adds Cole, Cy with ID 3-3. Station 2's changed record then finds that added record
    // by name and gives it ID 3-3:12 and its rest.
    writeStation(2, {line(QStringLiteral("Cole, Cy, 3-3:12"), QStringLiteral("TWO"), QStringLiteral(" 1"))});
    // The empty string becomes an empty NetList line between the two stations.
    writeNetList({stationFolder(1), QString(), stationFolder(2)});
    EXPECT_TRUE(combine());
    EXPECT_EQ(written(), (std::vector<Row>{row("Ames", "Al", "1-1", "SRV"), row("Cole", "Cy", "3-3:12", "TWO")}));
    EXPECT_TRUE(messages().empty()) << "an empty line of NetList.txt is skipped without a word";
}

// Repeated names keep the upper record (Ames 1-1, Bond 2-2). Ames 8-8 goes as a repeated name
// though its ID is unique. Cole's ID 1-1 repeats Ames's, so Cole goes. The name messages come
// before the ID message. A missing NetList.txt is told but the combine still succeeds.
TEST_F(NamesCombineTest, RepeatedNamesAndIdsLeaveTheUpperRecordWithAMessageEach)
{
    writeServer({line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("A")),
                 line(QStringLiteral("Bond, Bea, 2-2"), QStringLiteral("B")),
                 line(QStringLiteral("Bond, Bea, 7-7"), QStringLiteral("B2")),
                 line(QStringLiteral("Ames, Al, 8-8"), QStringLiteral("A2")),
                 line(QStringLiteral("Cole, Cy, 1-1"), QStringLiteral("C"))});
    EXPECT_TRUE(combine());
    EXPECT_EQ(written(), (std::vector<Row>{row("Ames", "Al", "1-1", "A"), row("Bond", "Bea", "2-2", "B")}));
    EXPECT_EQ(messages(), (std::vector<QString>{
                              QStringLiteral("Removing duplicate name Ames, Al"),
                              QStringLiteral("Removing duplicate name Bond, Bea"),
                              QStringLiteral("Removing the duplicate ID employee: Cole, Cy, 1-1\r\n and leaving \r\nAmes, "
                                             "Al, 1-1"),
                              QStringLiteral("Could not find the file list file NetList.txt"),
                          }));
}

TEST_F(NamesCombineTest, ServerLinesKeepWhatTheyHoldAndLoseTheirUpdateFlags)
{
    // "Lonely," has only a last name. Flags "1" and " 1" are both cleared to 0 on the server's own
    // lines. "Nofirst, , 4-4" keeps its empty first name, although station lines with one are
    // ignored.
    writeServer({QStringLiteral("Lonely,"), line(QStringLiteral("Bare, Flag, 2-2"), QStringLiteral("B"), QStringLiteral("1")),
                 line(QStringLiteral("Blank, Flag, 3-3"), QStringLiteral("C"), QStringLiteral(" 1")),
                 line(QStringLiteral("Nofirst, , 4-4"), QStringLiteral("D"))});
    EXPECT_TRUE(combine());
    // Sorted by names in upper case: Bare, Blank, Lonely, Nofirst. Lonely gets first name "zzz",
    // ID "0" and empty fields.
    EXPECT_EQ(written(), (std::vector<Row>{row("Bare", "Flag", "2-2", "B"), row("Blank", "Flag", "3-3", "C"),
                                           row("Lonely", "zzz", "0", "", ""), row("Nofirst", "", "4-4", "D")}));
    // The "zzz" record: the names padded to 21 characters, its position as ID, an empty rest.
    EXPECT_EQ(writtenLines().at(2), QStringLiteral("Lonely, zzz,         0, ") + QString(500, QLatin1Char(' ')));
}

TEST_F(NamesCombineTest, ControlCharactersInAStationsLinesAreWrittenAsBlanksAndToldOnce)
{
    writeServer({line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV"))});
    // The tab, \x1b, \a and \x7f sit in two lines of the same station.
    writeStation(1, {line(QStringLiteral("Cole, Cy\t2, 3-3\x1b"), QStringLiteral("O\aNE")),
                     line(QStringLiteral("Dunn, Di, 4-4"), QStringLiteral("TW\x7fO"))});
    writeNetList({stationFolder(1)});
    EXPECT_TRUE(combine());
    const QByteArray file = t.folder.read(QStringLiteral("Names.txt"));
    // No byte of the written file may be a control character other than CR or LF.
    for (const char c : file)
        EXPECT_FALSE((uchar(c) < 0x20 && c != '\r' && c != '\n') || uchar(c) == 0x7f) << file.toStdString();
    // Each control character becomes one blank, so "Cy\t2" reads back as "Cy 2". The blank left
    // after "3-3" is trimmed by written().
    EXPECT_EQ(written(), (std::vector<Row>{row("Ames", "Al", "1-1", "SRV"), row("Cole", "Cy 2", "3-3", "O NE"),
                                           row("Dunn", "Di", "4-4", "TW O")}));
    // One message for the whole file: it counts 2 lines and names only the first, by its names
    // after cleaning.
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Writing ") + t.program.files.NamesFilePath
                                               + QStringLiteral(": characters that would break its lines or fields "
                                                                "were written as blanks in 2 lines, the first that of "
                                                                "Cole, Cy 2.")});
}

// What the combine writes reads back as the same employees: IDs are keys, and a last name of
// control characters only is kept under a name the reader keeps, and told.
TEST_F(NamesCombineTest, IdsAreKeysAndEveryLastNameIsOneTheReaderKeeps)
{
    // Blanks inside IDs are dropped when a line is read: "PRD-11 11" becomes "PRD-1111" and
    // "PRD-22 :2:2 " becomes "PRD-22:22".
    writeServer({line(QStringLiteral("Ames, Al, PRD-11 11"), QStringLiteral("SRV")),
                 line(QStringLiteral("\x01, Cy, PRD-33"), QStringLiteral("SRV"))});
    const QString path = writeStation(1, {line(QStringLiteral("Bond, Bo, PRD-22 :2:2 "), QStringLiteral("ONE"), QStringLiteral("1")),
                                          line(QStringLiteral("\x02\x7f, Di, PRD-44"), QStringLiteral("ONE"), QStringLiteral("1"))});
    writeNetList({stationFolder(1)});
    EXPECT_TRUE(combine());
    // A last name made only of control characters becomes LastNameNotFound, on server and station
    // lines alike. The two such records then sort by first name, Cy before Di.
    EXPECT_EQ(written(), (std::vector<Row>{row("Ames", "Al", "PRD-1111", "SRV"), row("Bond", "Bo", "PRD-22:22", "ONE"),
                                           row("LastNameNotFound", "Cy", "PRD-33", "SRV"),
                                           row("LastNameNotFound", "Di", "PRD-44", "ONE")}));
    const QString told = QStringLiteral(" holds a last name of control characters only; its employee is combined with "
                                        "the last name LastNameNotFound.");
    // One message for each file holding such a name: the server's file first, then the station's
    // path.
    EXPECT_EQ(messages(), (std::vector<QString>{t.program.files.NamesFilePath + told, path + told}));
}

TEST_F(NamesCombineTest, WrittenLinesPadTheNamesAndKeepALongRestWhole)
{
    // "Ames, Al," is 9 characters, padded with 12 blanks to 21 before the ID; the rest is padded
    // with blanks to 500 characters.
    const QString shortRest = rest(QStringLiteral("T"));
    EXPECT_EQ(FormatNamesRecord({QStringLiteral("Ames"), QStringLiteral("Al"), QStringLiteral("1-1"), shortRest, {}}),
              QStringLiteral("Ames, Al,            1-1, ") + shortRest
                  + QString(500 - shortRest.size(), QLatin1Char(' ')));
    // A rest longer than 500 is kept whole. "Featherstonehaugh, Al," is already 22 characters and
    // still gets one blank before the ID.
    const QString longRest = rest(QString(600, QLatin1Char('A')));
    EXPECT_EQ(FormatNamesRecord({QStringLiteral("Featherstonehaugh"), QStringLiteral("Al"), QStringLiteral("1"), longRest, {}}),
              QStringLiteral("Featherstonehaugh, Al, 1, ") + longRest);
}

// Run after run the combine writes the same file: what it adds to a line (the padding, the
// blank after the ID) it takes off again when it reads the line back.
TEST_F(NamesCombineTest, ACombineOfItsOwnFileWritesTheSameBytes)
{
    // The inputs mix what the combine changes when it writes: a 600-character rest, extra blanks
    // after Cole's ID, a record with only a last name, and a station record whose flag is 1.
    writeServer({line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV")),
                 line(QStringLiteral("Featherstonehaugh, Al, 2-2"), QString(600, QLatin1Char('A'))),
                 line(QStringLiteral("Cole, Cy, 3-3"), QStringLiteral("TWO")).replace(QStringLiteral("3-3,"),
                                                                                     QStringLiteral("3-3,   ")),
                 QStringLiteral("Lonely,")});
    writeStation(1, {line(QStringLiteral("Bond, Bea, 4-4"), QString(600, QLatin1Char('B')), QStringLiteral(" 1"))});
    writeNetList({stationFolder(1)});
    ASSERT_TRUE(combine());
    const QByteArray first = t.folder.read(QStringLiteral("Names.txt"));
    // Each rerun moves the server file an hour back so the station is read again. Its changed
    // record is applied once more and must still give the same bytes.
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        setChanged(t.folder.filePath(QStringLiteral("Names.txt")), QDateTime::currentDateTime().addSecs(-3600));
        ASSERT_TRUE(combine());
        const QByteArray again = t.folder.read(QStringLiteral("Names.txt"));
        EXPECT_EQ(again.size(), first.size());
        const QList<QByteArray> lines = again.split('\n');
        const QList<QByteArray> firstLines = first.split('\n');
        // Compares line by line so that a failure names the first line that differs.
        for (qsizetype i = 0; i < std::min(lines.size(), firstLines.size()); ++i)
            EXPECT_EQ(QString::fromLatin1(lines[i]), QString::fromLatin1(firstLines[i])) << "line " << i;
    }
    // Ames, Featherstonehaugh, Cole, Lonely and Bond.
    EXPECT_EQ(written().size(), 5u);
}

TEST_F(NamesCombineTest, SortsByUpperCaseNamesKeepingTableOrderForEqualKeys)
{
    // Upper-case keys: IDs 1 and 3 are both "BOND, B", while "AMES, AL" (ID 4) sorts before "AMES,
    // ZED" (ID 2). So the order is 4, 2, 1, 3, with 1 before 3 by table order.
    writeServer({line(QStringLiteral("bond, b, 1"), QStringLiteral("X")), line(QStringLiteral("Ames, Zed, 2"), QStringLiteral("X")),
                 line(QStringLiteral("BOND, B, 3"), QStringLiteral("X")), line(QStringLiteral("Ames, al, 4"), QStringLiteral("X"))});
    EXPECT_TRUE(combine());
    QStringList ids;
    for (const Row& r : written())
        ids << r.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));
}

TEST_F(NamesCombineTest, StationsAreSkippedWhenUnchangedOrOutOfReach)
{
    writeServer({line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV"))});
    const QString same = writeStation(1, {line(QStringLiteral("Same, Time, 5-5"), QStringLiteral("S"))});
    // Gives station 1's file the server's own time, so the combine skips it and Same, Time is not
    // added.
    setChanged(same, QFileInfo(t.folder.filePath(QStringLiteral("Names.txt"))).lastModified());
    QDir().mkpath(stationFolder(2));  // reachable only when a file is there
    QDir().mkpath(stationFolder(3));
    t.folder.write(QStringLiteral("station3/other.txt"), "x");
    // Five stations: skipped as unchanged, an empty folder, a folder without Names.txt, a drive
    // letter and a UNC path. The messages follow this order.
    writeNetList({stationFolder(1), stationFolder(2), stationFolder(3), QStringLiteral("S:\\korvale"),
                  QStringLiteral("\\\\server\\share")});
    EXPECT_TRUE(combine());
    EXPECT_EQ(written(), std::vector<Row>{row("Ames", "Al", "1-1", "SRV")});
    const QString unreachable = QStringLiteral(" can not be accessed for names.  Please check the network connections");
    EXPECT_EQ(messages(), (std::vector<QString>{stationFolder(2) + unreachable,
                                                QStringLiteral("Error opening test station file ") + stationFolder(3)
                                                    + QStringLiteral("/Names.txt"),
                                                QStringLiteral("S:\\korvale") + unreachable,
                                                QStringLiteral("\\\\server\\share") + unreachable}));
}

TEST_F(NamesCombineTest, KeepsTheTwoFilesBeforeAsBackups)
{
    // Starts a chain of two combines, so that both backup files get filled.
    writeServer({line(QStringLiteral("First, Run, 1"), QStringLiteral("X"))});
    const QByteArray original = t.folder.read(QStringLiteral("Names.txt"));
    ASSERT_TRUE(combine());
    const QByteArray afterFirst = t.folder.read(QStringLiteral("Names.txt"));
    t.folder.write(QStringLiteral("Names.txt"),
                   afterFirst + line(QStringLiteral("Second, Run, 2"), QStringLiteral("X")).toLatin1() + "\r\n");
    const QByteArray beforeSecond = t.folder.read(QStringLiteral("Names.txt"));
    ASSERT_TRUE(combine());
    // The second combine moves the file it found to Namebak1.txt and the earlier backup to
    // Namebak2.txt.
    EXPECT_EQ(t.folder.read(QStringLiteral("Namebak1.txt")), beforeSecond);
    EXPECT_EQ(t.folder.read(QStringLiteral("Namebak2.txt")), original);
    // The first combine rewrote the file, padding included, so Namebak2 holds the bytes written by
    // hand, not the combine's output.
    EXPECT_NE(afterFirst, original);
}

// A server file that cannot be read whole is never replaced: the table would lack employees.
TEST_F(NamesCombineTest, WritesNothingWhenTheServerFileCannotBeRead)
{
    writeStation(1, {line(QStringLiteral("Cole, Cy, 3-3"), QStringLiteral("NEW"))});
    writeNetList({stationFolder(1)});
    // With no server file the combine fails and creates no Names.txt.
    EXPECT_FALSE(combine());
    EXPECT_FALSE(t.folder.exists(QStringLiteral("Names.txt")));
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Error opening server file ") + t.program.files.NamesFilePath});

    // The explicit size keeps the NUL bytes, which the char-pointer constructor alone would stop
    // at.
    const QByteArray binary("Ames, Al, 1\0\0\0\x01\x02", 16);
    t.folder.write(QStringLiteral("Names.txt"), binary);
    EXPECT_FALSE(combine());
    EXPECT_EQ(t.folder.read(QStringLiteral("Names.txt")), binary);
    // The file that could not be read is neither replaced nor copied to a backup.
    EXPECT_FALSE(t.folder.exists(QStringLiteral("Namebak1.txt")));
}

TEST_F(NamesCombineTest, WritesUtf16WhenAskedAndReadsStationsInEitherForm)
{
    t.program.settings.UnicodeOutput = FlagTrue;
    writeServer({line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV"))});
    QDir().mkpath(stationFolder(1));
    // The station's file is spelled NAMES.TXT and holds UTF-16LE text after a byte order mark.
    QFile station(stationFolder(1) + QStringLiteral("/NAMES.TXT"));
    ASSERT_TRUE(station.open(QIODevice::WriteOnly));
    station.write(utf16LeMark() + test::encodeUtf16Le(line(QStringLiteral("Żak, Łucja, 2-2"), QStringLiteral("PL")) + LineEnd));
    station.close();
    writeNetList({stationFolder(1)});
    EXPECT_TRUE(combine());
    const QByteArray bytes = t.folder.read(QStringLiteral("Names.txt"));
    ASSERT_TRUE(startsWithUtf16LeMark(bytes));
    // The output starts with the UTF-16LE mark and decodes with the Polish letters intact.
    EXPECT_TRUE(decodeText(bytes, CodePage::Windows1252).contains(QStringLiteral("Żak, Łucja,")));
}

// The combine writes only what the names reader takes: a station's employee whose line would
// pass the line bound of a names file once written two bytes a character is left out and
// named; the server's file is written without it and read back whole.
TEST_F(NamesCombineTest, AStationsLineTheReaderWouldNotTakeIsLeftOutByName)
{
    t.program.settings.UnicodeOutput = FlagTrue;
    writeServer({line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV"))});
    // The tag alone is 3/5 of TextLineBytes characters. Written two bytes a character, it comes to
    // 6/5 of the bound, so the line is too long. Cole's short line is still written.
    const QString path = writeStation(1, {line(QStringLiteral("Long, Lou, 2-2"), QString(qsizetype(TextLineBytes * 3 / 5), QLatin1Char('L'))),
                                          line(QStringLiteral("Cole, Cy, 3-3"), QStringLiteral("NEW"))});
    writeNetList({stationFolder(1)});
    EXPECT_TRUE(combine());
    EXPECT_EQ(messages(), std::vector<QString>{t.program.files.NamesFilePath
                                               + QStringLiteral(" was written without these employees, as the names "
                                                                "reader would not take their lines: Long, Lou, 2-2 of ")
                                               + path + QLatin1Char('.')});
    const QString written = decodeText(t.folder.read(QStringLiteral("Names.txt")), CodePage::Windows1252);
    EXPECT_TRUE(written.contains(QStringLiteral("Cole, Cy,")));
    EXPECT_FALSE(written.contains(QStringLiteral("Long, Lou,")));
    // The file reads back through the names loader with 2 employees, Ames and Cole.
    EXPECT_TRUE(LoadNamesFile(t.program.names()).ok());
    EXPECT_EQ(t.program.employees.EmployeeCount(), 2);
}

// The output is made but cannot be written whole (a full disk): the run says so, and the
// server's file stays as it was.
TEST_F(NamesCombineTest, AnOutputThatCannotBeWrittenIsToldAndLeavesTheServersFile)
{
    writeServer({line(QStringLiteral("Ames, Al, 1-1"), QStringLiteral("SRV"))});
    QStringList station;
    for (int i = 0; i < 30; ++i)
        station.append(line(QStringLiteral("Cole, Cy%1, 3-%1").arg(i), QStringLiteral("NEW")));
    writeStation(1, station);
    writeNetList({stationFolder(1)});
    const QByteArray server = t.folder.read(QStringLiteral("Names.txt"));
    // The server's own file stays under the limit, so only the larger output passes it.
    ASSERT_LT(server.size(), 1024);

    bool combined = true;
    {
        // The block holds the 1024-byte limit for the combine alone, and it ends before the checks
        // read files.
        const test::FileSizeLimit full(1024);
        combined = combine();
    }
    EXPECT_FALSE(combined);
    ASSERT_FALSE(messages().empty());
    const QString told = messages().back();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Error writing2 ") + t.program.files.NamesFilePath + QStringLiteral(": ")))
        << qPrintable(told);
    // The message carries the system's error text "File too large".
    EXPECT_TRUE(told.contains(QStringLiteral("File too large"))) << qPrintable(told);
    // The server's file keeps its bytes after the write that failed.
    EXPECT_EQ(t.folder.read(QStringLiteral("Names.txt")), server);
}

}  // namespace
}  // namespace korvale
