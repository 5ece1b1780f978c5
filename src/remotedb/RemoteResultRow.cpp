#include "remotedb/RemoteResultRow.h"

#include "common/EmployeeTable.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "remotedb/RemoteDateText.h"

#include <cmath>

namespace korvale {

namespace {

struct RecordFlags {
    bool exit = false;
    bool comFail = false;
};

QString orBlank(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// `letter` is "W", "L" or "R".
bool isNotUsed(const QString& status, QChar letter)
{
    return status == QString(letter) + QStringLiteral("- ") || status == QString(letter) + QStringLiteral("-")
           || status == QString(letter) + QStringLiteral("--");
}

QString wristWord(const QString& status, RecordFlags& flags)
{
    if (status == QLatin1String("Whi"))
        return QStringLiteral("High");
    if (status == QLatin1String("Wlo"))
        return QStringLiteral("Low");
    if (status == QLatin1String("Wok"))
        return QStringLiteral("Pass");
    if (isNotUsed(status, u'W'))
        return QStringLiteral("NotUsed");
    if (status == QLatin1String("Out")) {
        flags.exit = true;
        return QStringLiteral("Exit");
    }
    flags.comFail = true;
    return QStringLiteral("ComFail");
}

QString footWord(const QString& status, QChar letter, RecordFlags& flags)
{
    const QString high = QString(letter) + QStringLiteral("hi");
    const QString low = QString(letter) + QStringLiteral("lo");
    const QString ok = QString(letter) + QStringLiteral("ok");
    if (status == high)
        return QStringLiteral("High");
    if (status == low)
        return QStringLiteral("Low");
    if (status == ok)
        return QStringLiteral("Pass");
    if (isNotUsed(status, letter))
        return QStringLiteral("NotUsed");
    if (!flags.exit)
        flags.comFail = true;
    return QStringLiteral("*");
}

QString readingText(const QString& status, QChar letter, float reading, bool twoDecimals, RecordFlags flags)
{
    // Every form of "not used": the import of the table writes its own into Log.txt, and the
    // line must go back as the row it came from.
    const float limit = twoDecimals ? 99.98f : 999.8f;
    if (isNotUsed(status, letter) && reading > limit)
        return QStringLiteral("-");
    if (flags.comFail || flags.exit)
        return QStringLiteral("*");
    // Log.txt keeps the readings of both meters with two decimals, and its transfer cannot
    // tell which meter made them: one text for both roads.
    return FormatShortTwoDecimals(reading);
}

bool isReading(RemoteResultField field)
{
    return field == RemoteResultField::WristReading || field == RemoteResultField::LeftReading
           || field == RemoteResultField::RightReading;
}

// Hundredths, when `text` is a number.
std::optional<qint64> hundredths(const QString& text)
{
    bool numeric = false;
    const double value = text.toDouble(&numeric);
    if (!numeric || !std::isfinite(value))
        return std::nullopt;
    return std::llround(value * 100);
}

}  // namespace

RemoteResultRow RemoteResultRowOf(const RemoteTestResult& record, const Settings& settings)
{
    using Field = RemoteResultField;
    RemoteResultRow row;
    auto add = [&row](const QString& column, Field field, const auto& value) {
        if (column.isEmpty())
            return;
        row.columns.append(column);
        row.fields.append(field);
        row.values.append(value());
    };
    RecordFlags flags;
    const bool twoDecimals = record.TwoDecimalMeter != 0;
    add(settings.RemoteDbLogDateTimeField, Field::DateTime, [&] { return record.DateText + u' ' + record.TimeText; });
    add(settings.RemoteDbLogIdField, Field::Id, [&] { return orBlank(GetIdNumber(record.IdText)); });
    add(settings.RemoteDbLogLastNameField, Field::LastName, [&] { return orBlank(record.LastName); });
    add(settings.RemoteDbLogFirstNameField, Field::FirstName, [&] { return orBlank(record.FirstName); });
    add(settings.RemoteDbLogGroupField, Field::Group, [&] { return orBlank(GetWorkGroup(record.IdText)); });
    // The flags are set only for the status columns that are written, wrist first.
    add(settings.RemoteDbLogWristStatField, Field::WristStatus, [&] { return wristWord(record.WristStatus, flags); });
    add(settings.RemoteDbLogLFootStatField, Field::LeftStatus,
        [&] { return footWord(record.LeftStatus, u'L', flags); });
    add(settings.RemoteDbLogRFootStatField, Field::RightStatus,
        [&] { return footWord(record.RightStatus, u'R', flags); });
    add(settings.RemoteDbLogWristResField, Field::WristReading,
        [&] { return readingText(record.WristStatus, u'W', record.WristReading, twoDecimals, flags); });
    add(settings.RemoteDbLogLFootResField, Field::LeftReading,
        [&] { return readingText(record.LeftStatus, u'L', record.LeftReading, twoDecimals, flags); });
    add(settings.RemoteDbLogRFootResField, Field::RightReading,
        [&] { return readingText(record.RightStatus, u'R', record.RightReading, twoDecimals, flags); });
    add(settings.RemoteDbLogStationIdField, Field::Station, [&] { return orBlank(record.Station); });
    add(settings.RemoteDbLogGmtDiffField, Field::GmtDiff, [&] { return orBlank(record.GmtTimeDiff); });
    return row;
}

bool SameRemoteValue(RemoteResultField field, const std::optional<QString>& stored, const QString& sent)
{
    QString held = stored.value_or(QString()).trimmed();
    QString given = sent.trimmed();
    if (field == RemoteResultField::Id) {
        // The transfer of a log line of an employee without ID number wrote "-" before.
        for (QString* id : {&held, &given}) {
            if (*id == QLatin1String("-"))
                id->clear();
        }
    }
    if (isReading(field)) {
        const std::optional<qint64> heldNumber = hundredths(held);
        const std::optional<qint64> givenNumber = hundredths(given);
        if (heldNumber && givenNumber)
            return *heldNumber == *givenNumber;
    }
    return held == given;
}

namespace {

bool isBlank(const std::optional<QString>& value)
{
    return !value || value->trimmed().isEmpty();
}

// Whether the date and time `stored` falls in the second of `sent`.
bool sameSecond(const std::optional<QString>& stored, const QString& sent)
{
    const QDateTime sentAt = ReadRemoteDateTime(sent, 2000);
    const QDateTime storedAt =
        stored ? ReadRemoteDateTime(*stored, sentAt.isValid() ? sentAt.date().year() : 2000) : QDateTime();
    if (!sentAt.isValid() || !storedAt.isValid())
        return SameRemoteValue(RemoteResultField::DateTime, stored, sent);
    const QTime storedTime = storedAt.time();
    return storedAt.date() == sentAt.date()
           && QTime(storedTime.hour(), storedTime.minute(), storedTime.second()) == sentAt.time();
}

}  // namespace

RemoteRowMatch MatchRemoteRow(const RemoteResultRow& sent, const QList<std::optional<QString>>& stored)
{
    using Field = RemoteResultField;
    RemoteRowMatch match;
    bool identified = false;
    for (qsizetype i = 0; i < sent.columns.size() && i < stored.size(); ++i) {
        const Field field = sent.fields[i];
        const std::optional<QString>& held = stored[i];
        const QString& given = sent.values[i];
        if (field == Field::DateTime) {
            if (!sameSecond(held, given))
                return {};
            continue;
        }
        if (field == Field::Id) {
            if (!SameRemoteValue(field, held, given))
                return {};
            identified = true;
            continue;
        }
        if (field == Field::Station) {
            // A row without a station stands for a line without one alone, never for another
            // station's test: the key would take both.
            const bool lineHasNone = sent.assumed.contains(field) || given.trimmed().isEmpty();
            if (isBlank(held) ? !lineHasNone : !SameRemoteValue(field, held, given))
                return {};
            identified = true;
            continue;
        }
        // Another writer may leave it out; the road may not know it.
        if (field == Field::GmtDiff && (isBlank(held) || sent.assumed.contains(field)))
            continue;
        if (SameRemoteValue(field, held, given))
            continue;
        match.columns.append(sent.columns[i]);
        match.stored.append(held ? held->trimmed() : QStringLiteral("NULL"));
    }
    if (match.columns.isEmpty())
        match.kind = RemoteRowMatch::Kind::ThisTest;
    else if (identified)
        match.kind = RemoteRowMatch::Kind::Changed;
    else
        match = {};
    return match;
}

}  // namespace korvale
