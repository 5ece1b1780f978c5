/*
 * Drives a badge enrolment as a chain of continuations. Each private step returns an EnrolmentStep
 * telling the station what to show or ask, and stores what follows in one of m_next, m_onAnswer or
 * m_onText. The station's next() or answer() call takes that continuation out and runs it, which
 * yields the following step; a call whose slot is empty ends the enrolment with done(-1). The path
 * runs from start through askName and checkName (when names are asked) to add, which hands a taken
 * name to nameInUse or writes a fresh record in addRecord. The table is changed through
 * ChangeEmployees, and the enrolled employee is looked up again by ID and badge at the end, since
 * the table may be read afresh while a box is open.
 */
#include "station/BadgeEnrolment.h"

#include "common/EmployeeTable.h"
#include "common/FieldText.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/Settings.h"
#include "platform/Clock.h"
#include "station/Admission.h"
#include "station/RemoteNamesDatabase.h"

#include <utility>

namespace korvale {

namespace {

const QString LineBreak = QStringLiteral("\r\n");
constexpr int EnrolmentMessageSeconds = 4;

QString capitalised(const QString& part)
{
    // Upper-cases the first character of the whole part and lower-cases the rest, so "vARNAM"
    // becomes "Varnam" and "ilsa ann" becomes "Ilsa ann"; an empty part is returned as it is.
    return part.isEmpty() ? part : part.left(1).toUpper() + part.mid(1).toLower();
}

// The employee added last with this ID and badge (an enrolled employee is appended), or -1.
qint32 findEnrolled(const EmployeeTable& table, const QString& id, const QString& badge)
{
    for (qint32 i = table.EmployeeCount() - 1; i >= 0; --i) {
        if (table[i].EmpId.compare(id, Qt::CaseInsensitive) == 0
            && table[i].EmpBadge.compare(badge, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

}  // namespace

// m_next starts as start(), so the station's first call must be next(); the key is cleaned once
// here, and every later message and record uses that cleaned form.
BadgeEnrolment::BadgeEnrolment(const NamesStore& names, const MessageCentre& messages, Store store,
                               RemoteNamesDatabase* remote, const QString& key)
    : m_names(names)
    , m_messages(messages)
    , m_turn(names.work, EmployeeJob::Enrolment)
    , m_store(store)
    , m_remote(remote)
    , m_key(CleanKeyText(key))
    , m_next([this] { return start(); })
{
}

EnrolmentStep BadgeEnrolment::next()
{
    // The slot is emptied before the continuation runs because the continuation usually stores the
    // next one, possibly in this same slot; clearing it afterwards would erase that new
    // continuation.
    const Then then = std::exchange(m_next, nullptr);
    return then ? then() : done(-1);
}

EnrolmentStep BadgeEnrolment::answer(BoxAnswer answer)
{
    const auto then = std::exchange(m_onAnswer, nullptr);
    return then ? then(answer) : done(-1);
}

EnrolmentStep BadgeEnrolment::answer(const std::optional<QString>& text)
{
    const auto then = std::exchange(m_onText, nullptr);
    return then ? then(text) : done(-1);
}

EnrolmentStep BadgeEnrolment::start()
{
    const Settings& s = m_names.settings;
    // Enrolment ends before anything is asked when the key is empty, AddUnknownId is 0, or a
    // names-file enrolment is attempted while the remote database is the only source of names.
    if (m_key.isEmpty() || s.AddUnknownId == 0
        || (m_store == Store::Local && s.NamesDbUsage == NamesUsage::DatabaseOnly))
        return done(-1);
    // Without the turn, the refusal text is shown for four seconds and the enrolment ends with
    // nobody.
    if (!m_turn.granted())
        return notify(m_turn.refusal(), EnrolmentMessageSeconds, [] { return done(-1); });

    // Without the AskName bit, the name is last name "Employee" with the key as first name, so the
    // key 177 gives "Employee, 177".
    const auto named = [this] {
        if ((m_names.settings.AddUnknownId & UnknownId::AskName) == 0)
            return add({QStringLiteral("Employee"), m_key});
        return askName();
    };
    // With NoKeyboardFlag set, the yes/no question is skipped and enrolment goes on as if Yes had
    // been answered.
    if (s.NoKeyboardFlag != 0)
        return named();
    return ask(QStringLiteral("The badge number ") + m_key + QStringLiteral(" was not found.") + LineBreak
                   + QStringLiteral("Add it to the list?"),
               BoxButtons::YesNo, [named](BoxAnswer add) { return add == BoxAnswer::Yes ? named() : done(-1); });
}

// Asks the employee's name until it is confirmed.
EnrolmentStep BadgeEnrolment::askName()
{
    // The remote store asks for first and last name in two boxes; the last-name continuation
    // captures the first name so both reach checkName together.
    if (m_store == Store::Remote) {
        return askText(QStringLiteral("Please enter your first name.") + LineBreak
                           + QStringLiteral("(or first and middle name e.g. Ilsa Ann).") + LineBreak
                           + QStringLiteral("Then press the enter key."),
                       QStringLiteral("First Name"), [this](const QString& first) {
                           return askText(QStringLiteral("Please enter your last name.") + LineBreak
                                              + QStringLiteral("Then press the enter key."),
                                          QStringLiteral("Last Name"), [this, first](const QString& last) {
                                              return checkName({last, first});
                                          });
                       });
    }
    // One line for the names file station: "Last, First" or "First Last".
    return askText(QStringLiteral("Please enter your name (Varnam, Ilsa Ann).") + LineBreak
                       + QStringLiteral("Then press the enter key."),
                   QStringLiteral("New Name"), [this](const QString& typed) {
                       // A comma splits last from first: "Varnam, Ilsa Ann" gives last "Varnam"
                       // and first " Ilsa Ann", which checkName trims. Without a comma, the word
                       // after the last blank is the last name: "Ilsa Ann Varnam" gives last
                       // "Varnam" and first "Ilsa Ann". A single word becomes the last name alone
                       // and is refused for lacking a first name.
                       const QString answer = typed.trimmed();
                       const qsizetype comma = answer.indexOf(QLatin1Char(','));
                       const qsizetype blank = answer.lastIndexOf(QLatin1Char(' '));
                       if (comma >= 0)
                           return checkName({answer.left(comma), answer.mid(comma + 1)});
                       if (blank >= 0)
                           return checkName({answer.mid(blank + 1), answer.left(blank)});
                       return checkName({answer, QString()});
                   });
}

EnrolmentStep BadgeEnrolment::checkName(Name name)
{
    // What would split the names line or turn it into a comment goes.
    name.last = CleanLastName(name.last.trimmed()).trimmed();
    name.first = CleanFieldText(name.first).trimmed();
    // Every retry goes through askAgain, so m_attempt counts how often a name was asked; it also
    // rises when the confirmation is answered No.
    const auto askAgain = [this] {
        ++m_attempt;
        return askName();
    };
    // With both parts empty, two messages are chained, first the first-name one and then the
    // last-name one, before the name is asked again.
    if (name.first.isEmpty() && name.last.isEmpty()) {
        return tell(QStringLiteral("No first name found."),
                    [this, askAgain] { return tell(QStringLiteral("No last name found."), askAgain); });
    }
    if (name.first.isEmpty())
        return tell(QStringLiteral("No first name found."), askAgain);
    if (name.last.isEmpty())
        return tell(QStringLiteral("No last name found."), askAgain);
    // Capitalisation applies on the first attempt only; on a retry the letters stay as typed, so
    // "McArthur" is no longer turned into "Mcarthur".
    if (m_attempt == 1) {
        name.last = capitalised(name.last);
        name.first = capitalised(name.first);
    }
    return ask(QStringLiteral("Is ") + name.full() + QStringLiteral(" correct?"), BoxButtons::YesNoCancel,
               [this, name, askAgain](BoxAnswer confirmed) {
                   if (confirmed == BoxAnswer::Yes)
                       return add(name);
                   return confirmed == BoxAnswer::Cancel ? done(-1) : askAgain();
               });
}

EnrolmentStep BadgeEnrolment::add(const Name& name)
{
    // These checks run only after any reload notices have been shown, against the table as it then
    // stands. An exact, case-sensitive full-name match goes to nameInUse, and a full table ends
    // with a message.
    const auto afterReading = [this, name] {
        const EmployeeTable& table = m_names.employees;
        const QString fullName = name.full();
        for (qint32 i = 0; i < table.EmployeeCount(); ++i) {
            if (table[i].EmpFullName == fullName)
                return nameInUse(i, name);
        }
        if (table.EmployeeCount() >= EmployeeTable::Capacity) {
            return notify(QStringLiteral("The employee list is full, so the badge number ") + m_key
                              + QStringLiteral(" could not be added."),
                          EnrolmentMessageSeconds, [] { return done(-1); });
        }
        return addRecord(name);
    };
    if (m_store == Store::Remote)
        return afterReading();

    // Another station may have changed the names file since it was read; what its reading
    // has to say is shown first.
    const Outcome reading = ReloadNamesFileIfChanged(m_names);
    Then then = afterReading;
    // The chain is built from the last notice backwards so the first notice shows first: with
    // notices A and B, `then` becomes notify(A), whose continuation is notify(B), whose
    // continuation is afterReading.
    for (qsizetype i = reading.notices.size() - 1; i >= 0; --i) {
        const Notice notice = reading.notices[i];
        then = [this, notice, then] { return notify(notice.text, notice.seconds, then); };
    }
    return then();
}

// Gives the employee named `name` the new badge, when the employee is asked and agrees.
EnrolmentStep BadgeEnrolment::nameInUse(qint32 position, const Name& name)
{
    const QString inUse = QStringLiteral("The name ") + name.full() + QStringLiteral(" is already in use.");
    // Without the AllowNewBadge bit, a taken name is only reported and nobody is enrolled.
    if ((m_names.settings.AddUnknownId & UnknownId::AllowNewBadge) == 0)
        return tell(inUse, [] { return done(-1); });

    // The employee is found again by identity: the question lets events run, and the names
    // file may be read again before the change is made.
    const QString id = m_names.employees[position].EmpId;
    const QString oldBadge = m_names.employees[position].EmpBadge;
    return ask(inUse + LineBreak + QStringLiteral("Do you want to change the ID number to this new badge# of ") + m_key,
               BoxButtons::YesNo, [this, id, oldBadge](BoxAnswer answer) {
                   if (answer != BoxAnswer::Yes || m_names.employees.findByIdentity(id, oldBadge) < 0)
                       return done(-1);
                   const QString key = m_key;
                   ChangeEmployees(m_names, m_messages, [id, oldBadge, key](EmployeeTable& table) {
                       // Inside the change the table may have been read afresh, so the employee is
                       // searched for again; when it is gone, the change returns true only if an
                       // employee with this ID already carries the new badge.
                       const qint32 at = table.findByIdentity(id, oldBadge);
                       if (at < 0)
                           return table.findByIdentity(id, key) >= 0;
                       table[at].EmpBadge = key;
                       table[at].EmpUpdateFlag = FlagTrue;
                       return true;
                   });
                   // The position is looked up after the change, so a change that did not land
                   // gives -1.
                   return done(m_names.employees.findByIdentity(id, key));
               });
}

EnrolmentStep BadgeEnrolment::addRecord(const Name& name)
{
    const Settings& s = m_names.settings;
    EmployeeTable& table = m_names.employees;
    table.GrowEmployeeArrays();

    EmployeeRecord record;
    record.EmpLastName = name.last;
    record.EmpFirstName = name.first;
    // The ID is the work group's default ID, a dash and the key: default "W1" and key "177" give
    // "W1-177", whose ID number (what follows the first dash) is "177".
    record.EmpId = s.WorkGroupDefaultId + QLatin1Char('-') + m_key;
    record.EmpBadge = m_key;
    SetNewEmployeeDefaults(record, s, m_names.services.clock.today());
    // The same employee may be added again after the names file was read afresh; it must be
    // there once.
    const EmployeeChange addition = [record](EmployeeTable& employees) {
        // Returns true without appending when the employee is already there, so applying the
        // change twice (to the table in memory and again through ChangeEmployees) leaves one
        // record.
        return findEnrolled(employees, record.EmpId, record.EmpBadge) >= 0 || employees.append(record);
    };

    if (m_store == Store::Remote) {
        // For the remote store, the record is added to the table in memory first so that its
        // position can be handed to the export; the names file gets the same change afterwards
        // unless the database is the only source of names.
        addition(table);
        m_remote->ExportOneNameToRemoteDb(findEnrolled(table, record.EmpId, record.EmpBadge));
        if (s.NamesDbUsage != NamesUsage::DatabaseOnly)
            ChangeEmployees(m_names, m_messages, addition);
    } else {
        ChangeEmployees(m_names, m_messages, addition);
    }

    const QString id = record.EmpId;
    const QString badge = record.EmpBadge;
    // The message lets events run: the employee is found when it has closed.
    const Then enrolled = [this, id, badge] { return done(findEnrolled(m_names.employees, id, badge)); };
    // A station with a keyboard ends at once; one without shows for four seconds what was added,
    // then ends.
    if (s.NoKeyboardFlag == 0)
        return enrolled();
    const QString added = m_store == Store::Remote
                              ? name.full() + QStringLiteral(" was added to the database.")
                              : QStringLiteral("The badge was not found so ") + name.full()
                                    + QStringLiteral(" was added to the list.");
    return notify(added, EnrolmentMessageSeconds, enrolled);
}

EnrolmentStep BadgeEnrolment::ask(const QString& text, BoxButtons buttons,
                                  std::function<EnrolmentStep(BoxAnswer)> then)
{
    // Each of these builders stores its continuation in the slot through which its step kind is
    // answered, then returns the step for the station to present.
    m_onAnswer = std::move(then);
    EnrolmentStep step;
    step.kind = EnrolmentStep::Kind::Ask;
    step.text = text;
    step.buttons = buttons;
    return step;
}

EnrolmentStep BadgeEnrolment::askText(const QString& prompt, const QString& title,
                                      std::function<EnrolmentStep(const QString&)> then)
{
    // An empty or cancelled answer ends the enrolment.
    m_onText = [this, then = std::move(then)](const std::optional<QString>& text) {
        if (!text || text->isEmpty())
            return tell(QStringLiteral("No name was entered."), [] { return done(-1); });
        return then(*text);
    };
    EnrolmentStep step;
    step.kind = EnrolmentStep::Kind::AskText;
    step.text = prompt;
    step.title = title;
    return step;
}

EnrolmentStep BadgeEnrolment::tell(const QString& text, Then then)
{
    m_next = std::move(then);
    EnrolmentStep step;
    step.kind = EnrolmentStep::Kind::Tell;
    step.text = text;
    return step;
}

EnrolmentStep BadgeEnrolment::notify(const QString& text, int seconds, Then then)
{
    m_next = std::move(then);
    EnrolmentStep step;
    step.kind = EnrolmentStep::Kind::Notify;
    step.text = text;
    step.seconds = seconds;
    return step;
}

EnrolmentStep BadgeEnrolment::done(qint32 position)
{
    // The kind defaults to Done, so only the position needs setting.
    EnrolmentStep step;
    step.position = position;
    return step;
}

}  // namespace korvale
