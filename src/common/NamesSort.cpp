/*
 * Puts the names file in alphabetical order without repeated names or IDs. SortedNamesOrder makes
 * upper-case keys once, stable-sorts the table's positions by them, then drops repeats.
 * SortNamesFile asks first and takes the names file's use. When the file exists, it also takes the
 * write turn and reads the file again if another station changed it. Only then does it write the
 * kept records under the older comment pair and refill the name list.
 */
#include "common/NamesSort.h"

#include "common/EmployeeTable.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/NamesListModel.h"
#include "common/NamesStore.h"
#include "common/ProgramFiles.h"
#include "platform/FileLock.h"
#include "platform/FolderLookup.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

namespace korvale {

std::vector<qint32> SortedNamesOrder(const EmployeeTable& table)
{
    // The keys are made once per employee, so the sort's many comparisons convert no text.
    const size_t count = size_t(table.EmployeeCount());
    std::vector<QString> lastKeys(count);
    std::vector<QString> firstKeys(count);
    std::vector<qint32> order(count);
    for (size_t i = 0; i < count; ++i) {
        lastKeys[i] = table[qint32(i)].EmpLastName.toUpper();
        firstKeys[i] = table[qint32(i)].EmpFirstName.toUpper();
        order[i] = qint32(i);
    }
    // Upper-case texts compared by character code, as QString compares case-sensitively.
    std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
        const int byLast = QString::compare(lastKeys[size_t(a)], lastKeys[size_t(b)], Qt::CaseSensitive);
        if (byLast != 0)
            return byLast < 0;
        return QString::compare(firstKeys[size_t(a)], firstKeys[size_t(b)], Qt::CaseSensitive) < 0;
    });

    std::vector<qint32> kept;
    kept.reserve(order.size());
    QSet<QString> ids;
    ids.reserve(qsizetype(count));
    for (size_t i = 0; i < order.size(); ++i) {
        const qint32 at = order[i];
        // Equal keys lie side by side after the sort, so comparing with the entry before finds
        // each repeat. That entry may itself have been dropped for its ID, so a run of equal names
        // keeps at most its first member.
        if (i > 0) {
            const qint32 before = order[i - 1];
            if (lastKeys[size_t(at)] == lastKeys[size_t(before)] && firstKeys[size_t(at)] == firstKeys[size_t(before)])
                continue;
        }
        const QString& id = table[at].EmpId;
        // An ID already kept drops this employee even under another name: with Adams (ID 7) kept,
        // Baker (ID 7) is left out.
        if (ids.contains(id))
            continue;
        ids.insert(id);
        kept.push_back(at);
    }
    return kept;
}

void SortNamesFile(const NamesStore& names, const MessageCentre& messages)
{
    // Any answer but Yes leaves both the file and the table untouched.
    if (names.services.ui.messageBox(
            QStringLiteral("Are you sure you want to put the users names in alphabetical order?  "
                           "This will also delete duplicate names and duplicate ID numbers."),
            BoxButtons::YesNo)
        != BoxAnswer::Yes)
        return;
    const BusyCursor busy(names.services.ui);
    const NamesFileUse use(names);
    if (!use.granted())
        return;
    auto failed = [&names] {
        names.services.ui.messageBox(QStringLiteral("Error writing sorted Names.txt"), BoxButtons::Ok,
                                     BoxIcon::Warning);
    };

    if (!ShowOutcome(messages, NamesToWrite(names.employees)))
        return;
    const QString path = resolveFilePath(names.files.NamesFilePath);
    // The write turn, when one is taken, lives until the function returns, so it covers both the
    // reload and the write.
    std::optional<FileWriteLock> turn;
    if (QFileInfo::exists(path)) {
        if (IsReadOnlyFile(path)) {
            failed();
            return;
        }
        if (!ShowOutcome(messages, TakeNamesFileTurn(names, path, turn)))
            return;
        // The reload comes before the order is taken, so records another station added or changed
        // since the last read are sorted and written too.
        if (NamesFileChangedOnDisk(names) && !ShowOutcome(messages, LoadNamesFileHeld(names, use)))
            return;
    }

    const EmployeeTable& table = names.employees;
    // Pointers into the table in sorted order: only the file gets the new order, and the table
    // keeps its own.
    std::vector<const EmployeeRecord*> records;
    for (const qint32 at : SortedNamesOrder(table))
        records.push_back(&table[at]);
    if (!WriteNamesRecords(names, path, SortedNamesFileCommentLine1, SortedNamesFileCommentLine2, records, nullptr)) {
        failed();
        return;
    }
    // CurrentEmployee becomes 0 and the list is refilled from the table, still in its old order.
    FillNamesList(names);
}

}  // namespace korvale
