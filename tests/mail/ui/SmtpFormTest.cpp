// The e-mail setup window: what it shows of the settings, its rules between controls, and
// what OK and Exit store.
#include "TestProgram.h"
#include "mail/ui/SmtpForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// The options frame's height in twips: 3195, or 4395 with the log-in boxes in sight.
int optionsFrameTwips(const SmtpForm& form)
{
    // Pixels times 15 gives twips, so the two expected heights, 3195 and 4395 twips, are frames of
    // 213 and 293 pixels.
    return form.fraOptions->height() * 15;
}

// Each test gets a fresh TestProgram, and its settings are seeded before any form is built, so
// every SmtpForm in a test opens on these values.
class SmtpFormWindow : public ::testing::Test {
protected:
    SmtpFormWindow()
    {
        // The SMTP values are set away from their defaults, so a test can tell whether OK or Exit
        // left them alone or overwrote them.
        Settings& s = t.program.settings;
        s.SmtpServer = QStringLiteral("smtp.example.com");
        s.SmtpSenderAddress = QStringLiteral("reports@example.com");
        s.SmtpPort = 587;
        s.SmtpPassword = QStringLiteral("pa55");
    }
    test::TestProgram t;
};

TEST_F(SmtpFormWindow, TheLocalMailProgramIsTheDefaultAndDisablesTheSmtpControlsAndOkKeepsTheirValues)
{
    SmtpForm form(t.program);
    EXPECT_TRUE(form.OptionMethod0->isChecked());
    EXPECT_TRUE(form.OptionMethod0->text().contains(QStringLiteral("sendmail"))) << qPrintable(form.OptionMethod0->text());
    // These are the controls that only matter for SMTP; ckStartMinimized is left out because it
    // stays enabled whichever method is chosen.
    const std::initializer_list<QWidget*> smtpControls{form.txtServer, form.txtFrom,   form.txtUserName, form.txtPassword,
                                                       form.txtPort,   form.fraOptions, form.lblServer};
    for (QWidget* w : smtpControls)
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(form.ckStartMinimized->isEnabled());
    // OK with the local method still stores FlagFalse and keeps the values of the disabled fields,
    // as the next three checks show.
    form.cmdOK_Click();
    EXPECT_EQ(t.program.settings.EmailMethod, FlagFalse);
    EXPECT_EQ(t.program.settings.SmtpServer, QStringLiteral("smtp.example.com"));
    EXPECT_EQ(t.program.settings.SmtpPort, 587);
    EXPECT_EQ(t.program.settings.SmtpPassword, QStringLiteral("pa55"));
    EXPECT_EQ(form.txtPassword->echoMode(), QLineEdit::Password);
}

TEST_F(SmtpFormWindow, PortTexts)
{
    const QString numeric = QStringLiteral("The SmtpPort number must be numeric");
    const QString range = QStringLiteral("The SmtpPort number must be from 1 to 65535, or 0 for the default");
    const struct {
        const char* text;
        qint32 stored;
        const QString* message;  // none: stored without a word
    } cases[] = {
        {"25.9", 25, nullptr},      {"0", 0, nullptr},         {" 465 ", 465, nullptr},
        {"65535", 65535, nullptr},  {"abc", 587, &numeric},    {"25x", 587, &numeric},
        {"65536", 587, &range},     {"99999", 587, &range},    {"-1", 587, &range},
    };
    // Each case resets the port to 587 and clears the recorded boxes, so a rejected text shows up
    // as the stored port staying 587.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        t.program.settings.SmtpPort = 587;
        t.ui.boxes.clear();
        SmtpForm form(t.program);
        // The table traces the rules: "25.9" stores 25, " 465 " is trimmed to 465, "25x" is
        // refused as not numeric, and "-1" is refused by the range check.
        form.txtPort->setText(QString::fromLatin1(c.text));
        // One Ok answer is queued only for the cases that should show a box.
        if (c.message)
            t.ui.boxAnswers.push_back(BoxAnswer::Ok);
        form.cmdOK_Click();
        EXPECT_EQ(t.program.settings.SmtpPort, c.stored);
        // ASSERT rather than EXPECT, so that boxes[0] is never read when no box was shown.
        ASSERT_EQ(t.ui.boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(t.ui.boxes[0].text, *c.message);
        }
    }
}

TEST_F(SmtpFormWindow, EncodingAndLogInRules)
{
    t.program.settings.EmailMethod = FlagTrue;
    t.program.settings.SmtpHtml = FlagTrue;
    t.program.settings.SmtpLogin = FlagTrue;
    SmtpForm form(t.program);
    // SmtpLogin starts on, so the frame opens at the taller height.
    EXPECT_EQ(optionsFrameTwips(form), 4395);
    // Encode type 1 disables and unchecks HTML and log-in, which collapses the frame; going back
    // to type 0 re-enables HTML but does not check it again.
    form.optEncodeType1->click();
    for (QWidget* w : std::initializer_list<QWidget*>{form.ckHtml, form.ckReceipt, form.ckLogin, form.cboPriority})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(form.ckHtml->isChecked());
    EXPECT_FALSE(form.ckLogin->isChecked());
    EXPECT_EQ(optionsFrameTwips(form), 3195);
    form.optEncodeType0->click();
    EXPECT_TRUE(form.ckHtml->isEnabled());
    EXPECT_FALSE(form.ckHtml->isChecked());

    form.ckPopLogin->click();
    EXPECT_FALSE(form.txtPopServer->isHidden());
    EXPECT_EQ(optionsFrameTwips(form), 4395);
    // With SMTP log-in checked, turning POP log-in off hides the POP fields but keeps the frame
    // tall.
    form.ckLogin->click();
    form.ckPopLogin->click();
    EXPECT_TRUE(form.txtPopServer->isHidden());
    EXPECT_EQ(optionsFrameTwips(form), 4395);
    form.cmdOK_Click();
    EXPECT_EQ(t.program.settings.SmtpLogin, FlagTrue);
    EXPECT_EQ(t.program.settings.PopLogin, FlagFalse);
    EXPECT_EQ(t.program.settings.SmtpHtml, FlagFalse);
    EXPECT_EQ(t.program.settings.EmailMethod, FlagTrue);
}

TEST_F(SmtpFormWindow, PriorityListMovesOnlyByArrows)
{
    // A stored 7 is shown as "Normal" at index 0; the Down key moves to "High", and OK stores that
    // as 1.
    t.program.settings.EmailPriority = 7;
    t.program.settings.EmailMethod = FlagTrue;
    SmtpForm form(t.program);
    EXPECT_EQ(form.cboPriority->currentText(), QStringLiteral("Normal"));
    for (int key : {int(Qt::Key_L), int(Qt::Key_H), int(Qt::Key_End), int(Qt::Key_Home), int(Qt::Key_PageDown)}) {
        // The event carries the key's text, so a letter key would act as a type-ahead search
        // unless the list ignores it.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QKeySequence(key).toString());
        QCoreApplication::sendEvent(form.cboPriority, &press);
        EXPECT_EQ(form.cboPriority->currentIndex(), 0) << key;
    }
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(form.cboPriority, &down);
    EXPECT_EQ(form.cboPriority->currentText(), QStringLiteral("High"));
    form.cmdOK_Click();
    EXPECT_EQ(t.program.settings.EmailPriority, 1);
}

TEST_F(SmtpFormWindow, CommasAreRemovedAndThePasswordIsNeverShown)
{
    SmtpForm form(t.program);
    form.txtFromName->setText(QStringLiteral("Reports, Plant 2"));
    form.txtPassword->setText(QStringLiteral("se,cret"));
    form.cmdOK_Click();
    // Each comma becomes a space, so "Reports, Plant 2" keeps its own space and ends up with two.
    EXPECT_EQ(t.program.settings.SmtpSenderName, QStringLiteral("Reports  Plant 2"));
    EXPECT_EQ(t.program.settings.SmtpPassword, QStringLiteral("se cret"));
    // OK leaves two message texts. The first quotes the sender name as typed; the second holds no
    // part of the password.
    const std::vector<QString> shown = t.ui.messageTexts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Reports, Plant 2")));
    EXPECT_FALSE(shown[1].contains(QStringLiteral("se,cret")));
    EXPECT_FALSE(shown[1].contains(QStringLiteral("cret")));
}

// The method, the server and start-minimized are all changed, and Exit leaves each of them at its
// seeded or default value.
TEST_F(SmtpFormWindow, ExitStoresNothing)
{
    SmtpForm form(t.program);
    form.OptionMethod1->click();
    form.txtServer->setText(QStringLiteral("other.example.com"));
    form.ckStartMinimized->click();
    form.cmdExit_Click();
    EXPECT_EQ(t.program.settings.EmailMethod, FlagFalse);
    EXPECT_EQ(t.program.settings.SmtpServer, QStringLiteral("smtp.example.com"));
    EXPECT_EQ(t.program.settings.AllowMinimizedStartup, 0);
}

}  // namespace
}  // namespace korvale
