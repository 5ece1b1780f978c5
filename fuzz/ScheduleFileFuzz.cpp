// Feeds arbitrary report schedules to the schedule reader and checks that a schedule it reads
// is saved from its display as a file that reads back as the same table, and no longer
// changes after that. The first byte of an input chooses the code page.
#include "FuzzCheck.h"

#include "mail/ScheduleFile.h"
#include "platform/CodePage.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

using namespace korvale;
using korvale::fuzz::require;

namespace {

// The work group and address list an entry was given by default ("ALL ", "no ") are the
// tokens its display writes.
bool sameTable(const ScheduleTable& a, const ScheduleTable& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const ScheduleLine& x = a[i];
        const ScheduleLine& y = b[i];
        if (x.CommentText != y.CommentText || x.DayBits != y.DayBits || x.DueTime != y.DueTime
            || x.ZoneHours != y.ZoneHours || x.ReportType != y.ReportType || x.ReportParameter != y.ReportParameter
            || x.WorkGroup.trimmed() != y.WorkGroup.trimmed() || x.EmailList.trimmed() != y.EmailList.trimmed()
            || x.LastRunDate != y.LastRunDate || x.LastRunTime != y.LastRunTime)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static constexpr CodePage codePages[] = {CodePage::Windows1252, CodePage::Windows1250, CodePage::Big5};
    const CodePage codePage = codePages[data[0] % 3];
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const ScheduleRead read = ReadScheduleText(bytes, codePage);
    if (read.error)
        return 0;
    const QString text = ScheduleDisplayText(read.table);
    bool cleaned = false;
    const QByteArray saved = ScheduleFileBytes(text, codePage, &cleaned);
    require(!cleaned, "a display that the save cleans", text);
    const ScheduleRead again = ReadScheduleText(saved, codePage);
    require(!again.error, "a saved schedule that does not read", text);
    require(sameTable(again.table, read.table), "a saved schedule that reads back otherwise", text);

    const QString second = ScheduleDisplayText(again.table);
    const ScheduleRead third = ReadScheduleText(ScheduleFileBytes(second, codePage), codePage);
    require(!third.error && ScheduleDisplayText(third.table) == second, "a display that keeps changing", second);
    return 0;
}
