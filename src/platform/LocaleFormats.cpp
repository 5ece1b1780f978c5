#include "platform/LocaleFormats.h"

#include <QRegularExpression>

namespace korvale {

namespace {

// The first character of a pattern that is neither a field letter nor quoted text.
QString firstSeparator(const QString& pattern, const QString& fieldLetters, const QString& fallback)
{
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !fieldLetters.contains(c) && !c.isSpace())
            return QString(c);
    }
    return fallback;
}

}  // namespace

LocaleFormats::LocaleFormats(const QLocale& locale)
    : m_locale(locale)
{
    m_shortDate = m_locale.dateFormat(QLocale::ShortFormat);
    if (!m_shortDate.contains(QStringLiteral("yyyy")))
        m_shortDate.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    m_time = m_locale.timeFormat(QLocale::LongFormat);
    // The long time form may carry a zone name; the stations show local times only.
    m_time.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    m_dateSeparator = firstSeparator(m_shortDate, QStringLiteral("dMy"), QStringLiteral("/"));
    m_timeSeparator = firstSeparator(m_time, QStringLiteral("hHmsapAP"), QStringLiteral(":"));
}

QString LocaleFormats::shortDate(QDate date) const
{
    return m_locale.toString(date, m_shortDate);
}

QString LocaleFormats::longDate(QDate date) const
{
    return m_locale.toString(date, QLocale::LongFormat);
}

QString LocaleFormats::time(QTime time) const
{
    return m_locale.toString(time, m_time);
}

}  // namespace korvale
