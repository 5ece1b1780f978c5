#include "platform/LocaleFormats.h"

#include <QRegularExpression>

#include <array>
#include <atomic>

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

std::atomic<quint64> nextId{1};

}  // namespace

LocaleFormats::LocaleFormats(const QLocale& locale)
    : m_locale(locale)
    , m_id(nextId++)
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
    // Reports write the same few dates on line after line, on several threads: each thread
    // keeps the dates it made last, as the locale's formatting costs more than the rest of a
    // line. A report's lines may come in any order of days, so a few days are kept, each in
    // the place its day number gives it.
    struct Made {
        quint64 formats = 0;
        qint64 day = 0;
        QString text;
    };
    thread_local std::array<Made, 16> made;
    if (!date.isValid())
        return m_locale.toString(date, m_shortDate);
    const qint64 day = date.toJulianDay();
    Made& kept = made[size_t(day) % made.size()];
    if (kept.formats != m_id || kept.day != day)
        kept = {m_id, day, m_locale.toString(date, m_shortDate)};
    return kept.text;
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
