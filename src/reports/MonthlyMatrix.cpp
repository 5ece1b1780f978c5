#include "reports/MonthlyMatrix.h"

#include "common/WorkerThreads.h"
#include "reports/EmployeeIndex.h"
#include "reports/LogReader.h"
#include "reports/LookUpBatch.h"
#include "reports/StationsDateRange.h"

#include <QSet>

#include <memory>
#include <string>
#include <unordered_set>

namespace korvale {

namespace {

constexpr int Days = MonthlyMatrix::Days;
constexpr int Straps = MonthlyMatrix::Straps;
constexpr qsizetype MaxNotFound = 1000;

// The month's lines whose employees are looked up together: enough that the fetches of their
// slots overlap, few enough that the slots are still in the cache when they are read.
constexpr int BatchLines = 16;

// A line of the month waiting for its employee.
struct PendingLine {
    LogTestRecord record;
    int day = 0;
    EmployeeIndex::Lookup lookup;
    qint32 employee = EmployeeIndex::NotFound;
};

// What one part of the log gave: the letters its lines set (0 where none), the lines passed
// over, and the names of the month's lines that no employee has, in the order first met. Only
// the first MaxNotFound names are ever listed, so a part stops gathering once it has that many
// that read differently: the names it met later could never be listed before them.
struct PartFindings {
    explicit PartFindings(size_t employees)
        : letters(employees)
    {
    }

    MonthlyMatrix letters;
    qint64 skippedLines = 0;
    std::unordered_set<std::string> notFoundSeen;
    std::vector<std::string> notFound;
    QSet<QString> notFoundRead;  // notFound decoded, as the list compares them
    std::string name;
    EmployeeIndex::Scratch scratch;
    LookUpBatch<PendingLine, BatchLines> pending;
};

void readPendingLine(PendingLine& line, const LogReader& reader, PartFindings& part)
{
    LogTestRecord& record = line.record;
    const qint32 employee = line.employee;
    if (record.readTail() != LogTestRecord::Read::Record) {
        ++part.skippedLines;
        return;
    }
    if (employee == EmployeeIndex::NotFound) {
        if (part.notFoundRead.size() >= MaxNotFound)
            return;
        std::string& name = part.name;
        name.assign(record.lastName.data(), size_t(record.lastName.size()));
        name += ", ";
        name.append(record.firstName.data(), size_t(record.firstName.size()));
        if (part.notFoundSeen.insert(name).second) {
            part.notFound.push_back(name);
            part.notFoundRead.insert(reader.decode(QByteArrayView(name.data(), qsizetype(name.size()))));
        }
        return;
    }
    if (line.day < 1 || line.day > Days)
        return;
    record.markResults(part.letters.at(size_t(employee), line.day));
}

// Reads the pending lines in the order they came, their employees looked up side by side and
// the letters they set fetched side by side: the letters of a part are megabytes too.
void readPendingLines(const EmployeeIndex& index, const LogReader& reader, PartFindings& part)
{
    part.pending.settle(
        index, reader, part.scratch,
        [&](const PendingLine& line) {
            if (line.employee != EmployeeIndex::NotFound && line.day >= 1 && line.day <= Days)
                __builtin_prefetch(part.letters.at(size_t(line.employee), line.day), 1);
        },
        [&](PendingLine& line) { readPendingLine(line, reader, part); });
}

// Takes a line's head; a line of the month waits with its employee's look-up started. Most
// lines of a log are of other months: those are passed over on their date's digits alone when
// their head is whole, as reading it would find them of no interest and not damaged either.
void readLine(QByteArrayView line, int month, int year, const StationsDateRange& monthDays, const EmployeeIndex& index,
              const LogReader& reader, PartFindings& part)
{
    if (monthDays.excludesWholeHead(line))
        return;
    PendingLine& pending = part.pending.next();
    LogTestRecord& record = pending.record;
    if (!ReadRecordHead(record, line, part.skippedLines))
        return;
    // The stations write the date as mm-dd-yyyy; month, day and year are read where that
    // form has them.
    const QByteArrayView date = record.date;
    if (LeadingWholeNumber(date.first(std::min<qsizetype>(2, date.size()))) != month)
        return;
    if (date.size() < 7 || LeadingWholeNumber(date.sliced(6, std::min<qsizetype>(4, date.size() - 6))) != year)
        return;
    pending.day = date.size() < 4 ? 0 : LeadingWholeNumber(date.sliced(3, std::min<qsizetype>(2, date.size() - 3)));
    index.start(record.lastName, record.firstName, pending.lookup);
    if (part.pending.add())
        readPendingLines(index, reader, part);
}

}  // namespace

MonthlyMatrix::MonthlyMatrix(size_t employees)
    : m_letters(employees * Days * Straps, 0)
{
}

void MonthlyMatrix::setStartLetters(std::span<const EmployeeRecord> employees)
{
    for (size_t e = 0; e < employees.size(); ++e) {
        const char wrist = employees[e].EmpWristRequired ? '-' : '.';
        const char foot = employees[e].EmpFootRequired ? '-' : '.';
        for (int day = 1; day <= Days; ++day) {
            char* cell = at(e, day);
            cell[0] = cell[0] ? cell[0] : wrist;
            cell[1] = cell[1] ? cell[1] : foot;
            cell[2] = cell[2] ? cell[2] : foot;
        }
    }
}

void MonthlyMatrix::overlay(const MonthlyMatrix& later)
{
    for (size_t i = 0; i < m_letters.size(); ++i) {
        if (later.m_letters[i] != 0)
            m_letters[i] = later.m_letters[i];
    }
}

void MonthlyMatrix::finishEmployee(const EmployeeRecord& employee, size_t position, int firstDayOfYear,
                                   int daysInMonth)
{
    const bool wrist = employee.EmpWristRequired != 0;
    const bool feet = employee.EmpFootRequired != 0;
    const QByteArray& calendar = employee.EmpAttendance;
    for (int day = 1; day <= Days; ++day) {
        char* cell = at(position, day);
        if (!wrist && feet && cell[0] == 'H')
            cell[0] = '-';
        if (wrist && !feet) {
            if (cell[1] == 'H')
                cell[1] = '-';
            if (cell[2] == 'H')
                cell[2] = '-';
        }
        const qsizetype dayOfYear = firstDayOfYear + day - 1;
        if (day <= daysInMonth && dayOfYear <= calendar.size() && calendar[dayOfYear - 1] != 'A')
            cell[0] = cell[1] = cell[2] = calendar[dayOfYear - 1];
    }
}

// The parts are read side by side; their letters are then laid over the start letters in
// file order, so that of several lines the last in the file decides, as one pass would.
bool ReadMonthlyResults(const QString& logPath, CodePage codePage, std::span<const EmployeeRecord> employees,
                        int month, int year, MonthlyMatrix& matrix, MonthlyLogFindings& findings,
                        const ReportProgress& progress, int& errorNumber)
{
    const EmployeeIndex index(employees, codePage);
    const QDate first(year, month, 1);
    const StationsDateRange monthDays(first, first.addDays(first.daysInMonth() - 1));
    LogReader reader(logPath, codePage);
    const int parts = WorkerThreads::forBulkWork() + 1;
    // Each part's findings are made by the thread that reads the part, when it first needs them.
    std::vector<std::unique_ptr<PartFindings>> found(static_cast<size_t>(parts));
    const bool read = reader.readInParts(
        parts,
        [&](int part, QByteArrayView line) {
            std::unique_ptr<PartFindings>& partFindings = found[size_t(part)];
            if (!partFindings)
                partFindings = std::make_unique<PartFindings>(employees.size());
            readLine(line, month, year, monthDays, index, reader, *partFindings);
        },
        // The pending lines point into the run just read.
        [&](int part) {
            if (const std::unique_ptr<PartFindings>& partFindings = found[size_t(part)])
                readPendingLines(index, reader, *partFindings);
        },
        progress);
    errorNumber = reader.errorNumber();
    if (!read)
        return false;
    // The first part's letters become the matrix, with the start letters put under them: one
    // matrix of megabytes fewer to clear and to lay over.
    bool started = false;
    QSet<QString> listed;
    for (const std::unique_ptr<PartFindings>& part : found) {
        if (!part)
            continue;
        PartFindings& p = *part;
        if (started) {
            matrix.overlay(p.letters);
        } else {
            matrix = std::move(p.letters);
            matrix.setStartLetters(employees);
            started = true;
        }
        findings.skippedLines += p.skippedLines;
        for (const std::string& name : p.notFound) {
            if (findings.notFound.size() >= MaxNotFound)
                break;
            const QString decoded = reader.decode(QByteArrayView(name.data(), qsizetype(name.size())));
            if (!listed.contains(decoded)) {
                listed.insert(decoded);
                findings.notFound.append(decoded);
            }
        }
    }
    if (!started) {
        matrix = MonthlyMatrix(employees.size());
        matrix.setStartLetters(employees);
    }
    return true;
}

}  // namespace korvale
