// Feeds arbitrary lines to the names-file line reader and checks what a record promises: a
// names line written from it is one line that reads back as a record, and a record whose texts
// the format can hold reads back as it was written, its limits to the decimals written.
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

// A text the line keeps as it is: nothing cleaned away, nothing trimmed away.
bool keptAsWritten(const QString& text)
{
    return CleanFieldText(text) == text && text.trimmed() == text;
}

bool holdableByTheFormat(const EmployeeRecord& r)
{
    for (const QString* text : {&r.EmpFirstName, &r.EmpId, &r.EmpStatus, &r.EmpCertType}) {
        if (text->isEmpty() || !keptAsWritten(*text))
            return false;
    }
    return keptAsWritten(r.EmpPassword) && keptAsWritten(QString::fromLatin1(r.EmpAttendance))
           && CleanFieldText(r.EmpBadge) == r.EmpBadge
           && !r.EmpBadge.endsWith(u' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const NamesLineDefaults defaults = [] {
        Settings settings;
        SetSettingsDefaults(settings);
        settings.WorkGroupDefaultId = QStringLiteral("PRD");
        return NamesLineDefaults(settings, QDate(2026, 3, 15));
    }();

    const QLatin1StringView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString line = QString::fromLatin1(bytes);
    // The reader counts records on the bytes of ASCII lines before it parses them as text.
    const bool recordLine = IsNamesRecordLine(line);
    const bool ascii = std::all_of(data, data + size, [](uint8_t byte) { return byte < 0x80; });
    require(!ascii || IsNamesRecordLine(bytes) == recordLine, "bytes and text disagree on a record", line);
    EmployeeRecord record;
    const NamesLineParse parsed = ParseNamesLine(line, 7, defaults, record);
    require((parsed == NamesLineParse::NoRecord) != recordLine, "a record line without a record", line);
    if (parsed != NamesLineParse::Record)
        return 0;

    require(!record.EmpLastName.isEmpty() && record.EmpLastName.trimmed() == record.EmpLastName,
            "a last name empty or untrimmed", line);
    require(!IsNamesCommentLine(record.EmpLastName), "a last name that starts a comment", line);
    require(record.EmpFullName == record.EmpLastName + QStringLiteral(", ") + record.EmpFirstName,
            "a display name that is not last, first", line);
    require(record.EmpAttendance.size() == AttendanceLength, "a leave calendar of another length", line);
    require(!record.EmpId.contains(u':'), "an ID not split from its badge", line);

    const QString written = FormatNamesLine(record);
    require(!written.contains(u'\r') && !written.contains(u'\n'), "a written line that breaks", line);
    EmployeeRecord back;
    require(ParseNamesLine(written, 7, defaults, back) == NamesLineParse::Record, "a written line without a record",
            line);
    require(back.EmpLastName == CleanLastName(record.EmpLastName), "a last name changed on its way back", line);

    if (holdableByTheFormat(record)) {
        // Limits are written with three or two decimals, so they may move once: a positive
        // limit below half the last decimal is written as 000.00 and then as 0.00.
        const QString again = FormatNamesLine(back);
        EmployeeRecord third;
        ParseNamesLine(again, 7, defaults, third);
        require(FormatNamesLine(third) == again, "a record that reads back otherwise", line);
        require(back.EmpFirstName == record.EmpFirstName && back.EmpId == record.EmpId
                    && back.EmpBadge == record.EmpBadge && back.EmpPassword == record.EmpPassword
                    && back.EmpAttendance == record.EmpAttendance && back.EmpStatusStart == record.EmpStatusStart
                    && back.EmpStatusStop == record.EmpStatusStop && back.EmpCertExpires == record.EmpCertExpires
                    && back.EmpWristRequired == record.EmpWristRequired
                    && back.EmpFootRequired == record.EmpFootRequired
                    && back.EmpCertWarning == record.EmpCertWarning && back.EmpUpdateFlag == record.EmpUpdateFlag,
                "a field that reads back otherwise", line);
    }
    return 0;
}
