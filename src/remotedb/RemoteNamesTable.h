#pragma once

#include "platform/Flag.h"
#include "platform/CodePage.h"
#include "platform/Odbc.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace korvale {

struct EmployeeRecord;
struct Settings;

// The remote employee table as the settings map it: the look-up, the import, the export and
// the scrub share its columns, their checks and the cleaning of what they read.

// The columns in the order their checks go: the five required ones, then the optional ones.
enum class NamesColumn { Last, First, Id, Badge, Group, Wrist, Foot, CertExp };
inline constexpr int NamesColumnCount = 8;
inline constexpr int RequiredNamesColumns = 5;

// The column names of the settings, by NamesColumn.
std::array<QString, NamesColumnCount> RemoteNamesColumnNames(const Settings& settings);

// Column names go into statements as text, so only plain names may: the message naming the
// first one that is not, or nothing.
std::optional<QString> UnsafeRemoteNamesColumn(const Settings& settings);

// "The remote data base opened but did not find the Last Name field" and the like.
QString MissingNamesColumnText(NamesColumn column);

// Where the configured columns stand in a query's result, -1 where a column is not there
// (names compare exactly, letter case included; an empty setting never matches).
struct RemoteNamesLayout {
    std::array<int, NamesColumnCount> at{};

    int operator[](NamesColumn column) const { return at[size_t(column)]; }
    // The first required column that is missing, if any.
    std::optional<NamesColumn> missingRequired() const;
};
RemoteNamesLayout LocateRemoteNamesColumns(const Settings& settings, const odbc::Statement& statement);

// The current row of `statement`, every column as text, nullopt for SQL NULL.
using RemoteRow = std::vector<std::optional<QString>>;
odbc::Result<RemoteRow> ReadRemoteRow(odbc::Statement& statement);

// An integer column read as text: the flag it gives (not 0: required), or nullopt when it is
// no number.
std::optional<Flag> RemoteFlag(const QString& text);
// A date column read as text, in any form ReadRemoteDateTime reads.
std::optional<QDate> RemoteDate(const QString& text, int currentYear);

// An employee as read from a row of the remote employee table.
struct RemoteEmployee {
    QString last;
    QString first;
    QString group;
    QString id;
    QString badge;
    Flag wrist = 0;
    Flag foot = 0;
    QDate certExpires;
};

// Cleans what a row gave as typed texts are cleaned before they reach the names file: names
// without commas and line breaks (a last name without leading comment characters), a work
// group without the dash that splits an ID, IDs and badges without blanks, control
// characters, commas and colons; all trimmed. Each text is then as the names file in
// `codePage` gives it back, a letter the code page cannot hold a "?", so that it compares
// equal to the employee read from the file.
void CleanRemoteEmployee(RemoteEmployee& employee, CodePage codePage);

// A fresh record of a new employee from the remote table, nothing inherited from any other:
// the work group is WorkGroupDefaultId when the row has none.
EmployeeRecord NewEmployeeFromRemote(const RemoteEmployee& remote, const Settings& settings, QDate today);

}  // namespace korvale
