#include "app/Screenshots.h"

#include "common/Program.h"
#include "common/Settings.h"
#include "platform/Clock.h"
#include "station/ui/Admission.h"
#include "station/ui/MeterPort.h"
#include "station/ui/NameForm.h"
#include "station/ui/RS232Form.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace korvale {

namespace {

// Lets the windows lay themselves out and paint.
void settle()
{
    SystemClock().waitLettingEventsRun(std::chrono::milliseconds(500));
}

bool save(const QPixmap& picture, const QDir& folder, const QString& name)
{
    return picture.save(folder.filePath(name));
}

}  // namespace

int TakeScreenshots(Program& program, NameForm& form, const QString& folder)
{
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    // A virtual display has no window manager to maximise the window; it is sized as one would.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && form.isMaximized())
        form.setGeometry(screen->availableGeometry());
    settle();
    bool saved = save(form.grab(), dir, QStringLiteral("main-window.png"));

    // The test window as it opens for the first employee once admitted.
    if (program.employees.EmployeeCount() > 0)
        program.employees.CurrentEmployee = 0;
    MeterPort& meter = form.meter();
    OpenTest(program, meter);
    settle();
    RS232Form* testWindow = meter.testWindow();
    saved = testWindow && save(testWindow->grab(), dir, QStringLiteral("test-window.png")) && saved;
    if (screen)
        saved = save(screen->grabWindow(0), dir, QStringLiteral("screen.png")) && saved;

    meter.requestTestWindowClose();
    settle();

    // The typed and badge entry, as a station set up for badges shows it.
    Settings& settings = program.settings;
    settings.EmployeeSelectionType = Selection::Badge;
    ApplyEmployeeSelectionType(settings, settings.EmployeeSelectionType);
    form.ArrangeMainScreen();
    form.Timer2_Timer();
    settle();
    saved = save(form.grab(), dir, QStringLiteral("badge-entry.png")) && saved;

    form.Form_Unload();
    return saved ? 0 : 1;
}

}  // namespace korvale
