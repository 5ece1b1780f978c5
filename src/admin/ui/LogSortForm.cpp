/*
 * Runs the log merge from a modal window. RunLogSort starts a timer, and its first timeout calls
 * Runit. Runit merges through RunShowingProgress, feeding the file names and line counts into six
 * labels, then closes the window. ranToEnd records whether the merge finished rather than the
 * program's end cutting it short. Pressing OK first stops the pending timer, writes Done.txt into
 * the program folder and closes.
 */
#include "admin/ui/LogSortForm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "admin/LogMerge.h"
#include "admin/ProgressLabels.h"
#include "admin/ui/BackgroundWork.h"
#include "common/MessageWindow.h"
#include "common/Program.h"
#include "platform/AtomicFile.h"
#include "platform/FolderLookup.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace korvale {

namespace {

constexpr int RunDelay = 500;  // ms after showing

}  // namespace

LogSortForm::LogSortForm(Program& program, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Log Sort"));
    Label7 = new PlainLabel(QStringLiteral("Combining two log files."), this);
    Label9 = new PlainLabel(QStringLiteral("File Name"), this);
    Label10 = new PlainLabel(QStringLiteral("Lines Processed"), this);
    Label1 = new PlainLabel(QStringLiteral("Input file 1"), this);
    Label4 = new PlainLabel(this);
    Label11 = new PlainLabel(this);
    Label2 = new PlainLabel(QStringLiteral("Input File 2"), this);
    Label5 = new PlainLabel(this);
    Label12 = new PlainLabel(this);
    Label3 = new PlainLabel(QStringLiteral("Output file"), this);
    Label6 = new PlainLabel(this);
    Label13 = new PlainLabel(this);
    DuplicateLab = new PlainLabel(QStringLiteral("*** Duplicate lines were removed ***"), this);
    // Hidden until the merge's progress texts report removed duplicates.
    DuplicateLab->hide();
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label7, 0, 0, 1, 3);
    layout->addWidget(Label9, 1, 1);
    layout->addWidget(Label10, 1, 2);
    // Rows are input 1, input 2 and output; the columns hold caption, file name and line count,
    // placed from grid row 2 down.
    QLabel* const rows[3][3] = {{Label1, Label4, Label11}, {Label2, Label5, Label12}, {Label3, Label6, Label13}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            layout->addWidget(rows[row][column], row + 2, column);
    }
    layout->addWidget(DuplicateLab, 5, 0, 1, 3);
    layout->addWidget(Command1, 6, 2);

    // The timer would repeat, but Timer1_Timer stops it first, so the run starts once.
    Timer1 = new QTimer(this);
    Timer1->setInterval(RunDelay);
    connect(Timer1, &QTimer::timeout, this, &LogSortForm::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &LogSortForm::Command1_Click);
    FitToDesktop(this);
}

void LogSortForm::Timer1_Timer()
{
    Timer1->stop();
    Runit();
    // The window closes right after the run, whether or not it finished.
    close();
}

void LogSortForm::Runit()
{
    // OK stays disabled while the event loop runs during the merge, so its click cannot write the
    // done file mid-run.
    Command1->setEnabled(false);
    std::optional<Outcome> outcome;
    {
        // The busy cursor is scoped to the run and is restored before any messages show.
        const BusyCursor busy(m_program.ui);
        // Labels go in as the three file-name labels, then the three count labels, so progress
        // texts 0 to 2 land in Label4 to Label6 and texts 3 to 5 in Label11 to Label13.
        outcome = RunShowingProgress(
            SortLabelCount, {Label4, Label5, Label6, Label11, Label12, Label13},
            [&program = m_program](ProgressLabels& progress) {
                return MergeStationLogs(program.files, program.codePage(), program.clock, &progress);
            },
            [this](const QStringList& texts) {
                // Any non-empty text at SortDuplicatesRemoved reveals the note; nothing here hides
                // it again.
                if (!texts[SortDuplicatesRemoved].isEmpty())
                    DuplicateLab->show();
            });
    }
    // nullopt means the program's end cut the merge short; no messages are shown then.
    m_ranToEnd = outcome.has_value();
    if (outcome)
        ShowOutcome(m_program.messages(), *outcome);
    Command1->setEnabled(true);
}

void LogSortForm::Command1_Click()
{
    // Pressing OK before the timer fires skips the merge but still writes the done file.
    Timer1->stop();
    replaceFileAtomically(resolveFileName(m_program.files.ProgramDir, QStringLiteral("Done.txt")),
                          QByteArrayLiteral("Done \r\n\r\n"));
    close();
}

bool RunLogSort(Program& program, QWidget* parent)
{
    // The form lives on the stack, so ranToEnd is read after RunModal returns and before the form
    // is destroyed.
    LogSortForm form(program);
    form.Timer1->start();
    RunModal(form, parent);
    return form.ranToEnd();
}

}  // namespace korvale
