/*
 * Runs a BadgeEnrolment to its end on the local user interface. Each step it returns is shown as a
 * question, a text prompt, a message box or a timed message. The user's answer, or the
 * acknowledgement of a message, then fetches the next step.
 */
#include "station/ui/UnknownBadgeEnrolment.h"

#include "common/MessageWindow.h"
#include "common/Program.h"
#include "station/BadgeEnrolment.h"

namespace korvale {

namespace {

qint32 enrol(Program& p, BadgeEnrolment::Store store, RemoteNamesDatabase* remote, QString& key)
{
    BadgeEnrolment enrolment(p.names(), p.messages(), store, remote, key);
    // The caller's key takes the enrolment's form of it before any step runs.
    key = enrolment.key();
    // The loop ends only at a Done step. Ask and AskText pass the user's answer back to the
    // enrolment, while Tell and Notify simply move on to the next step.
    for (EnrolmentStep step = enrolment.next();;) {
        switch (step.kind) {
        case EnrolmentStep::Kind::Ask:
            step = enrolment.answer(p.ui.messageBox(step.text, step.buttons));
            break;
        case EnrolmentStep::Kind::AskText:
            step = enrolment.answer(p.ui.inputBox(step.text, step.title));
            break;
        case EnrolmentStep::Kind::Tell:
            p.ui.messageBox(step.text, BoxButtons::Ok);
            step = enrolment.next();
            break;
        case EnrolmentStep::Kind::Notify:
            ShowMessage(p.messages(), step.text, step.seconds);
            step = enrolment.next();
            break;
        case EnrolmentStep::Kind::Done:
            return step.position;
        }
    }
}

}  // namespace

qint32 AddUnknownBadgeLocal(Program& program, QString& key)
{
    // Local enrolment has no remote database, so null is passed.
    return enrol(program, BadgeEnrolment::Store::Local, nullptr, key);
}

qint32 AddUnknownBadgeRemote(Program& program, RemoteNamesDatabase& remote, QString& key)
{
    return enrol(program, BadgeEnrolment::Store::Remote, &remote, key);
}

}  // namespace korvale
