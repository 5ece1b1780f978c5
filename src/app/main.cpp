#include "admin/ui/EmployeeSelfService.h"
#include "app/Screenshots.h"
#include "app/TerminationSignals.h"
#include "common/Program.h"
#include "common/ui/QtUserInteraction.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/LocaleFormats.h"
#include "remotedb/RemoteEmployeeDatabase.h"
#include "remotedb/RemoteResultDatabase.h"
#include "reports/ui/DispForm.h"
#include "reports/ui/ReportsMenu.h"
#include "reports/ui/SystemPrinter.h"
#include "server/ui/StationConfigurationCommand.h"
#include "server/ui/StationServerWindow.h"
#include "setup/ui/TitleWindows.h"
#include "station/ui/NameForm.h"

#include <QApplication>

namespace {

// The folder after "--screenshot", a hidden option for scripts/screenshots; empty when absent.
QString screenshotFolder(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--screenshot"));
    return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

}  // namespace

// korvale runs in its program folder, the current folder: KORVALE.INI, Names.txt and the
// other files of the station are found there.
int main(int argc, char* argv[])
{
    using namespace korvale;

    ignoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvale"));
    // Message and title windows come and go while the main window is hidden; only
    // File > Exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    SystemClock clock;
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
    form.setMenuCommand(form.mnuAbout, [&program, &form] { ShowAboutTitleWindow(program, &form); });
    QObject::connect(&form, &NameForm::ended, &app, &QApplication::quit);
    const ShowInViewer viewer = MakeShowInViewer(program, reportPrinter, &form);
    InstallReportsMenu(form, program, reportPrinter);
    InstallEmployeeSelfService(form.meter(), viewer);
    InstallStationServer(form, program).setRemoteNames(&remoteNames);
    InstallStationConfiguration(form, program, viewer);

    // SIGTERM and SIGINT end the program as File > Exit does, without its password. One that
    // comes during start-up is answered once start-up has finished, as start-up opens the ports.
    TerminationSignals termination;
    bool started = false;
    bool endRequested = false;
    QObject::connect(&termination, &TerminationSignals::requested, &form, [&] {
        if (started)
            form.EndProgram();
        else
            endRequested = true;
    });

    if (form.Form_Load() == StartUpOutcome::Refused)
        return 1;
    started = true;
    if (endRequested) {
        form.EndProgram();
        return 0;
    }
    if (const QString folder = screenshotFolder(QApplication::arguments()); !folder.isEmpty())
        return TakeScreenshots(program, form, folder);
    return QApplication::exec();
}
