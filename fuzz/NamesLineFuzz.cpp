// Feeds arbitrary lines to the names-file line reader and checks what a record promises: the
// record read is one the writer writes as it is, in one line that reads back as the same
// record, its limits to the decimals written. The first line of an input, when it has more
// than one, is the work-group prefix as the setting holds it.
#include "FuzzCheck.h"

#include "common/FieldText.h"
#include "common/NamesLine.h"
#include "common/Settings.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstdint>

using namespace korvale;
using korvale::fuzz::require;

namespace {

bool isKey(const QString& text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return BreaksKey(c.unicode()); });
}

// Every field but the limits, which are written with three or two decimals.
bool sameButLimits(const EmployeeRecord& a, const EmployeeRecord& b)
{
    return a.EmpLastName == b.EmpLastName && a.EmpFirstName == b.EmpFirstName && a.EmpFullName == b.EmpFullName
           && a.EmpId == b.EmpId && a.EmpBadge == b.EmpBadge && a.EmpPassword == b.EmpPassword
           && a.EmpStatus == b.EmpStatus && a.EmpCertType == b.EmpCertType && a.EmpAttendance == b.EmpAttendance
           && a.EmpStatusStart == b.EmpStatusStart && a.EmpStatusStop == b.EmpStatusStop
           && a.EmpCertExpires == b.EmpCertExpires && a.EmpWristRequired == b.EmpWristRequired
           && a.EmpFootRequired == b.EmpFootRequired && a.EmpCertWarning == b.EmpCertWarning
           && a.EmpUpdateFlag == b.EmpUpdateFlag;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QLatin1StringView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Settings settings;
    SetSettingsDefaults(settings);
    settings.WorkGroupDefaultId = QStringLiteral("PRD");
    if (const qsizetype end = bytes.indexOf(u'\n'); end >= 0) {
        settings.WorkGroupDefaultId = QString::fromLatin1(bytes.first(end));
        bytes = bytes.sliced(end + 1);
    }
    const NamesLineDefaults defaults(settings, QDate(2026, 3, 15));

    const QString line = QString::fromLatin1(bytes);
    // The reader counts records on the bytes of ASCII lines before it parses them as text.
    const bool recordLine = IsNamesRecordLine(line);
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char byte) { return uint8_t(byte) < 0x80; });
    require(!ascii || IsNamesRecordLine(bytes) == recordLine, "bytes and text disagree on a record", line);
    EmployeeRecord record;
    const NamesLineParse parsed = ParseNamesLine(line, 7, defaults, record);
    require((parsed == NamesLineParse::NoRecord) != recordLine, "a record line without a record", line);
    if (parsed == NamesLineParse::NoRecord || parsed == NamesLineParse::NumberTooLarge)
        return 0;

    require(!record.EmpLastName.isEmpty() && record.EmpLastName.trimmed() == record.EmpLastName,
            "a last name empty or untrimmed", line);
    require(!IsNamesCommentLine(record.EmpLastName), "a last name that starts a comment", line);
    require((parsed == NamesLineParse::RecordWithoutLastName) == (record.EmpLastName == MissingLastName)
                || parsed == NamesLineParse::Record,
            "a last name read as missing but kept", line);
    require(record.EmpFullName == record.EmpLastName + QStringLiteral(", ") + record.EmpFirstName,
            "a display name that is not last, first", line);
    require(record.EmpAttendance.size() == AttendanceLength, "a leave calendar of another length", line);
    require(isKey(record.EmpId) && isKey(record.EmpBadge), "an ID or badge that is no key", line);

    QString written;
    require(!AppendNamesLine(written, record), "a record read that the writer cleans", line);
    require(!written.contains(u'\r') && !written.contains(u'\n'), "a written line that breaks", line);
    EmployeeRecord back;
    require(ParseNamesLine(written, 7, defaults, back) == NamesLineParse::Record, "a written line without a record",
            line);
    require(sameButLimits(back, record), "a record that reads back otherwise", line);

    // A positive limit below half the last decimal is written as 000.00 and then as 0.00.
    const QString again = FormatNamesLine(back);
    EmployeeRecord third;
    ParseNamesLine(again, 7, defaults, third);
    require(FormatNamesLine(third) == again, "limits that keep moving", line);
    return 0;
}
