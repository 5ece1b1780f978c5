/*
 * Asks the Reports questions through services.ui and puts each answer into the copy of
 * ReportParameters that is returned. askDate reads a typed date with the given reader, or with the
 * locale's reader when none is given. It then swaps day and month for readers that read the
 * locale's short dates the other way round, and fixes the century. dayPrompt offers today's date
 * and stores only the day, through a setter for its field. momentPrompt offers a suggested moment
 * and stores the typed date and time into a pointed-to member. LocaleDateTimeReader strips a
 * trailing time of day, in 12- or 24-hour form, before handing the rest to readLocaleDate.
 */
#include "reports/ReportPrompts.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "platform/Clock.h"
#include "platform/LocaleDateReading.h"
#include "platform/LocaleFormats.h"
#include "platform/UserInteraction.h"

#include <QRegularExpression>

#include <limits>

namespace korvale {

namespace {

bool isCancel(const std::optional<QString>& answer)
{
    // A box that was closed and an emptied answer both count as a cancel.
    return !answer || answer->isEmpty();
}

QString twoDigits(int number)
{
    // For example, 7 becomes "07"; a number of three or more digits keeps all of them.
    return QString::number(number).rightJustified(2, QLatin1Char('0'));
}

QString clockTime(QTime time)
{
    // Always 24-hour, e.g. "14:05:09", which the locale reader's time pattern accepts back.
    return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute()) + QLatin1Char(':')
           + twoDigits(time.second());
}

// A typed date (and time) by the date rules of the prompts; nothing after "Illegal date".
std::optional<QDateTime> askDate(const Services& services, const QString& prompt, const QString& defaultText,
                                 const DateTimeReader& given)
{
    const std::optional<QString> answer = services.ui.inputBox(prompt, DateTitle, defaultText);
    if (isCancel(answer))
        return std::nullopt;
    // An empty reader, the default of the public prompts, falls back to the locale's.
    const DateTimeReader reader = given ? given : LocaleDateTimeReader(services.formats);
    const int currentYear = services.clock.today().year();
    const QDateTime typed = reader(*answer, currentYear);
    if (!typed.isValid()) {
        services.ui.messageBox(QStringLiteral("Illegal date"), BoxButtons::Ok);
        return std::nullopt;
    }
    QDate date = typed.date();
    // A reader that takes the locale's own short date of 12 October 1999 for December reads
    // day and month the other way round from the locale: a day that can be a month is turned.
    const QDateTime probe = reader(services.formats.shortDate(QDate(1999, 10, 12)), currentYear);
    // For example, a typed 3 May read as day 3, month 5 becomes 5 March. Days of 13 and over
    // cannot be months and are left as read.
    if (probe.isValid() && probe.date().month() == 12 && date.day() < 13)
        date = QDate(date.year(), date.day(), date.month());
    date = FixCenturyYear(date, currentYear);
    // Kept in UTC, so no time-zone rule shifts the typed time of day.
    return QDateTime(date, typed.time(), Qt::UTC);
}

std::optional<ReportParameters> dayPrompt(const Services& services, ReportParameters parameters,
                                          const DateTimeReader& reader, const QString& prompt,
                                          const std::function<void(ReportParameters&, QDate)>& store)
{
    store(parameters, QDate());
    const std::optional<QDateTime> typed =
        askDate(services, prompt, services.formats.shortDate(services.clock.today()), reader);
    if (!typed)
        return std::nullopt;
    store(parameters, typed->date());
    return parameters;
}

std::optional<ReportParameters> momentPrompt(const Services& services, const QDateTime& suggested,
                                             ReportParameters parameters, const DateTimeReader& reader,
                                             const QString& prompt, QDateTime ReportParameters::*field)
{
    parameters.*field = suggested;
    // For example, a suggestion of 14:05 on 2 March shows as that date's short form followed by "
    // 14:05:00".
    const QString defaultText = services.formats.shortDate(suggested.date()) + QLatin1Char(' ') + clockTime(suggested.time());
    const std::optional<QDateTime> typed = askDate(services, prompt, defaultText, reader);
    if (!typed)
        return std::nullopt;
    parameters.*field = *typed;
    return parameters;
}

}  // namespace

DateTimeReader LocaleDateTimeReader(const LocaleFormats& formats)
{
    return [&formats](QStringView text, int currentYear) -> QDateTime {
        // The time must end the text, after whitespace or alone. It has hours and minutes split by
        // ":" or ".", optional seconds, and an optional A or P with an optional M and dots. For
        // example, "2:30 pm" gives hour 2, minute 30, half "P".
        static const QRegularExpression timeAtEnd(QStringLiteral(
            "(?:^|\\s)(\\d{1,2})[:.](\\d{1,2})(?:[:.](\\d{1,2}))?\\s*(?:([AaPp])\\.?[Mm]?\\.?)?\\s*$"));
        const QString whole = text.trimmed().toString();
        QString dateText = whole;
        QTime time(0, 0);
        const QRegularExpressionMatch match = timeAtEnd.match(whole);
        if (match.hasMatch()) {
            int hour = match.captured(1).toInt();
            const int minute = match.captured(2).toInt();
            const int second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
            const QString half = match.captured(4).toUpper();
            if (!half.isEmpty()) {
                if (hour < 1 || hour > 12)
                    return {};
                // Hour 12 maps to 0 before the half is added: 12 AM gives 0, 12 PM gives 12, 11 PM
                // gives 23. With AM or PM, an hour outside 1–12 makes the whole text no date.
                hour = hour % 12 + (half == QLatin1String("P") ? 12 : 0);
            }
            time = QTime(hour, minute, second);
            // QTime refuses values such as "25:00" or "10:75", and so does the reader.
            if (!time.isValid())
                return {};
            // The date is whatever comes before the matched time, trimmed; with no time, it is the
            // whole text.
            dateText = whole.first(match.capturedStart(0)).trimmed();
        }
        const QDate date = readLocaleDate(formats, dateText, currentYear);
        return date.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
    };
}

std::optional<ReportParameters> GetReportMonth(const Services& services, ReportParameters parameters)
{
    const std::optional<QString> answer =
        services.ui.inputBox(MonthPrompt, MonthTitle, SignedNumberText(services.clock.today().month()));
    // A closed box reads as 0, which ends the prompt below without a message. Halves go to even:
    // "2.5" gives 2 and "3.5" gives 4.
    const double month = RoundHalfEven(answer ? LeadingNumber(*answer) : 0);
    // The range is checked before the cast, so a number such as 40000 gets a message instead of
    // wrapping into a month.
    if (month < std::numeric_limits<qint16>::min() || month > std::numeric_limits<qint16>::max()) {
        services.ui.messageBox(QStringLiteral("Illegal month"), BoxButtons::Ok);
        return std::nullopt;
    }
    parameters.ReportMonth = qint16(month);
    if (parameters.ReportMonth == 0)
        return std::nullopt;
    return parameters;
}

std::optional<ReportParameters> GetReportWorkGroup(const Services& services, ReportParameters parameters)
{
    const std::optional<QString> answer = services.ui.inputBox(WorkGroupPrompt, WorkGroupTitle, QStringLiteral(" "));
    if (isCancel(answer))
        return std::nullopt;
    // Any other answer, semicolon lists included, is kept exactly as typed.
    parameters.ReportWorkGroup = *answer == QLatin1String(" ") ? QString() : *answer;
    return parameters;
}

std::optional<ReportParameters> GetReportDate(const Services& services, ReportParameters parameters,
                                              const DateTimeReader& reader)
{
    return dayPrompt(services, std::move(parameters), reader,
                     QStringLiteral("Please enter the date of the day to generate a report for "),
                     [](ReportParameters& p, QDate day) { p.ReportDate = day; });
}

std::optional<ReportParameters> GetReportStartDate(const Services& services, ReportParameters parameters,
                                                   const DateTimeReader& reader)
{
    return dayPrompt(services, std::move(parameters), reader,
                     QStringLiteral("Please enter the starting date to generate a report for "),
                     [](ReportParameters& p, QDate day) { p.ReportStart = day.isValid() ? QDateTime(day, QTime(0, 0), Qt::UTC) : QDateTime(); });
}

std::optional<ReportParameters> GetReportStopDate(const Services& services, ReportParameters parameters,
                                                  const DateTimeReader& reader)
{
    return dayPrompt(services, std::move(parameters), reader,
                     QStringLiteral("Please enter the stopping date to generate a report for "),
                     [](ReportParameters& p, QDate day) { p.ReportStop = day.isValid() ? QDateTime(day, QTime(0, 0), Qt::UTC) : QDateTime(); });
}

std::optional<ReportParameters> GetReportStartDateTime(const Services& services, const QDateTime& suggested,
                                                       ReportParameters parameters, const DateTimeReader& reader)
{
    return momentPrompt(services, suggested, std::move(parameters), reader,
                        QStringLiteral("Please enter the starting date and time to generate a report for "),
                        &ReportParameters::ReportStart);
}

std::optional<ReportParameters> GetReportStopDateTime(const Services& services, const QDateTime& suggested,
                                                      ReportParameters parameters, const DateTimeReader& reader)
{
    return momentPrompt(services, suggested, std::move(parameters), reader,
                        StopDateTimePrompt,
                        &ReportParameters::ReportStop);
}

std::optional<ReportParameters> ApplyEmployeeSelection(EmployeeSelectionButton button, qint32 listPosition,
                                                       const QString& text, ReportParameters parameters)
{
    // Cancel gives nothing. Ok with a list entry picks that entry. Ok with text that matches no
    // entry keeps the text, marked NoSuchEmployee. All, or Ok with neither, selects every
    // employee.
    switch (button) {
    case EmployeeSelectionButton::Cancel:
        return std::nullopt;
    case EmployeeSelectionButton::All:
        break;
    case EmployeeSelectionButton::Ok:
        if (listPosition >= 0) {
            parameters.ReportEmployeeName = text;
            parameters.ReportEmployeeIndex = listPosition;
            return parameters;
        }
        if (!text.isEmpty()) {
            parameters.ReportEmployeeName = text;
            parameters.ReportEmployeeIndex = ReportParameters::NoSuchEmployee;
            return parameters;
        }
        break;
    }
    parameters.ReportEmployeeName.clear();
    parameters.ReportEmployeeIndex = ReportParameters::AllEmployees;
    return parameters;
}

}  // namespace korvale
