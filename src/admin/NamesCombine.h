#pragma once

#include "common/Outcome.h"

#include <QString>

namespace korvale {

class ProgressLabels;
struct NamesStore;

// Combining the stations' names files into the server's Names.txt: the server's file is read
// into a work table with its update flags cleared; every station folder of NetList.txt whose
// Names.txt differs in date and time from the server's is merged in (a changed record found
// by name takes the station's ID and the rest of its line, one found by ID the station's names
// and the rest; a record found nowhere is added); repeated names and then repeated IDs are
// removed, the first one staying; and the file is written sorted by name.

// What the run shows in its window as it goes.
enum NamesCombineLabel {
    CombineStatus,
    CombineInputFile,
    CombineInputLines,
    CombineOutputFile,
    CombineOutputLines,
    CombineLabelCount,
};

// A record of the work table: the names and ID text of its line, trimmed, and the rest of the
// line after the ID's comma as read; the station file it was added from, empty for the server's.
struct CombineRecord {
    QString last;
    QString first;
    QString id;
    QString remainder;
    QString station;
};

// The line the combine writes for a record: the names padded to 21 characters, the ID text
// and the rest of the line padded to 500 characters (a longer one is kept whole). Characters
// that break a line become blanks, and `cleaned` is then set.
QString FormatNamesRecord(const CombineRecord& record, bool* cleaned = nullptr);

// The combine, without asking anything: the messages come back in the outcome, in order.
// The server's Names.txt is replaced in one step and only when it was read whole; the run
// holds the names file's turn throughout, so no rewrite by another station falls between its
// read and its write. The files are read, and the file written, within the bounds of a names
// file: a station's employee that the names reader would not take (one past the table's
// capacity, a line past the line bound or the file's) is left out and named, and a server's
// employee it would not take keeps the file from being written. "Namebak1.txt" and "Namebak2.txt" keep the two files before. With
// `labels` the run tells its window how far it has got.
Outcome CombineNamesFiles(const NamesStore& names, ProgressLabels* labels = nullptr);

}  // namespace korvale
