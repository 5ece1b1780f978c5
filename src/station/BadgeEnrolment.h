#pragma once

#include "common/EmployeeWork.h"
#include "common/MessageWindow.h"
#include "common/NamesStore.h"
#include "platform/UserInteraction.h"

#include <QString>

#include <functional>
#include <optional>

namespace korvale {

class RemoteNamesDatabase;


// What the enrolment comes to next: what the station must ask or show before it can go on,
// or the end.
struct EnrolmentStep {
    enum class Kind {
        Ask,      // a question `text` with `buttons`; go on with answer(BoxAnswer)
        AskText,  // an input box with the prompt `text` and `title`; go on with answer(text)
        Tell,     // a message box `text` with OK; go on with next()
        Notify,   // the message `text` for `seconds`; go on with next()
        Done,     // `position`: the enrolled employee in the employee table, -1 nobody
    };

    Kind kind = Kind::Done;
    QString text;
    QString title;
    BoxButtons buttons = BoxButtons::Ok;
    int seconds = 0;
    qint32 position = -1;
};

// Enrolment of a badge that identified nobody, step by step without windows, so that any
// station can put the questions (or answer them itself). Unless the station has no keyboard
// the employee confirms it, gives a name when the station asks for names (UnknownId::AskName),
// and a name already in use is refused or, with UnknownId::AllowNewBadge, gets the new badge.
// The new employee is a fresh record with the settings' defaults. Nothing is added when
// enrolment is off, the key is empty, the store is the names file while the remote database
// is the only source of names (NamesUsage::DatabaseOnly), or a question is refused or
// cancelled, nor while bulk work on the employees runs. An enrolment holds its turn of that
// work from its construction, so that no import or combine replaces the table under it.
class BadgeEnrolment {
public:
    enum class Store {
        Local,   // the names file
        Remote,  // the remote employee database, and the names file too unless it is the only source
    };

    // `remote` is needed for Store::Remote only.
    BadgeEnrolment(const NamesStore& names, const MessageCentre& messages, Store store, RemoteNamesDatabase* remote,
                   const QString& key);

    // The key as it is enrolled (CleanKeyText).
    const QString& key() const { return m_key; }

    // The first step, and the one after a Tell or Notify.
    EnrolmentStep next();
    EnrolmentStep answer(BoxAnswer answer);
    // The input box's answer; nothing: cancelled.
    EnrolmentStep answer(const std::optional<QString>& text);

private:
    struct Name {
        QString last;
        QString first;
        QString full() const { return last + QStringLiteral(", ") + first; }
    };

    using Then = std::function<EnrolmentStep()>;

    EnrolmentStep start();
    EnrolmentStep askName();
    EnrolmentStep checkName(Name name);
    EnrolmentStep add(const Name& name);
    EnrolmentStep nameInUse(qint32 position, const Name& name);
    EnrolmentStep addRecord(const Name& name);

    EnrolmentStep ask(const QString& text, BoxButtons buttons, std::function<EnrolmentStep(BoxAnswer)> then);
    EnrolmentStep askText(const QString& prompt, const QString& title,
                          std::function<EnrolmentStep(const QString&)> then);
    EnrolmentStep tell(const QString& text, Then then);
    EnrolmentStep notify(const QString& text, int seconds, Then then);
    static EnrolmentStep done(qint32 position);

    NamesStore m_names;
    MessageCentre m_messages;
    EmployeeTurn m_turn;
    Store m_store;
    RemoteNamesDatabase* m_remote;
    QString m_key;
    int m_attempt = 1;
    Then m_next;
    std::function<EnrolmentStep(BoxAnswer)> m_onAnswer;
    std::function<EnrolmentStep(const std::optional<QString>&)> m_onText;
};

}  // namespace korvale
