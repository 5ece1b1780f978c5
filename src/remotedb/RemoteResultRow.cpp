#include "remotedb/RemoteResultRow.h"

#include "common/EmployeeTable.h"
#include "common/NumberText.h"
#include "common/Settings.h"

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
    // Only the three-character form with the blank means "nothing measured" here.
    const float limit = twoDecimals ? 99.98f : 999.8f;
    if (status == QString(letter) + QStringLiteral("- ") && reading > limit)
        return QStringLiteral("-");
    if (flags.comFail || flags.exit)
        return QStringLiteral("*");
    // Log.txt keeps the readings of both meters with two decimals, and its transfer cannot
    // tell which meter made them: one text for both roads.
    return FormatShortTwoDecimals(reading);
}

}  // namespace

RemoteResultRow RemoteResultRowOf(const RemoteTestResult& record, const Settings& settings)
{
    RemoteResultRow row;
    auto add = [&row](const QString& column, const auto& value) {
        if (column.isEmpty())
            return;
        row.columns.append(column);
        row.values.append(value());
    };
    RecordFlags flags;
    const bool twoDecimals = record.TwoDecimalMeter != 0;
    add(settings.RemoteDbLogDateTimeField, [&] { return record.DateText + u' ' + record.TimeText; });
    add(settings.RemoteDbLogIdField, [&] { return orBlank(GetIdNumber(record.IdText)); });
    add(settings.RemoteDbLogLastNameField, [&] { return orBlank(record.LastName); });
    add(settings.RemoteDbLogFirstNameField, [&] { return orBlank(record.FirstName); });
    add(settings.RemoteDbLogGroupField, [&] { return orBlank(GetWorkGroup(record.IdText)); });
    // The flags are set only for the status columns that are written, wrist first.
    add(settings.RemoteDbLogWristStatField, [&] { return wristWord(record.WristStatus, flags); });
    add(settings.RemoteDbLogLFootStatField, [&] { return footWord(record.LeftStatus, u'L', flags); });
    add(settings.RemoteDbLogRFootStatField, [&] { return footWord(record.RightStatus, u'R', flags); });
    add(settings.RemoteDbLogWristResField,
        [&] { return readingText(record.WristStatus, u'W', record.WristReading, twoDecimals, flags); });
    add(settings.RemoteDbLogLFootResField,
        [&] { return readingText(record.LeftStatus, u'L', record.LeftReading, twoDecimals, flags); });
    add(settings.RemoteDbLogRFootResField,
        [&] { return readingText(record.RightStatus, u'R', record.RightReading, twoDecimals, flags); });
    add(settings.RemoteDbLogStationIdField, [&] { return orBlank(record.Station); });
    add(settings.RemoteDbLogGmtDiffField, [&] { return orBlank(record.GmtTimeDiff); });
    return row;
}

}  // namespace korvale
