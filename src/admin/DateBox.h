#pragma once

#include <QDate>
#include <QString>

namespace korvale {

class LocaleFormats;

// What a date box of the employee windows holds: the date typed in the station's form or in
// the names file's mm/dd/yyyy (readLocaleDate), or today for an empty box. A text that is no
// date in either form is refused with a message that names the box and the forms, never
// stored as another date.
struct BoxDate {
    QDate date;
    QString refusal;  // empty when `date` is the box's date
};

// The date box captioned `box` ("Expiration Date") holding `text`.
BoxDate ReadDateBox(const QString& box, const QString& text, const LocaleFormats& formats, QDate today);

}  // namespace korvale
