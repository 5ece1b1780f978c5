// Texts handed to a label that decides its format by the text, one function for each way of
// writing one, for the check over what the built code calls to find (it must name each
// function); and texts shown through the plain text gate, which it must pass over. Compiled into
// a library of its own, never linked.
#include "common/ui/InputPrompt.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PlainText.h"

#include <QAction>
#include <QErrorMessage>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTextEdit>
#include <QToolTip>
#include <QWhatsThis>
#include <QWizard>
#include <QWizardPage>

namespace korvale::planted {

QLabel* labelMadeWithItsText(const QString& text)
{
    return new QLabel(text);
}

QString labelMadeThenGivenItsText(const QString& text)
{
    QLabel label;
    label.setText(text);
    return label.text();
}

// A label of its own that leaves the format to guess.
class LabelOfItsOwn : public QLabel {
public:
    explicit LabelOfItsOwn(const QString& text);
};

LabelOfItsOwn::LabelOfItsOwn(const QString& text)
    : QLabel(text)
{
}

void messageBoxTextSetByHand(QMessageBox& box, const QString& text)
{
    box.setText(text);
}

void messageBoxInformativeTextSetByHand(QMessageBox& box, const QString& text)
{
    box.setInformativeText(text);
}

void messageBoxDetailedTextSetByHand(QMessageBox& box, const QString& text)
{
    box.setDetailedText(text);
}

QString messageBoxMadeWithItsText(const QString& text)
{
    const QMessageBox box(QMessageBox::Warning, QStringLiteral("Korvale"), text);
    return box.text();
}

void messageOfItsOwn(const QString& text)
{
    QMessageBox::information(nullptr, QStringLiteral("Korvale"), text);
}

void formRowCaptionedByAText(QFormLayout& form, const QString& caption, QWidget* field)
{
    form.addRow(caption, field);
}

void formRowOfALayoutCaptionedByAText(QFormLayout& form, const QString& caption, QLayout* fields)
{
    form.addRow(caption, fields);
}

void formRowInsertedCaptionedByAText(QFormLayout& form, const QString& caption, QWidget* field)
{
    form.insertRow(0, caption, field);
}

void progressLabelTextSetByHand(QProgressDialog& dialog, const QString& text)
{
    dialog.setLabelText(text);
}

int progressDialogMadeWithItsText(const QString& text)
{
    const QProgressDialog dialog(text, QString(), 0, 100);
    return dialog.maximum();
}

void promptLabelTextSetByHand(QInputDialog& prompt, const QString& text)
{
    prompt.setLabelText(text);
}

QString promptOfItsOwn(const QString& text)
{
    return QInputDialog::getText(nullptr, QStringLiteral("Korvale"), text);
}

// The constructor of old, with its buttons as numbers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
QString messageBoxWithButtonsAsNumbers(const QString& text)
{
    const QMessageBox box(QStringLiteral("Korvale"), text, QMessageBox::Warning, QMessageBox::Ok, 0, 0);
    return box.text();
}
#pragma GCC diagnostic pop

void labelLeftToGuessOnceMade(PlainLabel& label)
{
    label.setTextFormat(Qt::AutoText);
}

void messageBoxLeftToGuess(QMessageBox& box)
{
    box.setTextFormat(Qt::AutoText);
}

// A message box's own label, which the box made: its format is the box's, not the gate's.
void messageBoxLabelFoundAndGivenItsText(QMessageBox& box, const QString& text)
{
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setText(text);
}

void dialogLabelCastOnceFound(QDialog& dialog, const QString& text)
{
    for (QObject* child : dialog.children()) {
        if (auto* label = qobject_cast<QLabel*>(child))
            label->setText(text);
    }
}

void toolTipSetByHand(QWidget& widget, const QString& text)
{
    widget.setToolTip(text);
}

void actionToolTipSetByHand(QAction& action, const QString& text)
{
    action.setToolTip(text);
}

void toolTipShownByHand(const QString& text)
{
    QToolTip::showText(QPoint(), text);
}

void whatsThisSetByHand(QWidget& widget, const QString& text)
{
    widget.setWhatsThis(text);
}

void actionWhatsThisSetByHand(QAction& action, const QString& text)
{
    action.setWhatsThis(text);
}

void whatsThisShownByHand(const QString& text)
{
    QWhatsThis::showText(QPoint(), text);
}

void textEditorGivenItsText(QTextEdit& editor, const QString& text)
{
    editor.setText(text);
}

void textEditorAppendedTo(QTextEdit& editor, const QString& text)
{
    editor.append(text);
}

void errorMessageShown(QErrorMessage& dialog, const QString& text)
{
    dialog.showMessage(text);
}

void wizardPageTitled(QWizardPage& page, const QString& text)
{
    page.setTitle(text);
}

void wizardPageSubTitled(QWizardPage& page, const QString& text)
{
    page.setSubTitle(text);
}

void wizardTitlesLeftToGuess(QWizard& wizard)
{
    wizard.setTitleFormat(Qt::AutoText);
}

// None of these hands a text to a label that guesses its format.

QLabel* plainLabelMade(const QString& text)
{
    return new PlainLabel(text);
}

void plainLabelGivenItsText(PlainLabel& label, const QString& text)
{
    label.setText(text);
}

void plainRowAdded(QFormLayout& form, const QString& caption, QWidget* field)
{
    AddPlainRow(form, caption, field);
}

void formRowCaptionedByAPlainLabel(QFormLayout& form, const QString& caption, QWidget* field)
{
    form.addRow(new PlainLabel(caption), field);
}

void messageBoxPreparedThroughTheGate(QMessageBox& box, const QString& text)
{
    PrepareMessageBox(box, text, BoxButtons::Ok, BoxIcon::Warning, QString());
}

void promptPreparedThroughTheGate(QInputDialog& prompt, const QString& text)
{
    PrepareInputPrompt(prompt, QStringLiteral("Korvale"), text, QString());
}

void progressLabelReplacedByAPlainOne(QProgressDialog& dialog, const QString& text)
{
    dialog.setLabel(new PlainLabel(text));
}

void plainToolTipSet(QWidget& widget, const QString& text)
{
    SetPlainToolTip(widget, text);
}

// An item's text and a window's title are plain whatever they hold.
void itemGivenItsText(QListWidget& list, const QString& text)
{
    new QListWidgetItem(text, &list);
}

void windowTitled(QWidget& window, const QString& text)
{
    window.setWindowTitle(text);
}

void textEditorGivenPlainText(QTextEdit& editor, const QString& text)
{
    editor.setPlainText(text);
}

QString textNamingLabelCalls()
{
    return QStringLiteral("new QLabel(text) and QMessageBox::setText(text) guess the format");
}

}  // namespace korvale::planted
