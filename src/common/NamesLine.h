#pragma once

#include "common/EmployeeTable.h"
#include "common/TextBlocks.h"

#include <QDate>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace korvale {

struct Settings;

// Names.txt: two comment lines, then one line per employee with 18 fields separated by ", ".
// A line whose first character after trimming is "#", "/", ";" or "'" is a comment.

// The comment lines that the rewrite and the names combine put first.
inline constexpr QLatin1StringView NamesFileCommentLine1{
    "# On the following lines put last name, first name, ID, wrist min, wrist max, foot min, foot max, wrist "
    "enable (-1=enable 0=disable), foot enable, status (Aok Sick Training Vacation), Status start date "
    "(mm/dd/yyyy), Status stop date (mm/dd/yyyy), Certification Type, Certification expiration date "
    "(mm/dd/yyyy), string of 367 attendance chars, certification warning, password, updateflag"};
inline constexpr QLatin1StringView NamesFileCommentLine2{
    "# Example:  Tarrow, Fen, 123-456:78, .075, 10.12, .05, 50.0, -1, 0, V 10/14/1997, 10/20/1997, 1, "
    "10/20/2001, 367AAAA, 0, tulo, 0"};

// The older pair that the sort writes.
inline constexpr QLatin1StringView SortedNamesFileCommentLine1{
    "# On the following lines put last name, first name, ID, wrist min, wrist max, foot min, foot max, wrist "
    "enable (-1=enable 0=disable), foot enable, status (Aok Sick Training Vacation), Status start date "
    "(mm/dd/yyyy), Status stop date (mm/dd/yyyy), Certification Type, Certification expiration date "
    "(mm/dd/yyyy), string of 365 attendance chars"};
inline constexpr QLatin1StringView SortedNamesFileCommentLine2{
    "# Example:  Tarrow, Fen, 1234, .075, 10.12, .05, 50.0, -1, 0, V 10/14/1997, 10/20/1997, 1, 10/20/2001"};

bool IsNamesCommentLine(QStringView line);

// A line gives a record when, trimmed, it is no comment and has a last name before a comma.
bool IsNamesRecordLine(QStringView line);
bool IsNamesRecordLine(QLatin1StringView line);

// What a record gets for the fields its line does not give.
struct NamesLineDefaults {
    float WristMin = 0;
    float WristMax = 0;
    float FootMin = 0;
    float FootMax = 0;
    Flag WristRequired = 0;
    Flag FootRequired = 0;
    QString WorkGroupDefaultId;  // for an ID written without a work group
    QDate today;
    int currentYear;     // of today, for two-digit years
    QByteArray attendance;  // shared by every record that keeps it

    NamesLineDefaults(const Settings& settings, QDate today);
};

// The last name of a record whose line held none that a names line can keep.
inline constexpr QLatin1StringView MissingLastName{"LastNameNotFound"};

enum class NamesLineParse {
    Record,          // the line gave a record
    RecordWithoutLastName,  // a record, but its last name was only control characters: MissingLastName
    NoRecord,        // blank, comment, or no last name before a comma
    NumberTooLarge,  // a number does not fit its field: the file cannot be read
};

// One copy of each short text met, so that the employees who have the same first name, last
// name, status or password share its storage. Safe to use from several threads at once.
class SharedTexts {
public:
    // Texts longer than this are seldom shared and are not kept.
    static constexpr qsizetype MaxLength = 24;

    QString get(QStringView text);

private:
    // Open addressing: a null text is a free slot, and each slot keeps its text's hash. The
    // hash's remainder by ShardCount chooses the shard; the rest of it, the slot.
    struct Shard {
        std::mutex lock;
        std::vector<QString> texts;
        std::vector<quint32> hashes;
        size_t used = 0;

        QString& slotFor(QStringView text, quint32 hash);
        void grow();
    };
    // Threads that parse at once seldom wait for the same shard.
    static constexpr size_t ShardCount = 64;
    std::array<Shard, ShardCount> m_shards;
};

// The employees of the table that a read replaces. An employee read again shares the texts
// that stayed with the same employee there, found at its own position or, when employees
// moved (one was deleted or added, the file was sorted), by its ID; other short texts are
// shared between the employees of the read. Safe to use from several threads at once.
class PreviousEmployees {
public:
    explicit PreviousEmployees(const std::vector<EmployeeRecord>& records)
        : m_records(records)
    {
    }

    // The employee at `position` when it has the ID `id` (or no ID is given), else the first
    // with that ID, else the one at `position`; none past the end.
    const EmployeeRecord* find(qint32 position, QStringView id) const;

    qint32 positionOf(const EmployeeRecord& record) const { return qint32(&record - m_records.data()); }

    SharedTexts& texts() const { return m_texts; }

private:
    mutable SharedTexts m_texts;
    const std::vector<EmployeeRecord>& m_records;
    mutable std::once_flag m_indexed;
    mutable std::vector<std::pair<quint32, qint32>> m_byId;  // hash of the ID and position, in order
};

// Where a first read lays out what its records hold of their own (full name, ID, badge, a
// long text such as a password, leave calendar): together in large blocks.
struct RecordBlocks {
    explicit RecordBlocks(qsizetype blockBytes)
        : texts(blockBytes / qsizetype(sizeof(char16_t)))
        , calendars(blockBytes)
    {
    }

    StringBlocks texts;
    ByteBlocks calendars;
};

// Reads one line into `record`, as the stations have always read it: a field that is missing
// or unreadable ends the line there, and the fields after it keep the reader's defaults
// (`position` makes the default ID); only a date that does not read is taken as no date, and
// the line goes on. Texts are read as FormatNamesLine writes them: each control character a
// blank, the last name as CleanLastName leaves it, ID and badge as keys (CleanKeyText; the
// work group CleanWorkGroupText). The ID as written is split into ID and badge ("123-456:78"
// -> 123-456 and 78; "123-456" has the badge 456), and an ID without a work group gets the
// default one ("456" -> PRD-456). Texts that stayed share the storage of `previous`;
// `previousPosition`, when given, is set to the position there of the employee read before
// (-1 for none). The texts of the employee's own are laid out in `blocks` when given.
NamesLineParse ParseNamesLine(QStringView line, qint32 position, const NamesLineDefaults& defaults,
                              EmployeeRecord& record, const PreviousEmployees* previous = nullptr,
                              qint32* previousPosition = nullptr, RecordBlocks* blocks = nullptr);

// The ID as written in a names line ("PRD-12:34") under the key rule: without the characters
// of BreaksKey, but for the first colon, which parts the ID from its badge.
QString CleanWrittenIdText(const QString& written);

// A last name as a field of the names file (CleanFieldText), without the leading comment
// characters that would turn its line into a comment.
QString CleanLastName(const QString& text);

// A last name as the names file's reader reads it: CleanLastName, trimmed, or MissingLastName
// when nothing is left, `missing` then set.
QString LastNameAsRead(const QString& text, bool& missing);

// The names line of a record, without line end. Texts are cleaned as their fields are (ID and
// badge as keys), so a record always writes one line that reads back as one record;
// AppendNamesLine returns true when a text had to be cleaned.
QString FormatNamesLine(const EmployeeRecord& record);
bool AppendNamesLine(QString& out, const EmployeeRecord& record);

}  // namespace korvale
