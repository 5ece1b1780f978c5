#pragma once

#include "platform/FileBounds.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

class QIODevice;

namespace korvale {

// One passed training: who, when the course was last completed and the certification expiry
// it earns.
struct TrainingRecord {
    // A database row holds the employee's ID number as text; a record file's ID is matched as
    // the number it starts with, so "0042" finds "42".
    enum class IdMatch { Text, Number };

    QString userId;
    QString firstName;
    QString lastName;
    QDate trainingDate;  // invalid when the record gave none
    QDate newExpiry;
    IdMatch idMatch = IdMatch::Text;
};

// Where the training records are, as the certification data base setting tells: a records
// folder (the path holds "\ESD\Records", or "/ESD/Records" on this system), a training data
// base file (the path ends in ".mdb"), an ODBC connect string naming the data base and its
// login, or nothing the report can read. The tests are exact in letter case.
enum class TrainingSourceKind { RecordsFolder, DatabaseFile, ConnectString, NotRecognised };

TrainingSourceKind TrainingSourceKindOf(const QString& source);

// The connect string of a training data base file: its driver, the file, and the data base's
// built-in administrator login. The path is brace-quoted, so a ";" or "=" in it stays part of
// the path and can add no attribute of its own.
QString TrainingDatabaseConnectString(const QString& path);

// The record files of a records folder: 12 characters, beginning and ending with "d".
bool IsTrainingRecordFileName(QStringView name);

// How a record file's date of last activity is read: month, day and year as the training
// program writes them, or a year-month-day date; a time after the date is passed over.
QDate ParseTrainingDate(QStringView text, int currentYear);

// What a record file gave: the record of its first passing test, if any, and whether it held
// a line too long for a record file (it is read no further).
struct TrainingFileRead {
    std::optional<TrainingRecord> record;
    bool unreadable = false;
};

// Reads one record file: the user ID on line 2, the name on line 3, then the dates of last
// activity and the certification test scores. A test passes with 70 % or more, names and ID
// present, and an expiry later than `months` (the retraining interval) months before `today`.
TrainingFileRead ReadTrainingRecordFile(QIODevice& file, int months, QDate today);

inline constexpr qint64 MaxRecordLineLength = TrainingRecordBound.lineBytes;

// The number a text starts with (blanks skipped), as a key that two equal numbers share:
// "0042", " 42" and "42.0" give "42". Empty when there is no number greater than 0. Any
// number of digits is read, none is converted, so no ID can overflow.
QString LeadingNumberKey(QStringView text);

}  // namespace korvale
