// Text from a file, a person, a device or a data base is shown as written: every label is made
// plain where it is made (PlainLabel, AddPlainRow), every message box and prompt gets its text
// through its gate (PrepareMessageBox, PrepareInputPrompt), and every tooltip through its own
// (SetPlainToolTip). A check over what the built program calls, which fails when code hands a
// text to a control that decides its format by the text. What such a check cannot see is said
// in BuiltCalls.h.
#include "BuiltCalls.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::AllowedRoad;
using test::Road;

// The functions of Qt that make a label, or give one or another control its text, whose format
// is left to guess from the text: a text that looks like HTML is taken as markup.
const Road ShownTextRoads[] = {
    {"a label made by hand", R"(QLabel::QLabel\()"},
    {"a message box's text set by hand",
     R"(QMessageBox::(setText|setInformativeText|setDetailedText)\(|)"
     R"(QMessageBox::QMessageBox\((QMessageBox::Icon, |QString const&, QString const&, QMessageBox::Icon, int)|)"
     R"(QMessageBox::(information|warning|critical|question|about)\()"},
    // The format a label or a message box takes: a source that sets one says which it sets.
    {"a label's format set by hand", R"(Q(Label|MessageBox)::setTextFormat\()"},
    // A label of Qt's own, a message box's or a dialog's, found among its children and given a
    // text; only the types of what is found are seen, so each finding of a label is listed.
    {"a window's label found by its type", R"(QLabel::staticMetaObject$)", true},
    {"a tooltip set by hand", R"(QWidget::setToolTip\(|QAction::setToolTip\(|QToolTip::showText\()"},
    {"a What's This text set by hand", R"(QWidget::setWhatsThis\(|QAction::setWhatsThis\(|QWhatsThis::showText\()"},
    {"a text editor's text set by hand", R"(QTextEdit::(setText|append)\()"},
    {"an error message dialog's text", R"(QErrorMessage::showMessage\()"},
    {"a wizard page's title", R"(QWizardPage::(setTitle|setSubTitle)\(|QWizard::(setTitleFormat|setSubTitleFormat)\()"},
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
    {"korvale_common_ui", "PlainText.cpp", "a label's format set by hand",
     "the plain label and the message box's gate, which set the plain format"},
    {"korvale_common_ui", "PlainText.cpp", "a tooltip set by hand",
     "the tooltip's gate, which escapes a text that looks like markup"},
    {"korvale_common_ui", "InputPrompt.cpp", "a label's format set by hand",
     "the prompt's gate, which sets the plain format on the dialog's labels"},
    {"korvale_common_ui", "InputPrompt.cpp", "a window's label found by its type",
     "the prompt's gate, which finds the dialog's labels to make them plain"},
    {"korvale_launcher_ui", "OpenBrowserForm.cpp", "a label's format set by hand",
     "the launcher makes its one label plain itself, before its fixed text"},
    {"korvale_common_ui", "WindowSizing.cpp", "a window's label found by its type",
     "it measures the labels of a row it places, and gives them no text"},
    {"korvale_setup_ui", "SetupWindowOk.cpp", "a window's label found by its type",
     "it reads a window's labels to name a refused box by its caption, and gives them no text"},
    {"korvale_station_ui", "NameForm.cpp", "a window's label found by its type",
     "it lays out the main window's own plain labels, and gives them no text"},
    {"korvale_setup_ui", "TitleDialog.cpp", "a window's label found by its type",
     "it places the title windows' own plain labels, and gives them no text"},
};

TEST(ShownText, NoBuiltCodeShowsATextByAnotherRoad)
{
    test::ExpectOnlyAllowedRoads(test::BuiltProgramFiles(), ShownTextRoads, AllowedShownTexts,
                                 "A text shown past the plain text gate (make a PlainLabel, add a row with "
                                 "AddPlainRow, show a message through UserInteraction or PrepareMessageBox, a "
                                 "prompt through PrepareInputPrompt and a tooltip through SetPlainToolTip, or allow "
                                 "the road here, saying why)");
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
        {"messageBoxWithButtonsAsNumbers", "a message box's text set by hand"},
        {"labelLeftToGuessOnceMade", "a label's format set by hand"},
        {"messageBoxLeftToGuess", "a label's format set by hand"},
        // messageBoxLabelFoundAndGivenItsText and dialogLabelCastOnceFound, by the templates
        // they call.
        {"findChild<QLabel*>", "a window's label found by its type"},
        {"qobject_cast<QLabel*>", "a window's label found by its type"},
        {"toolTipSetByHand", "a tooltip set by hand"},
        {"actionToolTipSetByHand", "a tooltip set by hand"},
        {"toolTipShownByHand", "a tooltip set by hand"},
        {"whatsThisSetByHand", "a What's This text set by hand"},
        {"actionWhatsThisSetByHand", "a What's This text set by hand"},
        {"whatsThisShownByHand", "a What's This text set by hand"},
        {"textEditorGivenItsText", "a text editor's text set by hand"},
        {"textEditorAppendedTo", "a text editor's text set by hand"},
        {"errorMessageShown", "an error message dialog's text"},
        {"wizardPageTitled", "a wizard page's title"},
        {"wizardPageSubTitled", "a wizard page's title"},
        {"wizardTitlesLeftToGuess", "a wizard page's title"},
    };
    const char* const harmless[] = {"plainLabelMade",
                                    "plainLabelGivenItsText",
                                    "plainRowAdded",
                                    "formRowCaptionedByAPlainLabel",
                                    "messageBoxPreparedThroughTheGate",
                                    "promptPreparedThroughTheGate",
                                    "progressLabelReplacedByAPlainOne",
                                    "plainToolTipSet",
                                    "itemGivenItsText",
                                    "windowTitled",
                                    "textEditorGivenPlainText",
                                    "textNamingLabelCalls"};
    test::ExpectPlantedRoadsFound(ShownTextRoads, bypasses, harmless);
}

}  // namespace
}  // namespace korvale
