#pragma once

#include "common/Outcome.h"

#include <QByteArrayView>

#include <optional>

class QIODevice;

namespace korvale {

struct MessageCentre;
struct TestLogWriter;

// Puts Log.txt back in order after stations and imports have written to it: the log records
// in the order of their moment in UTC (lines with equal moments keep their order), a line
// that repeats the one before it dropped, blank lines removed, and every other line that is
// no record kept at the end of the file. The log is rewritten whole under the write lock;
// every finding and failure is a 2-second notice of the outcome.
Outcome RepairLog(const TestLogWriter& log);

// RepairLog under the hourglass, its notices shown once the log is released.
void RepairLogFile(const TestLogWriter& log, const MessageCentre& messages);

// The moment of a log record in seconds after 1 January 2000 UTC: its date and time less its
// GMT difference. None when the (trimmed) line is no record: shorter than 11 characters,
// starting with a character up to "0", fewer than five commas or an empty field before one
// of them, no month-day-year date or time of day, or a moment not after the start of 2000.
std::optional<qint64> LogRecordMoment(QByteArrayView line, int currentYear);

// Copies what the file holds after `fd`'s position to `out`, a chunk at a time; false on a
// read or write failure.
bool CopyToEnd(int fd, QIODevice& out);

}  // namespace korvale
