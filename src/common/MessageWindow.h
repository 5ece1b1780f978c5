#pragma once

#include "common/OperationsLog.h"
#include "common/Outcome.h"
#include "platform/Flag.h"
#include "platform/UserInteraction.h"

#include <QString>

namespace korvale {

struct Settings;

// Program-wide message state. MessageTicks is the display time asked for the next message
// in 250 ms ticks (0 none; -1 once the window has taken it over).
struct MessageWindowState {
    qint16 MessageTicks = -1;
    Flag MessageBeep = FlagTrue;
    Flag MessageShowing = 0;
    // The text of the message showing that only OK closes (empty: none); a later message is
    // shown beneath it, never in its place.
    QString awaitingPerson;
};

// What showing messages works on: the message state, the user, the badge-reader setting
// (without one, a message with no time waits for OK) and the operations log every message is
// written to as it closes. It refers to parts the program owns.
struct MessageCentre {
    MessageWindowState& state;
    UserInteraction& ui;
    const Settings& settings;
    OperationsLogTarget log;
};

// The rules of one message window: it counts down its time in 250 ms ticks, beeps on its
// first ticks when asked, waits for OK when no time was asked for (or closes by itself when a
// badge reader is set up, as there may be no one at a keyboard), and logs itself to the
// operations file as it closes.
class MessageWindowLogic final : public MessageWindowEvents {
public:
    explicit MessageWindowLogic(const MessageCentre& messages)
        : m_messages(messages)
    {
    }

    void loaded(const MessageWindowRequest& request) override;
    void retimed(const MessageWindowRequest& request) override;
    Tick ticked() override;
    bool okButtonShown() const override;
    void unloaded(const QString& caption, const QString& text) override;

    qint16 TicksLeft = 12;
    qint16 BeepsLeft = 8;

private:
    MessageCentre m_messages;
    bool m_untilAcknowledged = false;
};

// Closes the message window when one is showing (it logs itself as it closes), unless it waits
// for a person's OK.
void CloseMessageWindow(const MessageCentre& messages);

// Shows `text` in the message window and returns when it has closed: after about `seconds`
// seconds, -`seconds` quarter seconds when negative, or when OK is pressed for 0. A message
// still showing is closed (and logged) first. While a message that waits for a person shows,
// the text goes beneath it (unless it already says so) and the call returns at once.
void ShowMessage(const MessageCentre& messages, const QString& text, int seconds);

// ShowMessage for a message that only OK closes, whatever the badge reader: it tells of
// something that still needs a person. It returns once the message shows, which stays until
// OK, so no station stops testing meanwhile.
void ShowMessageUntilAcknowledged(const MessageCentre& messages, const QString& text);

// Shows the notices of `outcome` one after the other, each for its own time (one that leaves the
// menus and has no OK is not waited for); true when the work was done.
bool ShowOutcome(const MessageCentre& messages, const Outcome& outcome);

// The message window with a caption of its own, the designed red look, a time in ticks and
// an optional beep. When a message window is already showing, its texts and time change and
// the call returns at once; beneath the message that waits for a person, as ShowMessage does.
void ShowMessageWindow(const MessageCentre& messages, const QString& caption, const QString& text, qint16 ticks,
                       Flag beep);

}  // namespace korvale
