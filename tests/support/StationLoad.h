#pragma once

#include "KorvaleProcess.h"
#include "TestProgram.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace korvale::test {

// A load run of the korvale executable as a station server on pseudo-terminals: every
// station takes a badge and then its meter's reply, one turn every `period`, for `duration`.
// The turns mix passes, failures, replies that stop half-way and replies that cannot be read;
// the last `exitStations` stations are exit doors whose relay board gets a command per badge.
// A turn ends when its answer and its log line are there, so nothing depends on how fast the
// machine is: a busy machine only slows the program down, and the run waits for it as long as
// it makes progress anywhere (a port opened, an answer, a log line, a word on its output). A
// turn still waiting once the program has made none for `patience` is counted as lost.
struct StationLoadOptions {
    int stations = 16;
    int exitStations = 4;
    // Employees in the names file ahead of the stations' own, as a large site has them.
    int otherEmployees = 0;
    std::chrono::milliseconds period{2000};
    std::chrono::milliseconds duration{60000};
    // Far longer than a loaded machine keeps a working program from every step.
    std::chrono::milliseconds patience{std::chrono::minutes(5)};
};

struct StationLoadResult {
    int turns = 0;
    int answersDue = 0;     // complete replies sent
    int answered = 0;       // of them, answered with the right bytes
    int doorsDue = 0;
    int doorsOpened = 0;    // relay commands received as they should be
    int linesExpected = 0;
    int linesLogged = 0;
    QStringList problems;   // every difference from what was due, in words, with the station,
                            // the turn and the counts
    // From the write of a complete reply's last byte to the arrival of its result byte.
    std::vector<double> latenciesMs;

    double percentile(double fraction) const;
};

// Rounds in which every test station's reply ends at the same moment, each after one station's
// reply alone; times from the write of a reply's last byte to its result byte.
struct TogetherResult {
    std::vector<double> aloneMs;                 // the first station's reply, alone
    std::vector<double> togetherMs;              // every station's, replies sent together
    std::vector<double> lastMs;                  // the last station answered in each round
    std::vector<std::vector<double>> stationMs;  // by station, replies sent together
    QStringList problems;
};

// The median of `values` (0 when there are none).
double Median(std::vector<double> values);

// The nearest-rank percentile: the smallest of `values` that at least `fraction` of them do
// not exceed (0.99 of 20 values is the 20th, the largest), so it always is one of the values,
// never beyond the largest. `fraction` is clamped to 0..1; 0 for no values.
double NearestRank(std::vector<double> values, double fraction);

// The machine's load average over the last minute, as the kernel gives it ("?" if unreadable),
// printed beside a benchmark's figures.
QByteArray LoadAverage();

// Sends `reply` on every terminal, one right after the other, and returns the milliseconds
// from each write to the first byte back on that terminal (a negative value: none came within
// `patience`). Reads the whole answer of `answerLength` bytes.
std::vector<double> TimeReplies(const std::vector<PseudoTerminal*>& terminals, const QByteArray& reply,
                                qsizetype answerLength, std::chrono::milliseconds patience);

class StationLoad {
public:
    StationLoad(const QString& executable, const StationLoadOptions& options);
    ~StationLoad();

    // Starts the program and waits until it has opened every port; false, with the program's
    // output in `why`, when it did not.
    bool start(QString& why);
    // How long the start took, for the figures.
    double startSeconds() const { return m_startSeconds; }
    StationLoadResult run();
    // `rounds` rounds of one reply alone and then every test station's together, each reply a
    // pass answered and logged. `beside` runs just before each sending of replies, with their count.
    TogetherResult runTogether(int rounds, const std::function<void(size_t replies)>& beside = {});

private:
    struct Station;
    void readLog(QStringList& problems, int* linesLogged = nullptr);
    // Names each station whose log lines differ from those it was due.
    void compareLogged(QStringList& problems) const;
    bool identify(const std::vector<Station*>& stations, QStringList& problems);
    void readSteps();
    bool waitForLines(qsizetype count, QStringList& problems);
    // Waits from `now` for bytes from the meters and boards, at most until a station's next
    // step (turns start up to `end`), and takes them into the stations' turns and `result`;
    // returns when it stopped waiting.
    std::chrono::steady_clock::time_point awaitMeters(std::chrono::steady_clock::time_point now,
                                                      std::chrono::steady_clock::time_point end,
                                                      StationLoadResult& result);
    // Notes progress when the program wrote to its output since the last look.
    void noteOutput();
    // Waits until `done` holds while the program runs and makes progress; false when it ended
    // or made none for the patience.
    bool waitWhileProgressing(const std::function<bool()>& done);
    bool silentTooLong(std::chrono::steady_clock::time_point since) const;

    StationLoadOptions m_options;
    TestProgram m_site;
    KorvaleProcess m_korvale;
    std::vector<std::unique_ptr<Station>> m_stations;
    qint64 m_logRead = 0;
    qsizetype m_stepsRead = 0;
    std::chrono::steady_clock::time_point m_lastProgress;
    qsizetype m_outputSeen = 0;
    double m_startSeconds = 0;
};

}  // namespace korvale::test
