// Text from a file, a person, a device or a data base is shown as written: every label is made
// plain where it is made (PlainLabel, AddPlainRow) and every message box and prompt gets its
// text through its gate (PrepareMessageBox, PrepareInputPrompt). A check over what the built
// program calls, which fails when code hands a text to a label that decides its format by the
// text. What such a check cannot see is said in BuiltCalls.h.
#include "BuiltCalls.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::AllowedRoad;
using test::Road;

// The functions of Qt that make a label, or give one its text, whose format is left to guess
// from the text: a text that looks like HTML is taken as markup.
const Road ShownTextRoads[] = {
    {"a label made by hand", R"(QLabel::QLabel\()"},
    {"a message box's text set by hand",
     R"(QMessageBox::(setText|setInformativeText|setDetailedText)\(|QMessageBox::QMessageBox\(QMessageBox::Icon, |)"
     R"(QMessageBox::(information|warning|critical|question|about)\()"},
    {"a form row captioned by a text", R"(QFormLayout::(addRow\(|insertRow\(int, )QString const&)"},
    // The dialog's own label takes the text; it is plain only where a plain one replaced it.
    {"a progress dialog's label text", R"(QProgressDialog::(QProgressDialog\(QString const&|setLabelText\())"},
    {"a prompt's label text", R"(QInputDialog::(setLabelText|get\w+)\()"},
};

// Where a road is taken on purpose, and why no text reaches a label that guesses its format.
const AllowedRoad AllowedShownTexts[] = {
    {"korvale_common_ui", "PlainText.cpp", "a label made by hand", "the plain label itself, made plain before its text"},
    {"korvale_common_ui", "MessageBox.cpp", "a message box's text set by hand",
     "the message box's gate, which makes its text plain before it sets it"},
    {"korvale_common_ui", "InputPrompt.cpp", "a prompt's label text",
     "the prompt's gate: an empty text makes the dialog's label, which is made plain before the prompt is set"},
    {"korvale_reports_ui", "ReportWorker.cpp", "a progress dialog's label text",
     "its dialog's label is replaced by a plain one before any text is set"},
    {"korvale_remotedb_ui", "TransferProgressDialog.cpp", "a progress dialog's label text",
     "its dialog's label is replaced by a plain one before any text is set"},
    {"korvale_launcher_ui", "OpenBrowserForm.cpp", "a label made by hand",
     "the launcher links the platform layer alone, so it makes its one label plain itself before its fixed text"},
    {"korvale_launcher_ui", "OpenBrowserForm.cpp", "a message box's text set by hand",
     "the launcher's message offers no plain format, so its text is escaped into markup of its own"},
};

TEST(ShownText, NoBuiltCodeShowsATextByAnotherRoad)
{
    test::ExpectOnlyAllowedRoads(test::BuiltProgramFiles(), ShownTextRoads, AllowedShownTexts,
                                 "A text shown past the plain text gate (make a PlainLabel, add a row with "
                                 "AddPlainRow, show a message through UserInteraction or PrepareMessageBox and a "
                                 "prompt through PrepareInputPrompt, or allow the road here, saying why)");
}

// The check names each planted label by its function, whatever its line looks like, and passes
// over texts shown through the gate.
TEST(ShownText, TheCheckFindsEveryPlantedBypassAndNothingElse)
{
    const test::PlantedRoad bypasses[] = {
        {"labelMadeWithItsText", "a label made by hand"},
        {"labelMadeThenGivenItsText", "a label made by hand"},
        {"LabelOfItsOwn::LabelOfItsOwn", "a label made by hand"},
        {"messageBoxTextSetByHand", "a message box's text set by hand"},
        {"messageBoxInformativeTextSetByHand", "a message box's text set by hand"},
        {"messageBoxDetailedTextSetByHand", "a message box's text set by hand"},
        {"messageBoxMadeWithItsText", "a message box's text set by hand"},
        {"messageOfItsOwn", "a message box's text set by hand"},
        {"formRowCaptionedByAText", "a form row captioned by a text"},
        {"formRowOfALayoutCaptionedByAText", "a form row captioned by a text"},
        {"formRowInsertedCaptionedByAText", "a form row captioned by a text"},
        {"progressLabelTextSetByHand", "a progress dialog's label text"},
        {"progressDialogMadeWithItsText", "a progress dialog's label text"},
        {"promptLabelTextSetByHand", "a prompt's label text"},
        {"promptOfItsOwn", "a prompt's label text"},
    };
    const char* const harmless[] = {"plainLabelMade",
                                    "plainLabelGivenItsText",
                                    "plainRowAdded",
                                    "formRowCaptionedByAPlainLabel",
                                    "messageBoxPreparedThroughTheGate",
                                    "promptPreparedThroughTheGate",
                                    "progressLabelReplacedByAPlainOne",
                                    "plainToolTipSet",
                                    "textNamingLabelCalls"};
    test::ExpectPlantedRoadsFound(ShownTextRoads, bypasses, harmless);
}

}  // namespace
}  // namespace korvale
