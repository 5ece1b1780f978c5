// Texts handed to a label that decides its format by the text, one function for each way of
// writing one, for the check over what the built code calls to find (it must name each
// function); and texts shown through the plain text gate, which it must pass over. Compiled into
// a library of its own, never linked.
#include "common/ui/InputPrompt.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PlainText.h"

#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>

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
    widget.setToolTip(PlainToolTip(text));
}

QString textNamingLabelCalls()
{
    return QStringLiteral("new QLabel(text) and QMessageBox::setText(text) guess the format");
}

}  // namespace korvale::planted
