// The certification setup window: what it shows, what OK stores and the settings file
// written after it.
#include "setup/ui/CertExForm.h"

#include "SettingsFileLines.h"
#include "common/PasswordHash.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

// Fixture that gives every certification setting a known value and keeps a copy in start, so that
// each case can begin from it and EnterCancels can check that nothing changed.
struct CertExFormTest : ::testing::Test {
    CertExFormTest()
    {
        Settings& s = t.program.settings;
        s.CertWarningDays = 30;
        s.CertWarningInterval = 7;
        s.CertExpiredAccess = ExpiredAccess::Never;
        s.CertDataBasePath = QStringLiteral("/srv/training/records.db");
        s.CertTrainingMonths = 24;
        start = s;
    }

    // The form is shown so that clicks reach it and so that isVisible tells whether it closed.
    std::unique_ptr<CertExForm> open()
    {
        auto form = std::make_unique<CertExForm>(t.program);
        form->show();
        return form;
    }

    test::TestProgram t;
    Settings start;
};

// Each box shows its setting. ExpiredAccess::Never checks the first radio button, and the password
// box hides what it holds.
TEST_F(CertExFormTest, TheWindowShowsTheSettings)
{
    t.program.settings.CertAccessPassword = QStringLiteral("letmein");
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Certificatiion Expiration Notification Configuration"));
    EXPECT_EQ(form->CertExEdit1->text(), QStringLiteral("30"));
    EXPECT_EQ(form->CertExEdit2->text(), QStringLiteral("7"));
    EXPECT_TRUE(form->CertExRadio1->isChecked());
    EXPECT_EQ(form->CertExEdit3->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->DataBaseFilePathEdit->text(), QStringLiteral("/srv/training/records.db"));
    EXPECT_EQ(form->RetrainingIntervalMonthsEdit->text(), QStringLiteral("24"));
}

// Each case types into the window and presses OK; the settings file then holds these lines.
TEST_F(CertExFormTest, OkStoresEachBoxByItsRule)
{
    // storedAccess is put in the settings before the form opens. type edits the form, notices are
    // the message texts expected after OK, and lines are the expected starts of settings-file
    // lines, each found by its comment.
    struct Case {
        const char* name;
        qint16 storedAccess;
        std::function<void(CertExForm&)> type;
        std::vector<QString> notices;
        std::vector<QString> lines;
    };
    // Worked values: -1 is kept as typed; 6.5 rounds to the even 6; 99999 is beyond qint16, so the
    // old 7 stays. Months of 0 become 12, 72 becomes 60, and a word keeps 24. Never is written as
    // 1, an access code of 5 and the third button are written as 0, and the second button writes 2
    // together with an empty password line.
    const std::vector<Case> cases = {
        {"unchanged", ExpiredAccess::Never, [](CertExForm&) {}, {},
         {QStringLiteral("30 , Certification expiration advanced warning"),
          QStringLiteral("7 , Certification expiration warning interval"),
          QStringLiteral("1 , Certification expiration access"),
          QStringLiteral("24, Certification Training interval in months")}},
        {"an access mode outside the three", 5, [](CertExForm&) {}, {},
         {QStringLiteral("0 , Certification expiration access")}},
        {"warnings off, day boxes rounded",
         ExpiredAccess::Never,
         [](CertExForm& f) {
             f.CertExEdit1->setText(QStringLiteral("-1"));
             f.CertExEdit2->setText(QStringLiteral("6.5"));
         },
         {},
         {QStringLiteral("-1 , Certification expiration advanced warning"),
          QStringLiteral("6 , Certification expiration warning interval")}},
        {"day boxes without a number keep their settings",
         ExpiredAccess::Never,
         [](CertExForm& f) {
             f.CertExEdit1->setText(QStringLiteral("a month"));
             f.CertExEdit2->setText(QStringLiteral("99999"));
         },
         {},
         {QStringLiteral("30 , Certification expiration advanced warning"),
          QStringLiteral("7 , Certification expiration warning interval")}},
        {"no months", ExpiredAccess::Never, [](CertExForm& f) { f.RetrainingIntervalMonthsEdit->setText(QStringLiteral("0")); },
         {}, {QStringLiteral("12, Certification Training interval in months")}},
        {"too many months", ExpiredAccess::Never,
         [](CertExForm& f) { f.RetrainingIntervalMonthsEdit->setText(QStringLiteral("72")); }, {},
         {QStringLiteral("60, Certification Training interval in months")}},
        {"months that are no number", ExpiredAccess::Never,
         [](CertExForm& f) { f.RetrainingIntervalMonthsEdit->setText(QStringLiteral("yearly")); }, {},
         {QStringLiteral("24, Certification Training interval in months")}},
        {"a comma in the path", ExpiredAccess::Never,
         [](CertExForm& f) { f.DataBaseFilePathEdit->setText(QStringLiteral("/srv/a,b.db")); },
         {QStringLiteral("Sorry, commas will be removed from: /srv/a,b.db")},
         {QStringLiteral("/srv/a b.db, Certification Test Data Base file path")}},
        {"always", ExpiredAccess::Never, [](CertExForm& f) { f.CertExRadio3->click(); }, {},
         {QStringLiteral("0 , Certification expiration access")}},
        {"with an empty password", ExpiredAccess::Never, [](CertExForm& f) { f.CertExRadio2->click(); }, {},
         {QStringLiteral("2 , Certification expiration access"),
          QStringLiteral(", Certification expiration access password.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings, stored access and messages are reset for each case, so that no case sees what
        // an earlier one stored.
        t.program.settings = start;
        t.program.settings.CertExpiredAccess = c.storedAccess;
        t.ui.messages.clear();
        auto form = open();
        c.type(*form);
        form->CertExOKBut->click();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(t.ui.messageTexts(), c.notices);
        // No case may open a message box; a comma notice comes only as a timed message.
        EXPECT_TRUE(t.ui.boxes.empty());
        const QStringList lines = test::WrittenSettingsLines(t);
        for (const QString& line : c.lines) {
            // Everything after the first ", " is the line's comment, e.g. "Certification Training
            // interval in months" from "24, Certification Training interval in months".
            const QString comment = line.section(QStringLiteral(", "), 1);
            const QString written = test::SettingsLine(lines, comment);
            // A leading blank is also accepted, so the check does not depend on how the writer
            // pads the value in front of the comma.
            EXPECT_TRUE(written.startsWith(line) || written.startsWith(u' ' + line)) << qPrintable(written);
        }
    }
}

// The notice for the password names no text, unlike the path notice, and the comma is stored as a
// blank.
TEST_F(CertExFormTest, ACommaInThePasswordIsRemovedWithoutShowingIt)
{
    auto form = open();
    form->CertExRadio2->click();
    form->CertExEdit3->setText(QStringLiteral("sec,ret"));
    form->CertExOKBut->click();
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_FALSE(t.ui.messages[0].text.contains(QStringLiteral("sec")));
    EXPECT_EQ(t.ui.messages[0].text, QStringLiteral("Sorry, commas will be removed from the access password."));
    EXPECT_EQ(t.program.settings.CertAccessPassword, QStringLiteral("sec ret"));

    // The file keeps it only as a hash, which the check at the station still accepts.
    const QString written =
        test::SettingsLine(test::WrittenSettingsLines(t), QStringLiteral("Certification expiration access password."));
    EXPECT_FALSE(written.contains(QStringLiteral("sec ret")));
    EXPECT_TRUE(PasswordMatches(t.program.settings.CertAccessPassword, QStringLiteral("sec ret")));
}

// Return in a day box closes the dialog as rejected, so the typed 5 never reaches the settings.
TEST_F(CertExFormTest, EnterCancels)
{
    auto form = open();
    form->CertExEdit1->setText(QStringLiteral("5"));
    form->CertExEdit1->setFocus();
    // sendEvent delivers the key press at once to the focused edit, so the result can be checked
    // on the next line.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form->CertExEdit1, &enter);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(t.program.settings == start);
}

}  // namespace
}  // namespace korvale
