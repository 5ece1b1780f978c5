/*
 * Runs the combine of the stations' names files from a modal window. The first showing starts a
 * short one-shot delay, so the window can paint before the work begins. The delay's handler takes
 * the employee-work turn for a combine and runs the combine, reporting progress through the five
 * labels. It then shows the outcome, enables OK and starts a second timer that closes the window.
 * m_loaded ties the run to the first showing only.
 */
#include "admin/ui/NamesForm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "admin/NamesCombine.h"
#include "admin/ProgressLabels.h"
#include "admin/ui/BackgroundWork.h"
#include "common/MessageWindow.h"
#include "common/Program.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace korvale {

namespace {

constexpr int RunDelay = 50;     // ms after loading
constexpr int CloseDelay = 2000;  // ms after the run
// Seconds given to the refusal message when another job holds the employee-work turn.
constexpr int CombineRefusedSeconds = 3;

}  // namespace

NamesForm::NamesForm(Program& program, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Combine Name Information"));
    Label7 = new PlainLabel(QStringLiteral("Combining names files."), this);
    Label9 = new PlainLabel(QStringLiteral("File Name"), this);
    Label10 = new PlainLabel(QStringLiteral("Lines Processed"), this);
    Label1 = new PlainLabel(QStringLiteral("Input file"), this);
    FileLabel = new PlainLabel(this);
    LinesLabel = new PlainLabel(this);
    Label4 = new PlainLabel(QStringLiteral("Output file"), this);
    OutFileLabel = new PlainLabel(this);
    OutLinesLabel = new PlainLabel(this);
    StatusLabel = new PlainLabel(QStringLiteral("Removing duplicate names"), this);
    OKBut = new QPushButton(QStringLiteral("OK"), this);
    OKBut->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label7, 0, 0, 1, 3);
    layout->addWidget(Label9, 1, 1);
    layout->addWidget(Label10, 1, 2);
    layout->addWidget(Label1, 2, 0);
    layout->addWidget(FileLabel, 2, 1);
    layout->addWidget(LinesLabel, 2, 2);
    layout->addWidget(Label4, 3, 0);
    layout->addWidget(OutFileLabel, 3, 1);
    layout->addWidget(OutLinesLabel, 3, 2);
    layout->addWidget(StatusLabel, 4, 0, 1, 3);
    layout->addWidget(OKBut, 5, 2);

    // Both timers are started only by code; their intervals are set once here.
    Timer1 = new QTimer(this);
    Timer1->setInterval(RunDelay);
    Timer2 = new QTimer(this);
    Timer2->setInterval(CloseDelay);
    connect(Timer1, &QTimer::timeout, this, &NamesForm::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &NamesForm::Timer2_Timer);
    connect(OKBut, &QPushButton::clicked, this, &NamesForm::OKBut_Click);
    FitToDesktop(this);
}

void NamesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window shown again after being hidden does not start a second combine.
    if (!m_loaded)
        Form_Load();
}

void NamesForm::Form_Load()
{
    m_loaded = true;
    Timer1->start();
}

void NamesForm::Timer1_Timer()
{
    // Stopped first because a QTimer repeats; a second timeout during the run would start another
    // combine.
    Timer1->stop();
    // The run holds the window's labels until it is done, so the window stays until then.
    OKBut->setEnabled(false);
    StatusLabel->clear();
    // The combine rewrites the whole names file: no other bulk work nor an enrolment meanwhile.
    const EmployeeTurn combining(m_program.employeeWork, EmployeeJob::Combine);
    // A refused turn becomes a failure that carries the refusal text. A granted run that returns
    // no outcome counts as Outcome::failedSilently().
    const Outcome outcome =
        combining.granted()
            ? RunShowingProgress(CombineLabelCount, {StatusLabel, FileLabel, LinesLabel, OutFileLabel, OutLinesLabel},
                                 [&program = m_program](ProgressLabels& progress) {
                                     return CombineNamesFiles(program.names(), &progress);
                                 })
                  .value_or(Outcome::failedSilently())
            : Outcome::failed(combining.refusal(), CombineRefusedSeconds);
    ShowOutcome(m_program.messages(), outcome);
    StatusLabel->setText(QStringLiteral("Done."));
    OKBut->setEnabled(true);
    // The window closes CloseDelay after the run unless OK closes it first.
    Timer2->start();
}

void NamesForm::Timer2_Timer()
{
    Timer2->stop();
    close();
}

void NamesForm::OKBut_Click()
{
    close();
}

void ShowNamesForm(Program& program, QWidget* parent)
{
    // The form lives in this stack frame and is destroyed when RunModal returns.
    NamesForm form(program);
    RunModal(form, parent);
}

}  // namespace korvale
