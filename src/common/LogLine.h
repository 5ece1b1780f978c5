#pragma once

#include "platform/Flag.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

namespace korvale {

class LocaleFormats;

// One line of the test log Log.txt taken apart into its fields. The report writers and the
// transfer of the log to the remote database create one per line (or reuse one: ParseLine
// resets every field) and read the fields.
//
// Dates and times are "not set" when null. LogDateTime and ExitDateTime are wall-clock
// values, the date and time as the station wrote them, held in UTC so that no rule of the
// local zone (the missing hour of a daylight-saving change) can move them: compare them with
// other wall-clock values, or by date() and time().
class LogLine {
public:
    QString LName;
    QString FName;
    QString Workgroup;  // the ID field before its "-"; empty when it has none
    QString ID;         // the ID field after the "-", or all of it
    QString LogDateS;   // the date field as written
    QString LogTimeS;   // the time field as written
    QDate LogDate;      // month-day-year, whatever the locale; null when no date
    QTime LogTime;      // null when no time of day
    QDateTime LogDateTime;  // LogDate + LogTime; null without LogDate
    QString WStat;  // statuses filled with blanks to at least 3: "Wok", "W- ", "ComFail", "Out"
    QString LStat;
    QString RStat;
    QString WRes;   // readings with blanks in front to at least 6: " 01.25", "     -"
    QString LRes;
    QString RRes;
    QString ExitDateS;  // set by FillLine
    QString ExitTimeS;
    QDate ExitDate;     // on an exit line its own date; the reports set it on a test they pair with an exit
    QTime ExitTime;
    QDateTime ExitDateTime;
    QString Station;     // empty when the line has none
    QString GmtTimeDiff; // empty when the line has none
    qint16 iGmtTimeDiff = 0;
    Flag bExit = 0;      // the wrist status holds "out", any letter case
    Flag bComFail = 0;   // the wrist status holds "com", any letter case
    Flag bExitDateAlreadyNoted = 0;

    // FlagTrue when `line` is a log record and the fields hold it; FlagFalse for an empty
    // line, a last name "*" or a missing field up to the left-foot reading (the fields are
    // then not to be used). A date that is no month-day-year date (read with the year window
    // of `currentYear`) or a time that is no time of day leaves LogDate or LogTime null and
    // the line still counts.
    Flag ParseLine(QStringView line, int currentYear);

    // Takes the next field, up to `delimiter`, off the front of `remaining`: `output` and the
    // rest are trimmed. FlagFalse, with `output` empty and `remaining` unchanged, when the
    // delimiter is missing or stands first (an empty field).
    static Flag ParseField(QStringView& remaining, QString& output, QChar delimiter);

    // The record as a fixed-column line of the period log reports; sets ExitDateS.
    QString FillLine(const LocaleFormats& formats);

    // The record as a line of the occupancy report.
    QString FillOccupancyLine(const LocaleFormats& formats) const;

private:
    void clear();
};

// The time of day of a log time field: hours, minutes and optionally seconds separated by
// ":", 24 hours ("8:30", "08:30:05"); null when the text is no time of day. Of the field's
// bytes in the log, ASCII blanks around it passed over.
QTime ParseTimeOfDay(QStringView text);
QTime ParseTimeOfDay(QByteArrayView text);

// A log date field as ParseDateMdy reads it. Reports and the repair read millions of them,
// so the form the stations write ("03-15-2026") is read directly; of the field's bytes too.
QDate ParseLogDate(QStringView text, int currentYear);
QDate ParseLogDate(QByteArrayView text, int currentYear);
// The date of a log date field in the stations' form alone, read from its bytes as
// ParseLogDate reads it; null for any other form.
QDate StationsFormLogDate(QByteArrayView text);

// A GMT difference field in whole hours: its leading number, halves rounded to even.
double ParseGmtHours(QStringView text);

}  // namespace korvale
