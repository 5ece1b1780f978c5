#include "admin/NamesCombine.h"

#include "admin/ProgressLabels.h"
#include "common/EmployeeTable.h"
#include "common/FieldText.h"
#include "common/NamesDistribution.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/NamesLine.h"
#include "common/NamesStore.h"
#include "common/OperationsLog.h"
#include "common/ProgramFiles.h"
#include "common/TextHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FolderLookup.h"
#include "platform/LineReader.h"
#include "platform/SharedFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace korvale {

namespace {

constexpr int MessageSeconds = 3;
constexpr int DuplicateSeconds = 2;
constexpr qsizetype NamesWidth = 21;
constexpr qsizetype RemainderWidth = 500;
constexpr int FlagComma = 14;  // the update flag follows this comma of the remainder
// The work table holds as many records as the names reader takes: the table's every position.
constexpr qsizetype TableCapacity = NamesFileRecords;
constexpr int LinesPerProgress = 1000;
constexpr qsizetype EmployeesListed = 10;

// The comma that ends the next field: the first comma, unless it is the first character.
qsizetype separatingComma(QStringView text)
{
    const qsizetype at = text.indexOf(u',');
    return at >= 1 ? at : -1;
}

// Takes the field before the separating comma off the front of `rest`; none without one.
std::optional<QString> takeField(QStringView& rest)
{
    const qsizetype comma = separatingComma(rest);
    if (comma < 0)
        return std::nullopt;
    QString field = TrimBlanks(rest.first(comma)).toString();
    rest = rest.sliced(comma + 1);
    return field;
}

// Where the update flag field starts: the position of the remainder's 14th comma; -1 when it
// has fewer, or when a comma before the 14th is its last character.
qsizetype updateFlagComma(QStringView remainder)
{
    qsizetype at = -1;
    for (int found = 0; found < FlagComma; ++found) {
        if (at == remainder.size() - 1 && found > 0)
            return -1;
        at = remainder.indexOf(u',', at + 1);
        if (at < 0)
            return -1;
    }
    return at;
}

// The rest of a line after the ID's comma, with one leading blank however many it had: the
// written line puts a blank after that comma and keeps the remainder's own, so taking every
// blank along would make each run add one.
QString remainderAsRead(QStringView rest)
{
    qsizetype text = 0;
    while (text < rest.size() && rest[text] == u' ')
        ++text;
    return text == rest.size() ? QString() : QLatin1Char(' ') + rest.sliced(text).toString();
}

struct UpdateFlag {
    bool changed = false;
    QString remainder;  // with the flag written as "0" when it was a number
};

// Reads the update flag of a remainder and clears it. Whatever the blanks around it, a flag
// that is a number is written back as " 0", so no "1" leaves the combine to come back from a
// station as a change.
UpdateFlag readUpdateFlag(const QString& remainder)
{
    const qsizetype p = updateFlagComma(remainder);
    if (p < 0 || p >= remainder.size() - 1)
        return {false, remainder};
    const qsizetype next = remainder.indexOf(u',', p + 1);
    const QStringView text = TrimBlanks(QStringView(remainder).sliced(p + 1, (next < 0 ? remainder.size() : next) - p - 1));
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    if (!isNumber)
        return {false, remainder};
    QString cleared = remainder.first(p + 1) + QStringLiteral(" 0");
    if (next > p + 1)
        cleared += QStringView(remainder).sliced(next);
    return {value != 0, cleared};
}

struct TextRead {
    enum class Result { Read, NotOpened, Refused, NotText, Failed } result = Result::Read;
    QString text;
    QString refusal;  // why a Refused file was
};

// A names file read as the names reader reads it, so that the combine takes what it takes.
TextRead readTextFile(const QString& path, CodePage codePage)
{
    NamesFileText read = ReadNamesFileText(path, codePage);
    if (read.text)
        return {TextRead::Result::Read, std::move(*read.text), {}};
    if (read.errorNumber < 0)
        return {TextRead::Result::Refused, {}, sharedFileError(read.errorNumber)};
    if (!read.opened)
        return {TextRead::Result::NotOpened, {}, {}};
    return {read.errorNumber == 0 ? TextRead::Result::NotText : TextRead::Result::Failed, {}, {}};
}

QString describe(const CombineRecord& record)
{
    return record.last + QStringLiteral(", ") + record.first + QStringLiteral(", ") + record.id;
}

// Employees named in a message: the first few of them, and how many more there are.
class EmployeesNamed {
public:
    void add(const QString& employee)
    {
        if (m_count++ < EmployeesListed)
            m_listed.append(employee);
    }
    bool isEmpty() const { return m_count == 0; }
    QString text() const
    {
        QString text = m_listed.join(QStringLiteral("; "));
        if (m_count > EmployeesListed)
            text += QStringLiteral(" and %1 more").arg(m_count - EmployeesListed);
        return text;
    }

private:
    QStringList m_listed;
    qsizetype m_count = 0;
};

// The last change of a file as the run compares it: its date and time to the second.
QString changeTime(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return info.lastModified().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

using NameKey = std::pair<QString, QString>;

// The records in table order, with the positions of every name and every ID text, so that a
// station record's first match is found without a scan of the table.
class WorkTable {
public:
    std::vector<CombineRecord> records;

    void buildIndex()
    {
        m_byName.clear();
        m_byId.clear();
        for (qint32 i = 0; i < qint32(records.size()); ++i) {
            m_byName[{records[size_t(i)].last, records[size_t(i)].first}].append(i);
            m_byId[records[size_t(i)].id].append(i);
        }
    }

    // The first record that matches by name or by ID; on that record the name goes first.
    struct Match {
        qint32 position = -1;
        bool byName = false;
    };
    Match firstMatch(const CombineRecord& record) const
    {
        const auto name = m_byName.constFind({record.last, record.first});
        const auto id = m_byId.constFind(record.id);
        const qint32 nameAt = name == m_byName.cend() ? -1 : name->first();
        const qint32 idAt = id == m_byId.cend() ? -1 : id->first();
        if (nameAt >= 0 && (idAt < 0 || nameAt <= idAt))
            return {nameAt, true};
        return {idAt, false};
    }

    void setNames(qint32 position, const QString& last, const QString& first)
    {
        CombineRecord& record = records[size_t(position)];
        move(m_byName, {record.last, record.first}, {last, first}, position);
        record.last = last;
        record.first = first;
    }

    void setId(qint32 position, const QString& id)
    {
        CombineRecord& record = records[size_t(position)];
        move(m_byId, record.id, id, position);
        record.id = id;
    }

    void append(CombineRecord record)
    {
        const auto position = qint32(records.size());
        m_byName[{record.last, record.first}].append(position);
        m_byId[record.id].append(position);
        records.push_back(std::move(record));
    }

private:
    template<typename Key>
    static void move(QHash<Key, QList<qint32>>& index, const Key& from, const Key& to, qint32 position)
    {
        if (from == to)
            return;
        QList<qint32>& old = index[from];
        old.removeOne(position);
        if (old.isEmpty())
            index.remove(from);
        QList<qint32>& positions = index[to];
        positions.insert(std::lower_bound(positions.begin(), positions.end(), position), position);
    }

    QHash<NameKey, QList<qint32>> m_byName;
    QHash<QString, QList<qint32>> m_byId;
};

class CombineRun {
public:
    CombineRun(const NamesStore& names, ProgressLabels* labels)
        : m_names(names)
        , m_labels(labels)
        , m_serverPath(resolveFilePath(names.files.NamesFilePath))
    {
    }

    Outcome run();

private:
    void status(const QString& text) { showProgress(m_labels, CombineStatus, text); }
    void tell(const QString& text, int seconds) { m_outcome.tell(text, seconds); }

    QString lastNameAsRead(const QString& text, const QString& file);
    bool readServerNamesFile();
    void backUp();
    void readStations();
    void readStationNamesFile(const QString& path);
    void removeDuplicateNames();
    void removeDuplicateIds();
    bool writeSortedNamesFile();

    template<typename Key, typename KeyOf, typename Tell>
    void removeRepeats(KeyOf keyOf, Tell tellRemoval);

    const NamesStore& m_names;
    ProgressLabels* m_labels;
    QString m_serverPath;
    QString m_serverTime;
    WorkTable m_table;
    Outcome m_outcome;
};

Outcome CombineRun::run()
{
    status(QStringLiteral("Reading Server Names.txt file."));
    // The turn is taken only on a file that is there: taking it would make an empty one.
    std::optional<FileWriteLock> turn;
    if (QFileInfo::exists(m_serverPath)) {
        const Outcome taken = TakeNamesFileTurn(m_names, m_serverPath, turn);
        if (!taken.ok())
            return taken;
    }
    // A table that was not read whole is never written: it would lose employees.
    if (!readServerNamesFile()) {
        status(QStringLiteral("Done."));
        m_outcome.kind = Outcome::Kind::Failed;
        return m_outcome;
    }
    removeDuplicateNames();
    removeDuplicateIds();
    backUp();
    readStations();
    removeDuplicateNames();
    removeDuplicateIds();
    status(QStringLiteral("Writing sorted names file."));
    if (!writeSortedNamesFile())
        m_outcome.kind = Outcome::Kind::Failed;
    status(QStringLiteral("Done."));
    return m_outcome;
}

// Last names are read as the names file's reader reads them, so that none written is lost at
// the next read; one of control characters only is kept as MissingLastName, and told.
QString CombineRun::lastNameAsRead(const QString& text, const QString& file)
{
    bool missing = false;
    QString name = LastNameAsRead(text, missing);
    if (missing) {
        tell(file + QStringLiteral(" holds a last name of control characters only; its employee is combined with the "
                                   "last name ")
                 + name + QLatin1Char('.'),
             MessageSeconds);
    }
    return name;
}

bool CombineRun::readServerNamesFile()
{
    const QString& shown = m_names.files.NamesFilePath;
    showProgress(m_labels, CombineInputFile, shown);
    const TextRead read = readTextFile(m_serverPath, m_names.codePage());
    switch (read.result) {
    case TextRead::Result::NotOpened:
        tell(QStringLiteral("Error opening server file ") + shown, MessageSeconds);
        return false;
    case TextRead::Result::Refused:
        tell(QStringLiteral("Error opening server file ") + shown + QStringLiteral(": ") + read.refusal, MessageSeconds);
        return false;
    case TextRead::Result::NotText:
        tell(QStringLiteral("Error reading server file ") + shown, MessageSeconds);
        return false;
    case TextRead::Result::Failed:
        break;
    case TextRead::Result::Read:
        break;
    }
    bool full = false;
    if (read.result == TextRead::Result::Read) {
        forEachLine(QStringView(read.text), [&](QStringView whole) {
            const QStringView line = TrimBlanks(whole);
            if (IsNamesCommentLine(line))
                return true;
            QStringView rest = line;
            const std::optional<QString> last = takeField(rest);
            if (!last || last->isEmpty())
                return true;
            if (qsizetype(m_table.records.size()) >= TableCapacity) {
                full = true;
                return false;
            }
            // A line that ends early keeps the stand-ins for what it lacks; an empty field with
            // more after it is kept as it is, with the rest of the line. The stand-in ID is the
            // position's digits alone, as the next run reads them back from the written line.
            CombineRecord record{lastNameAsRead(*last, shown), QStringLiteral("zzz"),
                                 QString::number(m_table.records.size()), {}, {}};
            if (const std::optional<QString> first = takeField(rest)) {
                if (!first->isEmpty() || !TrimBlanks(rest).isEmpty())
                    record.first = *first;
                // IDs are keys, as the names file's reader and writer keep them.
                if (const std::optional<QString> id = takeField(rest)) {
                    if (!id->isEmpty() || !TrimBlanks(rest).isEmpty())
                        record.id = CleanWrittenIdText(*id);
                    record.remainder = readUpdateFlag(remainderAsRead(rest)).remainder;
                } else if (const QStringView idText = TrimBlanks(rest); !idText.isEmpty()) {
                    record.id = CleanWrittenIdText(idText.toString());
                }
            } else if (const QStringView firstText = TrimBlanks(rest); !firstText.isEmpty()) {
                record.first = firstText.toString();
            }
            m_table.records.push_back(std::move(record));
            return true;
        });
    }
    if (read.result == TextRead::Result::Failed || full) {
        tell(QStringLiteral("Error 2 reading server file ") + shown
                 + QStringLiteral(" . Make sure there are no extra carrage returns at the end of the file, and that "
                                  "there are less than the maximim number of names."),
             MessageSeconds);
        return false;
    }
    showProgress(m_labels, CombineInputLines, QString::number(m_table.records.size()));
    m_serverTime = changeTime(m_serverPath);
    return true;
}

void CombineRun::backUp()
{
    const QString folder = QFileInfo(m_serverPath).path() + QLatin1Char('/');
    const QString bak1 = resolveFileName(folder, QStringLiteral("Namebak1.txt"));
    const QString bak2 = resolveFileName(folder, QStringLiteral("Namebak2.txt"));
    const auto copy = [this](const QString& from, const QString& to) {
        QString error;
        if (QFileInfo::exists(from) && !CopyNamesFile(from, to, &error))
            tell(QStringLiteral("Could not copy ") + from + QStringLiteral(" to ") + to + QStringLiteral(": ") + error,
                 MessageSeconds);
    };
    copy(bak1, bak2);
    copy(m_serverPath, bak1);
}

void CombineRun::readStations()
{
    const NetList list = ReadNetList(m_names.files, m_names.codePage());
    if (!list.folders) {
        tell(list.failure, MessageSeconds);
        return;
    }
    m_table.buildIndex();
    for (const QString& folder : *list.folders) {
        status(QStringLiteral("Checking ") + folder);
        const QString station = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        if (IsWindowsOnlyFolder(folder) || !FolderHasAnyFile(station)) {
            tell(folder + QStringLiteral(" can not be accessed for names.  Please check the network connections"),
                 MessageSeconds);
            continue;
        }
        const QString path = resolveFileName(station, QStringLiteral("Names.txt"));
        // A station file with the server's own date and time is a copy of it.
        if (!m_serverTime.isEmpty() && changeTime(path) != m_serverTime)
            readStationNamesFile(path);
    }
}

void CombineRun::readStationNamesFile(const QString& path)
{
    showProgress(m_labels, CombineInputFile, path);
    showProgress(m_labels, CombineInputLines, QString());
    const TextRead read = readTextFile(path, m_names.codePage());
    if (read.result == TextRead::Result::NotOpened) {
        tell(QStringLiteral("Error opening test station file ") + path, MessageSeconds);
        return;
    }
    if (read.result == TextRead::Result::Refused) {
        tell(QStringLiteral("Error opening test station file ") + path + QStringLiteral(": ") + read.refusal,
             MessageSeconds);
        return;
    }
    bool failed = read.result != TextRead::Result::Read;
    qint64 linesRead = 0;
    EmployeesNamed leftOut;
    if (!failed) {
        forEachLine(QStringView(read.text), [&](QStringView whole) {
            const QStringView line = TrimBlanks(whole);
            if (IsNamesCommentLine(line))
                return true;
            if (++linesRead % LinesPerProgress == 0)
                showProgress(m_labels, CombineInputLines, QString::number(linesRead));
            QStringView rest = line;
            const std::optional<QString> last = takeField(rest);
            const std::optional<QString> first = last ? takeField(rest) : std::nullopt;
            const std::optional<QString> id = first ? takeField(rest) : std::nullopt;
            const QString keyedId = id ? CleanWrittenIdText(*id) : QString();
            if (!id || last->isEmpty() || first->isEmpty() || keyedId.isEmpty())
                return true;
            const UpdateFlag flag = readUpdateFlag(remainderAsRead(rest));
            CombineRecord record{lastNameAsRead(*last, path), *first, keyedId, flag.remainder, path};
            const WorkTable::Match match = m_table.firstMatch(record);
            if (match.position >= 0) {
                if (flag.changed) {
                    if (match.byName)
                        m_table.setId(match.position, record.id);
                    else
                        m_table.setNames(match.position, record.last, record.first);
                    m_table.records[size_t(match.position)].remainder = record.remainder;
                }
                return true;
            }
            // The names reader takes no more; the records that match go on being merged.
            if (qsizetype(m_table.records.size()) >= TableCapacity) {
                leftOut.add(describe(record));
                return true;
            }
            m_table.append(std::move(record));
            return true;
        });
    }
    showProgress(m_labels, CombineInputLines, QString::number(linesRead));
    if (failed)
        tell(QStringLiteral("Error reading test station file ") + path, MessageSeconds);
    if (!leftOut.isEmpty()) {
        tell(QStringLiteral("Error reading test station file ") + path
                 + QStringLiteral(": the names file holds at most %1 employees, so these were left out: ").arg(TableCapacity)
                 + leftOut.text() + QLatin1Char('.'),
             MessageSeconds);
    }
}

// Removes every record whose key repeats an earlier record's; the earlier one stays. The
// removals are told in the order in which comparing each record with those after it finds them.
template<typename Key, typename KeyOf, typename Tell>
void CombineRun::removeRepeats(KeyOf keyOf, Tell tellRemoval)
{
    std::vector<CombineRecord>& records = m_table.records;
    if (records.size() < 2)
        return;
    QHash<Key, qint32> firstOf;
    firstOf.reserve(qsizetype(records.size()));
    std::vector<std::pair<qint32, qint32>> removals;  // kept, removed
    for (qint32 i = 0; i < qint32(records.size()); ++i) {
        const Key key = keyOf(records[size_t(i)]);
        const auto at = firstOf.constFind(key);
        if (at == firstOf.cend())
            firstOf.insert(key, i);
        else
            removals.emplace_back(*at, i);
    }
    std::stable_sort(removals.begin(), removals.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<bool> removed(records.size(), false);
    for (const auto& [kept, gone] : removals) {
        tellRemoval(records[size_t(gone)], records[size_t(kept)]);
        removed[size_t(gone)] = true;
    }
    qint32 to = 0;
    for (qint32 i = 0; i < qint32(records.size()); ++i) {
        if (!removed[size_t(i)])
            records[size_t(to++)] = std::move(records[size_t(i)]);
    }
    records.resize(size_t(to));
}

void CombineRun::removeDuplicateNames()
{
    status(QStringLiteral("Removing duplicate names."));
    removeRepeats<NameKey>([](const CombineRecord& r) { return NameKey{r.last, r.first}; },
                           [this](const CombineRecord& gone, const CombineRecord&) {
                               tell(QStringLiteral("Removing duplicate name ") + gone.last + QStringLiteral(", ")
                                        + gone.first,
                                    DuplicateSeconds);
                           });
    status(QString());
}

void CombineRun::removeDuplicateIds()
{
    status(QStringLiteral("Removing duplicate IDs."));
    removeRepeats<QString>([](const CombineRecord& r) { return r.id; },
                           [&](const CombineRecord& gone, const CombineRecord& kept) {
                               tell(QStringLiteral("Removing the duplicate ID employee: ") + describe(gone)
                                        + QStringLiteral("\r\n and leaving \r\n") + describe(kept),
                                    DuplicateSeconds);
                           });
    status(QString());
}

bool CombineRun::writeSortedNamesFile()
{
    const std::vector<CombineRecord>& records = m_table.records;
    std::vector<NameKey> keys;
    keys.reserve(records.size());
    for (const CombineRecord& record : records)
        keys.emplace_back(record.last.toUpper(), record.first.toUpper());
    std::vector<qint32> order(records.size());
    for (qint32 i = 0; i < qint32(order.size()); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&keys](qint32 a, qint32 b) { return keys[size_t(a)] < keys[size_t(b)]; });

    const QString& shown = m_names.files.NamesFilePath;
    showProgress(m_labels, CombineOutputFile, shown);
    const NamesFileEncoder encoder(m_names);
    QByteArray bytes = encoder.start();
    const QString lineEnd = LineEnd;
    encoder.append(QString(NamesFileCommentLine1) + lineEnd, bytes);
    encoder.append(QString(NamesFileCommentLine2) + lineEnd, bytes);
    qsizetype cleanedLines = 0;
    const CombineRecord* firstCleaned = nullptr;
    // Only what the names reader takes is written: a station's employee whose line would pass
    // the bounds of a names file is left out; a server's keeps the file from being written.
    QByteArray encodedLineEnd;
    encoder.append(lineEnd, encodedLineEnd);
    EmployeesNamed leftOut;
    qsizetype recordsWritten = 0;
    for (const qint32 position : order) {
        const CombineRecord& record = records[size_t(position)];
        bool cleaned = false;
        const QString line = FormatNamesRecord(record, &cleaned);
        const qsizetype before = bytes.size();
        encoder.append(line + lineEnd, bytes);
        if (bytes.size() - before - encodedLineEnd.size() > NamesFileBound.lineBytes
            || bytes.size() > NamesFileBound.fileBytes) {
            bytes.truncate(before);
            if (record.station.isEmpty()) {
                tell(shown + QStringLiteral(" was not written, as the names reader would not take the line of ")
                         + describe(record) + QLatin1Char('.'),
                     MessageSeconds);
                return false;
            }
            leftOut.add(describe(record) + QStringLiteral(" of ") + record.station);
            continue;
        }
        if (cleaned && cleanedLines++ == 0)
            firstCleaned = &record;
        ++recordsWritten;
    }
    QString error;
    bool created = false;
    const bool written = replaceFileAtomically(
        m_serverPath,
        [&](QIODevice& out) {
            created = true;
            return out.write(bytes) == bytes.size();
        },
        &error);
    if (!written) {
        tell((created ? QStringLiteral("Error writing2 ") : QStringLiteral("Error writing1 ")) + shown
                 + QStringLiteral(": ") + error,
             MessageSeconds);
        return false;
    }
    if (firstCleaned) {
        const QString name = firstCleaned->last + QStringLiteral(", ") + firstCleaned->first;
        tell(CleanedTextNote(shown, cleanedLines == 1 ? QStringLiteral("in the line of ") + name
                                                      : QStringLiteral("in ") + QString::number(cleanedLines)
                                                            + QStringLiteral(" lines, the first that of ") + name),
             MessageSeconds);
    }
    if (!leftOut.isEmpty()) {
        tell(shown + QStringLiteral(" was written without these employees, as the names reader would not take their lines: ")
                 + leftOut.text() + QLatin1Char('.'),
             MessageSeconds);
    }
    showProgress(m_labels, CombineOutputLines, QString::number(recordsWritten));
    return true;
}

}  // namespace

QString FormatNamesRecord(const CombineRecord& record, bool* cleaned)
{
    QString line = record.last + QStringLiteral(", ") + record.first + QStringLiteral(", ");
    if (line.size() < NamesWidth)
        line += QString(NamesWidth - line.size(), QLatin1Char(' '));
    line += record.id + QStringLiteral(", ") + record.remainder;
    const qsizetype remainderEnd = line.size() - record.remainder.size() + RemainderWidth;
    if (line.size() < remainderEnd)
        line += QString(remainderEnd - line.size(), QLatin1Char(' '));
    // The fields come from the stations' files as read; a name or ID holds no comma.
    if (!HoldsLineBreaks(line))
        return line;
    if (cleaned)
        *cleaned = true;
    return CleanLineText(line);
}

Outcome CombineNamesFiles(const NamesStore& names, ProgressLabels* labels)
{
    return CombineRun(names, labels).run();
}

}  // namespace korvale
