#pragma once

#include <QString>

#include <functional>

class QObject;

namespace korvale {

// A menu command chosen while a wait or a question is open (platform/OpenWaits.h) is held:
// it runs once every one has returned, after the work that opened them. Of the commands chosen
// meanwhile only the latest runs then, as each would open its window inside the one before.
// While one is held its sign says which, and which one it took the place of, so a command
// that does not open at once is not taken for one that was lost.
class HeldCommand {
public:
    // `showSign` gets the sign whenever it changes: empty once nothing is held.
    HeldCommand(QObject* context, std::function<void(const QString& sign)> showSign);

    // Runs `command`, named `name` ("Setup > Directories"), now when nothing is open; else
    // holds it in place of the one held before.
    void choose(const QString& name, std::function<void()> command);

    // What is shown while a command is held; empty when none is.
    QString sign() const { return m_sign; }

private:
    void setSign(const QString& sign);

    QObject* m_context;
    std::function<void(const QString&)> m_showSign;
    std::function<void()> m_command;  // the one held, if any
    QString m_heldName;
    QString m_sign;
};

// The sign of `held` waiting, having taken the place of `replaced` when it is not empty.
QString HeldCommandSign(const QString& held, const QString& replaced = {});

}  // namespace korvale
