// Every modal and progress window is placed over its owner by PlaceOver alone, which never lets
// an owner chain loop (a loop makes the next modal window's start walk it for ever). A check
// over what the built program calls, which fails when code makes a window transient for
// another by hand. What such a check cannot see is said in BuiltCalls.h.
#include "BuiltCalls.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::AllowedRoad;
using test::Road;

const Road TransientRoads[] = {
    {"a window made transient by hand", R"(QWindow::setTransientParent\()"},
};

const AllowedRoad AllowedTransients[] = {
    {"korvale_common_ui", "ModalDialog.cpp", "a window made transient by hand",
     "PlaceOver itself, which refuses a place that would close a loop of owners"},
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
    };
    const char* const harmless[] = {"placedThroughTheGate", "runThroughTheWrapper", "transientParentLookedAt",
                                    "textNamingPlacementCalls"};
    test::ExpectPlantedRoadsFound(TransientRoads, bypasses, harmless);
}

}  // namespace
}  // namespace korvale
