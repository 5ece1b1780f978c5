#include "reports/ExceptionFindings.h"

#include "common/LogLine.h"
#include "common/WorkerThreads.h"
#include "reports/EmployeeIndex.h"
#include "reports/LogReader.h"
#include "reports/LookUpBatch.h"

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

// The first and the last passing test of an employee, side by side: a line of a large log
// updates both, at a place in the table no earlier line had in the cache.
struct PassSpan {
    WallSeconds first = std::numeric_limits<WallSeconds>::max();
    WallSeconds last = ExceptionFindings::NoPass;
};

// A line of the period whose employee is yet to be found: what it says, read while the line
// was at hand.
struct PendingLine {
    WallSeconds moment = 0;
    std::array<char, Straps> letters{};  // 0 where the line sets no mark
    unsigned char goodStraps = 0;        // GoodStrap bits
    EmployeeIndex::Lookup lookup;
    qint32 employee = EmployeeIndex::NotFound;
};

enum GoodStrap : unsigned char { GoodWrist = 1, GoodLeft = 2, GoodRight = 4 };

// The lines of the period whose employees are looked up together.
constexpr size_t BatchLines = 32;

// A date text of the stations' length read before, and its day. A log holds few dates, so
// that a line's date is nearly always one read before, though the lines come in no order.
struct KnownDate {
    quint64 head = 0;  // the first eight bytes
    quint16 tail = 0;  // the last two
    bool known = false;
    bool valid = false;
    qint64 day = 0;
};
constexpr size_t KnownDates = 256;
constexpr qsizetype KnownDateBytes = 10;

// What one part of the log gave: the marks its lines set (0 where none), the passing tests
// met, and the lines passed over. The day of the date read last is kept, since a log holds
// long runs of one date.
struct PartFindings {
    PartFindings(size_t employees, bool twice)
        : marks(employees * Straps, 0)
    {
        if (twice)
            passes.resize(employees);
    }

    std::vector<char> marks;
    std::vector<PassSpan> passes;
    qint64 skippedLines = 0;
    EmployeeIndex::Scratch scratch;
    QByteArray lastDate;
    qint64 lastDay = 0;
    bool lastDateValid = false;
    std::array<KnownDate, KnownDates> knownDates{};
    // Read for each line, kept so that its fields are not set afresh each time.
    LogTestRecord record;
    LookUpBatch<PendingLine, BatchLines> pending;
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

// The day of a log date, read as ParseDateMdy reads it; false when the text is no date.
bool readDayOfDate(QByteArrayView date, int currentYear, PartFindings& part, qint64& day)
{
    if (const QDate quick = StationsFormLogDate(date); quick.isValid()) {
        day = quick.toJulianDay();
        return true;
    }
    if (date != part.lastDate) {
        const QDate parsed = ParseLogDate(date, currentYear);
        part.lastDate = date.toByteArray();
        part.lastDateValid = parsed.isValid();
        part.lastDay = parsed.toJulianDay();
    }
    day = part.lastDay;
    return part.lastDateValid;
}

// readDayOfDate, from the dates read before when the text has the stations' length.
bool dayOfDate(QByteArrayView date, int currentYear, PartFindings& part, qint64& day)
{
    if (date.size() != KnownDateBytes)
        return readDayOfDate(date, currentYear, part, day);
    quint64 head = 0;
    quint16 tail = 0;
    std::memcpy(&head, date.data(), sizeof head);
    std::memcpy(&tail, date.data() + sizeof head, sizeof tail);
    KnownDate& known = part.knownDates[((head ^ tail) * 0x9E3779B97F4A7C15ull) >> 56];
    if (!known.known || known.head != head || known.tail != tail) {
        known.valid = readDayOfDate(date, currentYear, part, known.day);
        known.head = head;
        known.tail = tail;
        known.known = true;
    }
    day = known.day;
    return known.valid;
}

// The seconds of the day of a log time, read as hours and minutes: hours before the first ":"
// (which stands after at least one character), minutes in the two characters after it; the
// seconds are ignored. A number out of its range counts as 0. False when the time has no
// such ":". This is the exception reports' own reading of a time: a time of day
// (ParseTimeOfDay) with a number out of its range is no time at all.
bool secondsOfTime(QByteArrayView time, int& seconds)
{
    const auto digit = [&](qsizetype at) { return time[at] >= '0' && time[at] <= '9'; };
    // The stations' "hh:mm", read without a search.
    if (time.size() >= 5 && digit(0) && digit(1) && time[2] == ':' && digit(3) && digit(4)) {
        const int hours = (time[0] - '0') * 10 + (time[1] - '0');
        const int minutes = (time[3] - '0') * 10 + (time[4] - '0');
        seconds = (hours > 23 ? 0 : hours) * 3600 + (minutes > 59 ? 0 : minutes) * 60;
        return true;
    }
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
bool isPassingTest(unsigned char good, unsigned char required)
{
    const bool wristGood = good & GoodWrist;
    const bool feetGood = (good & (GoodLeft | GoodRight)) == (GoodLeft | GoodRight);
    if ((required & WristRequired) && !wristGood)
        return false;
    if ((required & FeetRequired) && !feetGood)
        return false;
    return wristGood || feetGood;
}

// Finds the employees of the pending lines and lays the lines over their findings, in file
// order.
void settlePending(const LineContext& context, PartFindings& part)
{
    const bool twice = context.request.kind == ExceptionReportKind::NotTestedTwice;
    part.pending.settle(
        context.index, context.reader, part.scratch,
        [&](const PendingLine& line) {
            if (line.employee == EmployeeIndex::NotFound)
                return;
            __builtin_prefetch(&part.marks[size_t(line.employee) * Straps], 1);
            if (twice)
                __builtin_prefetch(&part.passes[size_t(line.employee)], 1);
        },
        [&](const PendingLine& line) {
            if (line.employee == EmployeeIndex::NotFound)
                return;
            const size_t e = size_t(line.employee);
            if (twice && isPassingTest(line.goodStraps, context.required[e])) {
                PassSpan& span = part.passes[e];
                span.first = std::min(span.first, line.moment);
                span.last = std::max(span.last, line.moment);
            }
            char* marks = &part.marks[e * Straps];
            for (size_t s = 0; s < Straps; ++s) {
                if (line.letters[s])
                    marks[s] = line.letters[s];
            }
        });
}

void readLine(QByteArrayView line, const LineContext& context, PartFindings& part)
{
    LogTestRecord& record = part.record;
    if (!ReadRecordHead(record, line, part.skippedLines))
        return;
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
    PendingLine& pending = part.pending.next();
    pending.moment = moment;
    pending.letters = {0, 0, 0};
    if (record.wristStatus == "ComFail")
        pending.letters.fill('*');
    else
        record.markResults(pending.letters.data());
    // A line that sets no mark, as an exit does, is no passing test either: its employee need
    // not be looked for.
    if (pending.letters == std::array<char, Straps>{0, 0, 0})
        return;
    pending.goodStraps = (record.wristStatus == "Wok" ? GoodWrist : 0) | (record.leftStatus == "Lok" ? GoodLeft : 0)
                         | (record.rightStatus == "Rok" ? GoodRight : 0);
    // The look-up keeps its own copy of the names, so the line need not outlive its run.
    context.index.start(record.lastName, record.firstName, pending.lookup);
    if (part.pending.add())
        settlePending(context, part);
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
    QString text;
    AppendHoursMinutes(text, moment, separator);
    return text;
}

void AppendHoursMinutes(QString& text, WallSeconds moment, QStringView separator)
{
    const qint64 seconds = ((moment % SecondsPerDay) + SecondsPerDay) % SecondsPerDay;
    const auto twoDigits = [&](qint64 number) {
        text += QLatin1Char(char('0' + number / 10));
        text += QLatin1Char(char('0' + number % 10));
    };
    twoDigits(seconds / 3600);
    text += separator;
    twoDigits(seconds / 60 % 60);
}

bool ReadExceptionFindings(const QString& logPath, CodePage codePage, std::span<const EmployeeRecord> employees,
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
    for (const std::unique_ptr<PartFindings>& part : found) {
        if (part)
            settlePending(context, *part);
    }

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
            if (twice && part->passes[e].last != ExceptionFindings::NoPass) {
                const PassSpan& span = part->passes[e];
                findings.firstPass = findings.firstPass == ExceptionFindings::NoPass
                                         ? span.first
                                         : std::min(findings.firstPass, span.first);
                findings.lastPass = std::max(findings.lastPass, span.last);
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
