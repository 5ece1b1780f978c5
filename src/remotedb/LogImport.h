#pragma once

#include "remotedb/LogExport.h"

namespace korvale {

struct TestLogWriter;

// Replaces Log.txt with the rows of the remote test-result table that the read query gives,
// each written as one log line that the export sends back as that very row (RemoteTestOfLine,
// MatchRemoteRow); a row the log cannot hold so (a comma, a letter outside its code page, a
// work group with a dash) is left out and named. The rows are read on a worker thread into a
// new file beside the log, which replaces the log only once every row is in: an import that fails or is
// refused leaves the log as it was. Lines that stations append meanwhile are kept. Refused
// with a message without a connect string, in buffer mode and while a column setting is
// empty; false then and on a failure (each told), true when done, also when the table held
// no rows (the log is kept).
bool ImportLogFromRemoteDb(const RemoteResultTarget& target, const TestLogWriter& log,
                           const LogTransferProgress& progress = {});

}  // namespace korvale
