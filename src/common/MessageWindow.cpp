#include "common/MessageWindow.h"

#include "common/Settings.h"
#include "common/Secrets.h"

#include <cmath>
#include <memory>

namespace korvale {

namespace {

constexpr int DesignedTextLength = 160;

}  // namespace

void MessageWindowLogic::loaded(const MessageWindowRequest& request)
{
    MessageWindowState& state = m_messages.state;
    state.MessageShowing = FlagTrue;
    state.MessageBeep = FlagTrue;
    state.MessageTicks = 0;
    TicksLeft = 12;
    BeepsLeft = 8;
    retimed(request);
}

void MessageWindowLogic::retimed(const MessageWindowRequest& request)
{
    m_untilAcknowledged = request.untilAcknowledged;
    m_messages.state.MessageTicks = request.ticks;
    m_messages.state.MessageBeep = request.beep;
}

MessageWindowEvents::Tick MessageWindowLogic::ticked()
{
    MessageWindowState& state = m_messages.state;
    Tick tick;
    if (state.MessageTicks > 0) {
        TicksLeft = state.MessageTicks;
        state.MessageTicks = -1;
    }
    if (TicksLeft > 0) {
        tick.beep = state.MessageBeep != 0 && BeepsLeft > 0;
        --TicksLeft;
        --BeepsLeft;
        return tick;
    }
    if (m_untilAcknowledged)
        return tick;  // only OK closes it
    if (m_messages.settings.BarCodeFlag == BarCode::Keyboard && state.MessageTicks == 0)
        return tick;  // no time asked for and no badge reader: wait for OK
    state.MessageTicks = -1;
    tick.close = true;
    return tick;
}

bool MessageWindowLogic::okButtonShown() const
{
    return m_untilAcknowledged || m_messages.settings.BarCodeFlag == BarCode::Keyboard;
}

void MessageWindowLogic::unloaded(const QString& caption, const QString& text)
{
    const QString message = caption.isEmpty() ? text : caption + QStringLiteral(". ") + text;
    AppendOperationsLog(m_messages.log, message);
    m_messages.state.MessageShowing = 0;
    m_messages.state.awaitingPerson.clear();
}

void CloseMessageWindow(const MessageCentre& messages)
{
    // A message that waits for a person is closed by them alone.
    if (messages.state.MessageShowing && messages.state.awaitingPerson.isEmpty())
        messages.ui.closeMessageWindow();
}

namespace {

void showMessage(const MessageCentre& messages, const QString& text, int seconds, bool untilAcknowledged,
                 bool leavesMenus = false)
{
    MessageWindowRequest request;
    const QString awaiting = messages.state.MessageShowing ? messages.state.awaitingPerson : QString();
    if (awaiting.isEmpty()) {
        CloseMessageWindow(messages);
    } else {
        // The message that waits for a person stays: the new one is shown beneath it, once
        // (the same failure told for every test while the person is away says nothing more).
        if (awaiting.contains(maskSecrets(text)))
            return;
        untilAcknowledged = true;
        seconds = 0;
    }
    request.untilAcknowledged = untilAcknowledged;
    request.text = maskSecrets(awaiting.isEmpty() ? text : awaiting + QStringLiteral("\n\n") + text);
    if (untilAcknowledged)
        messages.state.awaitingPerson = request.text;
    request.ticks = qint16(seconds < 0 ? -seconds : seconds * 4);
    request.beep = FlagFalse;
    request.designColours = false;
    if (request.text.size() > DesignedTextLength)
        request.sizeFactor = std::sqrt(double(request.text.size()) / DesignedTextLength);

    if (untilAcknowledged) {
        // It waits for a person, not the program: the stations go on testing under it.
        messages.ui.showMessageWindowWithoutWaiting(request, std::make_unique<MessageWindowLogic>(messages));
        return;
    }
    MessageWindowLogic logic(messages);
    if (leavesMenus && !logic.okButtonShown()) {
        // Nobody may be at a keyboard to press OK: it closes by itself, and meanwhile the menus
        // its remedy names stay in reach.
        messages.ui.showMessageWindowWithoutWaiting(request, std::make_unique<MessageWindowLogic>(messages));
        return;
    }
    messages.ui.showMessageWindow(request, logic);
}

}  // namespace

void ShowMessage(const MessageCentre& messages, const QString& text, int seconds)
{
    showMessage(messages, text, seconds, false);
}

void ShowMessageUntilAcknowledged(const MessageCentre& messages, const QString& text)
{
    showMessage(messages, text, 0, true);
}

bool ShowOutcome(const MessageCentre& messages, const Outcome& outcome)
{
    for (const Notice& notice : outcome.notices)
        showMessage(messages, notice.text, notice.seconds, notice.untilAcknowledged, notice.leavesMenus);
    return outcome.ok();
}

void ShowMessageWindow(const MessageCentre& messages, const QString& caption, const QString& text, qint16 ticks,
                       Flag beep)
{
    if (messages.state.MessageShowing && !messages.state.awaitingPerson.isEmpty()) {
        // Not in place of the message that waits for a person: beneath it.
        showMessage(messages, caption.isEmpty() ? text : caption + QStringLiteral(". ") + text, 0, true);
        return;
    }
    MessageWindowRequest request;
    request.caption = maskSecrets(caption);
    request.text = maskSecrets(text);
    request.ticks = ticks;
    request.beep = beep;
    request.designColours = true;

    MessageWindowLogic logic(messages);
    messages.ui.showMessageWindow(request, logic);
}

}  // namespace korvale
