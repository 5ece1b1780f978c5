/*
 * Builds the password dialog from its design measures in twips, with a masked edit and OK and
 * Cancel buttons, and keeps the accepted entry for the caller. OK and Enter in the edit both go
 * through PassOKBut_Click. It asks AcceptedPassword and either stores the result and accepts, or
 * shows the refusal through the given UserInteraction and clears the edit for another try. Cancel
 * and Escape both end in reject, which empties the stored entry.
 */
#include "common/ui/PassForm.h"

#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/PasswordPrompt.h"
#include "platform/UserInteraction.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvale {

namespace {

// The window as designed, in twips (15 to a pixel on a 96 dpi screen).
constexpr int TwipsPerPixel = 15;

int px(int twips)
{
    // Rounds to the nearest pixel using integers only: 615 twips gives (615 + 7) / 15 = 41, and
    // 1095 gives 73.
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

QFont designFont(const QFont& base)
{
    QFont font(base);
    // Fixed at 9.75 points whatever the base font's size; the family and the other attributes come
    // from the base.
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

}  // namespace

PassForm::PassForm(UserInteraction& ui, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("PassForm"));
    setWindowTitle(QStringLiteral("Password"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette magenta = palette();
    magenta.setColor(QPalette::Window, QColor(255, 0, 255));
    setPalette(magenta);

    PassFormLabel = new PlainLabel(QStringLiteral("Please enter the password."), this);
    PassFormLabel->setObjectName(QStringLiteral("PassFormLabel"));
    PassFormLabel->setMinimumHeight(px(615));
    PassFormLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PassFormLabel->setWordWrap(true);
    PassFormLabel->setFont(designFont(font()));

    PassEdit = new QLineEdit(this);
    PassEdit->setObjectName(QStringLiteral("PassEdit"));
    PassEdit->setMinimumSize(px(2655), px(375));
    PassEdit->setFont(designFont(font()));
    PassEdit->setEchoMode(QLineEdit::Password);
    PassEdit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"

    PassOKBut = new QPushButton(QStringLiteral("&OK"), this);
    PassOKBut->setObjectName(QStringLiteral("PassOKBut"));
    PassOKBut->setMinimumSize(px(1095), px(495));

    PassCancelBut = new QPushButton(QStringLiteral("&Cancel"), this);
    PassCancelBut->setObjectName(QStringLiteral("PassCancelBut"));
    PassCancelBut->setMinimumSize(px(1095), px(495));

    // The design's places, each row as tall as its text needs at the desktop's fonts.
    auto* layout = new QVBoxLayout(this);
    // The dialog takes exactly its layout's size hint, so it cannot be resized and grows with the
    // label's text.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(px(120), px(240), px(300), px(165));
    layout->setSpacing(0);
    layout->addWidget(PassFormLabel);
    layout->addSpacing(px(105));
    auto* editRow = new QHBoxLayout;
    editRow->addSpacing(px(240));
    editRow->addWidget(PassEdit);
    layout->addLayout(editRow);
    layout->addSpacing(px(225));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addSpacing(px(240));
    buttonRow->addWidget(PassOKBut);
    buttonRow->addSpacing(px(465));
    buttonRow->addWidget(PassCancelBut);
    layout->addLayout(buttonRow);
    FitToDesktop(this);

    // Enter belongs to the edit alone: no button takes it as the dialog's default, so a
    // refused entry is not confirmed a second time.
    PassOKBut->setAutoDefault(false);
    PassCancelBut->setAutoDefault(false);
    connect(PassEdit, &QLineEdit::returnPressed, this, &PassForm::PassOKBut_Click);
    connect(PassOKBut, &QPushButton::clicked, this, &PassForm::PassOKBut_Click);
    connect(PassCancelBut, &QPushButton::clicked, this, &PassForm::PassCancelBut_Click);

    PassEdit->setFocus();
}

void PassForm::PassOKBut_Click()
{
    std::optional<QString> accepted = AcceptedPassword(PassEdit->text());
    if (!accepted) {
        // A refused entry leaves m_entered as it was and the dialog open; the edit is emptied so
        // the next try starts fresh.
        m_ui.messageBox(PasswordCommaRefusal, BoxButtons::Ok);
        PassEdit->clear();
        PassEdit->setFocus();
        return;
    }
    m_entered = std::move(accepted);
    accept();
}

void PassForm::PassCancelBut_Click()
{
    reject();
}

void PassForm::reject()
{
    // Emptied on every rejection, so enteredPassword() reads nothing after Cancel or Escape,
    // whatever was stored before.
    m_entered.reset();
    QDialog::reject();
}

}  // namespace korvale
