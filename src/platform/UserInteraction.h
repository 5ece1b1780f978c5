#pragma once

#include "platform/Flag.h"

#include <QString>

#include <memory>
#include <optional>

namespace korvale {

// What the message window shows. `caption` is empty for ShowMessage; `ticks` and `beep`
// are the display time (in 250 ms ticks, 0 for none) and the beep the caller asks for.
struct MessageWindowRequest {
    QString caption;
    QString text;
    qint16 ticks = 0;
    Flag beep = FlagFalse;
    bool designColours = true;  // the designed red look; false: menu colour, black text
    double sizeFactor = 1.0;    // long texts get a larger window
    bool untilAcknowledged = false;  // only OK closes it, whatever the time and the badge reader
};

// The message window forwards its load, its 250 ms ticks and its unload to the logic that
// decides when it beeps and closes and what is logged when it closes.
class MessageWindowEvents {
public:
    struct Tick {
        bool beep = false;
        bool close = false;
    };

    virtual ~MessageWindowEvents() = default;
    virtual void loaded(const MessageWindowRequest& request) = 0;
    // A request for the window that is already showing: new texts, time and beep.
    virtual void retimed(const MessageWindowRequest& request) = 0;
    virtual Tick ticked() = 0;
    virtual bool okButtonShown() const = 0;
    virtual void unloaded(const QString& caption, const QString& text) = 0;
};

// YesNoDefaultNo: Yes and No with No the default, for a question whose Yes destroys data.
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoDefaultNo, YesNoCancel };
enum class BoxIcon { None, Information, Warning, Critical, Question };
enum class BoxAnswer { Ok, Cancel, Yes, No };

// Every question and message that logic puts to the user goes through this interface, so
// that logic runs the same under the windows of the station and under a test script.
// Each call is modal: it returns once the user (or the window's own timer) has answered,
// while timers and serial events keep running.
class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // The message window. When one is already showing, its texts and time are replaced and
    // the call returns at once.
    virtual void showMessageWindow(const MessageWindowRequest& request, MessageWindowEvents& events) = 0;
    // A message window shown without waiting for it: the call returns once it shows, and the
    // window keeps `events` until a person presses OK (or, where `events` says so, until its time
    // is up), while the program goes on (the next badge, the next reply, the menus). When a
    // message window is already showing, its texts and time are replaced as showMessageWindow
    // does. Where nothing stays on screen (a console)
    // it is shown as any other.
    virtual void showMessageWindowWithoutWaiting(const MessageWindowRequest& request,
                                                 std::unique_ptr<MessageWindowEvents> events)
    {
        showMessageWindow(request, *events);
    }
    virtual void closeMessageWindow() = 0;

    virtual BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon icon = BoxIcon::None,
                                 const QString& title = {}) = 0;

    // Empty result: cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                            const QString& defaultText = {}) = 0;

    // The password prompt with `label` as its question. Empty result: cancelled.
    virtual std::optional<QString> askPassword(const QString& label) = 0;

    // The hourglass pointer during long work.
    virtual void setBusy(bool busy) = 0;
};

// Shows the hourglass for its lifetime, so every exit path restores the pointer.
class BusyCursor {
public:
    explicit BusyCursor(UserInteraction& ui)
        : m_ui(ui)
    {
        m_ui.setBusy(true);
    }
    ~BusyCursor() { m_ui.setBusy(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    UserInteraction& m_ui;
};

}  // namespace korvale
