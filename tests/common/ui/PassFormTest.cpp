/*
 * Tests the password dialog: how it looks, how OK, Enter and Cancel end it, and what
 * `enteredPassword()` then returns. An empty optional means the dialog was cancelled. An empty
 * string means it was accepted with nothing usable. `test::ScriptedUserInteraction` gathers in
 * `boxes` any message box the form asks for, so the comma refusal can be checked without a real
 * box on screen. The last test drives `QtUserInteraction::askPassword` from a timer while its
 * dialog waits for input, which shows that the program's password questions go through this form.
 */
#include "common/ui/PassForm.h"

#include "common/PasswordPrompt.h"
#include "common/ui/QtUserInteraction.h"

#include "ScriptedUserInteraction.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

// `sendEvent` delivers the key press at once rather than queuing it, so the form has reacted by
// the time this returns. No release is sent.
void pressEnter(QWidget* widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

TEST(PassForm, LooksAsDesigned)
{
    test::ScriptedUserInteraction ui;
    PassForm form(ui);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Password"));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(255, 0, 255));
    // Without the close button hint only the form's buttons or keys end it.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    form.show();
    // The design's size is the least; the desktop's fonts may ask for more.
    EXPECT_GE(form.width(), 221);
    EXPECT_GE(form.height(), 148);
    EXPECT_EQ(form.PassFormLabel->text(), QStringLiteral("Please enter the password."));
    EXPECT_TRUE(form.PassFormLabel->font().bold());
    EXPECT_EQ(form.PassEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.PassOKBut->text(), QStringLiteral("&OK"));
    EXPECT_EQ(form.PassCancelBut->text(), QStringLiteral("&Cancel"));
    EXPECT_GE(form.PassEdit->width(), 177);
    EXPECT_GE(form.PassEdit->height(), 25);
    // Label, entry and buttons must stack top to bottom, whatever sizes the fonts give them.
    EXPECT_GT(form.PassEdit->y(), form.PassFormLabel->geometry().bottom());
    EXPECT_GT(form.PassOKBut->y(), form.PassEdit->geometry().bottom());
}

TEST(PassForm, OkAndEnterTakeTheEntryAndCancelTakesNothing)
{
    struct Case {
        const char* what;
        QString typed;
        std::function<void(PassForm&)> act;
        // Empty optional: cancelled, with result Rejected. A value, even an empty string:
        // accepted.
        std::optional<QString> entered;
    };
    auto ok = [](PassForm& f) { f.PassOKBut->click(); };
    const Case cases[] = {
        {"OK", QStringLiteral("s3cret"), ok, QStringLiteral("s3cret")},
        {"Enter", QStringLiteral("s3cret"), [](PassForm& f) { pressEnter(f.PassEdit); }, QStringLiteral("s3cret")},
        {"nothing typed", QString(), ok, QString()},
        {"the old cancel mark typed", QString(PasswordCancelMark), ok, QString()},
        {"Cancel", QStringLiteral("s3cret"), [](PassForm& f) { f.PassCancelBut->click(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedUserInteraction ui;
        PassForm form(ui);
        form.show();
        form.PassEdit->setText(c.typed);
        c.act(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.enteredPassword(), c.entered);
        // The optional converts to true whenever it holds a value, so the empty-string cases
        // expect Accepted as well.
        EXPECT_EQ(form.result(), c.entered ? QDialog::Accepted : QDialog::Rejected);
        // None of these endings may raise a message box.
        EXPECT_TRUE(ui.boxes.empty());
    }
}

TEST(PassForm, ACommaIsRefusedAndThePromptStaysOpen)
{
    test::ScriptedUserInteraction ui;
    PassForm form(ui);
    form.show();
    form.PassEdit->setText(QStringLiteral("a,b"));
    // Enter with a comma in the entry brings up one OK-only box, keeps the form open, empties the
    // entry and leaves no password taken.
    pressEnter(form.PassEdit);

    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              QStringLiteral("Sorry, commas are not allowed in the password string, please enter another password"));
    EXPECT_EQ(ui.boxes[0].buttons, BoxButtons::Ok);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.PassEdit->text().isEmpty());
    EXPECT_FALSE(form.enteredPassword());

    // After a refusal the same form still takes a valid entry.
    form.PassEdit->setText(QStringLiteral("ab"));
    form.PassOKBut->click();
    EXPECT_EQ(form.enteredPassword(), QStringLiteral("ab"));
}

TEST(PassForm, TheProgramAsksForPasswordsWithIt)
{
    QtUserInteraction ui;
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        QString label;
        // The zero-delay timer runs only once the event loop turns, which happens while
        // `askPassword` waits on its modal form; it then reads the label, types the password and
        // clicks OK or Cancel.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<PassForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            label = form->PassFormLabel->text();
            form->PassEdit->setText(QStringLiteral("s3cret"));
            (ok ? form->PassOKBut : form->PassCancelBut)->click();
        });
        const QString question = QStringLiteral("Please enter the Administrator password.");
        const std::optional<QString> answer = ui.askPassword(question);
        EXPECT_EQ(label, question);
        // Only OK returns the typed text; Cancel returns an empty optional.
        EXPECT_EQ(answer, ok ? std::optional<QString>(QStringLiteral("s3cret")) : std::nullopt);
    }
}

}  // namespace
}  // namespace korvale
