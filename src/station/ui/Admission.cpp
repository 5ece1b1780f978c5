/*
 * Drives an Admission to its end through the message window and the password prompt, and opens the
 * test windows once the employee is admitted. AskAdmission loops: warnings are shown and the next
 * step is asked for, passwords are answered back into the admission, and an admit or refusal ends
 * the loop.
 */
#include "station/ui/Admission.h"

#include "common/MessageWindow.h"
#include "common/PasswordPrompt.h"
#include "common/Program.h"
#include "platform/Diagnostics.h"
#include "station/Admission.h"
#include "station/ui/MeterPort.h"
#include "station/ui/PressForm.h"
#include "station/ui/RS232Form.h"

#include <QPushButton>

namespace korvale {

namespace {

// Message-window durations are counted in quarter-second ticks.
constexpr qint16 TicksPerSecond = 4;

void show(Program& p, const AdmissionMessage& message)
{
    // A step with no text shows nothing.
    if (message.text.isEmpty())
        return;
    if (message.caption.isEmpty()) {
        ShowMessage(p.messages(), message.text, message.seconds);
        return;
    }
    // The message window shows one message at a time; the one still showing goes first.
    CloseMessageWindow(p.messages());
    // Seconds become ticks: 3 seconds become 12.
    ShowMessageWindow(p.messages(), message.caption, message.text, qint16(message.seconds * TicksPerSecond), FlagTrue);
}

}  // namespace

bool AskAdmission(Program& program, Admission& admission, const std::function<void()>& refuseExpiredId,
                  const EndWithMessage& endWith)
{
    for (AdmissionStep step = admission.next();;) {
        switch (step.kind) {
        case AdmissionStep::Kind::Admit:
            return true;
        case AdmissionStep::Kind::Refuse: {
            // Captures the step by reference; it is run either at once or by endWith, which
            // receives it before this function returns.
            const std::function<void()> refuse = [&] {
                if (step.refusal == Refusal::IdExpired)
                    refuseExpiredId();
                else
                    show(program, step.message);
            };
            if (endWith)
                endWith(refuse);
            else
                refuse();
            return false;
        }
        case AdmissionStep::Kind::Warn:
            show(program, step.message);
            step = admission.next();
            break;
        case AdmissionStep::Kind::AskPassword:
            // The prompt's answer decides the next step, which may be another question.
            step = admission.answer(PromptForPassword(program.ui, step.prompt));
            break;
        }
    }
}

void OpenTest(Program& program, MeterPort& meter)
{
    Program& p = program;
    // Marked in progress before the windows load, so readers that check TestInProgress see the
    // test at once.
    p.test.TestInProgress = 1;
    meter.UnloadCartoonForm();
    meter.pressForm().show();
    RS232Form& window = meter.LoadTestWindow();
    window.show();
    // Reception is reset only after the window is shown, so the reply collector starts empty for
    // this test.
    meter.ResetMeterReception();
    qCDebug(lcSteps, "test window ready for a reply");
    window.activateWindow();
    window.CancelButton->setFocus();
    if (p.settings.Simulation == FlagTrue && meter.hooks.showSimForm)
        meter.hooks.showSimForm();
}

}  // namespace korvale
