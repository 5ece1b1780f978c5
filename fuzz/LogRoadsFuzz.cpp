// Feeds the same log line to every reader of the log: LogLine, which reads the line as text, and
// the readers of its bytes (AsciiLogLine, LogFields, LogTestRecord, StationsDateRange, the byte
// readers of dates and times), and to the daily listings' split, and requires the same fields
// and the same laid-out bytes wherever their reports are meant to agree. The line is read as
// the code page reads it and, when it is UTF-8, as a UTF-16 log hands it out.
#include "FuzzCheck.h"

#include "common/LogFieldText.h"
#include "common/LogLine.h"
#include "platform/ByteScan.h"
#include "platform/CodePage.h"
#include "platform/LocaleFormats.h"
#include "reports/AsciiLogLine.h"
#include "reports/ListingLines.h"
#include "reports/LogReader.h"
#include "reports/StationsDateRange.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>

using namespace korvale;
using korvale::fuzz::require;

namespace {

constexpr int ThisYear = 2026;
using Decode = std::function<QString(QByteArrayView)>;

// Statuses filled with blanks after them to three characters, readings before them to six, as
// LogLine stores them.
QString filled(const QString& text, qsizetype width, bool before)
{
    const QString blanks(std::max<qsizetype>(width - text.size(), 0), QLatin1Char(' '));
    return before ? blanks + text : text + blanks;
}

// The fast road of the listings with exit times takes exactly the records of printable ASCII
// with a valid date and time, and lays them out byte for byte as LogLine does.
void checkAsciiLogLine(QByteArrayView line, LogLine& record, bool isRecord, const QString& shown)
{
    static const LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    AsciiLogLine plain;
    const bool read = plain.read(line, ThisYear);
    require(read == (IsPrintableAscii(line) && isRecord && record.LogDate.isValid() && record.LogTime.isValid()),
            "the fast road takes another line than LogLine", shown);
    if (!read)
        return;
    require(QString::fromLatin1(plain.lastName) == record.LName && QString::fromLatin1(plain.firstName) == record.FName
                && QString::fromLatin1(plain.workgroup) == record.Workgroup
                && QString::fromLatin1(plain.id) == record.ID && plain.date == record.LogDate
                && plain.time == record.LogTime && plain.exit == (record.bExit != 0),
            "the fast road reads other fields than LogLine", shown);
    QByteArray laidOut;
    plain.fillLine(laidOut, formats.shortDate(plain.date).toLatin1());
    const QString text = record.FillLine(formats);
    require(laidOut == text.toLatin1(), "the fast road lays the line out otherwise than LogLine", shown);
    require(SqueezeListingBlanks(laidOut) == SqueezeListingBlanks(text).toLatin1(),
            "the squeeze of the bytes differs from that of the text", shown);
}

// The items of the line as the matrix and exception reports read it, against the record
// LogLine reads: the same fields up to the right-foot reading. After an empty optional field
// LogLine takes no more ("an empty field makes its comma stand first"), where the items go on.
void checkItems(QByteArrayView line, const LogLine& record, const Decode& decode, const QString& shown)
{
    const LogFields fields(line);
    const auto item = [&](int i) { return decode(fields[i]); };
    require(item(0) == record.LName && item(1) == record.FName && item(3) == record.LogDateS
                && item(4) == record.LogTimeS,
            "an item differs from LogLine's field", shown);
    // The ID item is the work group, a dash and the number, when a dash stands after its first
    // character.
    const QString id = item(2);
    const qsizetype dash = id.indexOf(QLatin1Char('-'));
    require(dash > 0 ? id.first(dash).trimmed() == record.Workgroup && id.sliced(dash + 1).trimmed() == record.ID
                     : record.Workgroup.isEmpty() && id == record.ID,
            "the ID item differs from LogLine's work group and ID", shown);
    require(filled(item(5), 3, false) == record.WStat && filled(item(6), 3, false) == record.LStat
                && filled(item(7), 3, false) == record.RStat && filled(item(8), 6, true) == record.WRes
                && filled(item(9), 6, true) == record.LRes && filled(item(10), 6, true) == record.RRes,
            "a status or reading item differs from LogLine's", shown);
    if (!item(10).isEmpty())
        require(item(11) == record.Station, "the station item differs from LogLine's", shown);
    if (!item(10).isEmpty() && !item(11).isEmpty())
        require(item(12) == record.GmtTimeDiff, "the GMT item differs from LogLine's", shown);

    // A last name of blanks alone is a record's to LogLine, whose first field is the line's
    // text before its first comma as it stands, and none to the items.
    LogTestRecord test;
    const LogTestRecord::Read read = LogTestRecord::from(line, test);
    if (fields[0].isEmpty()) {
        require(read == LogTestRecord::Read::NoRecord, "LogTestRecord reads a record without a last name", shown);
        return;
    }
    require(read == LogTestRecord::Read::Record, "LogTestRecord refuses a record", shown);
    const bool noFeet = test.wristStatus == "ComFail" || test.wristStatus == "Out";
    require(test.lastName == fields[0] && test.firstName == fields[1] && test.id == fields[2]
                && test.date == fields[3] && test.time == fields[4] && test.wristStatus == fields[5]
                && test.leftStatus == (noFeet ? QByteArrayView("*") : fields[6])
                && test.rightStatus == (noFeet ? QByteArrayView("*") : fields[7]),
            "LogTestRecord reads other fields than the items", shown);
}

// The date that passes a line over: the stations' form of the fourth item, as the full reading
// reads it, and nothing else.
void checkDays(QByteArrayView line, const LogLine& record, bool isRecord, const Decode& decode, const QString& shown)
{
    const LogFields fields(line);
    const QDate quick = StationsFormLogDate(fields[3]);
    if (quick.isValid()) {
        require(quick == ParseLogDate(decode(fields[3]), ThisYear), "the stations' form read otherwise as text",
                shown);
        require(!isRecord || quick == record.LogDate, "the stations' form read otherwise than by LogLine", shown);
    }
    const bool dateEnded = CountCommas(line, 4) >= 4;
    const std::pair<QDate, QDate> ranges[] = {{QDate(2026, 3, 10), QDate(2026, 3, 16)}, {QDate(), QDate()}};
    for (const auto& [first, last] : ranges) {
        const StationsDateRange days(first, last);
        const bool outside = quick.isValid() && ((first.isValid() && quick < first) || !(quick <= last));
        require(days.excludes(line) == outside, "a line passed over on another date than its own", shown);
        require(days.excludesWholeHead(line) == (outside && dateEnded), "a head taken as whole otherwise", shown);
    }
}

// The daily listings take the head of a line with commas that need a character before them,
// but the fields they take are the items.
void checkDailySplit(QByteArrayView line, const Decode& decode, const QString& shown)
{
    DailyLogLine daily;
    if (daily.split(decode(line), ThisYear) != DailyLogLine::Split::Line)
        return;
    const LogFields fields(line);
    require(daily.lastName == decode(fields[0]) && daily.firstName == decode(fields[1])
                && daily.id == decode(fields[2]) && daily.date == ParseLogDate(decode(fields[3]), ThisYear),
            "the daily split reads other fields than the items", shown);
}

void checkRoads(QByteArrayView line, const Decode& decode)
{
    const QString text = decode(line);
    const QString shown = QString::fromLatin1(line.toByteArray().toPercentEncoding(" ,-:*"));
    // The bytes are read without their code page: a space it has beyond ASCII is a blank to the
    // text alone, by design.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80 && c.isSpace(); }))
        return;
    LogLine record;
    const bool isRecord = record.ParseLine(text, ThisYear) == FlagTrue;
    const LogFields fields(line);
    require(ParseTimeOfDay(fields[4]) == ParseTimeOfDay(decode(fields[4])), "a time read otherwise as bytes", shown);
    checkDays(line, record, isRecord, decode, shown);
    checkDailySplit(line, decode, shown);
    checkAsciiLogLine(line, record, isRecord, shown);
    if (isRecord)
        checkItems(line, record, decode, shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A line as the log's readers hand it out: up to its line end.
    const char* const begin = reinterpret_cast<const char*>(data);
    const QByteArrayView line(begin, FindLineBreak(begin, begin + size));

    checkRoads(line, [](QByteArrayView bytes) { return decodeAs(bytes, TextEncoding::CodePage, CodePage::Windows1252); });
    const QString utf8 = QString::fromUtf8(line);
    if (utf8.toUtf8() == line)
        checkRoads(line, [](QByteArrayView bytes) { return QString::fromUtf8(bytes); });
    return 0;
}
