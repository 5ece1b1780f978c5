// The test log of a large site for the report benchmarks.
#pragma once

#include <QString>

namespace korvale::bench {

// Writes Names.txt (WriteNamesFixture's 100,000 employees) and a LOG.TXT of `lines` lines into
// `folder`: tests of those employees spread over January to March 2026, one line in a hundred
// of a name the names file does not hold, a few communication failures and exits, and a line
// cut short now and then. About 105 bytes a line: 10,000,000 lines make about 1 GB. With
// `unknownEmployees`, the same log but with every employee's last name written with an "X"
// before it, so that no line names an employee of the names file.
void WriteMonthlyLogFixture(const QString& folder, qint64 lines, bool unknownEmployees = false);

}  // namespace korvale::bench
