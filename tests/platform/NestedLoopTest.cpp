// Every loop of events nested in another runs as an open wait, so that work asked for during
// it starts after it: a check over what the built program calls, which fails when code lets
// events run by another road. What such a check cannot see is said in BuiltCalls.h; a modal
// window runs through the modal wrapper, whose call of exec() goes through the vtable.
#include "BuiltCalls.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::AllowedRoad;
using test::Road;

// The functions of Qt that run a loop of events, or deliver events, inside the handler that
// calls them.
const Road LoopRoads[] = {
    {"a loop of its own", R"(QEventLoop::exec\()"},
    {"events run by hand", R"((QCoreApplication|QEventLoop)::processEvents\()"},
    {"posted events sent by hand", R"(QCoreApplication::sendPostedEvents\()"},
    {"an application's loop", R"(Q(Core|Gui)?Application::exec\()"},
    {"a modal window's loop", R"(Q\w*(Dialog|Box|Wizard)::exec\(\))", true},
    {"a message box of its own", R"(QMessageBox::(information|warning|critical|question|about|aboutQt)\()"},
    {"a prompt of its own", R"(QInputDialog::get\w+\()"},
    {"a file dialog of its own", R"(QFileDialog::get\w+\()"},
    {"a colour or font dialog of its own", R"(QColorDialog::getColor\(|QFontDialog::getFont\()"},
    // A modal progress dialog runs events whenever its value moves.
    {"a progress dialog's value", R"(QProgressDialog::setValue\()"},
    {"a menu's loop", R"(QMenu::exec\()"},
    {"a drag's loop", R"(QDrag::exec\()"},
};

// Where a road is taken on purpose, and why that is no wait that bypasses the count. A message
// or a question is no such wait: it waits on a person, not on a peer, and has no deadline.
const AllowedRoad AllowedLoops[] = {
    {"korvale_platform", "OpenWaits.cpp", "a loop of its own", "the count itself: every nested loop runs here, as an open wait"},
    {"korvale", "main.cpp", "an application's loop", "the program's own event loop, which no other loop is nested in"},
    {"lanmirk", "main.cpp", "a modal window's loop", "the launcher's window is its program's only event loop"},
    {"korvale_launcher_ui", "OpenBrowserForm.cpp", "a message box of its own",
     "the launcher's message waits on a person; the launcher has no wait that counts nor work put off past one"},
    {"korvale_reports_ui", "ReportWorker.cpp", "a progress dialog's value",
     "its modal dialog is moved only from inside a job's wait, which is open and counted while its events run"},
    {"korvale_remotedb_ui", "TransferProgressDialog.cpp", "a progress dialog's value",
     "its dialog is not modal, and only a modal one runs events as its value moves"},
};

TEST(NestedLoops, NoBuiltCodeRunsALoopOfEventsOutsideAnOpenWait)
{
    test::ExpectOnlyAllowedRoads(test::BuiltProgramFiles(), LoopRoads, AllowedLoops,
                                 "Events run outside an open wait (run the loop through RunWaitLoop, wait with "
                                 "Clock::waitLettingEventsRun, show a window through RunModal and a message through "
                                 "UserInteraction, or allow the road here, saying why)");
}

// The check names each planted loop by its function, whatever its line looks like, and passes
// over code that runs none past the count.
TEST(NestedLoops, TheCheckFindsEveryPlantedLoopAndNothingElse)
{
    const test::PlantedRoad loops[] = {
        {"eventsRunAfterAnAddressOnTheLine", "events run by hand"},
        {"eventsRunWithACommentBeforeTheParenthesis", "events run by hand"},
        {"warningOfItsOwn", "a message box of its own"},
        {"promptOfItsOwn", "a prompt of its own"},
        {"eventsOfALoopRunByHand", "events run by hand"},
        {"postedEventsSentByHand", "posted events sent by hand"},
        {"loopOfItsOwn", "a loop of its own"},
        {"dialogOfItsOwn", "a modal window's loop"},
        {"messageBoxOfItsOwn", "a modal window's loop"},
        {"questionOfItsOwn", "a message box of its own"},
        {"numberPromptOfItsOwn", "a prompt of its own"},
        {"fileDialogOfItsOwn", "a file dialog of its own"},
        {"colourDialogOfItsOwn", "a colour or font dialog of its own"},
        {"fontDialogOfItsOwn", "a colour or font dialog of its own"},
        {"modalProgressMoved", "a progress dialog's value"},
        {"menuOfItsOwn", "a menu's loop"},
        {"dragOfItsOwn", "a drag's loop"},
        {"applicationLoopOfItsOwn", "an application's loop"},
    };
    const char* const harmless[] = {"loopRunAsAnOpenWait", "dialogRunThroughTheWrapper", "workPutOffPastTheWaits",
                                    "textNamingLoopCalls"};
    test::ExpectPlantedRoadsFound(LoopRoads, loops, harmless);
}

}  // namespace
}  // namespace korvale
