/*
 * Simulates message windows by calling the events' ticked() until it asks to close, or up to a
 * fixed tick count after which OK counts as pressed, then calls unloaded() and appends the record
 * to `messages`. A window shown without waiting that needs acknowledgement is kept in m_waiting
 * with its index in `messages`. While it is held, every later message only changes its text and
 * calls retimed(), until pressOk() unloads it. Boxes, input boxes and password prompts record what
 * was asked and pop the front of their answer queue, failing the test when it is empty except for
 * an OK-only box.
 */
#include "ScriptedUserInteraction.h"

#include "platform/OpenWaits.h"

#include <gtest/gtest.h>

namespace korvale::test {

namespace {

// A window still open after this many ticks waits for OK, which the script then presses.
constexpr int TicksBeforeOk = 4 * 600;

// The next scripted text answer; an empty optional is a cancel.
std::optional<QString> takeFront(std::deque<std::optional<QString>>& answers)
{
    // The text is copied before pop_front destroys the entry; callers check that the queue is not
    // empty.
    const bool cancelled = !answers.front().has_value();
    const QString text = cancelled ? QString() : *answers.front();
    answers.pop_front();
    if (cancelled)
        return std::nullopt;
    return text;
}

// The message window loaded for `request`, as the script records it.
ScriptedUserInteraction::MessageShown opened(const MessageWindowRequest& request, MessageWindowEvents& events)
{
    ScriptedUserInteraction::MessageShown shown;
    shown.caption = request.caption;
    shown.text = request.text;
    shown.designColours = request.designColours;
    shown.sizeFactor = request.sizeFactor;
    // loaded() runs before okButtonShown() is asked, so the record shows the button as it is after
    // loading.
    events.loaded(request);
    shown.okButton = events.okButtonShown();
    return shown;
}

}  // namespace

std::vector<QString> ScriptedUserInteraction::messageTexts() const
{
    std::vector<QString> texts;
    for (const MessageShown& m : messages)
        texts.push_back(m.text);
    return texts;
}

bool ScriptedUserInteraction::changeWaitingMessage(const MessageWindowRequest& request, MessageWindowEvents& events)
{
    if (!m_waiting)
        return false;
    // Only the recorded text changes; caption, colours and size factor stay as first shown.
    messages[m_waitingIndex].text = request.text;
    events.retimed(request);
    return true;
}

void ScriptedUserInteraction::showMessageWindowWithoutWaiting(const MessageWindowRequest& request,
                                                              std::unique_ptr<MessageWindowEvents> events)
{
    // When the waiting window takes the text, the new events object is dropped on return.
    if (changeWaitingMessage(request, *events))
        return;
    MessageShown shown = opened(request, *events);
    shown.withoutWaiting = true;
    if (!request.untilAcknowledged) {
        // It closes by itself: its time runs out at once, as nothing waits for it.
        runOut(shown, request, *events);
        return;
    }
    // Recorded with 0 ticks, before it closes; pressOk() later marks this same record closed by
    // OK.
    messages.push_back(shown);
    m_waitingIndex = messages.size() - 1;
    m_waiting = std::move(events);
}

QString ScriptedUserInteraction::waitingForOk() const
{
    return m_waiting ? messages[m_waitingIndex].text : QString();
}

bool ScriptedUserInteraction::pressOk()
{
    if (!m_waiting)
        return false;
    MessageShown& shown = messages[m_waitingIndex];
    shown.closedByOk = true;
    // Moving out first empties m_waiting, so later messages open anew. The events object is
    // destroyed when this function returns.
    const std::unique_ptr<MessageWindowEvents> events = std::move(m_waiting);
    events->unloaded(shown.caption, shown.text);
    return true;
}

void ScriptedUserInteraction::showMessageWindow(const MessageWindowRequest& request, MessageWindowEvents& events)
{
    if (changeWaitingMessage(request, events))
        return;
    MessageShown shown = opened(request, events);
    if (whileMessageShown) {
        const OpenQuestion question;
        // `showing` holds the text only while the callback runs, and is empty again afterwards.
        showing = request.text;
        whileMessageShown();
        showing.clear();
    }
    runOut(shown, request, events);
}

void ScriptedUserInteraction::runOut(MessageShown& shown, const MessageWindowRequest& request,
                                     MessageWindowEvents& events)
{
    for (;;) {
        // Checked before each tick, so a window that never closes gets exactly 2400 ticks and then
        // counts as closed by OK; a window without an OK button also fails the test.
        if (shown.ticks == TicksBeforeOk) {
            EXPECT_TRUE(shown.okButton) << "a message without OK button never closed: " << qPrintable(request.text);
            shown.closedByOk = true;
            break;
        }
        const MessageWindowEvents::Tick tick = events.ticked();
        ++shown.ticks;
        shown.beeps += tick.beep ? 1 : 0;
        if (tick.close)
            break;
    }
    events.unloaded(request.caption, request.text);
    messages.push_back(shown);
}

BoxAnswer ScriptedUserInteraction::messageBox(const QString& text, BoxButtons buttons, BoxIcon icon,
                                              const QString& title)
{
    boxes.push_back({text, buttons, icon, title});
    if (boxAnswers.empty()) {
        // An unscripted box with only OK is answered Ok silently; any other unscripted box fails
        // the test and gets Cancel.
        if (buttons == BoxButtons::Ok)
            return BoxAnswer::Ok;
        ADD_FAILURE() << "unexpected question: " << qPrintable(text);
        return BoxAnswer::Cancel;
    }
    const BoxAnswer answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedUserInteraction::inputBox(const QString& prompt, const QString&, const QString&)
{
    inputPrompts.push_back(prompt);
    if (inputAnswers.empty()) {
        // Unscripted prompts fail the test and answer as a cancel, an empty optional.
        ADD_FAILURE() << "unexpected input box: " << qPrintable(prompt);
        return std::nullopt;
    }
    return takeFront(inputAnswers);
}

std::optional<QString> ScriptedUserInteraction::askPassword(const QString& label)
{
    passwordPrompts.push_back(label);
    if (passwordAnswers.empty()) {
        ADD_FAILURE() << "unexpected password prompt: " << qPrintable(label);
        return std::nullopt;
    }
    return takeFront(passwordAnswers);
}

}  // namespace korvale::test
