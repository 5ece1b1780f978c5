#pragma once

#include "remotedb/ResultInsert.h"

#include <functional>

namespace korvale {

struct TestLogWriter;

// Told on the event loop now and then during a long transfer: how many of `total` records
// (lines of the log, or rows) are done; `total` is 0 while not known.
using LogTransferProgress = std::function<void(qint64 done, qint64 total)>;

// Sends the records of Log.txt, in file order, to the remote test-result table on one
// connection, until a record fails other than as a duplicate: a record refused under a unique
// key is a duplicate only when the row read back under it is the record, as whichever road
// wrote it (MatchRemoteRow). Each record is looked up in the table before it is sent; a look-up
// that failed, was cut off or was given up on stops the export before the records it covered,
// which are neither sent nor dropped. A record whose test the table holds with other values is
// set aside, with its reason, in the file beside the log (UnsentLogFilePath) unless that file
// holds its line already, and the records after it go on; that is told once at the end, with
// where the line is. Lines that are no records are passed over. The result
// is how many leading lines of the log are done with: up to and with the last record inserted,
// found present or set aside, so that dropping them never drops a record that was not kept.
// The first failing insert shows its message, which names the line that stays and how to let it
// go, later ones only a lost connection or why the row under their key is not theirs; the
// duplicates found are told once at the end.
qint32 ExportLogToRemoteDb(const RemoteResultTarget& target, const TestLogWriter& log,
                           const LogTransferProgress& progress = {});

}  // namespace korvale
