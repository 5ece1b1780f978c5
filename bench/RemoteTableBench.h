// The main function of the benchmarks of a remote table on a PostgreSQL server on loopback.
#pragma once

#include <QStringList>

namespace korvale::bench {

// Runs `setUp` on the server of KORVALE_TEST_PG_CONNECT, then the benchmarks; 1 with the reason
// when there is no server (`script` starts one) or a statement fails.
int runRemoteTableBenchmarks(int argc, char* argv[], const QStringList& setUp, const char* script);

}  // namespace korvale::bench
