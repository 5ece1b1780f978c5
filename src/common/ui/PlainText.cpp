#include "common/ui/PlainText.h"

#include <QFormLayout>
#include <QMessageBox>
#include <QTextDocument>

namespace korvale {

PlainLabel::PlainLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

PlainLabel::PlainLabel(const QString& text, QWidget* parent)
    : PlainLabel(parent)
{
    // Set after the format: QLabel's own constructor would parse the text as markup first.
    setText(text);
}

void AddPlainRow(QFormLayout& form, const QString& caption, QWidget* field)
{
    auto* label = new PlainLabel(caption);
    label->setBuddy(field);
    form.addRow(label, field);
}

void ShowTextPlain(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
}

void SetPlainToolTip(QWidget& widget, const QString& text)
{
    // Only a text that looks like markup is taken as markup; the others stay as they are.
    widget.setToolTip(Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text);
}

const QStringList& FixedRichTexts()
{
    static const QStringList texts;
    return texts;
}

}  // namespace korvale
