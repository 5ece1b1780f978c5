/*
 * Runs an Xvfb server for the tests and drives windows on it through xdotool. start launches the
 * server and reads the display number it reports, which xdotool then gets as DISPLAY for every
 * search, focus, key press and typing, so start must succeed before any of those. The destructor
 * asks the server to end and kills it when it does not within the tool bound.
 */
#include "VirtualDisplay.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

namespace korvale::test {

namespace {

// Only a hang takes this long; a busy machine may well need seconds.
constexpr std::chrono::seconds ToolBound{60};

const QString Server = QStringLiteral("Xvfb");
const QString Keyboard = QStringLiteral("xdotool");

}  // namespace

VirtualDisplay::~VirtualDisplay()
{
    // A server never started or already ended needs no stopping.
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    // terminate sends SIGTERM; after a minute without an end, kill sends SIGKILL and waits until
    // it is gone.
    if (!m_server.waitForFinished(int(std::chrono::milliseconds(ToolBound).count()))) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

QString VirtualDisplay::missingTools()
{
    QStringList missing;
    for (const QString& tool : {Server, Keyboard}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing.append(tool);
    }
    return missing.join(QStringLiteral(", "));
}

bool VirtualDisplay::start(std::chrono::milliseconds timeout)
{
    // The server writes the display number it took to the descriptor given, here its standard
    // output, once it accepts clients.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardErrorFile(QProcess::nullDevice());
    // The server gets SIGKILL when the test process dies, so no display outlives a crashed run.
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // -nolisten tcp keeps it to local sockets; the one screen is 1280 by 1024 at 24 bits.
    m_server.start(Server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1280x1024x24")});
    if (!m_server.waitForStarted(int(timeout.count())))
        return false;
    QByteArray number;
    // Output may come in pieces, so reading goes on until the newline ending the number; each wait
    // may take the whole timeout.
    while (!number.contains('\n')) {
        if (!m_server.waitForReadyRead(int(timeout.count())))
            return false;
        number += m_server.readAllStandardOutput();
    }
    // A reported 99 becomes the name ":99".
    m_name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

QStringList VirtualDisplay::windows(const QString& title)
{
    // Anchoring the escaped title makes the name search match it whole, not as part of a longer
    // title.
    const QString exactly = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    const std::optional<QByteArray> found =
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), exactly});
    // xdotool prints one window id per line; no output or a failed run gives an empty list.
    return found ? QString::fromLatin1(*found).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

QStringList VirtualDisplay::windowsOf(qint64 pid)
{
    const std::optional<QByteArray> found =
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
    return found ? QString::fromLatin1(*found).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

bool VirtualDisplay::focus(const QString& window)
{
    // Without a window manager there is nobody to activate a window: the keyboard is handed
    // to it directly.
    return xdotool({QStringLiteral("windowfocus"), window}).has_value();
}

bool VirtualDisplay::press(const QStringList& keys)
{
    return xdotool(QStringList{QStringLiteral("key")} + keys).has_value();
}

bool VirtualDisplay::type(const QString& text)
{
    return xdotool({QStringLiteral("type"), text}).has_value();
}

std::optional<QByteArray> VirtualDisplay::xdotool(const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    tool.setProcessEnvironment(environment);
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(Keyboard, arguments);
    // A hung tool is killed after the bound and counts as a failure.
    if (!tool.waitForFinished(int(std::chrono::milliseconds(ToolBound).count()))) {
        tool.kill();
        tool.waitForFinished();
        return std::nullopt;
    }
    // A search that finds nothing ends with status 1 and says nothing.
    const bool searched = arguments.value(0) == QLatin1String("search");
    if (tool.exitStatus() != QProcess::NormalExit || (tool.exitCode() != 0 && !(searched && tool.exitCode() == 1)))
        return std::nullopt;
    return tool.readAllStandardOutput();
}

}  // namespace korvale::test
