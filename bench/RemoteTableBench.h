// The main function of the benchmarks of a remote table on a PostgreSQL server on loopback.
#pragma once

#include <QStringList>

namespace korvale {
class Program;
}

namespace korvale::bench {

// Fills the employee table with employees 1 to `count`: "Last<n>, First<n>", ID "QA-<n>",
// badge 500000 + n, as the remote tables of these benchmarks hold them.
void fillEmployees(Program& program, int count);

// Runs `setUp` on the server of KORVALE_TEST_PG_CONNECT, then the benchmarks; 1 with the reason
// when there is no server (`script` starts one) or a statement fails.
int runRemoteTableBenchmarks(int argc, char* argv[], const QStringList& setUp, const char* script);

}  // namespace korvale::bench
