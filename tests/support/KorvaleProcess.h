#pragma once

#include "PseudoTerminal.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace korvale::test {

// The korvale executable run as a site runs it, for end-to-end tests: offscreen, in a program
// folder the test has prepared, its serial port numbers mapped by COMPORTS.TXT to
// pseudo-terminals on whose other end the test plays the meters and badge readers. The
// program gets a runtime folder of its own, so its single-copy lock meets no other run, and a
// folder of its own for what it keeps in the user's folder of state.
class KorvaleProcess {
public:
    KorvaleProcess(QString executable, QString programFolder);
    ~KorvaleProcess();
    KorvaleProcess(const KorvaleProcess&) = delete;
    KorvaleProcess& operator=(const KorvaleProcess&) = delete;

    // The pseudo-terminal of port number `number`, made on first use. Make every port before
    // writeComPorts().
    PseudoTerminal& port(int number);
    // Maps port `number` to a device that does not exist, as a pulled-out adapter leaves it.
    void mapToMissingDevice(int number);
    // COMPORTS.TXT of the program folder, mapping every port made or mapped so far.
    void writeComPorts() const;

    // Has the program append a line to TestWindows.txt whenever its test window opens, through
    // the site script SYNCH.BAT that the test window starts.
    void markTestWindowOpenings() const;

    // An environment variable of the program, set before it starts.
    void setEnvironment(const QString& name, const QString& value);

    // Starts the program with `arguments` on its command line.
    bool start(const QStringList& arguments = {});
    bool isRunning() const;
    qint64 processId() const { return m_process.processId(); }
    // Ends the program (it has no other way out than its administrator's File > Exit).
    void stop();
    // Sends the program a signal, such as SIGTERM.
    bool signal(int number);
    // Waits until the program has ended; true when it ended by itself with exit status 0.
    bool waitForCleanEnd(std::chrono::milliseconds timeout);

    // Waits until the start-up has logged its last word, which it does once its window has
    // closed and every port has been opened.
    bool waitUntilStartedUp(std::chrono::milliseconds timeout);
    bool isStartedUp() const;
    // Waits until the program has opened the device of port `number`.
    bool waitUntilPortOpen(int number, std::chrono::milliseconds timeout);
    bool isPortOpen(int number);
    // Waits until a file of the program folder, found in any letter case, holds at least
    // `count` lines, and returns its lines (fewer when the time ran out).
    QStringList waitForLines(const QString& fileName, qsizetype count, std::chrono::milliseconds timeout);
    // Waits until the test window has opened `count` times since start (see
    // markTestWindowOpenings).
    bool waitForTestWindows(qsizetype count, std::chrono::milliseconds timeout);

    // How often the program has written `step` (see Diagnostics.h) so far, and a wait until it
    // has written it at least `count` times.
    qsizetype steps(const char* step);
    bool waitForStep(const char* step, qsizetype count, std::chrono::milliseconds timeout);

    // Waits until `done` holds, while the program runs.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    QStringList lines(const QString& fileName) const;
    // What the program wrote to its standard output and error, for failure messages.
    QByteArray output();

private:
    bool deviceOpenedByProgram(const QString& device) const;

    QString m_executable;
    QString m_folder;
    QTemporaryDir m_runtimeFolder;
    std::map<int, std::unique_ptr<PseudoTerminal>> m_ports;
    std::map<int, QString> m_missingDevices;
    QProcess m_process;
    QByteArray m_output;
};

}  // namespace korvale::test
