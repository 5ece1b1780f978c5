#pragma once

#include "common/Outcome.h"
#include "platform/CodePage.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace korvale {

class Clock;
class ProgressLabels;
struct ProgramFiles;

// Merging the stations' test logs into the local log "log.txt" of the program folder: the log
// of every station folder of NetList.txt (without it, the drives "i:" to "l:", which Linux
// does not have) is merged with the local log, ordered by date and time, without a line
// that repeats the one written before it; its lines are added to the station's "LogHist.txt"
// and the station's log is removed, so that the next merge takes only its new tests.
//
// A station's log is renamed aside ("LogMerging.txt" in its folder) before it is read, so
// that lines the station writes meanwhile go to a fresh log for the next merge. The local
// log is written to a new file that replaces it in one step, with the lines appended to it
// meanwhile; only then are the stations' lines archived and their logs removed. A merge that
// fails leaves the local log as it was and gives each station its lines back; one that was
// killed is finished at the next merge, which takes the log left aside without repeating a
// line that reached the local log before, and then the log the station has started since.
//
// A station folder is shared: a file of the merge there that is a link, a pipe, a device or a
// folder is neither read nor written; that station is passed over with a message.

// What the run shows in its window as it goes.
enum LogSortLabel {
    SortInput1Name,
    SortInput2Name,
    SortOutputName,
    SortInput1Lines,
    SortInput2Lines,
    SortOutputLines,
    SortDuplicatesRemoved,  // not empty once a repeated line was dropped
    SortLabelCount,
};

// The points of a merge that a caller may follow: every station's log is aside, the local log
// has been replaced, a station's lines are archived (its log aside is not yet removed).
enum class LogMergeStep { StationsAside, LocalLogReplaced, StationArchived };
using LogMergeObserver = std::function<void(LogMergeStep step, const QString& stationFolder)>;

// The merge, without asking anything: the messages come back in the outcome, in order.
// Refused while another merge of the same program folder runs.
Outcome MergeStationLogs(const ProgramFiles& files, CodePage codePage, Clock& clock, ProgressLabels* labels = nullptr,
                         const LogMergeObserver& observe = {});

// A log line's merge key: its text after the third comma, trimmed of blanks; empty when it has
// fewer than three commas or nothing after one of them.
QByteArrayView LogMergeKey(QByteArrayView line);

// Whether the line of `key1`, of the local log, is written before the line of `key2`, of a
// station: the earlier date (month, day and year as one date when both keys hold a year from
// 1980 to 3000) and time go first; of equal keys the station's line goes first.
bool LogKeyGoesFirst(QByteArrayView key1, QByteArrayView key2);

}  // namespace korvale
