#pragma once

#include <QList>
#include <QString>

namespace korvale {

// A message for the user and the seconds it shows, as ShowMessage takes them.
struct Notice {
    QString text;
    int seconds = 0;
    // Only a person's OK closes it: it tells of something that still needs them.
    bool untilAcknowledged = false;
    // Where it has no OK (no one may be at a keyboard), it is shown without holding the program's
    // windows and closes by itself, so that the menus its remedy names stay in reach.
    bool leavesMenus = false;

    friend bool operator==(const Notice&, const Notice&) = default;
};

// What work on the shared files returns instead of talking to the user: whether it was done
// and the messages, in order, that whoever asked for it shows (a window, a command) or logs
// (a scheduled run, a server station). A failure leaves the files as they were.
struct Outcome {
    enum class Kind {
        Done,    // notices may still tell of a step that failed on the way (a backup)
        Busy,    // turned away, without a message: the same work waits further up the stack
        Failed,
    };

    Kind kind = Kind::Done;
    QList<Notice> notices;

    static Outcome done() { return {}; }
    static Outcome busy() { return {Kind::Busy, {}}; }
    static Outcome failed(const QString& text, int seconds) { return {Kind::Failed, {{text, seconds}}}; }
    static Outcome failedSilently() { return {Kind::Failed, {}}; }
    static Outcome failedUntilAcknowledged(const QString& text) { return {Kind::Failed, {{text, 0, true}}}; }

    bool ok() const { return kind == Kind::Done; }

    Outcome& tell(const QString& text, int seconds)
    {
        notices.append({text, seconds});
        return *this;
    }

    // Every notice so far leaves the menus in reach (Notice::leavesMenus).
    Outcome& leavingMenus()
    {
        for (Notice& notice : notices)
            notice.leavesMenus = true;
        return *this;
    }

    // Takes over the kind of `later` and adds its notices after this one's.
    Outcome& then(const Outcome& later)
    {
        kind = later.kind;
        notices.append(later.notices);
        return *this;
    }
};

}  // namespace korvale
