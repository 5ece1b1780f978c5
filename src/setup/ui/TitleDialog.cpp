/*
 * Provides the base title window, whose single-shot timer closes it as accepted, the label helpers
 * the title windows share, and the edition title window that paints its firm picture as the
 * background. Subclasses start the timer in Form_Load, so the countdown begins when the window is
 * loaded rather than when it is built.
 */
#include "setup/ui/TitleDialog.h"

#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/Program.h"
#include "setup/ui/TitleBranding.h"
#include "station/ui/FormLook.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace korvale {

TitleDialog::TitleDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(ShowTime);
    connect(Timer1, &QTimer::timeout, this, &TitleDialog::Timer1_Timer);
}

void TitleDialog::Timer1_Timer()
{
    unload();
}

void TitleDialog::unload()
{
    // Stopping first keeps a pending tick from firing after the button has already closed the
    // window.
    Timer1->stop();
    // Closing by the timer and closing by the button both report Accepted.
    done(QDialog::Accepted);
}

QLabel* TitleLabel(QWidget* parent, const QRect& geometry, qreal points, bool bold)
{
    auto* label = new PlainLabel(parent);
    label->setGeometry(geometry);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

void FitTitleLines(const std::vector<std::vector<QWidget*>>& lines)
{
    for (const std::vector<QWidget*>& line : lines) {
        for (QWidget* control : line) {
            // Only label heights are fitted here; FitColumn then places the lines.
            if (qobject_cast<QLabel*>(control))
                FitRow({control}, 0);
        }
    }
    FitColumn(lines, 0);
}

void ShowVersion(QLabel* label, const QString& version)
{
    label->setText(TitleVersionPrefix + version);
    // Wrapping is turned on before FitRow so that FitRow can give a long line more height.
    label->setWordWrap(true);
    FitRow({label}, 0);
}

EditionTitleDialog::EditionTitleDialog(Program& program, const FirmTexts& firm, bool contactsInPicture,
                                       QString letter, QWidget* parent)
    : TitleDialog(parent, FixedWindowFlags)
    , m_program(program)
    , m_letter(std::move(letter))
{
    setWindowTitle(FixedWindowCaption);
    setFixedSize(twips(7200), twips(5400));
    QPalette palette = this->palette();
    const QStringList pictureLines =
        contactsInPicture ? QStringList{firm.address1, firm.address2, firm.phoneAndFax, firm.web} : QStringList();
    // The picture is drawn at size(), so setFixedSize must come before it.
    palette.setBrush(QPalette::Window, EditionPicture(size(), firm.name, pictureLines));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Label13 = TitleLabel(this, twipsRect(480, 4560, 5040, 300), 9, true);
    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setGeometry(twipsRect(5760, 4440, 1095, 495));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &EditionTitleDialog::Command1_Click);
    FitToDesktop(this);
}

QLabel* EditionTitleDialog::contactLabel(int top)
{
    return TitleLabel(this, twipsRect(480, top, 6240, 300), 10);
}

void EditionTitleDialog::Form_Load()
{
    ShowVersion(Label13, m_program.edition.VersionText + m_letter);
    // The five-second countdown starts here, not in the constructor.
    Timer1->start();
}

void EditionTitleDialog::Command1_Click()
{
    unload();
}

}  // namespace korvale
