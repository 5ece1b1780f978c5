#include "remotedb/RemoteResultRow.h"

#include "common/EmployeeTable.h"
#include "common/LogLine.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "platform/TimeZone.h"
#include "remotedb/RemoteDateText.h"

#include <QRegularExpression>

#include <algorithm>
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

// Whether `status` is `letter` ("W", "L" or "R") and then `rest`. Every line of a transfer
// and every row of an import comes here, so no text is made for it.
bool isStatus(const QString& status, QChar letter, QLatin1StringView rest)
{
    return status.size() == rest.size() + 1 && status.front() == letter && QStringView(status).sliced(1) == rest;
}

bool isNotUsed(const QString& status, QChar letter)
{
    return isStatus(status, letter, QLatin1StringView("- ")) || isStatus(status, letter, QLatin1StringView("-"))
           || isStatus(status, letter, QLatin1StringView("--"));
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
    if (isStatus(status, letter, QLatin1StringView("hi")))
        return QStringLiteral("High");
    if (isStatus(status, letter, QLatin1StringView("lo")))
        return QStringLiteral("Low");
    if (isStatus(status, letter, QLatin1StringView("ok")))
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

// `text`, a decimal number, in one spelling whatever its digits: without leading zeros, a
// fraction's trailing zeros or the sign of zero ("0042" and "42.0" are "42"), so that a number
// longer than a double holds compares whole; none when it is no such number.
std::optional<QString> decimalNumber(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([+-]?)0*(\\d*?)(?:\\.(\\d*?)0*)?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch() || !text.contains(QRegularExpression(QStringLiteral("\\d"))))
        return std::nullopt;
    const QString whole = match.captured(2).isEmpty() ? QStringLiteral("0") : match.captured(2);
    const QString fraction = match.captured(3);
    QString number = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    if (match.captured(1) == QLatin1String("-") && number != QLatin1String("0"))
        number.prepend(u'-');
    return number;
}

// Whether `held` and `given` are one number, as a column of numbers keeps them; none when
// either is no number.
std::optional<bool> sameNumber(const QString& held, const QString& given)
{
    const std::optional<QString> heldNumber = decimalNumber(held);
    const std::optional<QString> givenNumber = decimalNumber(given);
    if (heldNumber && givenNumber)
        return *heldNumber == *givenNumber;
    // A float column may give an exponent ("1e+20").
    bool heldNumeric = false;
    bool givenNumeric = false;
    const double heldValue = held.toDouble(&heldNumeric);
    const double givenValue = given.toDouble(&givenNumeric);
    if (heldNumeric && givenNumeric)
        return heldValue == givenValue;
    return std::nullopt;
}

// Past the range of either meter.
constexpr float OverRange = 1000.0f;

// A reading of a log line that is no number (a "*" or a lone "-") counts as over the meter's
// range.
float lineReading(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool numeric = false;
    trimmed.toDouble(&numeric);
    return numeric ? ParseDecimal(trimmed) : OverRange;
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

LoggedRemoteTest RemoteTestOfLine(const LogLine& line, const Settings& settings, const QDateTime& now)
{
    LoggedRemoteTest made;
    RemoteTestResult& record = made.record;
    QList<RemoteResultField> assumed;
    record.DateText = line.LogDateS;
    record.TimeText = line.LogTimeS;
    // An ID field without work group ("-2001", "-") is read as an ID that starts with the dash:
    // it is the employee's ID text as it stands.
    record.IdText = line.Workgroup.isEmpty() ? line.ID : line.Workgroup + u'-' + line.ID;
    record.LastName = line.LName;
    record.FirstName = line.FName;
    record.WristStatus = line.WStat;
    record.LeftStatus = line.LStat;
    record.RightStatus = line.RStat;
    QString readings[] = {line.WRes, line.LRes, line.RRes};
    const QString wrist = line.WStat.trimmed();
    if (wrist == QLatin1String("ComFail") || wrist == QLatin1String("Out")) {
        record.LeftStatus = record.RightStatus = QStringLiteral("*");
        for (QString& reading : readings)
            reading = QStringLiteral("*");
    }
    record.WristReading = lineReading(readings[0]);
    record.LeftReading = lineReading(readings[1]);
    record.RightReading = lineReading(readings[2]);
    // The line does not say which meter measured: the log writer put "-" for a strap not in
    // use that read past that meter's range, and a number for every reading within it. Taken as
    // of the meter with the wider range, each reading becomes what the test's own insert wrote.
    record.TwoDecimalMeter = FlagFalse;
    record.Station = line.Station.isEmpty() ? settings.TestStationId : line.Station;
    if (line.Station.isEmpty())
        assumed.append(RemoteResultField::Station);
    record.GmtTimeDiff = line.GmtTimeDiff;
    if (line.GmtTimeDiff.isEmpty()) {
        // The difference in force when the test was taken, as its own insert wrote it; the zone
        // may have moved since, so any the table holds may be this test's.
        const QDateTime at(QDate::fromString(line.LogDateS.trimmed(), QStringLiteral("MM-dd-yyyy")),
                           QTime::fromString(line.LogTimeS.trimmed(), QStringLiteral("HH:mm:ss")), now.timeZone());
        const QDateTime when = at.isValid() ? at : now;
        record.GmtTimeDiff = QString::number(std::lround(GetGmtTimeDiff(when, when.timeZone())));
        assumed.append(RemoteResultField::GmtDiff);
    }
    made.row = RemoteResultRowOf(record, settings);
    made.row.assumed = std::move(assumed);
    return made;
}

bool SameRemoteValue(RemoteResultField field, const std::optional<QString>& stored, const QString& sent,
                     bool numberColumn)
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
    if (numberColumn) {
        if (const std::optional<bool> same = sameNumber(held, given))
            return *same;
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
    // The text the program writes, which most rows hold, is read no further: reading a date
    // costs more than all the rest of a row.
    if (stored && stored->trimmed() == sent.trimmed())
        return true;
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

namespace {

bool isKey(RemoteResultField field)
{
    return field == RemoteResultField::DateTime || field == RemoteResultField::Id
           || field == RemoteResultField::Station;
}

// Whether column `i` of `sent` is what `held` holds, as the identity of a test compares it.
bool sameColumn(const RemoteResultRow& sent, qsizetype i, const std::optional<QString>& held, bool number)
{
    using Field = RemoteResultField;
    const Field field = sent.fields[i];
    const QString& given = sent.values[i];
    switch (field) {
    case Field::DateTime:
        return sameSecond(held, given);
    case Field::Station:
        // A row without a station stands for a line without one alone, never for another
        // station's test: the key would take both.
        if (isBlank(held))
            return sent.assumed.contains(field) || given.trimmed().isEmpty();
        return SameRemoteValue(field, held, given, number);
    case Field::GmtDiff:
        // Another writer may leave it out; the road may not know it.
        if (isBlank(held) || sent.assumed.contains(field))
            return true;
        return SameRemoteValue(field, held, given, number);
    default:
        return SameRemoteValue(field, held, given, number);
    }
}

}  // namespace

QList<qsizetype> RemoteRowDifferences(const RemoteResultRow& sent, const QList<std::optional<QString>>& stored,
                                      const QList<bool>& numberColumns)
{
    QList<qsizetype> differ;
    for (qsizetype i = 0; i < sent.columns.size() && i < stored.size(); ++i) {
        if (!sameColumn(sent, i, stored[i], numberColumns.value(i, false)))
            differ.append(i);
    }
    return differ;
}

RemoteRowMatch MatchRemoteRow(const RemoteResultRow& sent, const QList<std::optional<QString>>& stored,
                              const QList<bool>& numberColumns)
{
    RemoteRowMatch match;
    for (const qsizetype i : RemoteRowDifferences(sent, stored, numberColumns)) {
        if (isKey(sent.fields[i]))
            return {};
        const std::optional<QString>& held = stored[i];
        match.columns.append(sent.columns[i]);
        match.stored.append(held ? held->trimmed() : QStringLiteral("NULL"));
    }
    const qsizetype compared = std::min(sent.columns.size(), stored.size());
    const bool identified = std::any_of(sent.fields.begin(), sent.fields.begin() + compared, [](RemoteResultField field) {
        return field == RemoteResultField::Id || field == RemoteResultField::Station;
    });
    if (match.columns.isEmpty())
        match.kind = RemoteRowMatch::Kind::ThisTest;
    else if (identified)
        match.kind = RemoteRowMatch::Kind::Changed;
    else
        match = {};
    return match;
}

}  // namespace korvale
