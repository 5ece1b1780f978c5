#pragma once

#include <QtGlobal>

#include <limits>

namespace korvale {

// What the program takes of each kind of file it reads: the longest line and the largest file.
// Each bound is stated here once; every writer of a file stops within it and every reader of the
// file applies it, so that whatever one writes the others read, and a file past it is refused
// (or set aside) by name instead of read. A share user can make a sparse file of any size in an
// instant, so a bound is what keeps a read within the program's memory and time.
// A file read whole has no line bound of its own: its line bound is its file bound.
struct FileBound {
    qint64 lineBytes;  // the longest line, without its line end
    qint64 fileBytes;  // the largest file
};

// The file bound of a log that only grows: it is streamed, one line at a time.
inline constexpr qint64 StreamedFileBytes = std::numeric_limits<qint64>::max();

// The longest line of a text file that the program streams: no line it writes comes near it.
inline constexpr qint64 TextLineBytes = 1 << 20;

// A text file copied as it stands, line by line (a backup of the log or of the names file), so
// that one whose lines never end is not copied whatever its size.
inline constexpr FileBound TextFileBound{TextLineBytes, StreamedFileBytes};

// The employees a names file holds: one for each position of the employee table, 0 to 100,000.
// The names reader takes them all, and the names combine writes no more; an addition to the
// table stops one short (EmployeeTable::Capacity).
inline constexpr qint32 NamesFileRecords = 100001;

// Names.txt, the stations' copies and its backups: a full table and its two comment lines, 2048
// bytes a line. A written line holds about 650 characters (the attendance string and the
// password included), 1300 bytes in UTF-16.
inline constexpr FileBound NamesFileBound{TextLineBytes, (NamesFileRecords + 2) * qint64(2048)};

// The test log (LOG.TXT, and log.txt where the merge puts the stations' tests): it grows for
// good and is streamed.
inline constexpr FileBound TestLogBound{TextLineBytes, StreamedFileBytes};

// The test lines that the log could not take when they came, in the program folder until the log
// takes them: a few, or those of the days a share was gone.
inline constexpr FileBound PendingLinesBound{TextLineBytes, 64 << 20};

// The record a move of the pending test lines keeps beside them: ten numbers.
inline constexpr FileBound MoveRecordBound{256, 256};

// A station's Log.txt and the same log aside while it is merged (LogMerging.txt): the tests of
// one station since the last merge, some hundred bytes a test, so more than a year of a busy
// station's tests. The merge, its check, the archive and the finishing of a merge that was
// killed read it alike.
inline constexpr FileBound StationLogBound{TextLineBytes, 64 << 20};

// The size a merge puts on record before it archives a station's lines: a number.
inline constexpr FileBound HistorySizeBound{64, 64};

// OPERATION.TXT: it rotates a little past 20,000 bytes; the room above is for entries that
// other stations sharing the folder append meanwhile.
inline constexpr FileBound OperationsFileBound{TextLineBytes, 1 << 20};

// A file a person keeps by hand (KORVALE.INI, GENREPORTS.TXT, NetList.txt, the label template,
// COMPORTS.TXT): far more than any of them holds.
inline constexpr FileBound HandKeptFileBound{1 << 20, 1 << 20};

// The lock file of a serial device (LCK..ttyS0) that another program holds: a process number, a
// program name and a host name or two, far less than this.
inline constexpr FileBound DeviceLockFileBound{1024, 1024};

// A help text: far more than the longest one.
inline constexpr FileBound HelpFileBound{8 << 20, 8 << 20};

// A report or log shown in the viewer, printed, or mailed as a text or an attachment: larger
// than any report a mail server takes.
inline constexpr FileBound ShownFileBound{64 << 20, 64 << 20};

// The private copy of a report or log that the outside text program is given (a log that large
// is better read through its reports), or of the manual given to the PDF reader.
inline constexpr FileBound OutsideViewerCopyBound{256 << 20, 256 << 20};

// A logo of the program folder, a picture a site puts there by hand: a bitmap of a whole screen
// is well under this.
inline constexpr FileBound PictureFileBound{32 << 20, 32 << 20};

// A training record file: a few short lines.
inline constexpr FileBound TrainingRecordBound{4096, 1 << 20};

}  // namespace korvale
