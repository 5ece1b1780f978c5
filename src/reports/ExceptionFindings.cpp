#include "reports/ExceptionFindings.h"

#include "common/LogLine.h"
#include "common/WorkerThreads.h"
#include "reports/EmployeeIndex.h"
#include "reports/LogReader.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace korvale {

namespace {

constexpr int Straps = 3;
constexpr qint64 SecondsPerDay = 24 * 60 * 60;

// The number in up to two characters of `text` from `at`; 0 when there is none.
int twoDigitNumber(QByteArrayView text, qsizetype at)
{
    if (at >= text.size())
        return 0;
    return LeadingWholeNumber(text.sliced(at, std::min<qsizetype>(2, text.size() - at)));
}

// What one part of the log gave: the marks its lines set (0 where none), the passing tests
// met, and the lines passed over. The day of the date read last is kept, since a log holds
// long runs of one date.
struct PartFindings {
    PartFindings(size_t employees, bool twice)
        : marks(employees * Straps, 0)
    {
        if (twice) {
            firstPass.assign(employees, std::numeric_limits<WallSeconds>::max());
            lastPass.assign(employees, ExceptionFindings::NoPass);
        }
    }

    std::vector<char> marks;
    std::vector<WallSeconds> firstPass;
    std::vector<WallSeconds> lastPass;
    qint64 skippedLines = 0;
    EmployeeIndex::Scratch scratch;
    QByteArray lastDate;
    qint64 lastDay = 0;
    bool lastDateValid = false;
};

// The straps an employee must test, kept apart from the table so that the lines of a large
// log look up a byte, not a whole record.
enum RequiredStraps : unsigned char { WristRequired = 1, FeetRequired = 2 };

struct LineContext {
    const ExceptionLogRequest& request;
    const std::vector<unsigned char>& required;
    const EmployeeIndex& index;
    const LogReader& reader;
    qint64 firstDay;  // the days of the start and the stop of the period
    qint64 lastDay;
};

qint64 dayOfMoment(WallSeconds moment)
{
    return moment / SecondsPerDay - (moment % SecondsPerDay < 0 ? 1 : 0);
}

// The day of a log date, read as ParseDateMdy reads it; false when the text is no date. The
// lines of a large log come in no order of date, so the stations' form is read from its bytes,
// without building text.
bool dayOfDate(QByteArrayView date, int currentYear, PartFindings& part, qint64& day)
{
    if (const QDate quick = StationsFormLogDate(date); quick.isValid()) {
        day = quick.toJulianDay();
        return true;
    }
    if (date != part.lastDate) {
        const QDate parsed = ParseLogDate(QString::fromLatin1(date), currentYear);
        part.lastDate = date.toByteArray();
        part.lastDateValid = parsed.isValid();
        part.lastDay = parsed.toJulianDay();
    }
    day = part.lastDay;
    return part.lastDateValid;
}

// The seconds of the day of a log time, read as hours and minutes: hours before the first ":"
// (which stands after at least one character), minutes in the two characters after it; the
// seconds are ignored. A number out of its range counts as 0. False when the time has no
// such ":".
bool secondsOfTime(QByteArrayView time, int& seconds)
{
    const qsizetype colon = time.indexOf(':');
    if (colon < 1)
        return false;
    int hours = LeadingWholeNumber(time.first(colon));
    int minutes = twoDigitNumber(time, colon + 1);
    if (hours > 23)
        hours = 0;
    if (minutes > 59)
        minutes = 0;
    seconds = hours * 3600 + minutes * 60;
    return true;
}

// A passing test by the employee's required straps: each required strap good, and of the
// wrist and the two feet at least one side wholly good.
bool isPassingTest(const LogTestRecord& record, unsigned char required)
{
    const bool wristGood = record.wristStatus == "Wok";
    const bool leftGood = record.leftStatus == "Lok";
    const bool rightGood = record.rightStatus == "Rok";
    if ((required & WristRequired) && !wristGood)
        return false;
    if ((required & FeetRequired) && !(leftGood && rightGood))
        return false;
    return wristGood || (leftGood && rightGood);
}

void readLine(QByteArrayView line, const LineContext& context, PartFindings& part)
{
    LogTestRecord record;
    switch (record.readHead(line)) {
    case LogTestRecord::Read::NoRecord:
        return;
    case LogTestRecord::Read::Malformed:
        ++part.skippedLines;
        return;
    case LogTestRecord::Read::Record:
        break;
    }
    qint64 day = 0;
    int seconds = 0;
    const bool dated = dayOfDate(record.date, context.request.currentYear, part, day);
    // Most lines of a long log lie on other days than the period's: such a line is only
    // checked for what would make it a damaged line, not split further.
    if (dated && (day < context.firstDay || day > context.lastDay)) {
        if (record.readTime() != LogTestRecord::Read::Record || !secondsOfTime(record.time, seconds))
            ++part.skippedLines;
        return;
    }
    if (record.readTail() != LogTestRecord::Read::Record || !dated || !secondsOfTime(record.time, seconds)) {
        ++part.skippedLines;
        return;
    }
    const bool twice = context.request.kind == ExceptionReportKind::NotTestedTwice;
    const WallSeconds moment = day * SecondsPerDay + seconds;
    const bool inPeriod = twice ? context.request.start < moment && moment < context.request.stop
                                : context.request.start <= moment && moment <= context.request.stop;
    if (!inPeriod)
        return;
    const qint32 employee = context.index.findByName(record.lastName, record.firstName, context.reader, part.scratch);
    if (employee == EmployeeIndex::NotFound)
        return;
    const size_t e = size_t(employee);
    if (twice && isPassingTest(record, context.required[e])) {
        part.firstPass[e] = std::min(part.firstPass[e], moment);
        part.lastPass[e] = std::max(part.lastPass[e], moment);
    }
    char* marks = &part.marks[e * Straps];
    if (record.wristStatus == "ComFail") {
        std::memset(marks, '*', Straps);
        return;
    }
    record.markResults(marks);
}

}  // namespace

WallSeconds ToWallSeconds(QDate date, int secondsOfDay)
{
    return date.toJulianDay() * SecondsPerDay + secondsOfDay;
}

WallSeconds ToWallSeconds(const QDateTime& moment)
{
    if (!moment.isValid())
        return ToWallSeconds(OrZeroDate(QDate()), 0);
    return ToWallSeconds(moment.date(), moment.time().msecsSinceStartOfDay() / 1000);
}

QString HoursMinutes(WallSeconds moment, const QString& separator)
{
    const qint64 seconds = ((moment % SecondsPerDay) + SecondsPerDay) % SecondsPerDay;
    return QString::number(seconds / 3600).rightJustified(2, QLatin1Char('0')) + separator
           + QString::number(seconds / 60 % 60).rightJustified(2, QLatin1Char('0'));
}

bool ReadExceptionFindings(const QString& logPath, CodePage codePage, const std::vector<EmployeeRecord>& employees,
                           const ExceptionLogRequest& request, ExceptionLogResult& result,
                           const ReportProgress& progress, int& errorNumber)
{
    const bool twice = request.kind == ExceptionReportKind::NotTestedTwice;
    const EmployeeIndex index(employees, codePage);
    std::vector<unsigned char> required(employees.size());
    for (size_t e = 0; e < employees.size(); ++e) {
        required[e] = (employees[e].EmpWristRequired ? WristRequired : 0) | (employees[e].EmpFootRequired ? FeetRequired : 0);
    }
    LogReader reader(logPath, codePage);
    if (request.minimumPartBytes > 0)
        reader.setMinimumPartBytes(request.minimumPartBytes);
    const LineContext context{request, required, index, reader, dayOfMoment(request.start), dayOfMoment(request.stop)};
    const int parts = WorkerThreads::forBulkWork() + 1;
    // Each part's findings are made by the thread that reads the part, when it first needs them.
    std::vector<std::unique_ptr<PartFindings>> found(static_cast<size_t>(parts));
    const bool read = reader.readInParts(
        parts,
        [&](int part, QByteArrayView line) {
            std::unique_ptr<PartFindings>& partFindings = found[size_t(part)];
            if (!partFindings)
                partFindings = std::make_unique<PartFindings>(employees.size(), twice);
            readLine(line, context, *partFindings);
        },
        progress);
    errorNumber = reader.errorNumber();
    if (!read)
        return false;

    result.employees.assign(employees.size(), ExceptionFindings());
    result.skippedLines = 0;
    for (size_t e = 0; e < employees.size(); ++e) {
        std::array<char, 3>& marks = result.employees[e].marks;
        if (employees[e].EmpWristRequired)
            marks[0] = 'x';
        if (employees[e].EmpFootRequired)
            marks[1] = marks[2] = 'x';
    }
    // The parts are laid over the start marks in file order, so that the last line in the file
    // decides, as one pass would.
    for (const std::unique_ptr<PartFindings>& part : found) {
        if (!part)
            continue;
        result.skippedLines += part->skippedLines;
        for (size_t e = 0; e < employees.size(); ++e) {
            ExceptionFindings& findings = result.employees[e];
            for (int s = 0; s < Straps; ++s) {
                if (const char mark = part->marks[e * Straps + size_t(s)])
                    findings.marks[size_t(s)] = mark;
            }
            if (twice && part->lastPass[e] != ExceptionFindings::NoPass) {
                findings.firstPass = findings.firstPass == ExceptionFindings::NoPass
                                         ? part->firstPass[e]
                                         : std::min(findings.firstPass, part->firstPass[e]);
                findings.lastPass = std::max(findings.lastPass, part->lastPass[e]);
            }
        }
    }
    for (size_t e = 0; e < employees.size(); ++e) {
        const bool wrist = employees[e].EmpWristRequired != 0;
        const bool feet = employees[e].EmpFootRequired != 0;
        std::array<char, 3>& marks = result.employees[e].marks;
        if (!wrist && feet && marks[0] == 'H')
            marks[0] = '-';
        if (wrist && !feet) {
            for (size_t s = 1; s < 3; ++s) {
                if (marks[s] == 'H')
                    marks[s] = '-';
            }
        }
    }
    return true;
}

}  // namespace korvale
