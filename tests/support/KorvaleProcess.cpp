/*
 * Runs the korvale executable as a child process for end-to-end tests and watches it from outside.
 * The constructor sets the working folder, merges its output channels and points its runtime and
 * state folders into a temporary folder. port() and mapToMissingDevice gather mappings that reach
 * the program only through the COMPORTS.TXT that writeComPorts writes. Every wait goes through
 * pollUntil, which lets events run and sleeps between checks, and each wait also ends early once
 * the program stops. Observations come from files of the program folder, the descriptor links
 * under /proc, and the merged output that output() accumulates.
 */
#include "KorvaleProcess.h"

#include "platform/CodePage.h"
#include "platform/FolderLookup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace korvale::test {

namespace {

constexpr std::chrono::milliseconds PollInterval{20};
const QString TestWindowsFile = QStringLiteral("TestWindows.txt");

template <typename Done>
bool pollUntil(std::chrono::milliseconds timeout, Done done)
{
    // The deadline is checked only after done() fails, so a condition that already holds returns
    // true even with a zero timeout.
    const QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        // Sleeps between checks, so a condition is looked at about every 20 ms plus the time its
        // check takes.
        QThread::msleep(PollInterval.count());
    }
    return true;
}

}  // namespace

KorvaleProcess::KorvaleProcess(QString executable, QString programFolder)
    : m_executable(std::move(executable))
    , m_folder(std::move(programFolder))
{
    m_process.setWorkingDirectory(m_folder);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program show its windows with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeFolder.path());
    environment.insert(QStringLiteral("XDG_STATE_HOME"), m_runtimeFolder.filePath(QStringLiteral("state")));
    // Turns on the debug lines of the korvale.steps category, which steps() counts in the output.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("korvale.steps.debug=true"));
    m_process.setProcessEnvironment(environment);
    // A test that is killed takes its program with it: one left behind would keep its ports
    // and whatever else it inherited.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

KorvaleProcess::~KorvaleProcess()
{
    // Kills a program that is still running and waits for it before the members go away.
    stop();
}

PseudoTerminal& KorvaleProcess::port(int number)
{
    // operator[] makes an empty slot for a new number, which is filled here, so each number keeps
    // one terminal for the life of this object.
    std::unique_ptr<PseudoTerminal>& port = m_ports[number];
    if (!port)
        port = std::make_unique<PseudoTerminal>();
    return *port;
}

void KorvaleProcess::mapToMissingDevice(int number)
{
    // Nothing here creates this path inside the runtime folder, so the program's attempt to open
    // it fails.
    m_missingDevices[number] = QDir(m_runtimeFolder.path()).filePath(QStringLiteral("missing-device-%1").arg(number));
}

void KorvaleProcess::writeComPorts() const
{
    QByteArray text;
    // std::map goes in order of number: real ports first, then missing devices, each as a
    // "number=device" line, such as "3=/dev/pts/7".
    for (const auto& [number, port] : m_ports)
        text += QByteArray::number(number) + '=' + QFile::encodeName(port->devicePath()) + '\n';
    for (const auto& [number, device] : m_missingDevices)
        text += QByteArray::number(number) + '=' + QFile::encodeName(device) + '\n';
    QFile file(QDir(m_folder).filePath(QStringLiteral("COMPORTS.TXT")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

void KorvaleProcess::markTestWindowOpenings() const
{
    QFile script(QDir(m_folder).filePath(QStringLiteral("SYNCH.BAT")));
    // Each run of the script appends one "opened" line to TestWindows.txt; waitForTestWindows
    // counts those lines.
    if (script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        script.write("echo opened >> " + TestWindowsFile.toLatin1() + "\n");
}

void KorvaleProcess::setEnvironment(const QString& name, const QString& value)
{
    // Starts from the current environment, so earlier settings, including the constructor's, are
    // kept; it takes effect only for a later start().
    QProcessEnvironment environment = m_process.processEnvironment();
    environment.insert(name, value);
    m_process.setProcessEnvironment(environment);
}

bool KorvaleProcess::start(const QStringList& arguments)
{
    m_process.start(m_executable, arguments);
    // Blocks until the process has either started or failed to start.
    return m_process.waitForStarted();
}

bool KorvaleProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

void KorvaleProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // On Unix, kill sends SIGKILL, so the program gets no chance to clean up; waitForFinished then
    // reaps it.
    m_process.kill();
    m_process.waitForFinished();
}

bool KorvaleProcess::signal(int number)
{
    // isRunning is checked first because a process id of 0 would make kill() signal the whole
    // process group.
    return isRunning() && ::kill(pid_t(m_process.processId()), number) == 0;
}

bool KorvaleProcess::waitForCleanEnd(std::chrono::milliseconds timeout)
{
    // A timeout, a crash or a non-zero exit code each give false.
    return m_process.waitForFinished(int(timeout.count())) && m_process.exitStatus() == QProcess::NormalExit
           && m_process.exitCode() == 0;
}

bool KorvaleProcess::waitUntilPortOpen(int number, std::chrono::milliseconds timeout)
{
    // The poll also stops when the program ends, and the trailing isRunning turns that case into
    // false.
    return pollUntil(timeout, [&] { return !isRunning() || isPortOpen(number); }) && isRunning();
}

bool KorvaleProcess::isPortOpen(int number)
{
    return deviceOpenedByProgram(port(number).devicePath());
}

bool KorvaleProcess::deviceOpenedByProgram(const QString& device) const
{
    // Each entry of /proc/<pid>/fd is a link to what the descriptor refers to; the target must
    // equal the device path exactly.
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(m_process.processId()));
    const QStringList entries = descriptors.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    for (const QString& entry : entries) {
        if (QFileInfo(descriptors.filePath(entry)).symLinkTarget() == device)
            return true;
    }
    return false;
}

QStringList KorvaleProcess::lines(const QString& fileName) const
{
    QFile file(resolveFileName(m_folder, fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file is read as Latin-1 and empty lines are dropped, so a trailing newline adds no line;
    // a file that cannot be opened gives none.
    QStringList result = splitLines(QString::fromLatin1(file.readAll()));
    result.removeAll(QString());
    return result;
}

QStringList KorvaleProcess::waitForLines(const QString& fileName, qsizetype count, std::chrono::milliseconds timeout)
{
    // The poll's result is ignored; the caller judges the count of the lines returned.
    pollUntil(timeout, [&] { return !isRunning() || lines(fileName).size() >= count; });
    return lines(fileName);
}

bool KorvaleProcess::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    // done() is asked again, so a program that ended while the condition did not hold gives false.
    return pollUntil(timeout, [&] { return !isRunning() || done(); }) && done();
}

bool KorvaleProcess::waitForTestWindows(qsizetype count, std::chrono::milliseconds timeout)
{
    return waitForLines(TestWindowsFile, count, timeout).size() >= count;
}

bool KorvaleProcess::waitUntilStartedUp(std::chrono::milliseconds timeout)
{
    return pollUntil(timeout, [&] { return !isRunning() || isStartedUp(); }) && isStartedUp();
}

bool KorvaleProcess::isStartedUp() const
{
    // OPERATION.TXT's lines are joined again, so the sentence is found wherever it sits in the
    // file.
    const QString lastWord = QStringLiteral("Allow several minutes for connecting if using wireless connections.");
    return lines(QStringLiteral("OPERATION.TXT")).join(QLatin1Char('\n')).contains(lastWord);
}

qsizetype KorvaleProcess::steps(const char* step)
{
    // Counts whole lines of the form "korvale.steps: <step>" in all output so far; the newline
    // keeps a step from matching a longer step it begins.
    return output().count(QByteArrayLiteral("korvale.steps: ") + step + '\n');
}

bool KorvaleProcess::waitForStep(const char* step, qsizetype count, std::chrono::milliseconds timeout)
{
    return pollUntil(timeout, [&] { return !isRunning() || steps(step) >= count; }) && steps(step) >= count;
}

QByteArray KorvaleProcess::output()
{
    // readAll drains QProcess's buffer, so everything read is kept in m_output for later counts.
    m_output += m_process.readAll();
    return m_output;
}

}  // namespace korvale::test
