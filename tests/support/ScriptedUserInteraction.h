#pragma once

#include "platform/UserInteraction.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvale::test {

// Answers the program's questions from a script and records everything it was shown. The
// message window runs its real rules tick by tick at once, without waiting.
class ScriptedUserInteraction final : public UserInteraction {
public:
    struct MessageShown {
        QString caption;
        QString text;
        bool designColours = false;
        double sizeFactor = 1.0;
        bool okButton = true;
        int ticks = 0;          // 250 ms ticks until the window closed
        int beeps = 0;
        bool closedByOk = false;
        // Shown without waiting: open until pressOk(), or, when it closes by itself, run out at once.
        bool withoutWaiting = false;
    };
    struct BoxShown {
        QString text;
        BoxButtons buttons;
        BoxIcon icon;
        QString title;
    };

    // Scripted answers, taken in order. A question without an answer fails the test.
    std::deque<BoxAnswer> boxAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<std::optional<QString>> passwordAnswers;

    // Runs while each message window is open, as events would meanwhile. The window is an
    // open question meanwhile, as the program's modal windows are; its text is in `showing`.
    std::function<void()> whileMessageShown;
    QString showing;

    std::vector<MessageShown> messages;
    std::vector<BoxShown> boxes;
    std::vector<QString> inputPrompts;
    std::vector<QString> passwordPrompts;
    int busyDepth = 0;

    // Texts of the message windows shown so far.
    std::vector<QString> messageTexts() const;

    void showMessageWindow(const MessageWindowRequest& request, MessageWindowEvents& events) override;
    // Opens the window and returns, as the program's does: one that only OK closes stays until
    // pressOk(), and while it shows every later message changes its text, as on screen; one that
    // closes by itself runs its time out at once.
    void showMessageWindowWithoutWaiting(const MessageWindowRequest& request,
                                         std::unique_ptr<MessageWindowEvents> events) override;
    void closeMessageWindow() override {}
    // The text of the message window that waits for OK (empty: none shows).
    QString waitingForOk() const;
    // A person presses OK in the message window that waits for it; false when none shows.
    bool pressOk();
    BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon icon, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> askPassword(const QString& label) override;
    void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }

private:
    // Ticks the window until it closes (or OK is pressed once it would wait for ever), and records it.
    void runOut(MessageShown& shown, const MessageWindowRequest& request, MessageWindowEvents& events);
    // A message shown without waiting changes its text instead of showing; true when it did.
    bool changeWaitingMessage(const MessageWindowRequest& request, MessageWindowEvents& events);

    std::unique_ptr<MessageWindowEvents> m_waiting;
    std::size_t m_waitingIndex = 0;
};

}  // namespace korvale::test
