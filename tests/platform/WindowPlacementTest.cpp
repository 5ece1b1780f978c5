// Every modal and progress window is placed over its owner by PlaceOver alone, which never lets
// an owner chain loop (a loop makes the next modal window's start walk it for ever). A check
// over what the built program calls, which fails when code makes a window transient for
// another by hand, makes a window the child of another, or takes the running modal window for
// an owner. What such a check cannot see is said in BuiltCalls.h; the window gallery's windows
// are checked for loops as they stand.
#include "BuiltCalls.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::AllowedRoad;
using test::Road;

const Road TransientRoads[] = {
    {"a window made transient by hand", R"(QWindow::setTransientParent\()"},
    // With window flags a widget stays a window, placed over its new parent's; without them it
    // becomes a control inside it.
    {"a window made the child of another",
     R"(QWidget::setParent\(QWidget\*, QFlags<Qt::WindowType>\)|QWindow::setParent\()"},
    // The window that made a window over a modal one its child was the modal one itself.
    {"the running modal window taken", R"(QApplication::activeModalWidget\(|QGuiApplication::modalWindow\()"},
};

const AllowedRoad AllowedTransients[] = {
    {"korvale_common_ui", "ModalDialog.cpp", "a window made transient by hand",
     "PlaceOver itself, which refuses a place that would close a loop of owners"},
    {"korvale_common_ui", "ModalDialog.cpp", "the running modal window taken",
     "RunModal looks whether its dialog is the running modal window, to keep it above"},
    {"korvale_remotedb_ui", "TransferProgressDialog.cpp", "the running modal window taken",
     "the progress window is placed over the modal window through PlaceOver, never made its child"},
};

TEST(WindowPlacement, NoBuiltCodeMakesAWindowTransientByAnotherRoad)
{
    test::ExpectOnlyAllowedRoads(test::BuiltProgramFiles(), TransientRoads, AllowedTransients,
                                 "A window placed past the gate (place it with PlaceOver or run it with RunModal, "
                                 "or allow the road here, saying why)");
}

// The check names each planted placement by its function, and passes over windows placed
// through the gate.
TEST(WindowPlacement, TheCheckFindsEveryPlantedBypassAndNothingElse)
{
    const test::PlantedRoad bypasses[] = {
        {"windowMadeTransientByHand", "a window made transient by hand"},
        {"dialogMadeTransientThroughItsHandle", "a window made transient by hand"},
        {"windowMadeTheChildOfAnother", "a window made the child of another"},
        {"windowHandleMadeTheChildOfAnother", "a window made the child of another"},
        {"dialogOwnedByTheModalWindow", "the running modal window taken"},
    };
    const char* const harmless[] = {"placedThroughTheGate", "runThroughTheWrapper", "transientParentLookedAt",
                                    "textNamingPlacementCalls", "controlMovedIntoAWindow"};
    test::ExpectPlantedRoadsFound(TransientRoads, bypasses, harmless);
}

}  // namespace
}  // namespace korvale
