// The names file of a large site for the benchmarks.
#pragma once

#include <QString>

namespace korvale::bench {

constexpr int FixtureEmployees = 100000;

// Writes a names file of `employees` employees of a large site to `path`, one line at a time
// (the generator never holds the table): names of several lengths, four work groups, badges
// that differ from the number for four in ten, leave letters scattered over every calendar,
// a password for three in ten. At 100,000 employees the file is about 54 MB.
void WriteNamesFixture(const QString& path, int employees);

}  // namespace korvale::bench
