/*
 * Builds and drives the press-button window: four prompt labels stacked above an animated picture
 * of the button, laid out at a fixed size from design measures in twips. Form_Load fills the
 * prompts from the station texts, shows only those that match the current employee's strap
 * requirements and starts the 100 ms Timer1. Each tick steps back and forth through the frames
 * pre-rendered into Image1. Form_Unload stops the animation, and closes from the desktop are
 * refused.
 */
#include "station/ui/PressForm.h"

#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/Program.h"
#include "station/ui/FormLook.h"
#include "station/StationStrings.h"

#include <QCloseEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QTimer>

#include <utility>

namespace korvale {

PressForm::PressForm(Program& program)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_program(program)
{
    setDesignFont(this);
    setBackColour(this, QColor(Qt::white));
    move(twips(DesignLeft), twips(DesignTop));

    // The prompts one below the other, each keeping its line when hidden, as wide as their
    // texts need; the animation below them.
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(0, twips(120), 0, 0);
    layout->setSpacing(0);
    // Hidden prompts keep their height, so the picture below does not move when Form_Load hides
    // some of them.
    for (QLabel** label : {&Label166, &Label167, &Label168, &Label169}) {
        *label = new PlainLabel(this);
        (*label)->setMinimumHeight(twips(240));
        QSizePolicy keepLine = (*label)->sizePolicy();
        keepLine.setRetainSizeWhenHidden(true);
        (*label)->setSizePolicy(keepLine);
        layout->addWidget(*label);
    }
    layout->addSpacing(twips(120));
    const QSize frameSize(twips(2625), twips(1725));
    for (int i = 0; i < PressFrameCount; ++i)
        Image1[size_t(i)] = PressButtonFrame(i, frameSize);
    MainImage = new PlainLabel(this);
    MainImage->setFixedSize(frameSize);
    layout->addWidget(MainImage);
    // Pads below the picture so the window reaches the design height.
    layout->addSpacing(twips(DesignHeight - 1200) - frameSize.height());
    for (QLabel* label : {Label166, Label167, Label168, Label169})
        label->setContentsMargins(twips(120), 0, twips(120), 0);
    FitToDesktop(this);
    // Other windows place themselves by this one before it is shown.
    layout->activate();

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &PressForm::Timer1_Timer);
}

PressForm::~PressForm() = default;

void PressForm::Form_Load()
{
    const Program& p = m_program;
    setWindowTitle(StationCaption(p.language, 165));
    Label166->setText(StationText(p.language, 166));
    Label167->setText(StationText(p.language, 167));
    Label168->setText(StationText(p.language, 168));
    Label169->setText(StationText(p.language, 169));

    m_frame = 0;
    m_step = 1;
    showPicture(0);

    const EmployeeRecord* employee = std::as_const(m_program.employees).current();
    // With no current employee both requirements count as false.
    const Flag wrist = employee ? employee->EmpWristRequired : FlagFalse;
    const Flag foot = employee ? employee->EmpFootRequired : FlagFalse;
    Label166->setVisible(wrist == FlagTrue);
    Label167->setVisible(foot == FlagTrue);
    // Label168 shows only when neither strap is required, which includes having no current
    // employee. Label169 always shows.
    Label168->setVisible(wrist == FlagFalse && foot == FlagFalse);
    Label169->setVisible(true);
    Timer1->start();
}

void PressForm::Form_Unload()
{
    Timer1->stop();
    m_frame = 0;
    m_step = 1;
}

void PressForm::Timer1_Timer()
{
    // Any step other than 1 or -1 is reset to 1. The frame then bounces: from 0 it counts 1 to 9,
    // the tick after 9 sets 8 and turns back, counts down to -1, and the next tick restarts at 0.
    if (m_step != 1 && m_step != -1)
        m_step = 1;
    if (m_frame > 8) {
        m_frame = 8;
        m_step = -1;
    } else if (m_frame < 0) {
        m_frame = 0;
        m_step = 1;
    } else {
        m_frame = qint16(m_frame + m_step);
    }
    // qBound keeps -1, and any frame past the last picture, on a valid picture.
    showPicture(qBound(0, int(m_frame), PressFrameCount - 1));
}

void PressForm::showPicture(int number)
{
    MainImage->setPixmap(Image1[size_t(number)]);
}

void PressForm::closeEvent(QCloseEvent* event)
{
    // Only the test closes this window.
    event->ignore();
}

}  // namespace korvale
