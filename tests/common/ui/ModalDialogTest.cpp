#include "common/ui/ModalDialog.h"

#include "EventWait.h"
#include "TestProgram.h"
#include "TransientLoops.h"
#include "common/MessageWindow.h"
#include "common/ui/ErrMsgFrm.h"
#include "common/ui/PassForm.h"
#include "common/ui/QtUserInteraction.h"
#include "platform/OpenWaits.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korvale {
namespace {

// The open question as the kind of window it should be.
template <typename Window>
Window& as(QWidget& question)
{
    auto* window = qobject_cast<Window*>(&question);
    EXPECT_NE(window, nullptr);
    return *window;
}

// The window a question was asked over retires (as a test's result window does when its time
// is up) while the question is open: the question stays, and its answer reaches the caller.
TEST(ModalDialog, AQuestionOutlivesTheWindowItWasAskedOver)
{
    test::TestProgram t;
    QtUserInteraction ui;
    Program p(t.clock, ui, t.formats);
    p.settings = t.program.settings;
    p.files = t.program.files;

    struct Case {
        const char* what;
        std::function<QString()> ask;
        std::function<void(QWidget&)> answer;
        QString answered;
    };
    auto click = [](QMessageBox::StandardButton button) {
        return [button](QWidget& w) { as<QMessageBox>(w).button(button)->click(); };
    };
    auto boxAnswer = [&ui](BoxButtons buttons) {
        return [&ui, buttons] {
            switch (ui.messageBox(QStringLiteral("Apply data modifications?"), buttons, BoxIcon::Question, {})) {
            case BoxAnswer::Yes:
                return QStringLiteral("Yes");
            case BoxAnswer::No:
                return QStringLiteral("No");
            case BoxAnswer::Ok:
                return QStringLiteral("OK");
            case BoxAnswer::Cancel:
                break;
            }
            return QStringLiteral("Cancel");
        };
    };
    const Case cases[] = {
        {"message window",
         [&p, &t] {
             ShowMessage(p.messages(), QStringLiteral("Error opening to read the file GENREPORTS.TXT"), 0);
             // It closes and logs itself as ever.
             const bool logged = t.folder.read(QStringLiteral("OPERATION.TXT")).contains("GENREPORTS.TXT");
             return logged ? QStringLiteral("logged") : QStringLiteral("not logged");
         },
         [](QWidget& w) { as<ErrMsgFrm>(w).OKBut->click(); }, QStringLiteral("logged")},
        {"Yes/No box", boxAnswer(BoxButtons::YesNo), click(QMessageBox::No), QStringLiteral("No")},
        {"OK box", boxAnswer(BoxButtons::Ok), click(QMessageBox::Ok), QStringLiteral("OK")},
        {"input box",
         [&ui] { return ui.inputBox(QStringLiteral("Badge number?"), {}, {}).value_or(QStringLiteral("cancelled")); },
         [](QWidget& w) {
             auto& box = as<QInputDialog>(w);
             box.setTextValue(QStringLiteral("77"));
             box.accept();
         },
         QStringLiteral("77")},
        {"password prompt",
         [&ui] { return ui.askPassword(QStringLiteral("Please enter the password.")).value_or(QStringLiteral("-")); },
         [](QWidget& w) {
             auto& form = as<PassForm>(w);
             form.PassEdit->setText(QStringLiteral("s3cret"));
             form.PassOKBut->click();
         },
         QStringLiteral("s3cret")},
        {"window of the program's own",
         [] {
             QDialog dialog;
             return QString::number(RunModal(dialog, QApplication::activeWindow()));
         },
         [](QWidget& w) { as<QDialog>(w).accept(); }, QString::number(QDialog::Accepted)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<QWidget> window = new QWidget;
        window->show();
        ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == window; }));

        QPointer<QWidget> question;
        bool outlived = false;
        QTimer::singleShot(0, [&] {
            question = QApplication::activeModalWidget();
            ASSERT_NE(question, nullptr);
            QObject::connect(window, &QObject::destroyed, [&] {
                QTimer::singleShot(0, [&] {
                    outlived = question && question->isVisible();
                    if (question)
                        c.answer(*question);
                });
            });
            window->deleteLater();
        });
        const QString answered = c.ask();
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(outlived);
        EXPECT_EQ(answered, c.answered);
    }
}

// Windows open while a question is open (the next test's window, once the window it was asked
// over has retired): the question stands over each, so that none covers it while it blocks
// that window's input. A question asked inside it stands over them, and the first one stays
// where it was.
TEST(ModalDialog, AQuestionStaysAboveTheWindowsThatOpenWhileItIsOpen)
{
    QtUserInteraction ui;
    const auto standsOver = [](QWidget* question, QWidget& window) {
        return question && question->windowHandle()->transientParent() == window.windowHandle();
    };
    QPointer<QWidget> askedOver = new QWidget;
    askedOver->show();
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == askedOver; }));

    QWidget next;
    QWidget third;
    QPointer<QWidget> outer;
    QPointer<QWidget> inner;
    bool outerOverNext = false;
    bool innerOverThird = false;
    bool outerStayed = false;
    QTimer::singleShot(0, [&] {
        outer = QApplication::activeModalWidget();
        delete askedOver;
        next.show();
        outerOverNext = standsOver(outer, next);
        QTimer::singleShot(0, [&] {
            inner = QApplication::activeModalWidget();
            third.show();
            innerOverThird = standsOver(inner, third);
            outerStayed = standsOver(outer, next);
            as<QMessageBox>(*inner).button(QMessageBox::Ok)->click();
        });
        ui.messageBox(QStringLiteral("Error opening to read the file GENREPORTS.TXT"), BoxButtons::Ok, BoxIcon::None, {});
        as<QMessageBox>(*outer).button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ui.messageBox(QStringLiteral("Apply data modifications?"), BoxButtons::YesNo, BoxIcon::Question, {}),
              BoxAnswer::No);
    EXPECT_TRUE(outerOverNext);
    EXPECT_TRUE(innerOverThird);
    EXPECT_TRUE(outerStayed);
}

// A window is placed over the window it is asked over, and kept over the windows that open
// while it runs, but never over itself or over a window that already stands over it (its own
// progress, a window inside it, or one placed over either): the chain of owners would loop,
// and the next modal window's start would walk it for ever.
TEST(ModalDialog, AWindowIsNeverPlacedOverAWindowThatStandsOverIt)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.show();
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.show();
    QDialog setup;
    setup.setWindowTitle(QStringLiteral("setup"));
    ASSERT_TRUE(PlaceOver(setup, &main));
    QDialog progress;
    ASSERT_TRUE(PlaceOver(progress, &setup));
    QDialog message;
    ASSERT_TRUE(PlaceOver(message, &progress));
    QWidget inside(&setup, Qt::Window);
    inside.winId();

    const struct {
        const char* what;
        QWidget* over;
        QWidget* standsOver;  // what the setup window stands over after
    } cases[] = {
        {"itself", &setup, &main},
        {"its progress", &progress, &main},
        {"a message over its progress", &message, &main},
        {"a window inside it", &inside, &main},
        {"another window", &other, &other},
        {"the window it was asked over", &main, &main},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceOver(setup, c.over), c.standsOver == c.over) << c.what;
        EXPECT_EQ(setup.windowHandle()->transientParent(), c.standsOver->windowHandle()) << c.what;
        EXPECT_EQ(test::TransientLoops().join(u',').toStdString(), "") << c.what;
    }

    // Its progress shows while it runs: it stays where it was, and a question asked then opens.
    bool placed = false;
    QTimer::singleShot(0, &setup, [&] {
        progress.show();
        placed = setup.windowHandle()->transientParent() == main.windowHandle();
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        // A loop would hold the question's start for ever: it is asked only without one.
        if (test::TransientLoops().isEmpty()) {
            QtUserInteraction ui;
            EXPECT_EQ(ui.messageBox(QStringLiteral("Remove the transferred lines from the Log.txt file?"),
                                    BoxButtons::YesNo, BoxIcon::None, {}),
                      BoxAnswer::Yes);
        }
        setup.accept();
    });
    EXPECT_EQ(RunModal(setup, &main), QDialog::Accepted);
    EXPECT_TRUE(placed);
    EXPECT_EQ(test::TransientLoops().join(u',').toStdString(), "");
}

// The check reports every window whose chain of owners loops, also one that only leads into a
// loop, and nothing once the loop is broken.
TEST(ModalDialog, TheLoopCheckReportsAPlantedLoop)
{
    QWindow a;
    a.setTitle(QStringLiteral("a"));
    QWindow b;
    b.setTitle(QStringLiteral("b"));
    QWindow c;
    c.setTitle(QStringLiteral("c"));
    a.setTransientParent(&b);
    b.setTransientParent(&a);
    c.setTransientParent(&a);
    QStringList loops = test::TransientLoops();
    loops.sort();
    EXPECT_EQ(loops, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    b.setTransientParent(nullptr);
    EXPECT_EQ(test::TransientLoops().join(u',').toStdString(), "");
}

// Enter gives a box's default answer, which is No where Yes would destroy data.
TEST(ModalDialog, EnterGivesTheDefaultAnswerOfAQuestion)
{
    QtUserInteraction ui;
    for (const auto& [buttons, answer] : {std::pair{BoxButtons::YesNo, BoxAnswer::Yes},
                                          std::pair{BoxButtons::YesNoDefaultNo, BoxAnswer::No}}) {
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &enter);
        });
        EXPECT_EQ(ui.messageBox(QStringLiteral("Delete the log?"), buttons, BoxIcon::Warning, {}), answer);
    }
}

// A modal window is a question: a command chosen while it is open (it may have been held
// through the wait of the work that shows it) runs once it has closed and its caller has gone
// on, never from its loop. A wait it is shown in is not held by it either.
TEST(ModalDialog, ACommandChosenWhileAModalWindowIsOpenRunsOnceItHasClosed)
{
    QDialog dialog;
    QObject context;
    std::vector<std::string> steps;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(WaitOrQuestionOpen());
        EXPECT_FALSE(WaitOpen());
        WhenNothingOpen(&context, [&steps] { steps.push_back("command runs"); });
        QTimer::singleShot(0, &dialog, [&] {
            steps.push_back("window closes");
            dialog.accept();
        });
    });
    EXPECT_EQ(RunModal(dialog, nullptr), QDialog::Accepted);
    steps.push_back("caller goes on");
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, (std::vector<std::string>{"window closes", "caller goes on", "command runs"}));
    EXPECT_FALSE(WaitOrQuestionOpen());
}

}  // namespace
}  // namespace korvale
