/*
 * Runs a chosen menu command at once when nothing is open; otherwise it holds only the latest one
 * and runs it from a single WhenNothingOpen callback, which the first command held registers.
 */
#include "station/HeldCommand.h"

#include "platform/OpenWaits.h"

#include <utility>

namespace korvale {

HeldCommand::HeldCommand(QObject* context, std::function<void(const QString& sign)> showSign)
    : m_context(context)
    , m_showSign(std::move(showSign))
{
}

void HeldCommand::choose(const QString& name, std::function<void()> command)
{
    if (!WaitOrQuestionOpen()) {
        command();
        return;
    }
    // When a command is already held, its callback is already registered, so the new command only
    // replaces it.
    const bool putOff = bool(m_command);
    setSign(HeldCommandSign(name, putOff ? m_heldName : QString()));
    m_heldName = name;
    m_command = std::move(command);
    if (putOff)
        return;
    WhenNothingOpen(m_context, [this] {
        m_heldName.clear();
        setSign({});
        // Emptied before the call, so a held command that chooses again is held anew.
        if (const std::function<void()> held = std::exchange(m_command, nullptr))
            held();
    });
}

void HeldCommand::setSign(const QString& sign)
{
    if (sign == m_sign)
        return;
    m_sign = sign;
    if (m_showSign)
        m_showSign(m_sign);
}

QString HeldCommandSign(const QString& held, const QString& replaced)
{
    QString sign = held + QStringLiteral(" is held until the work under way has ended, and then runs");
    if (!replaced.isEmpty())
        sign += QStringLiteral(" in place of ") + replaced + QStringLiteral(", which will not run");
    return sign + u'.';
}

}  // namespace korvale
