/*
 * Builds one station log line: "last, first" padded to 20 columns, the ID to 19, then date, time,
 * the status fields and the fixed station fields, ending in CR LF.
 */
#include "ListingTestLog.h"

namespace korvale::test {

QByteArray ListingLogLine(const char* last, const char* first, const char* id, const char* date, const char* time,
                          const char* status)
{
    const QByteArray kind(status);
    QByteArray rest;
    // "Out" and "ComFail" put asterisks in place of the readings; any other status is followed by
    // the good test's readings.
    if (kind == "Out")
        rest = "Out,  *,  *,     *,     *,     *";
    else if (kind == "ComFail")
        rest = "ComFail, *, *,     *,     *,     *";
    else
        rest = kind + ", Lok, Rok, 001.25, 002.50, 003.75";
    // leftJustified pads without cutting, so longer names or IDs push the later columns right.
    return (QByteArray(last) + ", " + first).leftJustified(20) + ", " + QByteArray(id).leftJustified(19) + ", " + date
           + ", " + time + ", " + rest + ", A01, -5\r\n";
}

}  // namespace korvale::test
