#include "admin/ui/EmployeeSelfService.h"
#include "admin/ui/LimitsForm.h"
#include "admin/ui/ModForm.h"
#include "admin/ui/ToolsMenu.h"
#include "admin/ui/UnKnowFo.h"
#include "common/ConsoleUserInteraction.h"
#include "common/EditionConstants.h"
#include "common/HeldLogLines.h"
#include "common/Job.h"
#include "common/PasswordHashing.h"
#include "common/Program.h"
#include "common/SettingsFile.h"
#include "common/ui/QtUserInteraction.h"
#include "mail/ui/AutoFrm.h"
#include "mail/ui/SchedulerMenu.h"
#include "mail/ui/SmtpForm.h"
#include "mail/ui/WindowTasks.h"
#include "platform/AllocatorArenas.h"
#include "platform/Clock.h"
#include "platform/DesktopReach.h"
#include "platform/FileLock.h"
#include "platform/LocaleFormats.h"
#include "platform/PrivateCopy.h"
#include "platform/ShortTurns.h"
#include "platform/SystemLog.h"
#include "platform/TerminationSignals.h"
#include "remotedb/LogImport.h"
#include "remotedb/RemoteEmployeeDatabase.h"
#include "remotedb/RemoteResultDatabase.h"
#include "remotedb/ui/DbForm.h"
#include "remotedb/ui/DbLogFrm.h"
#include "remotedb/ui/RemoteDatabaseReportCommands.h"
#include "remotedb/ui/TransferProgressDialog.h"
#include "reports/ui/DispForm.h"
#include "reports/ui/ReportsMenu.h"
#include "reports/ui/SystemPrinter.h"
#include "server/ui/StationForm.h"
#include "server/ui/StationServerWindow.h"
#include "setup/ui/CertExForm.h"
#include "setup/ui/Configform.h"
#include "setup/ui/DirForm.h"
#include "setup/ui/FileMenu.h"
#include "setup/ui/HelpMenu.h"
#include "setup/ui/SelConfigForm.h"
#include "setup/ui/SetupMenu.h"
#include "setup/ui/TitleWindows.h"
#include "station/ui/NameForm.h"

#if defined(KORVALE_TEST_SEAMS)
#include "app/FileClock.h"
#include "app/Screenshots.h"
#endif

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

namespace {

#if defined(KORVALE_TEST_SEAMS)
// The folder after "--screenshot", a hidden option for scripts/screenshots; empty when absent.
QString screenshotFolder(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--screenshot"));
    return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}
#endif

// korvale --hash-employee-passwords: hashes every employee test password still kept in clear
// in the names file of the program folder, says how many, and ends. It is run over a remote
// shell as often as at the desktop, so it needs no display: it opens no window, its messages go
// to standard error and any question it would ask is declined.
int hashEmployeePasswords(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    korvale::SystemClock clock;
    korvale::LocaleFormats formats;
    korvale::ConsoleUserInteraction console;
    korvale::Program program(clock, console, formats);
    korvale::ReadSettingsFile(program);
    const korvale::Outcome outcome = korvale::HashClearTestPasswords(program.names());
    for (const korvale::Notice& notice : outcome.notices)
        std::fprintf(stderr, "%s\n", notice.text.toLocal8Bit().constData());
    return outcome.ok() ? 0 : 1;
}

constexpr char Usage[] = "Usage: korvale [--hash-employee-passwords | --help | --version]\n";

// korvale --help and --version: answered before anything that needs a display or the program
// folder, so that they work wherever the program can start at all.
int printUsage()
{
    std::fputs(Usage, stdout);
    std::fputs("Runs the ESD protection test station in the current folder, its program folder, where\n"
               "KORVALE.INI, Names.txt, LOG.TXT and the other files of the station are kept. The station\n"
               "needs a desktop; the options below need none.\n"
               "\n"
               "  --hash-employee-passwords  hash every employee test password that Names.txt still\n"
               "                             holds in clear, say how many on standard error and end\n"
               "  -h, --help                 show this text and end\n"
               "  --version                  show the version and end\n",
               stdout);
    return 0;
}

// An option korvale does not know (a typo of a real one, say) starts nothing: the station it
// would start in the current folder is not what was asked for.
int refuseOption(const char* option)
{
    std::fprintf(stderr, "korvale: unknown option %s\n%sSee korvale --help.\n", option, Usage);
    return 2;
}

int printVersion()
{
    korvale::EditionConstants edition;
    korvale::SetEditionConstants(edition, QString());
    std::printf("korvale %s\n", qPrintable(edition.VersionText));
    return 0;
}

bool hasArgument(int argc, char* argv[], std::string_view argument)
{
    return std::find(argv + 1, argv + argc, argument) != argv + argc;
}

// The first argument that is neither one of korvale's options nor one of the toolkit's own
// (which the desktop's session manager and a site's scripts may pass, each with its value), or
// none.
const char* unknownArgument(int argc, char* argv[])
{
    static constexpr std::string_view own[] = {"--help", "-h", "--version", "--hash-employee-passwords"};
    static constexpr std::string_view toolkitFlags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};
    static constexpr std::string_view toolkitWithValue[] = {
        "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon",
        "-qwindowtitle", "-session", "-display", "-geometry", "-style", "-stylesheet", "-name", "-title"};
#if defined(KORVALE_TEST_SEAMS)
    static constexpr std::string_view seamsWithValue[] = {"--screenshot"};
#else
    static constexpr std::span<const std::string_view> seamsWithValue;
#endif
    const auto among = [](const auto& names, std::string_view argument) {
        return std::find(std::begin(names), std::end(names), argument) != std::end(names);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The toolkit takes its options with two dashes as well as with one.
        const std::string_view toolkit = argument.starts_with("--") ? argument.substr(1) : argument;
        const std::string_view name = toolkit.substr(0, toolkit.find('='));
        if (among(own, argument) || among(toolkitFlags, toolkit) || among(toolkitWithValue, name)
            || among(seamsWithValue, argument)) {
            if ((among(toolkitWithValue, toolkit) || among(seamsWithValue, argument)) && i + 1 < argc)
                ++i;
            continue;
        }
        return argv[i];
    }
    return nullptr;
}

// Ends the process once the windows have unloaded: by then the ports are closed and their lock
// files gone, every judged test is logged and no file is left half written. What a return from
// main would do next (take down every window, the application object and the libraries, one by
// one, and join their threads) writes nothing, yet on a busy machine it took longer than all the
// rest of the end. Work given up on at the end (a cancelled report, a remote call that gets no
// answer) first has a moment to end by itself and clean up after it; what still runs then ends
// with the process, without the program's data being taken down under it.
int endProcess(int code)
{
    // The private copies handed to outside programs go with the program.
    korvale::removePrivateCopies();
    [[maybe_unused]] const bool workersEnded = korvale::WaitForJobWorkers(std::chrono::seconds(1));
#if defined(__SANITIZE_ADDRESS__)
    // The leak check runs at a normal exit, once everything has been taken down: the sanitizer
    // build returns from main when it can.
    if (workersEnded)
        return code;
#endif
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

// korvale runs in its program folder, the current folder: KORVALE.INI, Names.txt and the
// other files of the station are found there.
int main(int argc, char* argv[])
{
    using namespace korvale;

    ShareAllocatorArenas();
    ignoreFileSizeLimitSignal();
    if (const char* unknown = unknownArgument(argc, argv))
        return refuseOption(unknown);
    if (hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h"))
        return printUsage();
    if (hasArgument(argc, argv, "--version"))
        return printVersion();
    if (hasArgument(argc, argv, "--hash-employee-passwords"))
        return hashEmployeePasswords(argc, argv);
    // This thread answers the meters: on a busy processor it should run as soon as a reply
    // wakes it, not once another program's turn is over. A kernel that refuses only costs time.
    AskForShortTurns();
    if (!DisplayNamed(argc, argv)) {
        SayNeedsADesktop("korvale");
        return 1;
    }
    DisplayWatch displayWatch("korvale");
    QApplication app(argc, argv);
    displayWatch.displayReached();
    QApplication::setApplicationName(QStringLiteral("korvale"));
    // Message and title windows come and go while the main window is hidden; only the
    // program's end (NameForm::EndProgram) ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    SystemClock systemClock;
    // Only the program the tests drive lets a test set the clock: korvale, the program users
    // run, keeps the system's time in every line it writes.
#if defined(KORVALE_TEST_SEAMS)
    const std::unique_ptr<FileClock> testClock = FileClock::fromEnvironment();
    Clock& clock = testClock ? static_cast<Clock&>(*testClock) : systemClock;
#else
    Clock& clock = systemClock;
#endif
    LocaleFormats formats;
    QtUserInteraction ui;
    Program program(clock, ui, formats);
    RemoteResultDatabase remoteResults(program);
    program.resultDatabase = &remoteResults;
    RemoteEmployeeDatabase remoteNames(program);
    // The printer keeps its font and orientation for the run, as the reports and the viewer set them.
    SystemPrinter reportPrinter;

    NameFormServices services;
    services.remoteNames = &remoteNames;
    services.showStartUpTitleWindow = [&program](QWidget* parent) { ShowStartUpTitleWindow(program, parent); };
    NameForm form(program, std::move(services));
    const ShowInViewer viewer = MakeShowInViewer(program, reportPrinter, &form);
    // A command chosen meanwhile is held until the transfer has ended: the dialog says which.
    remoteNames.setProgress(
        MakeTransferProgressDialog(&form, TransferCancel::Offered, [&form] { return form.heldCommandSign(); }));
    RemoteDatabaseReportCommands remoteReports(program, &form);
    InstallReportsMenu(form, program, reportPrinter, &remoteReports);
    InstallEmployeeSelfService(form.meter(), viewer);
    InstallStationServer(form, program).setRemoteNames(&remoteNames);
    InstallToolsMenu(form, program,
                     {[&remoteNames] { remoteNames.ImportNamesFromRemoteDb(); },
                      [&remoteNames] { remoteNames.ExportNamesToRemoteDb(); },
                      [&program] {
                          ImportLogFromRemoteDb({program.settings, program.login, program.messages()},
                                                program.testLog());
                      }});
    const auto enableMenues = [&form] { form.EnableMenues(); };
    SetupWindows windows;
    windows.ModForm = [&] { ShowModForm(program, viewer, &form); };
    windows.CertExForm = [&] { ShowCertExForm(program, &form); };
    windows.LimitsForm = [&] { ShowLimitsForm(program, &form); };
    windows.DirForm = [&] { ShowDirForm(program, &form); };
    windows.Configform = [&] { ShowConfigform(form, program, viewer); };
    windows.SelConfigForm = [&] { ShowSelConfigForm(program, viewer, &form); };
    windows.DbForm = [&] { ShowDbForm(program, remoteNames, viewer, enableMenues, &form); };
    windows.DbLogFrm = [&] { ShowDbLogFrm(program, viewer, enableMenues, &form); };
    windows.UnKnowFo = [&] { ShowUnKnowFo(program, &form); };
    windows.StationForm = [&] { ShowStationForm(program, viewer, &form); };
    windows.SmtpForm = [&] { ShowSmtpForm(program, &form); };
    InstallSetupMenu(form, program, std::move(windows));
    InstallFileMenu(form, program);
    InstallHelpMenu(form, program);
    // The scheduler window lives beside the main window for the whole run.
    AutoFrm autoFrm(program, viewer, WindowTasks(program, &form, &remoteReports, &remoteNames));
    InstallScheduler(form, program, autoFrm);
    QObject::connect(&form, &NameForm::ended, &autoFrm, [&autoFrm] { autoFrm.Form_Unload(); });

    // SIGTERM, SIGINT and the desktop session's end end the program as File > Exit does,
    // without its password, whatever it is doing; during start-up too, which then goes no
    // further.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::requested, &form, [&form] { form.EndProgram(); });

    if (form.Form_Load() == StartUpOutcome::Refused)
        return 1;
    int code = 0;
    if (!form.unloaded()) {
#if defined(KORVALE_TEST_SEAMS)
        if (const QString folder = screenshotFolder(QApplication::arguments()); !folder.isEmpty())
            return TakeScreenshots(program, form, folder);
#endif
        code = QApplication::exec();
    }
    // The windows' code has unwound; whatever it opened again on its way out closes too.
    form.Form_Unload();
    autoFrm.Form_Unload();
    // A test that no file took is in memory only: this is its last chance.
    QString systemLog = SystemLogSocket;
#if defined(KORVALE_TEST_SEAMS)
    // The tests listen on a socket of their own instead of writing to the machine's log.
    if (const QString socket = qEnvironmentVariable("KORVALE_SYSTEM_LOG_SOCKET"); !socket.isEmpty())
        systemLog = socket;
#endif
    KeepHeldLogLinesAtEnd(program.testLog(), systemLog);
    return endProcess(code);
}
