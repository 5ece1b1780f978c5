/*
 * Turns the text of an employee window's date box into a date. An empty or blank box gives today,
 * and a text that readLocaleDate reads with today's year gives that date. Any other text gives no
 * date and a message naming the box.
 */
#include "admin/DateBox.h"

#include "platform/LocaleDateReading.h"
#include "platform/LocaleFormats.h"

namespace korvale {

BoxDate ReadDateBox(const QString& box, const QString& text, const LocaleFormats& formats, QDate today)
{
    if (text.trimmed().isEmpty())
        return {today, {}};
    if (const QDate date = readLocaleDate(formats, text, today.year()); date.isValid())
        return {date, {}};
    // The date is left null here, so a caller must look at the refusal before using the date.
    return {{},
            QStringLiteral("The ") + box + QStringLiteral(" box holds \"") + text
                + QStringLiteral("\", which is no date.  Please type the date as this station writes dates (today is ")
                + formats.shortDate(today)
                + QStringLiteral(") or as mm/dd/yyyy, as the names.txt file holds them; an empty box stands for "
                                 "today.")};
}

}  // namespace korvale
