#pragma once

#include "common/Outcome.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>

namespace korvale {

struct MessageCentre;

// Calls `onItem` with each entry of a list such as a work-group filter, trimmed, in order,
// until it returns false. Entries are separated by ";", or by "," where the rest of the list
// holds no ";". A separator at the start of the rest of the list does not separate: the rest
// is then one last entry.
void ForEachListItem(QStringView list, const std::function<bool(QStringView)>& onItem);

// The text without the blanks (spaces only, not tabs or line ends) at its start and end.
QStringView TrimBlanks(QStringView text);
QByteArrayView TrimBlanks(QByteArrayView text);

// A name typed first name first into the stored form: "Mary Ann Smith" -> "Smith, Mary Ann".
// The last word is the last name; a name of one word comes back as it is.
QString ToLastFirstName(const QString& text);

// The text as a field of a comma-separated file (CleanFieldText: a blank for every comma, line
// break and control character); when there was a comma, `outcome` gets the 2-second notice
// that tells the user so.
QString WithoutCommas(const QString& text, Outcome& outcome);

// WithoutCommas, its notice shown first.
QString RemoveCommas(const MessageCentre& messages, const QString& text);

}  // namespace korvale
