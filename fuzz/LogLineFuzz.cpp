// Feeds arbitrary log lines to the log line record and to the repair's record test, and
// checks what every parsed record promises its readers.
#include "FuzzCheck.h"

#include "common/DateText.h"
#include "common/LogLine.h"
#include "common/LogRepair.h"
#include "common/NumberText.h"
#include "platform/LocaleFormats.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>

using namespace korvale;
using korvale::fuzz::require;

namespace {

// Every parser receives the same year, so their dates can be compared with each other.
constexpr int ThisYear = 2026;

// Compares the text fields, the derived date-time and GMT values, and the exit and
// communication-failure flags field by field.
bool sameRecord(const LogLine& a, const LogLine& b)
{
    return a.LName == b.LName && a.FName == b.FName && a.Workgroup == b.Workgroup && a.ID == b.ID
           && a.LogDateS == b.LogDateS && a.LogTimeS == b.LogTimeS && a.LogDateTime == b.LogDateTime
           && a.WStat == b.WStat && a.LStat == b.LStat && a.RStat == b.RStat && a.WRes == b.WRes
           && a.LRes == b.LRes && a.RRes == b.RRes && a.Station == b.Station && a.GmtTimeDiff == b.GmtTimeDiff
           && a.iGmtTimeDiff == b.iGmtTimeDiff && a.bExit == b.bExit && a.bComFail == b.bComFail
           && a.ExitDateTime == b.ExitDateTime;
}

void checkRecord(const LogLine& record, const QString& line)
{
    for (const QString* field : {&record.LName, &record.FName, &record.ID, &record.LogDateS, &record.LogTimeS,
                                 &record.WStat, &record.LStat, &record.RStat, &record.WRes, &record.LRes, &record.RRes,
                                 &record.Station, &record.GmtTimeDiff})
        require(!field->contains(u','), "a field holds a comma", line);
    // A line whose last name is "*" must never parse as a record.
    require(record.LName != QStringLiteral("*"), "a record named \"*\"", line);
    require(!record.FName.isEmpty() && !record.LRes.trimmed().isEmpty(), "a required field is empty", line);
    for (const QString* status : {&record.WStat, &record.LStat, &record.RStat})
        require(status->size() >= 3, "a status shorter than 3", line);
    for (const QString* reading : {&record.WRes, &record.LRes, &record.RRes})
        require(reading->size() >= 6, "a reading shorter than 6", line);
    // The date-time is valid exactly when the date is.
    require(record.LogDateTime.isValid() == record.LogDate.isValid(), "LogDateTime without LogDate", line);
    // An exit record's exit time must equal its log time.
    require(!record.bExit || record.ExitDateTime == record.LogDateTime, "an exit without its exit time", line);
    // An empty GMT text must leave the numeric difference at 0.
    require(!record.GmtTimeDiff.isEmpty() || record.iGmtTimeDiff == 0, "a GMT difference out of nothing", line);
    // The short ways through the stations' own forms must read as the general readers do.
    require(record.LogDate == ParseDateMdy(record.LogDateS, ThisYear), "a date read otherwise than by ParseDateMdy",
            line);
    // The GMT hours must equal the leading number rounded half to even: a leading number of 2.5
    // must give 2, and 3.5 must give 4.
    require(ParseGmtHours(record.GmtTimeDiff) == RoundHalfEven(LeadingNumber(record.GmtTimeDiff)),
            "a GMT difference read otherwise than as a rounded leading number", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built once for all inputs with US English formats, so every line is laid out the same way.
    static const LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    // This record keeps the fields of earlier lines. The checks below require that a parse into it
    // reads the same as a parse into a fresh record, so no stale field survives.
    static LogLine reused;  // reports reuse one record for every line

    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Latin-1 maps each byte to one character, so any input forms a line.
    const QString line = QString::fromLatin1(bytes);

    LogLine record;
    const Flag parsed = record.ParseLine(line, ThisYear);
    require(reused.ParseLine(line, ThisYear) == parsed, "a reused record reads otherwise", line);
    if (parsed) {
        require(sameRecord(record, reused), "a reused record holds other fields", line);
        checkRecord(record, line);
        // The laid-out report line must be at least 129 characters long.
        require(record.FillLine(formats).size() >= 129, "a report line shorter than its columns", line);
        // Only run to exercise the occupancy layout; its result is not checked.
        record.FillOccupancyLine(formats);
    }

    // Read from the raw bytes. When a moment is returned, it must be positive.
    const auto moment = LogRecordMoment(bytes, ThisYear);
    require(!moment || *moment > 0, "a record before 2000", line);
    return 0;
}
