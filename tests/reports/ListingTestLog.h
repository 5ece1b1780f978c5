#pragma once

#include <QByteArray>

namespace korvale::test {

// A test-log line as the stations write it: names, ID, date and time filled to their widths,
// then the statuses and readings of a good test, or those of an exit (`status` "Out") or a
// communication failure ("ComFail"), and the station fields.
QByteArray ListingLogLine(const char* last, const char* first, const char* id, const char* date, const char* time,
                          const char* status = "Wok");

}  // namespace korvale::test
