/*
 * Shows and stores the certification expiry settings. The constructor lays out the boxes and radio
 * buttons and fills them from CertificationFieldsOf. OK gathers them back into a
 * CertificationFields and passes it to StoreCertification through StoreSetupWindow. The window
 * closes only when that store succeeds.
 */
#include "setup/ui/CertExForm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/Program.h"
#include "setup/CertificationSetup.h"
#include "setup/ui/SetupWindowOk.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace korvale {

CertExForm::CertExForm(Program& program, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Certificatiion Expiration Notification Configuration"));
    auto* layout = new QGridLayout(this);
    int row = 0;
    // The lambda captures row by reference and advances it, so each box and its label share one
    // row. The label's buddy sends its mnemonic focus to the box.
    const auto addBox = [&](const QString& text) {
        auto* box = new QLineEdit(this);
        auto* label = new PlainLabel(text, this);
        label->setBuddy(box);
        label->setWordWrap(true);
        layout->addWidget(box, row, 0);
        layout->addWidget(label, row++, 1);
        return box;
    };
    // A radio button spans both columns on a row of its own.
    const auto addRadio = [&](const QString& text) {
        auto* radio = new QRadioButton(text, this);
        layout->addWidget(radio, row++, 0, 1, 2);
        return radio;
    };
    CertExEdit1 = addBox(QStringLiteral("Days before the certification expiration date to give a warning notice . Set to "
                                        "-1 to disable.  Set to 30 for a 1 month advance notification."));
    CertExEdit2 = addBox(QStringLiteral("Interval of days before repeating the warning notice.  Set to 7 to be reminded "
                                        "every week.  Set to 0 to be reminded each time logged in."));
    CertExRadio1 = addRadio(QStringLiteral("Never allow access to expired certificate users."));
    CertExRadio2 = addRadio(QStringLiteral("Allow Expired Certificate users entry with this password (requires keyboard)."));
    // The password box sits on its own row, right under the option that uses it, and shows its
    // text masked.
    CertExEdit3 = new QLineEdit(this);
    CertExEdit3->setEchoMode(QLineEdit::Password);
    layout->addWidget(CertExEdit3, row++, 0);
    CertExRadio3 = addRadio(QStringLiteral("Always allow access to expired certificate users (default)."));
    DataBaseFilePathEdit = addBox(QStringLiteral("Certification training data base file path"));
    RetrainingIntervalMonthsEdit = addBox(QStringLiteral("Interval of months before retraining is again required."));
    CertExOKBut = new QPushButton(QStringLiteral("OK"), this);
    // With auto-default off, OK does not become the default button when it takes focus, so Enter
    // keeps going to Cancel.
    CertExOKBut->setAutoDefault(false);
    CertExCancelBut = new QPushButton(QStringLiteral("Cancel"), this);
    CertExCancelBut->setDefault(true);
    layout->addWidget(CertExOKBut, row, 0);
    layout->addWidget(CertExCancelBut, row, 1, Qt::AlignLeft);

    // The settings arrive as texts, so each box shows what is stored without being parsed here.
    const CertificationFields f = CertificationFieldsOf(program.settings);
    CertExEdit1->setText(f.WarningDays);
    CertExEdit2->setText(f.WarningInterval);
    CertExEdit3->setText(f.AccessPassword);
    // Each option is checked only when the stored access value matches it.
    CertExRadio1->setChecked(f.Access == ExpiredAccess::Never);
    CertExRadio2->setChecked(f.Access == ExpiredAccess::WithPassword);
    CertExRadio3->setChecked(f.Access == ExpiredAccess::Always);
    DataBaseFilePathEdit->setText(f.DataBasePath);
    RetrainingIntervalMonthsEdit->setText(f.RetrainingMonths);

    connect(CertExOKBut, &QPushButton::clicked, this, &CertExForm::CertExOKBut_Click);
    connect(CertExCancelBut, &QPushButton::clicked, this, &CertExForm::CertExCancelBut_Click);
    FitToDesktop(this);
}

void CertExForm::CertExOKBut_Click()
{
    CertificationFields f;
    f.WarningDays = CertExEdit1->text();
    f.WarningInterval = CertExEdit2->text();
    // Radio 1 is tested first, then radio 2, and anything else gives Always. With no option
    // checked, Always is stored.
    f.Access = CertExRadio1->isChecked()   ? ExpiredAccess::Never
               : CertExRadio2->isChecked() ? ExpiredAccess::WithPassword
                                           : ExpiredAccess::Always;
    // The password is gathered whatever access option is chosen.
    f.AccessPassword = CertExEdit3->text();
    f.DataBasePath = DataBaseFilePathEdit->text();
    f.RetrainingMonths = RetrainingIntervalMonthsEdit->text();
    // The window is accepted only when StoreSetupWindow returns true. Otherwise it stays open with
    // the boxes as typed.
    if (StoreSetupWindow(*this, m_program, [&] { return StoreCertification(m_program.settings, f); }))
        accept();
}

void CertExForm::CertExCancelBut_Click()
{
    reject();
}

// The window lives on the stack for the modal run. The result is true only for Accepted, so Cancel
// and the close button both give false.
bool ShowCertExForm(Program& program, QWidget* parent)
{
    CertExForm window(program);
    return RunModal(window, parent) == QDialog::Accepted;
}

}  // namespace korvale
