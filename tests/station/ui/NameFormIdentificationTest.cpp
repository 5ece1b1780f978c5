/*
 * Checks how the main window identifies an employee and opens that employee's meter test. It
 * covers clicks and typing in the name list, a name, id or badge in the entry box, enrolling an
 * unknown badge, and a simulated test. The fixture writes a names file of three employees and the
 * settings, loads the window through MainWindowStation, and silences beeps and tag printing.
 * Helpers send synthetic key and mouse events; outcomes are read from the test window's name
 * label, the window's enabled state, messages and the log file. endTest must run between
 * selections so the next one opens a fresh test window.
 */
#include "station/ui/NameForm.h"

#include "MainWindowStation.h"
#include "TimerEvents.h"
#include "platform/CodePage.h"
#include "platform/FolderLookup.h"
#include "station/ui/MeterPort.h"
#include "station/ui/NameListSelection.h"
#include "station/ui/RS232Form.h"
#include "station/ReadingCheck.h"
#include "station/ui/SimForm.h"

#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::MainWindowStation;

// The main window of a single station started on a names file of three employees, the way
// the program starts it.
class MainWindowIdentification : public testing::Test {
protected:
    NameForm& start(qint16 selectionType)
    {
        station.t.folder.write(QStringLiteral("Names.txt"),
                               "Adams, Zoe, PRD-1:11\r\nDoe, Jane, PRD-1234:777\r\nSmith, Al, QA-55:555\r\n");
        // The value given per test decides whether the name list or the entry box is shown, as
        // each test asserts before using it.
        station.t.program.settings.EmployeeSelectionType = selectionType;
        station.writeSettings();
        NameForm& form = station.load();
        form.meter().hooks.beep = [] {};
        // A null printer means no tag is printed when a test passes.
        form.meter().hooks.tagPrinter = [] { return std::unique_ptr<QPrinter>(); };
        EXPECT_EQ(station.t.program.employees.EmployeeCount(), 3);
        return form;
    }

    // Sends a press and then a release, since a widget may act on either.
    static void press(QWidget* widget, int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &release);
    }

    static void typeInto(QWidget* widget, const char* characters)
    {
        for (const char* c = characters; *c; ++c) {
            // Lowercase letters map to the Qt key codes, which match uppercase ASCII; other
            // characters, digits included, use their own code.
            const int key = *c >= 'a' && *c <= 'z' ? Qt::Key_A + (*c - 'a') : int(*c);
            press(widget, key, QString(QLatin1Char(*c)));
        }
    }

    static void clickLine(NameForm& form, int line)
    {
        QListView* list = form.List1N;
        // Clicks the centre of the row's rectangle, which needs the list to have been laid out
        // first, hence the resize and processEvents in the test.
        const QPointF at = list->visualRect(list->model()->index(line, 0)).center();
        const QPointF global = list->viewport()->mapToGlobal(at);
        QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &up);
    }

    // Types into the entry box and presses Enter; the name in the test window that opened.
    static QString enterTyped(NameForm& form, const QString& text)
    {
        form.NameOrIDTextN->setText(text);
        press(form.NameOrIDTextN, Qt::Key_Return, QStringLiteral("\r"));
        // A handled Enter clears the entry box.
        EXPECT_TRUE(form.NameOrIDTextN->text().isEmpty());
        return testedName(form);
    }

    static QString testedName(NameForm& form)
    {
        const RS232Form* window = form.meter().testWindow();
        // An empty name means no test window opened.
        return window ? window->NameLabel->text() : QString();
    }

    void endTest(NameForm& form)
    {
        form.meter().requestTestWindowClose();
        // Flushing deferred deletes destroys the closed test window before the next selection. The
        // fake clock then moves on one second.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        station.t.clock.advance(std::chrono::seconds(1));
    }

    QStringList logLines()
    {
        QFile log(resolveFilePath(station.t.program.files.LogFilePath));
        return log.open(QIODevice::ReadOnly) ? splitLines(QString::fromLatin1(log.readAll())) : QStringList();
    }

    MainWindowStation station;
};

// The line the name list shows selected; -1 for none.
int selectedLine(const NameForm& form)
{
    const QModelIndexList selected = form.List1N->selectionModel()->selectedIndexes();
    // The first selected index gives the line, since the list is single-column.
    return selected.isEmpty() ? -1 : selected.first().row();
}

TEST_F(MainWindowIdentification, TheNameListSelectsByClickTypingAndLineNumber)
{
    NameForm& form = start(0);
    ASSERT_FALSE(form.List1N->isHidden());
    form.List1N->resize(600, 400);
    QCoreApplication::processEvents();

    // A click on a line starts that employee's test; the main window waits meanwhile.
    clickLine(form, 1);
    EXPECT_EQ(testedName(form), QStringLiteral("Doe, Jane"));
    // The main window stays disabled while the test window is open, and is enabled again once it
    // has closed.
    EXPECT_FALSE(form.isEnabled());
    endTest(form);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(form.TestWindowJustClosed, FlagTrue);

    // Typing a name moves to it, typing a line number too; Enter starts.
    typeInto(form.List1N, "sm");
    EXPECT_EQ(selectedLine(form), 2);
    EXPECT_EQ(form.meter().testWindow(), nullptr);
    typeInto(form.List1N, "1");
    EXPECT_EQ(selectedLine(form), 0);
    press(form.List1N, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(testedName(form), QStringLiteral("Adams, Zoe"));
}

TEST_F(MainWindowIdentification, TheEntryBoxTakesANameAnIdOrABadge)
{
    NameForm& form = start(4);
    ASSERT_FALSE(form.NameOrIDTextN->isHidden());

    EXPECT_EQ(enterTyped(form, QStringLiteral("jane doe")), QStringLiteral("Doe, Jane"));
    endTest(form);
    EXPECT_EQ(enterTyped(form, QStringLiteral("55")), QStringLiteral("Smith, Al"));
    endTest(form);
    EXPECT_EQ(enterTyped(form, QStringLiteral("777")), QStringLiteral("Doe, Jane"));
    endTest(form);
    // A name matching no one opens no window and shows a "Name Not Found" message.
    EXPECT_TRUE(enterTyped(form, QStringLiteral("Nobody Known")).isEmpty());
    ASSERT_FALSE(station.t.ui.messages.empty());
    EXPECT_EQ(station.t.ui.messages.back().caption, QStringLiteral("Name Not Found"));
}

TEST_F(MainWindowIdentification, AnUnknownBadgeIsEnrolledFromTheEntryBox)
{
    // With AddUnknownId set and the question answered Yes, an unknown badge is enrolled under the
    // work group's default id. It is named after the badge and added to the names file.
    station.t.program.settings.AddUnknownId = 1;
    station.t.program.settings.WorkGroupDefaultId = QStringLiteral("PRD");
    NameForm& form = start(2);
    station.t.ui.boxAnswers = {BoxAnswer::Yes};
    EXPECT_EQ(enterTyped(form, QStringLiteral("4242")), QStringLiteral("Employee, 4242"));
    EXPECT_EQ(station.t.program.employees.EmployeeCount(), 4);
    EXPECT_TRUE(QString::fromLatin1(station.t.folder.read(QStringLiteral("Names.txt")))
                    .contains(QStringLiteral("Employee, 4242")));
}

TEST_F(MainWindowIdentification, ATypedBadgeIsTestedWithTheSimulatorAndLogged)
{
    station.t.program.settings.Simulation = FlagTrue;
    // These bar-code settings reduce the typed string to the badge of the employee whose test
    // opens.
    station.t.program.settings.BarCodeFlag = 1;
    station.t.program.settings.BarcodeUseLastChars = 3;
    station.t.program.settings.BarcodeSkipChars = 6;
    station.t.program.settings.TestStationId.clear();
    NameForm& form = start(2);

    EXPECT_EQ(enterTyped(form, QStringLiteral(";00000777?")), QStringLiteral("Doe, Jane"));
    SimForm* sim = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<SimForm*>(window); candidate && candidate->isVisible())
            sim = candidate;
    }
    ASSERT_NE(sim, nullptr);
    // The simulator's inputs give the reading logged at the end of the line.
    sim->FootOption1->setChecked(true);
    sim->RightText->setText(QStringLiteral("20"));
    sim->SimulateBut->click();

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Doe, Jane           , PRD-1234           , 03-15-2026, 08:30:05, ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Wok, Lok, Rok, 05.67, 30.12, 20.00"))) << lines[0].toStdString();
    EXPECT_EQ(station.t.program.test.ResultCode, ResultPassed);

    // The test ends once the result pulse is over; the main window takes the next employee.
    form.meter().testWindow()->CancelButton_Click();
    test::finishResultPulse(form.meter(), station.t.clock);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(form.TestWindowJustClosed, FlagTrue);
}

}  // namespace
}  // namespace korvale
