#pragma once

#include "KorvaleProcess.h"
#include "TestProgram.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace korvale::test {

// A load run of the korvale executable as a station server on pseudo-terminals: every
// station takes a badge and then its meter's reply, one turn every `period`, for `duration`.
// The turns mix passes, failures, replies that stop half-way and replies that cannot be read;
// the last `exitStations` stations are exit doors whose relay board gets a command per badge.
// A turn ends when its answer and its log line are there, so nothing depends on how fast the
// machine is; a turn that gets no answer in `patience` is counted as lost.
struct StationLoadOptions {
    int stations = 16;
    int exitStations = 4;
    std::chrono::milliseconds period{2000};
    std::chrono::milliseconds duration{60000};
    std::chrono::milliseconds patience{60000};
};

struct StationLoadResult {
    int turns = 0;
    int answersDue = 0;     // complete replies sent
    int answered = 0;       // of them, answered with the right bytes
    int doorsDue = 0;
    int doorsOpened = 0;    // relay commands received as they should be
    int linesExpected = 0;
    int linesLogged = 0;
    QStringList problems;   // every difference from what was due, in words
    // From the write of a complete reply's last byte to the arrival of its result byte.
    std::vector<double> latenciesMs;

    double percentile(double fraction) const;
};

class StationLoad {
public:
    StationLoad(const QString& executable, const StationLoadOptions& options);
    ~StationLoad();

    // Starts the program and waits until it has opened every port; false, with the program's
    // output in `why`, when it did not.
    bool start(QString& why);
    StationLoadResult run();

private:
    struct Station;
    void readLog(StationLoadResult& result);

    StationLoadOptions m_options;
    TestProgram m_site;
    KorvaleProcess m_korvale;
    std::vector<std::unique_ptr<Station>> m_stations;
    qint64 m_logRead = 0;
};

}  // namespace korvale::test
