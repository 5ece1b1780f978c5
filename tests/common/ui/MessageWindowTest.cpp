/*
 * Drives the message functions through a test program that records what the user interface would
 * show, with a test folder that holds the operations file. ShowMessage and ShowMessageWindow are
 * checked for how many 250 ms ticks a window stays, its OK button, beeps, size and password
 * masking. Each closed message becomes one line of the operations file, which moves to its
 * predecessor once it grows too large. The ErrMsgFrm form is then driven tick by tick, and the Qt
 * interaction is checked for replacing a showing message and for a message that waits for OK.
 */
#include "common/MessageWindow.h"

#include "TestProgram.h"
#include "common/ui/ErrMsgFrm.h"
#include "common/OperationsLog.h"
#include "common/ui/QtUserInteraction.h"

#include <QApplication>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(MessageWindow, ShowMessageStaysItsTimeAndWaitsForOkWithoutOne)
{
    // Seconds map to ticks: 2 gives 4 x 2 + 1 = 9, and 180 gives 721; -2 gives 3 ticks; 0 waits
    // for OK without a reader, but with reader flag 4 it still closes after 13 ticks.
    const struct {
        int seconds;
        qint16 barCodeFlag;
        int ticks;  // 250 ms ticks until the window closes
        bool byOk;
    } cases[] = {
        {2, 0, 9, false},    // (4n + 1) x 250 ms
        {1, 3, 5, false},
        {-2, 0, 3, false},   // -n quarter seconds
        {0, 0, 0, true},     // until OK
        {0, 4, 13, false},   // a badge reader: closes after about 3 seconds
        {180, 0, 721, false},
    };
    for (const auto& c : cases) {
        test::TestProgram t;
        // A nonzero BarCodeFlag stands for a badge reader, and it removes the OK button, as
        // checked below.
        t.program.settings.BarCodeFlag = c.barCodeFlag;
        ShowMessage(t.program.messages(), QStringLiteral("Sorry"), c.seconds);
        ASSERT_EQ(t.ui.messages.size(), 1u);
        const auto& shown = t.ui.messages.front();
        EXPECT_EQ(shown.closedByOk, c.byOk) << c.seconds;
        if (!c.byOk) {
            EXPECT_EQ(shown.ticks, c.ticks) << c.seconds << " with reader " << c.barCodeFlag;
        }
        EXPECT_EQ(shown.okButton, c.barCodeFlag == 0);
        EXPECT_EQ(shown.beeps, 0);
        EXPECT_FALSE(shown.designColours);
        EXPECT_TRUE(shown.caption.isEmpty());
        // The recorded window has closed by now, so nothing counts as showing.
        EXPECT_EQ(t.program.message.MessageShowing, 0);
    }
}

TEST(MessageWindow, ADirectMessageBeepsOnItsFirstTicks)
{
    test::TestProgram t;
    // The value 16 gives 17 ticks, and the flag makes the window beep on 8 of them and use its
    // design colours.
    ShowMessageWindow(t.program.messages(), QStringLiteral("Com port problem."), QStringLiteral("Port 3 failed"), 16,
                      FlagTrue);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].beeps, 8);
    EXPECT_EQ(t.ui.messages[0].ticks, 17);
    EXPECT_TRUE(t.ui.messages[0].designColours);
}

TEST(MessageWindow, LongTextsGetALargerWindow)
{
    test::TestProgram t;
    // 160 characters keep the base size, while 640 give a window twice as large.
    ShowMessage(t.program.messages(), QString(160, QLatin1Char('x')), 2);
    ShowMessage(t.program.messages(), QString(640, QLatin1Char('x')), 2);
    EXPECT_DOUBLE_EQ(t.ui.messages[0].sizeFactor, 1.0);
    EXPECT_DOUBLE_EQ(t.ui.messages[1].sizeFactor, 2.0);
}

TEST(MessageWindow, EveryClosedMessageIsLoggedWithItsCaption)
{
    test::TestProgram t;
    ShowMessage(t.program.messages(), QStringLiteral("Sorry"), 2);
    // The first entry carries the test clock's starting time and the second the time set here, so
    // each entry is stamped when it is logged.
    t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(8, 31, 0)));
    ShowMessageWindow(t.program.messages(), QStringLiteral("Com port problem."), QStringLiteral("Port 3"), 8,
                      FlagFalse);
    // An entry is CRLF, the time, a comma and the text; a caption comes before the text, joined to
    // it by '. ' after the caption's own full stop.
    EXPECT_EQ(t.folder.read(QStringLiteral("OPERATION.TXT")),
              QByteArray("\r\n03/15/2026 08:30:05, Sorry\r\n03/15/2026 08:31:00, Com port problem.. Port 3"));
}

TEST(MessageWindow, TheOperationsFileUsesTheLocaleSeparators)
{
    test::TestProgram t;
    // Only the separator comes from the locale: the month still comes first, so day 1 of month 12
    // reads 12.01 with dots.
    const LocaleFormats german(QLocale(QLocale::German, QLocale::Germany));
    Program p(t.clock, t.ui, german);
    EXPECT_EQ(OperationsLogEntry(p.formats, QDateTime(QDate(2026, 12, 1), QTime(7, 5, 9)), QStringLiteral("x")),
              QStringLiteral("\r\n12.01.2026 07:05:09, x"));
}

TEST(MessageWindow, EachOperationsEntryStaysOneLine)
{
    test::TestProgram t;
    // Each line break, tab or other control or separator character becomes one space, so CR LF
    // gives two spaces and the entry stays on one line.
    ShowMessage(t.program.messages(), QStringLiteral("Sorry, commas will be removed from: a,\r\nb\tc"), 2);
    ASSERT_TRUE(AppendOperationsLog(t.program.operationsLog(), QStringLiteral("Schedule\rrun\x1b\u2028done\n")));
    // The second text has four such characters, so 'Schedule run  done ' keeps one space for each
    // of them.
    EXPECT_EQ(t.folder.read(QStringLiteral("OPERATION.TXT")),
              QByteArray("\r\n03/15/2026 08:30:05, Sorry, commas will be removed from: a,  b c"
                         "\r\n03/15/2026 08:30:05, Schedule run  done "));
}

TEST(MessageWindow, TheOperationsFileMovesToItsPredecessorAbove20000Bytes)
{
    // At 20000 bytes the file stays; one byte more moves the whole file over its predecessor
    // before the entry is written, so the new file holds only that entry.
    const struct {
        int size;
        bool rotates;
    } cases[] = {{20000, false}, {20001, true}};
    for (const auto& c : cases) {
        test::TestProgram t;
        const QByteArray before(c.size, 'a');
        t.folder.write(QStringLiteral("OPERATION.TXT"), before);
        // A predecessor already exists, so a move has to replace it.
        t.folder.write(QStringLiteral("OPERATION_OLD.TXT"), "older");
        ASSERT_TRUE(AppendOperationsLog(t.program.operationsLog(), QStringLiteral("next")));
        const QByteArray entry("\r\n03/15/2026 08:30:05, next");
        if (c.rotates) {
            EXPECT_EQ(t.folder.read(QStringLiteral("OPERATION_OLD.TXT")), before);
            EXPECT_EQ(t.folder.read(QStringLiteral("OPERATION.TXT")), entry);
        } else {
            EXPECT_EQ(t.folder.read(QStringLiteral("OPERATION_OLD.TXT")), QByteArray("older"));
            EXPECT_EQ(t.folder.read(QStringLiteral("OPERATION.TXT")), before + entry);
        }
    }
}

TEST(MessageWindow, AnUnwritableOperationsFileCostsOnlyTheEntry)
{
    test::TestProgram t;
    // The folder in this path does not exist, so the entry cannot be written.
    t.program.files.OperationFilePath = t.folder.path() + QStringLiteral("missing/OPERATION.TXT");
    EXPECT_FALSE(AppendOperationsLog(t.program.operationsLog(), QStringLiteral("lost")));
    // A failed write costs only the entry: the message still reaches the window.
    ShowMessage(t.program.messages(), QStringLiteral("still shown"), 1);
    EXPECT_EQ(t.ui.messages.size(), 1u);
}

TEST(MessageWindow, PasswordsNeverReachTheWindowOrTheOperationsFile)
{
    test::TestProgram t;
    // The value of a password key in a connection string is replaced by four stars before the text
    // is shown or logged.
    ShowMessage(t.program.messages(),
                QStringLiteral("Error opening Remote Test Result data base. Driver={PostgreSQL Unicode};Server=db;"
                               "Uid=station;PWD=s3cret;Port=5432"),
                2);
    // A braced value may hold ';' and a doubled '}' that does not end it, so everything up to its
    // closing brace is masked; spaces around '=' and a lowercase key are matched as well.
    ShowMessageWindow(t.program.messages(), QStringLiteral("x"), QStringLiteral("DSN=esd;password = {a;b}}c};Uid=u"), 1,
                      0);
    EXPECT_EQ(t.ui.messages[0].text, QStringLiteral("Error opening Remote Test Result data base. Driver={PostgreSQL "
                                                    "Unicode};Server=db;Uid=station;PWD=****;Port=5432"));
    EXPECT_EQ(t.ui.messages[1].text, QStringLiteral("DSN=esd;password = ****;Uid=u"));
    const QByteArray log = t.folder.read(QStringLiteral("OPERATION.TXT"));
    EXPECT_FALSE(log.contains("s3cret"));
    EXPECT_FALSE(log.contains("a;b"));
}

// The window itself, driven tick by tick.
TEST(ErrMsgFrm, ClosesOnTheTickAfterItsTimeAndLogsItself)
{
    test::TestProgram t;
    MessageWindowLogic logic(t.program.messages());
    MessageWindowRequest request;
    request.caption = QStringLiteral("Com port problem.");
    request.text = QStringLiteral("Port 3");
    request.ticks = 4;
    ErrMsgFrm form(logic, request);
    form.show();
    // While the form shows, MessageShowing is set; each call to Timer1_Timer counts one tick.
    EXPECT_EQ(t.program.message.MessageShowing, FlagTrue);
    EXPECT_EQ(form.LabelText->text(), QStringLiteral("Port 3"));
    EXPECT_EQ(form.windowTitle(), request.caption);
    EXPECT_TRUE(form.OKBut->isVisible());
    // With 4 ticks the window stays through four calls and closes on the fifth, which also stops
    // its timer and logs the caption and text.
    for (int tick = 0; tick < 4; ++tick) {
        form.Timer1_Timer();
        EXPECT_TRUE(form.isVisible()) << tick;
    }
    form.Timer1_Timer();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(t.program.message.MessageShowing, 0);
    EXPECT_TRUE(t.folder.read(QStringLiteral("OPERATION.TXT")).endsWith("Com port problem.. Port 3"));
}

// A message of ShowMessage has no caption: its window is titled with the program's name, and
// its entry in the operations file stays without a caption part.
TEST(ErrMsgFrm, AMessageWithoutACaptionIsTitledWithTheProgramsNameAndLoggedWithoutOne)
{
    test::TestProgram t;
    MessageWindowLogic logic(t.program.messages());
    MessageWindowRequest request;
    request.text = QStringLiteral("Error opening names");
    ErrMsgFrm form(logic, request);
    form.show();
    // The title falls back to the application's name, but the log entry holds only the text after
    // the time.
    EXPECT_FALSE(form.windowTitle().isEmpty());
    EXPECT_EQ(form.windowTitle(), QApplication::applicationName());
    form.OKBut->click();
    const QByteArray log = t.folder.read(QStringLiteral("OPERATION.TXT"));
    EXPECT_TRUE(log.endsWith(", Error opening names")) << log.constData();
    EXPECT_FALSE(log.contains(QApplication::applicationName().toUtf8())) << log.constData();
}

TEST(ErrMsgFrm, HasNoOkButtonWithABadgeReaderAndGrowsForLongTexts)
{
    test::TestProgram t;
    // Any nonzero flag, here 1, disables and hides the OK button.
    t.program.settings.BarCodeFlag = 1;
    MessageWindowLogic logic(t.program.messages());
    MessageWindowRequest shortText;
    shortText.text = QStringLiteral("x");
    ErrMsgFrm small(logic, shortText);
    EXPECT_FALSE(small.OKBut->isEnabled());
    EXPECT_TRUE(small.OKBut->isHidden());

    MessageWindowRequest longText;
    longText.text = QString(640, QLatin1Char('x'));
    // A size factor of 2 doubles both the width and the height of the form.
    longText.sizeFactor = 2.0;
    ErrMsgFrm large(logic, longText);
    EXPECT_EQ(large.width(), 2 * small.width());
    EXPECT_EQ(large.height(), 2 * small.height());
}

// A message raised while another shows closes and logs the older one first; with the real
// windows the entries arrive in closing order.
TEST(QtUserInteraction, ANewMessageClosesTheShowingOne)
{
    test::TestProgram t;
    QtUserInteraction ui;
    // This program runs on the real Qt interface but shares the test program's settings and files,
    // so its log goes to the test folder.
    Program p(t.clock, ui, t.formats);
    p.settings = t.program.settings;
    p.files = t.program.files;

    // This runs inside the first message's wait for OK: the second message closes the first, which
    // is logged before the second.
    QTimer::singleShot(0, [&p] { ShowMessage(p.messages(), QStringLiteral("second"), -1); });
    ShowMessage(p.messages(), QStringLiteral("first"), 0);
    const QByteArray log = t.folder.read(QStringLiteral("OPERATION.TXT"));
    EXPECT_LT(log.indexOf("first"), log.indexOf("second")) << log.constData();
    EXPECT_EQ(p.message.MessageShowing, 0);
}

// A message that only a person's OK closes keeps nobody waiting: the call returns while it
// shows, the window stays above the others without taking the keyboard from them (a keyboard
// badge reader types into the main window), and later messages go beneath it, once each.
TEST(QtUserInteraction, AMessageThatWaitsForAPersonLetsTheProgramGoOnAndTakesLaterOnesBeneath)
{
    test::TestProgram t;
    QtUserInteraction ui;
    Program p(t.clock, ui, t.formats);
    p.settings = t.program.settings;
    p.settings.BarCodeFlag = 4;  // a badge reader: other messages close by themselves
    p.files = t.program.files;
    // Finds the visible message form among the top-level windows, or null if none is showing.
    const auto showing = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<ErrMsgFrm*>(window); form && form->isVisible())
                return form;
        }
        return static_cast<ErrMsgFrm*>(nullptr);
    };
    // Were the call to wait for the person, this would press OK for them.
    bool returned = false;
    QTimer person;
    person.setSingleShot(true);
    // The timer fires only when an event loop runs; returned is true by then unless
    // ShowMessageUntilAcknowledged ran a loop of its own.
    QObject::connect(&person, &QTimer::timeout, [&] {
        EXPECT_TRUE(returned) << "the program waited for the person";
        if (ErrMsgFrm* form = showing())
            form->OKBut->click();
    });
    person.start(0);

    ShowMessageUntilAcknowledged(p.messages(), QStringLiteral("held"));
    returned = true;
    QPointer<ErrMsgFrm> form = showing();
    ASSERT_TRUE(form);
    // The held form is not modal and stays on top without taking the focus, and its OK button
    // shows even with a reader.
    EXPECT_FALSE(form->isModal());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(form->OKBut->isVisible());

    // The later messages are added to the held form's text, each after a blank line; the repeated
    // text appears once, and a caption is joined to its text by '. '.
    ShowMessage(p.messages(), QStringLiteral("later"), 2);
    ShowMessage(p.messages(), QStringLiteral("later"), 2);
    ShowMessageWindow(p.messages(), QStringLiteral("Badge Not Found"), QStringLiteral("999"), 16, FlagTrue);
    EXPECT_EQ(form->LabelText->text(), QStringLiteral("held\n\nlater\n\nBadge Not Found. 999"));
    // Forty ticks, ten seconds, do not close it.
    for (int tick = 0; tick < 40; ++tick)
        form->Timer1_Timer();
    ASSERT_TRUE(form && form->isVisible()) << "only OK closes it";

    form->OKBut->click();
    EXPECT_EQ(p.message.MessageShowing, 0);
    EXPECT_TRUE(t.folder.read(QStringLiteral("OPERATION.TXT")).contains("held"));
    // The closed form deletes itself later, so delivering the deferred deletions lets the guarded
    // pointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "gone once closed";
}

}  // namespace
}  // namespace korvale
