// Files under the program's names in folders that other stations and users write: a link, a
// pipe or a dangling link there is neither followed, nor waited on, nor created through.
#include "TestProgram.h"
#include "admin/LogMerge.h"
#include "admin/NamesCombine.h"
#include "common/NamesFile.h"
#include "common/NamesLine.h"
#include "common/OperationsLog.h"
#include "common/Program.h"
#include "common/ResultDatabase.h"
#include "common/TestLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace korvale {
namespace {

using test::TestProgram;

constexpr const char* Private = "private text of the program's user\r\n";

QByteArray logLine(const char* who, const char* time)
{
    return QByteArray(who) + ", Al, G-1, 03-15-2026, " + time + ", Wok, Lok, Rok,   1.25,   0.95,   1.10, S1\r\n";
}

QByteArray namesFile(const char* record)
{
    return (QString(NamesFileCommentLine1) + LineEnd + NamesFileCommentLine2 + LineEnd).toLatin1() + record
           + ", .75, 10, .5, 100, -1, -1, A, 01/06/2025, 01/20/2025, 1, 12/31/2026, X, 0, pw, 0\r\n";
}

std::vector<QString> noticeTexts(const Outcome& outcome)
{
    std::vector<QString> texts;
    for (const Notice& notice : outcome.notices)
        texts.push_back(notice.text);
    return texts;
}

// The warnings the program writes while it lives.
class Warnings {
public:
    Warnings() { s_previous = qInstallMessageHandler(&Warnings::keep); }
    ~Warnings() { qInstallMessageHandler(s_previous); }
    std::vector<QString> texts() const { return s_texts; }

private:
    static void keep(QtMsgType, const QMessageLogContext&, const QString& text) { s_texts.push_back(text); }
    static inline std::vector<QString> s_texts;
    static inline QtMessageHandler s_previous = nullptr;
};

// A program folder with station folders and a folder outside every share; names are relative
// to the program folder.
struct Site {
    TestProgram t;

    static QString station(int n) { return QStringLiteral("station%1/").arg(n); }
    QString path(const QString& name) const { return t.folder.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QDir(t.folder.path()).mkpath(QFileInfo(name).path());
        t.folder.write(name, bytes);
    }
    QByteArray read(const QString& name) const { return t.folder.read(name); }
    QString namesFile() const { return QFileInfo(t.program.files.NamesFilePath).fileName(); }
    // Two stations: the first gets the odd file, the second shows that the others go on.
    void twoStations(const QByteArray& first)
    {
        write(station(1) + QStringLiteral("Keep.txt"), "x");
        if (!first.isEmpty())
            write(station(1) + QStringLiteral("Log.txt"), first);
        write(station(2) + QStringLiteral("Log.txt"), logLine("Cole", "10:00:00"));
        t.folder.write(QStringLiteral("NetList.txt"),
                       (path(station(1)) + QStringLiteral("\r\n") + path(station(2)) + QStringLiteral("\r\n")).toLatin1());
    }
    std::vector<QString> merge()
    {
        return noticeTexts(MergeStationLogs(t.program.files, t.program.codePage(), t.clock));
    }
    void expectSecondStationMerged()
    {
        EXPECT_TRUE(read(QStringLiteral("log.txt")).contains(logLine("Cole", "10:00:00")));
        EXPECT_EQ(read(station(2) + QStringLiteral("LogHist.txt")), logLine("Cole", "10:00:00"));
    }
};

enum class Odd { LinkOutside, Pipe, DanglingLink };

struct Case {
    const char* what;
    // Lays out the site; the name of the file that is made odd.
    std::function<QString(Site&)> arrange;
    // Runs the reader or writer; what it said.
    std::function<std::vector<QString>(Site&)> run;
    // What would have gone into the odd file is kept, and the rest went on.
    std::function<void(Site&, Odd)> kept;
};

const Case cases[] = {
    {"merge: a station's Log.txt",
     [](Site& s) {
         s.twoStations({});
         return s.station(1) + QStringLiteral("Log.txt");
     },
     [](Site& s) { return s.merge(); },
     [](Site& s, Odd) {
         EXPECT_FALSE(s.t.folder.exists(s.station(1) + QStringLiteral("LogMerging.txt")));
         s.expectSecondStationMerged();
     }},
    {"merge: a station's LogMerging.txt",
     [](Site& s) {
         s.twoStations(logLine("Bond", "09:00:00"));
         return s.station(1) + QStringLiteral("LogMerging.txt");
     },
     [](Site& s) { return s.merge(); },
     [](Site& s, Odd) {
         EXPECT_EQ(s.read(s.station(1) + QStringLiteral("Log.txt")), logLine("Bond", "09:00:00"));
         EXPECT_FALSE(s.t.folder.exists(s.station(1) + QStringLiteral("LogHist.txt")));
         s.expectSecondStationMerged();
     }},
    {"merge: a station's LogHist.txt",
     [](Site& s) {
         s.twoStations(logLine("Bond", "09:00:00"));
         return s.station(1) + QStringLiteral("LogHist.txt");
     },
     [](Site& s) { return s.merge(); },
     [](Site& s, Odd) {
         EXPECT_EQ(s.read(s.station(1) + QStringLiteral("LogMerging.txt")), logLine("Bond", "09:00:00"))
             << "its lines wait aside for the next merge";
         s.expectSecondStationMerged();
     }},
    {"merge: a station's LogHistSize.txt, finishing a merge that was killed",
     [](Site& s) {
         s.twoStations({});
         s.write(s.station(1) + QStringLiteral("LogMerging.txt"), logLine("Bond", "09:00:00"));
         return s.station(1) + QStringLiteral("LogHistSize.txt");
     },
     [](Site& s) { return s.merge(); },
     [](Site& s, Odd) {
         EXPECT_EQ(s.read(s.station(1) + QStringLiteral("LogMerging.txt")), logLine("Bond", "09:00:00"));
         EXPECT_EQ(s.read(s.station(1) + QStringLiteral("LogHist.txt")), QByteArray());
         s.expectSecondStationMerged();
     }},
    {"combine: a station's Names.txt",
     [](Site& s) {
         s.write(s.namesFile(), namesFile("Ames, Al, 1-1"));
         // Older than the stations' files, which are then no copies of it.
         QFile server(s.path(s.namesFile()));
         EXPECT_TRUE(server.open(QIODevice::ReadWrite)
                     && server.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
         s.write(s.station(1) + QStringLiteral("Keep.txt"), "x");
         s.write(s.station(2) + QStringLiteral("Names.txt"), namesFile("Cole, Cy, 3-3"));
         s.t.folder.write(QStringLiteral("NetList.txt"), (s.path(s.station(1)) + QStringLiteral("\r\n")
                                                          + s.path(s.station(2)) + QStringLiteral("\r\n")).toLatin1());
         return s.station(1) + QStringLiteral("Names.txt");
     },
     [](Site& s) { return noticeTexts(CombineNamesFiles(s.t.program.names())); },
     [](Site& s, Odd) { EXPECT_TRUE(s.read(s.namesFile()).contains("Cole, Cy")); }},
    {"the test log",
     [](Site&) { return QStringLiteral("LOG.TXT"); },
     [](Site& s) { return noticeTexts(AppendLogLine(s.t.program.testLog(), QStringLiteral("Doe, Jane"), {})); },
     [](Site& s, Odd) {
         EXPECT_EQ(s.read(QStringLiteral("UNRECORDED.TXT")), "Doe, Jane\r\n");
     }},
    {"the file of unrecorded tests",
     [](Site& s) {
         QDir(s.t.folder.path()).mkdir(QStringLiteral("LOG.TXT"));
         return QStringLiteral("UNRECORDED.TXT");
     },
     [](Site& s) {
         testing::internal::CaptureStderr();
         std::vector<QString> said = noticeTexts(AppendLogLine(s.t.program.testLog(), QStringLiteral("Doe, Jane"), {}));
         said.push_back(QString::fromStdString(testing::internal::GetCapturedStderr()));
         return said;
     },
     [](Site&, Odd) {}},
    {"the operations log",
     [](Site&) { return QStringLiteral("OPERATION.TXT"); },
     [](Site& s) {
         const Warnings warnings;
         EXPECT_FALSE(AppendOperationsLog(s.t.program.operationsLog(), QStringLiteral("a message")));
         return warnings.texts();
     },
     [](Site&, Odd) {}},
    {"the names file",
     [](Site& s) { return s.namesFile(); },
     [](Site& s) { return noticeTexts(LoadNamesFile(s.t.program.names())); },
     [](Site& s, Odd) { EXPECT_EQ(s.t.program.employees.EmployeeCount(), 0); }},
};

TEST(SharedFolder, LinksPipesAndDanglingLinksUnderTheProgramsNamesAreRefused)
{
    const std::pair<Odd, const char*> odds[] = {
        {Odd::LinkOutside, "a link to a file outside"}, {Odd::Pipe, "a named pipe"}, {Odd::DanglingLink, "a dangling link"}};
    for (const Case& c : cases) {
        for (const auto& [odd, oddName] : odds) {
            SCOPED_TRACE(std::string(c.what) + " as " + oddName);
            Site s;
            const QString privateFile = QStringLiteral("outside/private.txt");
            s.write(privateFile, Private);
            ASSERT_EQ(::chmod(QFile::encodeName(s.path(privateFile)).constData(), 0600), 0);
            const QString path = s.path(c.arrange(s));
            const QByteArray name = QFile::encodeName(path);
            switch (odd) {
            case Odd::LinkOutside:
                ASSERT_EQ(::symlink(QFile::encodeName(s.path(privateFile)).constData(), name.constData()), 0);
                break;
            case Odd::Pipe:
                ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
                break;
            case Odd::DanglingLink:
                ASSERT_EQ(::symlink(QFile::encodeName(s.path(QStringLiteral("outside/absent.txt"))).constData(),
                                    name.constData()),
                          0);
                break;
            }

            // A run that waits in the pipe never ends: the test does not finish.
            const std::vector<QString> said = c.run(s);

            const auto named = std::find_if(said.begin(), said.end(), [&](const QString& text) {
                return text.contains(path) && text.contains(QStringLiteral("not a regular file"));
            });
            EXPECT_NE(named, said.end()) << testing::PrintToString(said) << " should name " << path.toStdString();
            EXPECT_EQ(s.read(privateFile), Private);
            EXPECT_EQ(QDir(s.path(QStringLiteral("outside"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("private.txt")});
            struct stat status {};
            EXPECT_TRUE(::lstat(name.constData(), &status) == 0
                        && (odd == Odd::Pipe ? S_ISFIFO(status.st_mode) : S_ISLNK(status.st_mode)))
                << "the odd file stays as it was";
            c.kept(s, odd);
        }
    }
}

}  // namespace
}  // namespace korvale
