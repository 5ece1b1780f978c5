#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>

class QFormLayout;
class QMessageBox;

namespace korvale {

// Names, IDs, work groups, badge texts, settings, log and report lines and the replies of
// devices and peers are shown as written. A label or message box left to guess takes a text
// whose first line looks like HTML as markup, and Qt then loads each <img> it names by opening
// that file on the event-loop thread, a pipe or a device as readily as a picture. So every
// label of the program is made plain where it is made, and markup is kept for the fixed texts
// of FixedRichTexts() alone.

// A label whose text is never taken as markup.
class PlainLabel : public QLabel {
    Q_OBJECT

public:
    explicit PlainLabel(QWidget* parent = nullptr);
    explicit PlainLabel(const QString& text, QWidget* parent = nullptr);
};

// A row of `form`: `field` with a plain caption, its buddy, as QFormLayout's own row of a text
// would make it but for the caption's format.
void AddPlainRow(QFormLayout& form, const QString& caption, QWidget* field);

// The message box's text is shown as written.
void ShowTextPlain(QMessageBox& box);

// Gives `widget` the tooltip `text`, shown as written: Qt takes a tooltip that looks like HTML
// as markup and offers no plain format for it, so such a text is escaped into markup of its
// own. Every tooltip of the program is set here.
void SetPlainToolTip(QWidget& widget, const QString& text);

// The program's own fixed texts that a label shows as markup; every other label is plain.
// There are none at present.
const QStringList& FixedRichTexts();

}  // namespace korvale
