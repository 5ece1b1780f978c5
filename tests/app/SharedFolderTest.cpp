// Files under the program's names in the program folder and in folders that other stations and
// users write: a link, a pipe, a device or a dangling link there is neither followed, nor waited
// on, nor created through, and a sparse file far larger than what such a file holds is not read
// whole. Every reader and writer says which file it refused, and the work goes on.
#include <QStringList>  // before InstalledFont.h, which uses it

#include "../reports/ui/InstalledFont.h"
#include "../reports/ui/ModalWindows.h"
#include "../reports/ui/PdfPrinter.h"
#include "EmployeeBuilder.h"
#include "ProcessLimits.h"
#include "TestProgram.h"
#include "admin/LogMerge.h"
#include "admin/NamesCombine.h"
#include "common/HelpFile.h"
#include "common/LogRepair.h"
#include "common/NamesDistribution.h"
#include "common/NamesFile.h"
#include "common/NamesLine.h"
#include "common/OperationsLog.h"
#include "common/ProgramFiles.h"
#include "common/Program.h"
#include "common/ResultDatabase.h"
#include "common/SettingsFile.h"
#include "common/TestLog.h"
#include "common/ui/PictureFile.h"
#include "mail/ReportMailer.h"
#include "mail/Scheduler.h"
#include "platform/FileBounds.h"
#include "platform/SerialPort.h"
#include "reports/DailyLogReport.h"
#include "reports/ExceptionReport.h"
#include "reports/ui/DispForm.h"
#include "reports/ui/EntireLogView.h"
#include "reports/ui/ReportsMenu.h"
#include "reports/ui/SystemPrinter.h"
#include "station/ui/PassTag.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
// Far more than any bound: made in an instant, without the disk room, by anyone who can write
// the folder.
constexpr qint64 SparseSize = qint64(64) << 30;

QByteArray logLine(const char* who, const char* time)
{
    return QByteArray(who) + ", Al, G-1, 03-15-2026, " + time + ", Wok, Lok, Rok,   1.25,   0.95,   1.10, S1\r\n";
}

QByteArray namesFile(const char* record)
{
    return (QString(NamesFileCommentLine1) + LineEnd + NamesFileCommentLine2 + LineEnd).toLatin1() + record
           + ", .75, 10, .5, 100, -1, -1, A, 01/06/2025, 01/20/2025, 1, 12/31/2026, X, 0, pw, 0\r\n";
}

std::vector<QString> noticeTexts(const QList<Notice>& notices)
{
    std::vector<QString> texts;
    for (const Notice& notice : notices)
        texts.push_back(notice.text);
    return texts;
}

std::vector<QString> noticeTexts(const Outcome& outcome)
{
    return noticeTexts(outcome.notices);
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
    test::PdfPrinter printer;
    std::vector<QString> handedOn;  // files given to the outside viewer

    Site()
    {
        t.program.settings.PrinterFontName = test::installedFont();
        t.program.settings.PrinterFontSize = 7.5f;
        // Questions a refusal may come with ("Open it with the viewer?") are answered No.
        t.ui.boxAnswers = {BoxAnswer::Cancel, BoxAnswer::Cancel};
    }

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
    // One employee in the names file and the table.
    void oneEmployee()
    {
        write(namesFile(), korvale::namesFile("Ames, Al, 1-1"));
        EXPECT_TRUE(LoadNamesFile(t.program.names()).ok());
    }
    // What the user was shown and told: message windows and boxes.
    std::vector<QString> shown() const
    {
        std::vector<QString> texts = t.ui.messageTexts();
        for (const auto& box : t.ui.boxes)
            texts.push_back(box.text);
        return texts;
    }
    std::vector<QString> reportFailure(const ReportToRun& report)
    {
        const std::optional<ReportStatus> status = RunReportJob(report.work);
        EXPECT_TRUE(status && !status->ok());
        return {status ? status->failure : QString()};
    }
    AltViewerStarter viewer()
    {
        return [this](const QString& file) {
            handedOn.push_back(file);
            return false;  // no outside viewer
        };
    }

    // The station's own printer, on a PC without a printer: the printout goes to a PDF file.
    SystemPrinter pdfPrinter;
    QStringList offered;  // the files the print dialog was given, and whether it offered one
    test::ModalWindows windows;
    // Makes the file odd; by the case's run when the case says so, else before it.
    std::function<void()> makeOdd;
    // The print dialog, while it is open, the odd file put under the printout's name (a share
    // user at work meanwhile); then Print.
    void printWhileTheNameIsSwapped()
    {
        pdfPrinter.nextJob().setOutputFormat(QPrinter::PdfFormat);
        windows.then<QPrintDialog>([this](QPrintDialog& dialog) {
            offered.append(dialog.printer()->outputFileName());
            if (dialog.testOption(QAbstractPrintDialog::PrintToFile))
                offered.append(QStringLiteral("a printout to a file"));
            makeOdd();
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.done(QDialog::Accepted);
        });
    }
    // The printout was asked for, the dialog was given no file to open, the name was not written
    // and that was told, and no new file was left behind.
    void expectPrintoutRefused(const QString& name) const
    {
        EXPECT_EQ(windows.pending(), 0u);
        EXPECT_EQ(offered, QStringList{QString()});
        const std::vector<QString> said = shown();
        EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                [&](const QString& text) {
                                    return text.contains(path(name)) && text.contains(QStringLiteral("not a regular file"));
                                }),
                  1)
            << testing::PrintToString(said);
        const QString folder = QFileInfo(path(name)).path();
        EXPECT_TRUE(QDir(folder).entryList({QLatin1Char('.') + QFileInfo(name).fileName() + QStringLiteral(".*")},
                                           QDir::AllEntries | QDir::Hidden | QDir::System)
                        .isEmpty());
    }
};

enum class Odd { LinkOutside, Pipe, Device, DanglingLink, Sparse };

struct Case {
    const char* what;
    // Lays out the site; the name of the file that is made odd.
    std::function<QString(Site&)> arrange;
    // Runs the reader or writer; what it said.
    std::function<std::vector<QString>(Site&)> run;
    // What would have gone into the odd file is kept, and the rest went on.
    std::function<void(Site&, Odd)> kept = [](Site&, Odd) {};
    // The file is read, so that a sparse one far larger than its bound is refused; one only
    // appended to takes no memory however large it is.
    bool read = true;
    // How the message names the file, when not by its path.
    const char* named = nullptr;
    // The message says why the file was refused.
    bool tellsWhy = true;
    // Where a sparse one goes, set aside unread, when it is not left where it is.
    const char* setAsideAs = nullptr;
    // The run makes the file odd itself (Site::makeOdd), once the name was checked.
    bool madeOddByTheRun = false;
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
     },
     true, nullptr, true, "station1/LogSetAside.txt"},
    {"merge: a station's LogMerging.txt",
     [](Site& s) {
         s.twoStations(logLine("Bond", "09:00:00"));
         return s.station(1) + QStringLiteral("LogMerging.txt");
     },
     [](Site& s) { return s.merge(); },
     [](Site& s, Odd odd) {
         // Lines aside that cannot be merged keep the station's new log waiting, unless they are
         // set aside.
         if (odd == Odd::Sparse) {
             EXPECT_TRUE(s.read(QStringLiteral("log.txt")).contains(logLine("Bond", "09:00:00")));
         } else {
             EXPECT_EQ(s.read(s.station(1) + QStringLiteral("Log.txt")), logLine("Bond", "09:00:00"));
             EXPECT_FALSE(s.t.folder.exists(s.station(1) + QStringLiteral("LogHist.txt")));
         }
         s.expectSecondStationMerged();
     },
     true, nullptr, true, "station1/LogSetAside.txt"},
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
     },
     false},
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
     },
     false},
    {"the file of unrecorded tests",
     [](Site& s) {
         // A log refused for what it is: the line is not worth waiting for it.
         EXPECT_EQ(::symlink("nowhere", QFile::encodeName(s.path(QStringLiteral("LOG.TXT"))).constData()), 0);
         return QStringLiteral("UNRECORDED.TXT");
     },
     [](Site& s) {
         testing::internal::CaptureStderr();
         std::vector<QString> said = noticeTexts(AppendLogLine(s.t.program.testLog(), QStringLiteral("Doe, Jane"), {}));
         said.push_back(QString::fromStdString(testing::internal::GetCapturedStderr()));
         return said;
     },
     [](Site&, Odd) {}, false},
    {"the operations log, rotated once it is large",
     [](Site&) { return QStringLiteral("OPERATION.TXT"); },
     [](Site& s) {
         const Warnings warnings;
         AppendOperationsLog(s.t.program.operationsLog(), QStringLiteral("a message"));
         return warnings.texts();
     },
     [](Site& s, Odd odd) {
         // A giant is no file of its own to keep: it is set aside unread, and the entry written.
         EXPECT_EQ(s.t.folder.exists(QStringLiteral("OPERATION_OLD.TXT")), odd == Odd::Sparse);
         if (odd == Odd::Sparse) {
             EXPECT_TRUE(s.read(QStringLiteral("OPERATION.TXT")).endsWith(", a message"));
         }
     },
     true, nullptr, true, "OPERATION_OLD.TXT"},
    {"the names file",
     [](Site& s) { return s.namesFile(); },
     [](Site& s) { return noticeTexts(LoadNamesFile(s.t.program.names())); },
     [](Site& s, Odd) { EXPECT_EQ(s.t.program.employees.EmployeeCount(), 0); }},
    {"the exception report's log",
     [](Site& s) {
         s.oneEmployee();
         return QStringLiteral("LOG.TXT");
     },
     [](Site& s) {
         return s.reportFailure(ExceptionReportToRun(s.t.program, s.t.program.report, ExceptionReportKind::Exceptions));
     },
     [](Site& s, Odd) { EXPECT_FALSE(s.t.folder.exists(QStringLiteral("EXCEPT.TXT"))); }},
    {"the daily listing's log",
     [](Site& s) {
         s.oneEmployee();
         return QStringLiteral("LOG.TXT");
     },
     [](Site& s) { return s.reportFailure(DailyLogReportToRun(s.t.program, s.t.program.report)); },
     [](Site& s, Odd) { EXPECT_FALSE(s.t.folder.exists(QStringLiteral("DAILY.TXT"))); }, true, "Log"},
    {"the log repair",
     [](Site&) { return QStringLiteral("LOG.TXT"); },
     [](Site& s) { return noticeTexts(RepairLog(s.t.program.testLog())); }},
    {"the drop of the lines sent to the remote table",
     [](Site&) { return QStringLiteral("LOG.TXT"); },
     [](Site& s) { return noticeTexts(DropLogLines(s.t.program.testLog(), 1)); }},
    {"the view of the entire log",
     [](Site&) { return QStringLiteral("LOG.TXT"); },
     [](Site& s) {
         ShowEntireLog(s.t.program, s.printer, nullptr, s.viewer());
         return s.shown();
     }},
    {"the viewer of a report",
     [](Site&) { return QStringLiteral("REPORT.TXT"); },
     [](Site& s) {
         const QString& report = s.t.program.files.MonthlyTxtPath;
         if (!ShowFileInViewer(s.t.program, s.printer, nullptr, report, QStringLiteral("Report.bat"), {}, s.viewer()))
             OfferAltViewer(s.t.program.ui, report, s.viewer());
         return s.shown();
     }},
    {"the print of the monthly report",
     [](Site&) { return QStringLiteral("REPORT.TXT"); },
     [](Site& s) {
         ReportsMenu menu(s.t.program, s.printer, nullptr, nullptr);
         EXPECT_FALSE(menu.PrintMonthlyReport());
         return s.shown();
     },
     [](Site& s, Odd) { EXPECT_TRUE(s.printer.jobs().isEmpty()); }},
    {"the printout of the monthly report to a file",
     [](Site& s) {
         s.write(QStringLiteral("REPORT.TXT"), "the monthly report\r\n");
         return QStringLiteral("REPORT.pdf");
     },
     [](Site& s) {
         s.printWhileTheNameIsSwapped();
         ReportsMenu menu(s.t.program, s.pdfPrinter, nullptr, nullptr);
         EXPECT_EQ(s.pdfPrinter.chooseCopies(nullptr, s.t.program.files.MonthlyTxtPath), 1);
         EXPECT_FALSE(menu.PrintMonthlyReport());
         return s.shown();
     },
     [](Site& s, Odd) { s.expectPrintoutRefused(QStringLiteral("REPORT.pdf")); }, false, nullptr, true, nullptr, true},
    {"the printout of the entire log to a file, in the report folder",
     [](Site& s) {
         s.t.program.settings.LogDir = s.path(QStringLiteral("logs/"));
         BuildFolderPaths(s.t.program.files, s.t.program.settings);
         s.write(QStringLiteral("logs/LOG.TXT"), logLine("Bond", "09:00:00"));
         return QStringLiteral("LOG.pdf");
     },
     [](Site& s) {
         // Print in the viewer of the log, then Close once the printout has ended.
         s.windows.then<DispForm>(
             [](DispForm& viewer) { QTimer::singleShot(0, viewer.PrintBut, &QPushButton::click); });
         s.printWhileTheNameIsSwapped();
         s.windows.then<DispForm>([](DispForm& viewer) { viewer.CloseBut->click(); });
         ShowEntireLog(s.t.program, s.pdfPrinter, nullptr, s.viewer());
         return s.shown();
     },
     [](Site& s, Odd) {
         s.expectPrintoutRefused(QStringLiteral("LOG.pdf"));
         EXPECT_FALSE(s.t.folder.exists(QStringLiteral("logs/LOG.pdf")));
     },
     false, nullptr, true, nullptr, true},
    {"a logo of the program folder",
     [](Site&) { return QStringLiteral("DistributorLogo.bmp"); },
     [](Site& s) {
         EXPECT_TRUE(LoadPictureFile(s.t.program.messages(), s.t.program.files.DistributorLogoPath).isNull());
         return s.shown();
     }},
    {"the schedule file",
     [](Site&) { return QStringLiteral("GENREPORTS.TXT"); },
     [](Site& s) {
         ReportMailer mailer(s.t.program.settings, s.t.clock, s.t.formats);
         Scheduler scheduler(s.t.program, mailer, {});
         EXPECT_FALSE(scheduler.ReadAutoFile());
         return s.shown();
     }},
    {"the settings file",
     [](Site&) { return QStringLiteral("KORVALE.INI"); },
     [](Site& s) {
         ReadSettingsFile(s.t.program);
         return s.shown();
     }},
    {"a help file",
     [](Site&) { return QStringLiteral("HELP.TXT"); },
     [](Site& s) {
         bool viewed = false;
         ShowHelpFile(s.t.program, [&viewed](const ViewerText&) { viewed = true; }, s.t.program.files.HelpFilePath);
         EXPECT_FALSE(viewed);
         return s.shown();
     }},
    {"the pass tag's template",
     [](Site&) { return QStringLiteral("ZEBRA.TXT"); },
     [](Site& s) {
         s.t.program.settings.TagType = TagKind::FromTemplate;
         QPrinter printer;
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(s.path(QStringLiteral("tag.pdf")));
         EXPECT_FALSE(PrintTestTag(s.t.program, test::EmployeeBuilder().names("Doe", "Jane").build(), printer));
         return s.shown();
     }},
    {"the list of station folders",
     [](Site& s) {
         s.write(s.namesFile(), namesFile("Ames, Al, 1-1"));
         return QStringLiteral("NetList.txt");
     },
     [](Site& s) { return noticeTexts(DistributeNamesFile(s.t.program.names())); },
     [](Site&, Odd) {}, true, "NetList.txt"},
    {"the merge's list of station folders",
     [](Site&) { return QStringLiteral("NetList.txt"); },
     [](Site& s) {
         // A list that is there names the stations even when it cannot be read: the drives that
         // stand in for a missing one are not tried in its place.
         const std::vector<QString> said = s.merge();
         EXPECT_TRUE(std::none_of(said.begin(), said.end(),
                                  [](const QString& text) { return text.startsWith(QStringLiteral("i:")); }))
             << testing::PrintToString(said);
         return said;
     },
     [](Site&, Odd) {}, true, "NetList.txt"},
    {"the map of serial ports",
     [](Site&) { return QStringLiteral("COMPORTS.TXT"); },
     [](Site& s) { return std::vector<QString>{SerialDeviceNote(1, s.t.program.files.ProgramDir, QString())}; },
     [](Site&, Odd) {}, true, "COMPORTS.TXT"},
    {"a report mailed",
     [](Site&) { return QStringLiteral("REPORT.TXT"); },
     [](Site& s) {
         ReportMailer mailer(s.t.program.settings, s.t.clock, s.t.formats);
         return noticeTexts(
             mailer.SendEmailTo(QStringLiteral("qa@example.com"), s.path(QStringLiteral("REPORT.TXT")), {}, s.t.program.codePage())
                 .notices);
     }},
};

// A device under the name needs the right to make one, which a test may not have.
bool canMakeDevices()
{
    const QByteArray probe = QDir::tempPath().toLocal8Bit() + "/korvale-device-probe";
    ::unlink(probe.constData());
    const bool made = ::mknod(probe.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0;
    ::unlink(probe.constData());
    return made;
}

TEST(SharedFolder, OddFilesUnderTheProgramsNamesAreRefusedAndTheWorkGoesOn)
{
    std::vector<std::pair<Odd, const char*>> odds = {{Odd::LinkOutside, "a link to a file outside"},
                                                     {Odd::Pipe, "a named pipe"},
                                                     {Odd::DanglingLink, "a dangling link"},
                                                     {Odd::Sparse, "a sparse file of 64 GiB"}};
    if (canMakeDevices())
        odds.emplace_back(Odd::Device, "a device that never ends");
    else
        std::cout << "Devices under the program's names are not tried: this test may not make one.\n";
    for (const Case& c : cases) {
        for (const auto& [odd, oddName] : odds) {
            if (odd == Odd::Sparse && !c.read)
                continue;
            SCOPED_TRACE(std::string(c.what) + " as " + oddName);
            Site s;
            const QString privateFile = QStringLiteral("outside/private.txt");
            s.write(privateFile, Private);
            ASSERT_EQ(::chmod(QFile::encodeName(s.path(privateFile)).constData(), 0600), 0);
            const QString name = c.arrange(s);
            const QString path = s.path(name);
            const QByteArray encoded = QFile::encodeName(path);
            s.makeOdd = [&s, &name, &encoded, &privateFile, odd] {
                switch (odd) {
                case Odd::LinkOutside:
                    ASSERT_EQ(::symlink(QFile::encodeName(s.path(privateFile)).constData(), encoded.constData()), 0);
                    break;
                case Odd::Pipe:
                    ASSERT_EQ(::mkfifo(encoded.constData(), 0666), 0);
                    break;
                case Odd::Device:
                    ASSERT_EQ(::mknod(encoded.constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
                    break;
                case Odd::DanglingLink:
                    ASSERT_EQ(::symlink(QFile::encodeName(s.path(QStringLiteral("outside/absent.txt"))).constData(),
                                        encoded.constData()),
                              0);
                    break;
                case Odd::Sparse:
                    s.write(name, logLine("Bond", "09:00:00"));
                    s.t.folder.extend(name, SparseSize);
                    break;
                }
            };
            if (!c.madeOddByTheRun) {
                s.makeOdd();
                if (HasFatalFailure())
                    return;
            }

            // A run that waits in the pipe never ends, nor one that reads the device: the test
            // does not finish. One that reads the sparse file whole runs out of memory.
            const std::vector<QString> said = c.run(s);

            const QString named = c.named ? QString::fromLatin1(c.named) : path;
            const auto why = [odd](const QString& text) {
                return odd == Odd::Sparse
                           ? text.contains(QStringLiteral("too large")) || text.contains(QStringLiteral("too long"))
                           : text.contains(QStringLiteral("not a regular file"));
            };
            const auto told = std::find_if(said.begin(), said.end(), [&](const QString& text) {
                return text.contains(named) && (!c.tellsWhy || why(text));
            });
            EXPECT_NE(told, said.end()) << testing::PrintToString(said) << " should name " << named.toStdString();
            EXPECT_EQ(s.read(privateFile), Private);
            EXPECT_EQ(QDir(s.path(QStringLiteral("outside"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("private.txt")});
            if (odd != Odd::Sparse) {
                EXPECT_TRUE(s.handedOn.empty()) << "nothing but a regular file goes to an outside program";
            }
            struct stat status {};
            const QByteArray left =
                odd == Odd::Sparse && c.setAsideAs ? QFile::encodeName(s.path(QString::fromLatin1(c.setAsideAs))) : encoded;
            ASSERT_EQ(::lstat(left.constData(), &status), 0) << "the odd file stays as it was, or where it was set aside";
            switch (odd) {
            case Odd::Pipe:
                EXPECT_TRUE(S_ISFIFO(status.st_mode));
                break;
            case Odd::Device:
                EXPECT_TRUE(S_ISCHR(status.st_mode));
                break;
            case Odd::Sparse:
                EXPECT_TRUE(S_ISREG(status.st_mode) && status.st_size == SparseSize);
                break;
            case Odd::LinkOutside:
            case Odd::DanglingLink:
                EXPECT_TRUE(S_ISLNK(status.st_mode));
                break;
            }
            c.kept(s, odd);
        }
    }
}

// A report too large for the viewer goes to the outside program as a private copy: the shared
// name swapped for a link to a private file once it was checked shows that program the report
// all the same, from a file only the program's user can read.
TEST(SharedFolder, TheOutsideViewerIsGivenAPrivateCopyNotTheSharedName)
{
    for (const bool offered : {false, true}) {
        SCOPED_TRACE(offered ? "offered after the viewer could not read it" : "too large for the viewer");
        Site s;
        const QString report = QStringLiteral("REPORT.TXT");
        const QByteArray text = QByteArray(40000, 'r');
        s.write(report, text);
        s.write(QStringLiteral("outside/private.txt"), Private);
        QString handed;
        QByteArray shown;
        const AltViewerStarter viewer = [&](const QString& file) {
            EXPECT_TRUE(QFile::remove(s.path(report)));
            EXPECT_EQ(::symlink(QFile::encodeName(s.path(QStringLiteral("outside/private.txt"))).constData(),
                                QFile::encodeName(s.path(report)).constData()),
                      0);
            handed = file;
            QFile opened(file);
            EXPECT_TRUE(opened.open(QIODevice::ReadOnly));
            shown = opened.readAll();
            return true;
        };
        if (offered) {
            s.t.ui.boxAnswers = {BoxAnswer::Ok};
            OfferAltViewer(s.t.program.ui, s.t.program.files.MonthlyTxtPath, viewer);
        } else {
            EXPECT_TRUE(ShowFileInViewer(s.t.program, s.printer, nullptr, s.t.program.files.MonthlyTxtPath,
                                         QStringLiteral("Report.bat"), {}, viewer));
        }
        EXPECT_EQ(shown, text);
        EXPECT_NE(QFileInfo(handed).absolutePath(), QFileInfo(s.path(report)).absolutePath());
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(handed).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
}

// Each file read within its bounds, file by file: at its bound it is read; one byte past it, or
// as a sparse giant whose line ends all lie within the line bound, it is set aside (renamed,
// never read) or refused with a message that names it, and the rest of the work goes on. What
// a writer writes its reader takes; nothing is merged twice, and the next run runs.
enum class Size { AtBound, OneByteOver, SparseGiant };

constexpr qint64 GiantSize = qint64(4) << 30;
constexpr qint64 LineEndEvery = 512 << 10;
// Far below what reading a giant whole takes, far above what any of these runs holds.
constexpr qint64 MemoryCeiling = qint64(512) << 20;

// `head`, then a hole up to `size` bytes with a line end every LineEndEvery bytes, as a share
// user makes a file of any size in an instant.
void plantSparse(const Site& s, const QString& name, const QByteArray& head, qint64 size)
{
    s.write(name, head);
    s.t.folder.extend(name, size);
    QFile file(s.path(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (qint64 at = head.size() + LineEndEvery - 1; at < size; at += LineEndEvery) {
        ASSERT_TRUE(file.seek(at));
        ASSERT_EQ(file.write("\n", 1), 1);
    }
}

qint64 sizeOf(const Site& s, const QString& name)
{
    return QFileInfo(s.path(name)).size();
}

// A log line of exactly `bytes` without its line end, its name padded.
QByteArray logLineOf(qint64 bytes, const char* time)
{
    QByteArray line = logLine("Long", time).chopped(2);
    line.insert(4, QByteArray(bytes - line.size(), 'g'));
    return line + "\r\n";
}

// The records of a names file for employees `from` to `from + count - 1`.
QByteArray namesRecords(int from, int count)
{
    QByteArray records;
    records.reserve(qsizetype(count) * 120);
    for (int n = from; n < from + count; ++n) {
        const QByteArray number = QByteArray::number(n);
        records += "Name" + number + ", First, " + number
                   + "-1, .75, 10, .5, 100, -1, -1, A, 01/06/2025, 01/20/2025, 1, 12/31/2026, X, 0, pw, 0\r\n";
    }
    return records;
}

QByteArray namesHeader()
{
    return (QString(NamesFileCommentLine1) + LineEnd + NamesFileCommentLine2 + LineEnd).toLatin1();
}

bool says(const std::vector<QString>& said, std::initializer_list<QString> parts)
{
    return std::any_of(said.begin(), said.end(), [&](const QString& text) {
        return std::all_of(parts.begin(), parts.end(), [&](const QString& part) { return text.contains(part); });
    });
}

// Each line of the local log once.
void expectNothingTwice(const Site& s)
{
    QList<QByteArray> lines = s.read(QStringLiteral("log.txt")).split('\n');
    lines.removeAll(QByteArray());
    const QSet<QByteArray> distinct(lines.begin(), lines.end());
    EXPECT_EQ(distinct.size(), lines.size()) << s.read(QStringLiteral("log.txt")).left(2000).toStdString();
}

// The merge of two stations when the first one's log is `log1` (sized by the case); the log
// of the second is always merged.
struct StationBound {
    Site& s;
    QString stationLog = Site::station(1) + QStringLiteral("Log.txt");
    QString aside = Site::station(1) + QStringLiteral("LogMerging.txt");
    QString setAside = Site::station(1) + QStringLiteral("LogSetAside.txt");

    // Merged whole: its first line once, its lines archived, nothing left aside.
    void expectMerged(const QByteArray& first, qint64 archivedAtLeast)
    {
        EXPECT_EQ(s.read(QStringLiteral("log.txt")).count(first.chopped(2)), 1);
        EXPECT_TRUE(s.read(Site::station(1) + QStringLiteral("LogHist.txt")).startsWith(first));
        EXPECT_GE(sizeOf(s, Site::station(1) + QStringLiteral("LogHist.txt")), archivedAtLeast);
        EXPECT_FALSE(s.t.folder.exists(aside));
        EXPECT_FALSE(s.t.folder.exists(setAside));
    }

    // Set aside unread under its size, and told of by the name it had.
    void expectSetAside(const std::vector<QString>& said, const QString& named, qint64 size, const QByteArray& first)
    {
        EXPECT_TRUE(says(said, {s.path(named), QStringLiteral("set aside as ") + s.path(setAside)}))
            << testing::PrintToString(said);
        EXPECT_EQ(sizeOf(s, setAside), size);
        EXPECT_FALSE(s.t.folder.exists(aside)) << "no merge waits on it";
        EXPECT_FALSE(s.read(QStringLiteral("log.txt")).contains(first.chopped(2)));
        EXPECT_FALSE(s.read(Site::station(1) + QStringLiteral("LogHist.txt")).contains(first.chopped(2)));
    }
};

struct BoundCase {
    const char* what;
    std::vector<Size> sizes;
    std::function<void(Site&, Size)> run;  // lays out the files, runs, and checks what came of them
    // The memory it takes is bounded by its file's bounds, not by a full employee table's.
    bool memoryMeasured = true;
};

qint64 stationLogSize(Size size)
{
    switch (size) {
    case Size::AtBound:
        return StationLogBound.fileBytes;
    case Size::OneByteOver:
        return StationLogBound.fileBytes + 1;
    case Size::SparseGiant:
        break;
    }
    return GiantSize;
}

const BoundCase boundCases[] = {
    {"names file: the combine writes what the reader takes",
     {Size::AtBound, Size::OneByteOver},
     [](Site& s, Size size) {
         const int server = size == Size::AtBound ? NamesFileRecords - 1 : NamesFileRecords;
         s.write(s.namesFile(), namesHeader() + namesRecords(0, server));
         QFile serverFile(s.path(s.namesFile()));
         ASSERT_TRUE(serverFile.open(QIODevice::ReadWrite)
                     && serverFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                               QFileDevice::FileModificationTime));
         serverFile.close();
         s.write(Site::station(1) + QStringLiteral("Names.txt"), namesHeader() + "Zorn, New, 777777-1, .75, 10\r\n");
         s.t.folder.write(QStringLiteral("NetList.txt"), (s.path(Site::station(1)) + QStringLiteral("\r\n")).toLatin1());

         const std::vector<QString> said = noticeTexts(CombineNamesFiles(s.t.program.names()));
         const bool leftOut = size == Size::OneByteOver;
         EXPECT_EQ(says(said, {s.path(Site::station(1) + QStringLiteral("Names.txt")), QStringLiteral("Zorn, New"),
                               QStringLiteral("left out")}),
                   leftOut)
             << testing::PrintToString(said);
         EXPECT_EQ(s.read(s.namesFile()).contains("Zorn, New"), !leftOut);
         const Outcome read = LoadNamesFile(s.t.program.names());
         EXPECT_TRUE(read.ok()) << testing::PrintToString(noticeTexts(read));
         EXPECT_EQ(s.t.program.employees.EmployeeCount(), NamesFileRecords);
     },
     false},
    {"names file: its size",
     {Size::AtBound, Size::OneByteOver, Size::SparseGiant},
     [](Site& s, Size size) {
         const QByteArray head = namesHeader() + namesRecords(0, 1);
         const QString station = Site::station(1) + QStringLiteral("Names.txt");
         const qint64 bytes = size == Size::AtBound       ? NamesFileBound.fileBytes
                              : size == Size::OneByteOver ? NamesFileBound.fileBytes + 1
                                                          : GiantSize;
         plantSparse(s, s.namesFile(), head, bytes);
         plantSparse(s, station, head, bytes);
         const std::vector<QString> read = noticeTexts(LoadNamesFile(s.t.program.names()));
         EXPECT_EQ(s.t.program.employees.EmployeeCount(), 0);
         // At its bound it is read, and is no text; past it, it is not read at all.
         if (size == Size::AtBound) {
             EXPECT_TRUE(says(read, {QStringLiteral("not a text file")})) << testing::PrintToString(read);
         } else {
             EXPECT_TRUE(says(read, {s.path(s.namesFile()), QStringLiteral("too large")})) << testing::PrintToString(read);
         }

         s.write(s.namesFile(), head);
         QFile serverFile(s.path(s.namesFile()));
         ASSERT_TRUE(serverFile.open(QIODevice::ReadWrite)
                     && serverFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                               QFileDevice::FileModificationTime));
         serverFile.close();
         s.t.folder.write(QStringLiteral("NetList.txt"), (s.path(Site::station(1)) + QStringLiteral("\r\n")).toLatin1());
         const std::vector<QString> combined = noticeTexts(CombineNamesFiles(s.t.program.names()));
         EXPECT_TRUE(says(combined, {s.path(station)})) << testing::PrintToString(combined);
         EXPECT_TRUE(LoadNamesFile(s.t.program.names()).ok());
         EXPECT_EQ(s.t.program.employees.EmployeeCount(), 1);
     }},
    {"station log: the check, the merge and the archive",
     {Size::AtBound, Size::OneByteOver, Size::SparseGiant},
     [](Site& s, Size size) {
         StationBound station{s};
         const QByteArray first = logLine("Bond", "09:00:00");
         s.twoStations({});
         plantSparse(s, station.stationLog, first, stationLogSize(size));
         const std::vector<QString> said = s.merge();
         if (size == Size::AtBound) {
             station.expectMerged(first, StationLogBound.fileBytes);
         } else {
             station.expectSetAside(said, station.stationLog, stationLogSize(size), first);
         }
         s.expectSecondStationMerged();
         // The next merge runs, and merges nothing again.
         s.write(Site::station(2) + QStringLiteral("Log.txt"), logLine("Cole", "10:30:00"));
         s.merge();
         EXPECT_TRUE(s.read(QStringLiteral("log.txt")).contains(logLine("Cole", "10:30:00")));
         expectNothingTwice(s);
     }},
    {"station log: the recovered aside of a merge that was killed",
     {Size::AtBound, Size::OneByteOver, Size::SparseGiant},
     [](Site& s, Size size) {
         StationBound station{s};
         const QByteArray first = logLine("Bond", "09:00:00");
         s.twoStations(logLine("Fay", "11:00:00"));
         plantSparse(s, station.aside, first, stationLogSize(size));
         const std::vector<QString> said = s.merge();
         if (size == Size::AtBound) {
             station.expectMerged(first, StationLogBound.fileBytes);
         } else {
             station.expectSetAside(said, station.aside, stationLogSize(size), first);
         }
         // The station's new log does not wait on what was set aside.
         EXPECT_EQ(s.read(QStringLiteral("log.txt")).count(logLine("Fay", "11:00:00")), 1);
         EXPECT_FALSE(s.t.folder.exists(station.stationLog));
         s.expectSecondStationMerged();
         s.merge();
         expectNothingTwice(s);
     }},
    {"station log: its longest line",
     {Size::AtBound, Size::OneByteOver},
     [](Site& s, Size size) {
         StationBound station{s};
         const qint64 bytes = size == Size::AtBound ? TextLineBytes : TextLineBytes + 1;
         const QByteArray log = logLine("Bond", "00:00:00") + logLine("Bond", "00:00:01") + logLine("Bond", "00:00:02")
                                + logLineOf(bytes, "00:00:03") + logLine("Bond", "00:00:04");
         s.twoStations(log);
         const std::vector<QString> said = s.merge();
         if (size == Size::AtBound) {
             station.expectMerged(log.left(logLine("Bond", "00:00:00").size()), log.size());
             EXPECT_EQ(s.read(Site::station(1) + QStringLiteral("LogHist.txt")), log);
         } else {
             station.expectSetAside(said, station.stationLog, log.size(), logLine("Bond", "00:00:00"));
         }
         s.expectSecondStationMerged();
         s.merge();
         expectNothingTwice(s);
     }},
    // A line the check took and the archive's reader did not once had the lines merged again
    // at every merge: a recovered aside that cannot be read is never one nothing was merged of.
    {"station log: a line of 1.2 MiB in the aside of a merge killed once the local log was replaced",
     {Size::OneByteOver},
     [](Site& s, Size) {
         StationBound station{s};
         // Another station tested in the same seconds, its lines merged before these; the long
         // line, which no reader of the local log takes, never reached it.
         QByteArray log;
         QByteArray local;
         for (const char* time : {"00:00:00", "00:00:01", "00:00:02", "00:00:03", "00:00:04", "00:00:05"}) {
             const bool longLine = QByteArrayView(time) == "00:00:03";
             const QByteArray line = longLine ? logLineOf(1253376, time) : logLine("Bond", time);
             log += line;
             local += logLine("Cole", time) + (longLine ? QByteArray() : line);
         }
         s.twoStations({});
         s.write(station.aside, log);
         s.write(QStringLiteral("log.txt"), local);
         const std::vector<QString> said = s.merge();
         EXPECT_TRUE(says(said, {s.path(station.aside), QStringLiteral("too long")})) << testing::PrintToString(said);
         EXPECT_EQ(sizeOf(s, station.setAside), log.size());
         s.expectSecondStationMerged();
         s.merge();
         expectNothingTwice(s);
     }},
    {"operations file",
     {Size::AtBound, Size::OneByteOver, Size::SparseGiant},
     [](Site& s, Size size) {
         const QString file = QStringLiteral("OPERATION.TXT");
         const QByteArray line = QByteArray(1022, 'o') + "\r\n";
         if (size == Size::SparseGiant) {
             plantSparse(s, file, line, GiantSize);
         } else {
             s.write(file, line.repeated(1024) + (size == Size::OneByteOver ? "o" : ""));
         }
         const qint64 before = sizeOf(s, file);
         const Warnings warnings;
         EXPECT_TRUE(AppendOperationsLog(s.t.program.operationsLog(), QStringLiteral("a message")));
         const QByteArray now = s.read(file);
         EXPECT_TRUE(now.endsWith(", a message"));
         EXPECT_EQ(sizeOf(s, QStringLiteral("OPERATION_OLD.TXT")), before);
         if (size == Size::AtBound) {
             EXPECT_EQ(s.read(QStringLiteral("OPERATION_OLD.TXT")), line.repeated(1024)) << "rotated whole";
             EXPECT_FALSE(now.contains("set aside"));
         } else {
             // Set aside unread, and the new file says so.
             const QString old = s.path(QStringLiteral("OPERATION_OLD.TXT"));
             EXPECT_TRUE(
                 now.contains(QStringLiteral("%1 was %2 bytes").arg(s.t.program.files.OperationFilePath).arg(before).toLatin1()));
             EXPECT_TRUE(now.contains((QStringLiteral("set aside unread as ") + old).toLatin1()));
         }
     }},
};

const char* sizeName(Size size)
{
    switch (size) {
    case Size::AtBound:
        return "at its bound";
    case Size::OneByteOver:
        return "one byte past its bound";
    case Size::SparseGiant:
        break;
    }
    return "a sparse giant of 4 GiB with its line ends within the line bound";
}

TEST(SharedFolder, EachFileIsReadWithinItsBoundsAndPastThemSetAsideOrRefusedByName)
{
    for (const BoundCase& c : boundCases) {
        for (const Size size : c.sizes) {
            SCOPED_TRACE(std::string(c.what) + ", " + sizeName(size));
            Site s;
            const test::MemoryPeak peak;
            c.run(s, size);
            if (c.memoryMeasured && peak.known()) {
                EXPECT_LT(peak.grownBytes(), MemoryCeiling);
            }
        }
    }
}

}  // namespace
}  // namespace korvale
