#pragma once

#include "common/StationLanguage.h"

#include <QDateTime>
#include <QString>

namespace korvale {

class Clock;
class LocaleFormats;
struct ProgramFiles;

// Where operations-log entries go and how they are stamped and encoded.
struct OperationsLogTarget {
    const ProgramFiles& files;
    const StationLanguage& language;
    Clock& clock;
    const LocaleFormats& formats;
};

// Appends one entry to OPERATION.TXT: a line break, the date and time
// ("MM/dd/yyyy hh:mm:ss" with the locale's separators), ", " and the message, each of its line
// breaks and other control characters a blank, so that the entry is one line. Above 20000
// bytes the file first moves to OPERATION_OLD.TXT and starts again; one past the bound of the
// operations file is renamed there unread, and the new file's first entry says so. A failure
// loses the entry and opens no window of its own, so an unwritable file never starts a chain
// of messages that each try to log themselves; it returns false.
bool AppendOperationsLog(const OperationsLogTarget& log, const QString& message);

// What a writer of `file` notes when it met text that would have broken its lines or fields and
// wrote blanks in its place; `where` says where ("in the line of Doe, Jane"), cleaned as well.
QString CleanedTextNote(const QString& file, const QString& where);

// Notes it in OPERATION.TXT.
bool NoteCleanedText(const OperationsLogTarget& log, const QString& file, const QString& where);

// The entry as written, for the moment `at`.
QString OperationsLogEntry(const LocaleFormats& formats, const QDateTime& at, const QString& message);

}  // namespace korvale
