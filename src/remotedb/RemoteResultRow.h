#pragma once

#include "common/ResultDatabase.h"

#include <QStringList>

namespace korvale {

struct Settings;

// The row of the remote test-result table that a test record becomes: the column names the
// settings give, in the table's order (the date-time column first, empty settings left out),
// and the text written to each.
struct RemoteResultRow {
    QStringList columns;
    QStringList values;
};

// Every road that sends a test to the table (the insert of a test as it ends, the transfer of
// Log.txt) makes its row here, so that one test is one text.
//
// Status texts become words ("Wok" "Pass", "Out" "Exit", ...); a wrist status that is no
// status marks a communication failure, and so does a foot status unless the record is an
// exit. Readings of such records are "*", a not-used strap over the meter's range is "-",
// other readings have two decimals whatever the meter, as Log.txt keeps them. Empty names,
// IDs, groups, stations and time differences are written as one blank.
RemoteResultRow RemoteResultRowOf(const RemoteTestResult& record, const Settings& settings);

}  // namespace korvale
