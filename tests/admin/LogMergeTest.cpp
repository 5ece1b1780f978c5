// Merging the stations' test logs into the local log.
#include "TestProgram.h"
#include "admin/LogMerge.h"
#include "common/Program.h"

#include "platform/FileDescriptor.h"
#include "platform/FileLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

// Lets gtest print a QString in a failure message as its text in quotes, converted by toStdString.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace korvale {
namespace {

using test::TestProgram;

// A test line of `who` (last name) at a date "mm-dd-yyyy" and a time.
QByteArray test(const char* who, const char* date, const char* time, const char* station = "S1")
{
    // Builds a log line whose merge key, the text after the third comma, starts with the date and
    // time. For example, test("Ames", "03-15-2026", "08:00:00") gives "Ames, Al, G-1, 03-15-2026,
    // 08:00:00, Wok, …, S1", so lines sort by date and time first. The station field ends the key,
    // so two lines at the same moment still differ when their stations differ.
    return QByteArray(who) + ", Al, G-1, " + date + ", " + time + ", Wok, Lok, Rok,   1.25,   0.95,   1.10, " + station;
}

// Ends every line, the last included, with CR LF; an empty list gives empty bytes.
QByteArray lines(const std::vector<QByteArray>& list)
{
    QByteArray bytes;
    for (const QByteArray& l : list)
        bytes += l + "\r\n";
    return bytes;
}

// Splits on LF, drops the empty piece after the final LF and one CR at the end of each piece, so
// comparisons ignore the line-end style. A blank CR LF line stays as an empty entry.
std::vector<QByteArray> linesOf(const QByteArray& bytes)
{
    std::vector<QByteArray> list;
    for (const QByteArray& l : bytes.split('\n')) {
        if (!l.isEmpty())
            list.push_back(l.endsWith('\r') ? l.chopped(1) : l);
    }
    return list;
}

// The key is what follows the third comma, trimmed of blanks at both ends. With fewer than three
// commas ("Ames, Al, G-1") or only blanks after the third, the key is empty.
TEST(LogMergeRules, TheKeyIsTheTextAfterTheThirdComma)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Ames, Al, G-1, 03-15-2026, 08:30:05, Wok ", "03-15-2026, 08:30:05, Wok"},
        {"Ames, Al, G-1,    x", "x"},
        {"Ames, Al, G-1", ""},
        {"Ames, Al, G-1,   ", ""},
        {"Ames, Al,  ,", ""},
        {"", ""},
    };
    // The line is streamed with each failure, so the case that broke is named.
    for (const auto& [line, key] : cases)
        EXPECT_EQ(LogMergeKey(line), QByteArrayView(key)) << line;
}

// Dates "mm-dd-yyyy" are compared year first, so "01-05-2005" comes after "12-30-2004" though it
// is smaller as text. Equal keys give false. A year out of range, or a key too short to hold one,
// falls back to comparing text: "01-05-1979" goes before "12-30-2004" because '0' < '1'.
TEST(LogMergeRules, WholeDatesDecideWhichLineGoesFirst)
{
    struct Case {
        const char* key1;
        const char* key2;
        bool firstGoesFirst;
    };
    const Case cases[] = {
        {"03-15-2026, 08:30:05", "03-15-2026, 08:30:06", true},
        {"03-15-2026, 08:30:06", "03-15-2026, 08:30:05", false},
        {"03-15-2026, 08:30:05", "03-15-2026, 08:30:05", false},  // equal: the station's line first
        {"01-05-2005, 10:00:00", "12-30-2004, 10:00:00", false},  // across the year's end
        {"12-30-2004, 10:00:00", "01-05-2005, 10:00:00", true},
        {"02-01-2026, 00:00:00", "01-31-2026, 23:59:59", false},
        {"01-05-1979, 10:00:00", "12-30-2004, 10:00:00", true},   // a year out of range: as text
        {"12-30-2004, 10:00:00", "01-05-1979, 10:00:00", false},
        {"01-05-2005", "12-30-2004", true},                       // too short for a year: as text
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogKeyGoesFirst(c.key1, c.key2), c.firstGoesFirst) << c.key1 << " / " << c.key2;
}

// Each test gets a fresh TestProgram; station n is the folder "station<n>" appended directly to
// t.folder.path(), and it holds that station's Log.txt, LogHist.txt and LogMerging.txt.
class LogMergeTest : public ::testing::Test {
protected:
    TestProgram t;

    QString station(int n) const { return t.folder.path() + QStringLiteral("station%1").arg(n); }
    QString stationFile(int n, const char* name) const { return station(n) + QLatin1Char('/') + QLatin1String(name); }

    // Creates the station folder first, since write() does not create folders.
    void writeStation(int n, const QByteArray& log)
    {
        QDir().mkpath(station(n));
        write(stationFile(n, "Log.txt"), log);
    }
    // A failed ASSERT here returns from this helper only, not from the calling test, so the test
    // then goes on and fails on its own checks.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A missing or unreadable file reads as empty bytes, so tests that need to tell these cases
    // apart use QFile::exists instead.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // One station folder per line, each ended by CR LF, written as Latin-1.
    void writeNetList(const QStringList& folders)
    {
        t.folder.write(QStringLiteral("NetList.txt"), (folders.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }

    // Each call replaces the kept messages with the notice texts of this run only.
    Outcome merge(const LogMergeObserver& observe = {})
    {
        const Outcome outcome = MergeStationLogs(t.program.files, t.program.codePage(), t.clock, nullptr, observe);
        m_messages.clear();
        for (const Notice& notice : outcome.notices)
            m_messages.push_back(notice.text);
        return outcome;
    }
    std::vector<QString> messages() const { return m_messages; }
    // Reads the lower-case name "log.txt"; a test that writes the local log under another spelling
    // reads it directly.
    std::vector<QByteArray> localLog() const { return linesOf(t.folder.read(QStringLiteral("log.txt"))); }

private:
    std::vector<QString> m_messages;
};

TEST_F(LogMergeTest, MergesEveryStationIntoTheLocalLogAndArchivesItsLines)
{
    const QByteArray local = lines({test("Ames", "03-15-2026", "08:00:00"), test("Ames", "03-15-2026", "10:00:00")});
    // Written as "LOG.TXT" to check that the merge keeps the local log's spelling.
    t.folder.write(QStringLiteral("LOG.TXT"), local);
    t.folder.write(QStringLiteral("logbak1.txt"), "older run\r\n");
    // The line with only two commas has an empty key, and so does the blank line. Neither reaches
    // the local log, but both stay in the station's history.
    const QByteArray one = lines({test("Bond", "03-15-2026", "09:00:00"), "no three commas, here", "",
                                  test("Bond", "03-16-2026", "07:00:00")});
    const QByteArray two = lines({test("Cole", "03-15-2026", "08:00:00", "S2"), test("Cole", "03-15-2026", "11:00:00", "S2")});
    writeStation(1, one);
    writeStation(2, two);
    writeNetList({station(1), station(2)});

    const Outcome outcome = merge();
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(messages(), std::vector<QString>{});
    // Ames and Cole share the date and time 08:00:00. Their keys then differ at the station field
    // (S1 against S2), which puts the local Ames line first. The 03-16 line comes last even though
    // station 1 wrote it second.
    EXPECT_EQ(linesOf(t.folder.read(QStringLiteral("LOG.TXT"))), (std::vector<QByteArray>{
                              test("Ames", "03-15-2026", "08:00:00"), test("Cole", "03-15-2026", "08:00:00", "S2"),
                              test("Bond", "03-15-2026", "09:00:00"), test("Ames", "03-15-2026", "10:00:00"),
                              test("Cole", "03-15-2026", "11:00:00", "S2"), test("Bond", "03-16-2026", "07:00:00")}));
    EXPECT_FALSE(QFile::exists(stationFile(1, "Log.txt")));
    EXPECT_FALSE(QFile::exists(stationFile(1, "LogMerging.txt")));
    // The history holds the station's bytes unchanged, keyless and blank lines included.
    EXPECT_EQ(read(stationFile(1, "LogHist.txt")), one);
    EXPECT_EQ(read(stationFile(2, "LogHist.txt")), two);
    // The previous local log moves to logbak1.txt, the old logbak1.txt moves to logbak2.txt, and
    // log1.txt also holds the log as it was before the merge.
    EXPECT_EQ(t.folder.read(QStringLiteral("logbak1.txt")), local);
    EXPECT_EQ(t.folder.read(QStringLiteral("logbak2.txt")), QByteArray("older run\r\n"));
    EXPECT_EQ(t.folder.read(QStringLiteral("log1.txt")), local);
    EXPECT_FALSE(t.folder.exists(QStringLiteral("log.txt"))) << "the local log keeps its own spelling";
}

// A station's lines reach the local log one line each with their fields in place, as the
// names combine keeps its lines; the station's history keeps them as the station wrote them.
TEST_F(LogMergeTest, ControlCharactersInAStationsLinesAreMergedAsBlanksAndNoted)
{
    // The \x01 in the local line survives: only lines coming from a station are cleaned.
    const QByteArray local = test("Ames\x01", "03-15-2026", "08:00:00");  // the local log's own lines stay
    t.folder.write(QStringLiteral("log.txt"), lines({local}));
    const QByteArray one = lines({test("Bo\tnd", "03-15-2026", "09:00:00"), test("Cole", "03-15-2026", "10:00:00"),
                                  test("Dunn\x1b\x7f", "03-15-2026", "11:00:00\f")});
    writeStation(1, one);
    writeStation(2, lines({test("Eyre", "03-15-2026", "12:00:00", "S2")}));
    writeNetList({station(1), station(2)});

    EXPECT_TRUE(merge().ok());
    EXPECT_EQ(localLog(), (std::vector<QByteArray>{local, test("Bo nd", "03-15-2026", "09:00:00"),
                                                   test("Cole", "03-15-2026", "10:00:00"),
                                                   test("Dunn  ", "03-15-2026", "11:00:00 "),
                                                   test("Eyre", "03-15-2026", "12:00:00", "S2")}));
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Writing log.txt: characters that would break its lines or "
                                                              "fields were written as blanks in 2 lines from ")
                                               + stationFile(1, "Log.txt") + QLatin1Char('.')});
    // The history keeps the station's raw bytes, control characters included.
    EXPECT_EQ(read(stationFile(1, "LogHist.txt")), one);
}

// The archive holds every line ended by CR LF, whatever the station's log ended them with,
// and the station's first line on a line of its own after a history that ends mid-line.
TEST_F(LogMergeTest, TheHistoryGetsEveryLineEndedByCrLf)
{
    // Cases in order: LF endings become CR LF, and a last line without an ending gets one; blank
    // and keyless lines stay; a lone CR ends a line; a history that stops mid-line gets CR LF
    // before the new lines.
    const struct {
        QByteArray before;
        QByteArray log;
        QByteArray after;
    } cases[] = {
        {"", "a, b, c, 03-15-2026, 1\nd, e, f, 03-15-2026, 2", "a, b, c, 03-15-2026, 1\r\nd, e, f, 03-15-2026, 2\r\n"},
        {"", "a, b, c, 03-15-2026, 1\r\n\r\nno key\r\n", "a, b, c, 03-15-2026, 1\r\n\r\nno key\r\n"},
        {"", "a, b, c, 03-15-2026, 1\rd, e, f, 03-15-2026, 2\r\n", "a, b, c, 03-15-2026, 1\r\nd, e, f, 03-15-2026, 2\r\n"},
        {"old\r\ncut, 03-1", "a, b, c, 03-15-2026, 1\r\n", "old\r\ncut, 03-1\r\na, b, c, 03-15-2026, 1\r\n"},
        {"cut, 03-1", "a, b, c, 03-15-2026, 1\n", "cut, 03-1\r\na, b, c, 03-15-2026, 1\r\n"},
    };
    writeNetList({station(1)});
    for (const auto& c : cases) {
        // The history is removed before each case so the cases do not add up; writeStation writes
        // Log.txt again because each merge removes it.
        QFile::remove(stationFile(1, "LogHist.txt"));
        if (!c.before.isEmpty())
            write(stationFile(1, "LogHist.txt"), c.before);
        writeStation(1, c.log);
        EXPECT_TRUE(merge().ok());
        EXPECT_EQ(read(stationFile(1, "LogHist.txt")), c.after) << c.log.constData();
        // No LogHistSize.txt may be left in the station's folder after an archive that succeeded.
        EXPECT_FALSE(QFile::exists(stationFile(1, "LogHistSize.txt")));
    }
}

TEST_F(LogMergeTest, RepeatedLinesAreWrittenOnce)
{
    const std::vector<QByteArray> tests = {test("Ames", "03-15-2026", "08:00:00"), test("Bond", "03-15-2026", "09:00:00")};
    t.folder.write(QStringLiteral("log.txt"), lines(tests));
    writeStation(1, lines(tests));
    writeNetList({station(1)});
    // Lines whose whole text is already in the local log are not written a second time.
    EXPECT_TRUE(merge().ok());
    EXPECT_EQ(localLog(), tests);

    // Equal keys under different names are no repeats: the station's line goes first.
    const QByteArray twin = test("Zeta", "03-15-2026", "08:00:00");
    // Same date, time and station as twin, so the keys are equal while the lines differ. Equal
    // keys put the station's line first.
    const QByteArray sameMoment = test("Alfa", "03-15-2026", "08:00:00");
    // Rewriting log.txt throws away the result of the first merge, so this part starts from one
    // local line.
    t.folder.write(QStringLiteral("log.txt"), lines({twin}));
    writeStation(1, lines({sameMoment}));
    EXPECT_TRUE(merge().ok());
    EXPECT_EQ(localLog(), (std::vector<QByteArray>{sameMoment, twin}));
}

TEST_F(LogMergeTest, WithoutALocalLogTheFirstStationsLogIsTakenAsItIs)
{
    const QByteArray one = lines({test("Bond", "03-15-2026", "09:00:00"), test("Bond", "03-15-2026", "09:00:00"),
                                  "no commas", test("Ames", "03-15-2026", "08:00:00")});
    writeStation(1, one);
    writeNetList({station(1)});
    EXPECT_TRUE(merge().ok());
    // With no local log, the station's bytes are copied whole: the repeated Bond line, the keyless
    // line and the unsorted order all stay.
    EXPECT_EQ(t.folder.read(QStringLiteral("log.txt")), one);

    // The next merge cleans what the first station brought.
    writeStation(1, lines({test("Cole", "03-15-2026", "08:30:00")}));
    EXPECT_TRUE(merge().ok());
    // The local lines keep their own order (Bond 09:00, Bond 09:00, no commas, Ames 08:00). Cole
    // 08:30 goes before the first local line it precedes, Bond 09:00. The second Bond is dropped
    // as a repeat and the keyless line is dropped, while Ames 08:00 stays last.
    EXPECT_EQ(localLog(), (std::vector<QByteArray>{test("Cole", "03-15-2026", "08:30:00"),
                                                   test("Bond", "03-15-2026", "09:00:00"),
                                                   test("Ames", "03-15-2026", "08:00:00")}));
}

TEST_F(LogMergeTest, TellsOfStationsItCannotReach)
{
    // With no NetList.txt written, the merge names the four folders i:, j:, k:, l: as out of reach
    // and still succeeds.
    EXPECT_TRUE(merge().ok());
    const QString drive = QStringLiteral(" can not be accessed for logsort.  Please check the network connections");
    EXPECT_EQ(messages(), (std::vector<QString>{QStringLiteral("i:") + drive, QStringLiteral("j:") + drive,
                                                QStringLiteral("k:") + drive, QStringLiteral("l:") + drive}));

    QDir().mkpath(station(1));
    QDir().mkpath(station(2));
    write(stationFile(2, "LogHist.txt"), "old\r\n");
    writeNetList({station(1), station(2), QStringLiteral("\\\\server\\share")});
    EXPECT_TRUE(merge().ok());
    // An empty station folder counts as out of reach. A folder that has a history but no Log.txt
    // is reported as "can not be found". An unreachable UNC path gets the out-of-reach message.
    // Messages follow the NetList order.
    EXPECT_EQ(messages(), (std::vector<QString>{station(1) + drive, stationFile(2, "Log.txt") + QStringLiteral(" can not be found."),
                                                QStringLiteral("\\\\server\\share") + drive}));
}

// A merge whose local log cannot be written gives each station its log back.
TEST_F(LogMergeTest, AFailedMergeLeavesEveryFileAsItWas)
{
    // A directory named log.txt makes opening the local log fail.
    QDir().mkpath(t.folder.filePath(QStringLiteral("log.txt")));
    const QByteArray one = lines({test("Bond", "03-15-2026", "09:00:00")});
    writeStation(1, one);
    writeNetList({station(1)});
    const Outcome outcome = merge();
    EXPECT_FALSE(outcome.ok());
    ASSERT_FALSE(messages().empty());
    EXPECT_TRUE(messages().back().startsWith(QStringLiteral("Could not open log.txt")))
        << messages().back().toStdString();
    // The station's lines go back to Log.txt; no LogMerging.txt or LogHist.txt is left.
    EXPECT_EQ(read(stationFile(1, "Log.txt")), one);
    EXPECT_FALSE(QFile::exists(stationFile(1, "LogMerging.txt")));
    EXPECT_FALSE(QFile::exists(stationFile(1, "LogHist.txt")));
}

// When a station's lines could not be archived they wait aside; the next merge archives them
// without taking them into the local log a second time, and then merges the log the station
// started meanwhile, so that its success leaves no line waiting.
TEST_F(LogMergeTest, LinesLeftAsideAreNotMergedTwice)
{
    t.folder.write(QStringLiteral("log.txt"), lines({test("Ames", "03-15-2026", "08:00:00")}));
    const QByteArray one = lines({test("Bond", "03-15-2026", "09:00:00"), test("Bond", "03-15-2026", "09:30:00")});
    writeStation(1, one);
    // A directory at the history's path makes archiving fail. The merge still succeeds, and the
    // lines wait in LogMerging.txt although they are already in the local log.
    QDir().mkpath(stationFile(1, "LogHist.txt"));
    writeNetList({station(1)});
    EXPECT_TRUE(merge().ok());
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Could not open ") + stationFile(1, "LogHist.txt")
                                               + QStringLiteral(": Is a directory")});
    EXPECT_EQ(read(stationFile(1, "LogMerging.txt")), one);

    // Freeing the history's path and writing a new Log.txt sets up the second merge. That merge
    // has to archive the waiting lines and merge only the new one.
    QDir().rmdir(stationFile(1, "LogHist.txt"));
    const QByteArray later = lines({test("Bond", "03-15-2026", "12:00:00")});
    write(stationFile(1, "Log.txt"), later);
    EXPECT_TRUE(merge().ok());
    EXPECT_EQ(messages(), std::vector<QString>{});
    // Each Bond line appears once: the waiting lines are archived, not merged again.
    EXPECT_EQ(localLog(), (std::vector<QByteArray>{test("Ames", "03-15-2026", "08:00:00"),
                                                   test("Bond", "03-15-2026", "09:00:00"),
                                                   test("Bond", "03-15-2026", "09:30:00"),
                                                   test("Bond", "03-15-2026", "12:00:00")}));
    // The history gets the waiting lines first, then the newer log.
    EXPECT_EQ(read(stationFile(1, "LogHist.txt")), one + later);
    EXPECT_FALSE(QFile::exists(stationFile(1, "Log.txt")));
    EXPECT_FALSE(QFile::exists(stationFile(1, "LogMerging.txt")));
}

// A merge started while another one runs (the scheduler's during the menu's, say) would take
// the same files: it is turned away and changes nothing.
TEST_F(LogMergeTest, OneMergeAtATime)
{
    writeStation(1, lines({test("Bond", "03-15-2026", "09:00:00")}));
    writeNetList({station(1)});
    FileDescriptor running;
    // Holding an exclusive lock on LogSort.lck through this descriptor makes it look as if another
    // merge is running.
    running.fd = ::open(qPrintable(t.folder.filePath(QStringLiteral("LogSort.lck"))), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(tryLockWholeFile(running.fd, true), LockOutcome::Locked);
    EXPECT_FALSE(merge().ok());
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("LogSort is already running.")});
    EXPECT_TRUE(QFile::exists(stationFile(1, "Log.txt")));
    EXPECT_FALSE(t.folder.exists(QStringLiteral("log.txt")));
    // The merge did not create the lock file, so it must not remove it either.
    EXPECT_TRUE(t.folder.exists(QStringLiteral("LogSort.lck"))) << "the running merge's lock stays";
}

// However a merge ends, it leaves no lock file behind in the program folder.
TEST_F(LogMergeTest, NoLockFileStaysOnceAMergeEnds)
{
    struct Case {
        const char* name;
        bool localLogWritable;
        bool withStation;
        bool ok;
    };
    const Case cases[] = {
        {"merged", true, true, true},
        {"no station reached", true, false, true},
        {"failed", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString localLog = t.folder.filePath(QStringLiteral("log.txt"));
        QFile::remove(localLog);
        // Removes log.txt as a file and as a directory, so that each case starts without a local
        // log.
        QDir(localLog).removeRecursively();
        if (!c.localLogWritable)
            QDir().mkpath(localLog);
        if (c.withStation)
            writeStation(1, lines({test("Bond", "03-15-2026", "09:00:00")}));
        // station(9) is never created, so no station is reached in that case.
        writeNetList({c.withStation ? station(1) : station(9)});
        EXPECT_EQ(merge().ok(), c.ok);
        // Whether the merge succeeds, reaches no station or fails, it leaves no LogSort.lck
        // behind.
        EXPECT_FALSE(t.folder.exists(QStringLiteral("LogSort.lck")));
    }
}

}  // namespace
}  // namespace korvale
