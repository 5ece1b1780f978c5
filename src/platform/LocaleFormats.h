#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace korvale {

// The one place where dates and times take the forms of the station's locale, as windows
// and report headings show them. The short date always has a four-digit year, as the
// short date of the stations' Windows desktops does. Files never use these forms.
class LocaleFormats {
public:
    explicit LocaleFormats(const QLocale& locale = QLocale::system());

    const QLocale& locale() const { return m_locale; }

    QString shortDatePattern() const { return m_shortDate; }
    QString shortDate(QDate date) const;
    QString longDate(QDate date) const;
    QString time(QTime time) const;  // hours, minutes and seconds in the locale's form

    // The separators of the locale's short date and time ("/" and ":" in the United States).
    QString dateSeparator() const { return m_dateSeparator; }
    QString timeSeparator() const { return m_timeSeparator; }

private:
    QLocale m_locale;
    QString m_shortDate;
    QString m_time;
    QString m_dateSeparator;
    QString m_timeSeparator;
    quint64 m_id;  // tells the dates formatted by these formats from another's in a cache
};

}  // namespace korvale
