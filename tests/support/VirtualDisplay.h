#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace korvale::test {

// An X display of the test's own, on which a program runs as on a desktop and the test works
// its windows as a user does, with real key presses through xdotool. The server picks a free
// display number itself, so tests that run side by side never share one. There is no window
// manager: windows are found by their title and given the keyboard directly.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Why a display cannot be had here (the tools that are missing), empty when it can.
    static QString missingTools();

    bool start(std::chrono::milliseconds timeout);
    // The display's name for DISPLAY, as ":99".
    QString name() const { return m_name; }

    // The windows on show whose title is `title`, as xdotool names them.
    QStringList windows(const QString& title);
    // The windows on show of the process `pid`, menus and other untitled windows among them.
    QStringList windowsOf(qint64 pid);
    // Gives `window` the keyboard.
    bool focus(const QString& window);
    // Presses the keys, in xdotool's names ("alt+f", "x", "Return"), on whatever has the
    // keyboard.
    bool press(const QStringList& keys);
    // Types `text` on whatever has the keyboard.
    bool type(const QString& text);

private:
    // Runs xdotool on the display; its standard output, or nothing when it failed or hung.
    std::optional<QByteArray> xdotool(const QStringList& arguments);

    QProcess m_server;
    QString m_name;
};

}  // namespace korvale::test
