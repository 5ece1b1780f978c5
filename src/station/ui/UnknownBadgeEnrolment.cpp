#include "station/ui/UnknownBadgeEnrolment.h"

#include "common/EmployeeTable.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "station/ui/Admission.h"
#include "station/RemoteNamesDatabase.h"

#include <optional>

namespace korvale {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

enum class Store { Local, Remote };

struct EnrolledName {
    QString last;
    QString first;
    QString full() const { return last + QStringLiteral(", ") + first; }
};

QString capitalised(const QString& part)
{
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

// Splits the one-line answer "Last, First" (or "First Last") of the names file station.
EnrolledName splitLocalAnswer(const QString& answer)
{
    EnrolledName name;
    const qsizetype comma = answer.indexOf(QLatin1Char(','));
    const qsizetype blank = answer.lastIndexOf(QLatin1Char(' '));
    if (comma >= 0) {
        name.last = answer.left(comma);
        name.first = answer.mid(comma + 1);
    } else if (blank >= 0) {
        name.last = answer.mid(blank + 1);
        name.first = answer.left(blank);
    } else {
        name.last = answer;
    }
    return name;
}

std::optional<QString> askNamePart(Program& p, const QString& prompt, const QString& title)
{
    std::optional<QString> answer = p.ui.inputBox(prompt, title);
    if (!answer || answer->isEmpty()) {
        p.ui.messageBox(QStringLiteral("No name was entered."), BoxButtons::Ok);
        return std::nullopt;
    }
    return answer;
}

// Asks the employee's name until it is confirmed; nothing when the employee gave up.
std::optional<EnrolledName> askName(Program& p, Store store)
{
    for (int attempt = 1;; ++attempt) {
        EnrolledName name;
        if (store == Store::Remote) {
            const std::optional<QString> first = askNamePart(
                p,
                QStringLiteral("Please enter your first name.") + LineBreak
                    + QStringLiteral("(or first and middle name e.g. Ilsa Ann).") + LineBreak
                    + QStringLiteral("Then press the enter key."),
                QStringLiteral("First Name"));
            if (!first)
                return std::nullopt;
            const std::optional<QString> last =
                askNamePart(p,
                            QStringLiteral("Please enter your last name.") + LineBreak
                                + QStringLiteral("Then press the enter key."),
                            QStringLiteral("Last Name"));
            if (!last)
                return std::nullopt;
            name = {*last, *first};
        } else {
            const std::optional<QString> answer =
                askNamePart(p,
                            QStringLiteral("Please enter your name (Varnam, Ilsa Ann).") + LineBreak
                                + QStringLiteral("Then press the enter key."),
                            QStringLiteral("New Name"));
            if (!answer)
                return std::nullopt;
            name = splitLocalAnswer(answer->trimmed());
        }
        // What would split the names line or turn it into a comment goes.
        name.last = CleanLastName(name.last.trimmed()).trimmed();
        name.first = CleanNamesText(name.first).trimmed();
        if (name.first.isEmpty())
            p.ui.messageBox(QStringLiteral("No first name found."), BoxButtons::Ok);
        if (name.last.isEmpty())
            p.ui.messageBox(QStringLiteral("No last name found."), BoxButtons::Ok);
        if (name.first.isEmpty() || name.last.isEmpty())
            continue;
        if (attempt == 1) {
            name.last = capitalised(name.last);
            name.first = capitalised(name.first);
        }
        const BoxAnswer confirmed =
            p.ui.messageBox(QStringLiteral("Is ") + name.full() + QStringLiteral(" correct?"), BoxButtons::YesNoCancel);
        if (confirmed == BoxAnswer::Cancel)
            return std::nullopt;
        if (confirmed == BoxAnswer::Yes)
            return name;
    }
}

// Gives the employee named `name` the new badge, when the employee is asked and agrees.
qint32 moveBadgeToNamedEmployee(Program& p, qint32 position, const EnrolledName& name, const QString& key)
{
    const QString inUse = QStringLiteral("The name ") + name.full() + QStringLiteral(" is already in use.");
    if ((p.settings.AddUnknownId & 8) == 0) {
        p.ui.messageBox(inUse, BoxButtons::Ok);
        return -1;
    }
    const BoxAnswer answer = p.ui.messageBox(
        inUse + LineBreak + QStringLiteral("Do you want to change the ID number to this new badge# of ") + key,
        BoxButtons::YesNo);
    if (answer != BoxAnswer::Yes)
        return -1;
    // The employee is found again by identity: the question let events run, and the names
    // file may be read again before the change is made.
    const QString id = p.employees[position].EmpId;
    const QString oldBadge = p.employees[position].EmpBadge;
    if (p.employees.findByIdentity(id, oldBadge) < 0)
        return -1;
    ChangeEmployees(p, [id, oldBadge, key](EmployeeTable& table) {
        const qint32 at = table.findByIdentity(id, oldBadge);
        if (at < 0)
            return table.findByIdentity(id, key) >= 0;
        table[at].EmpBadge = key;
        table[at].EmpUpdateFlag = FlagTrue;
        return true;
    });
    return p.employees.findByIdentity(id, key);
}

qint32 enrol(Program& p, Store store, RemoteNamesDatabase* remote, QString& key)
{
    const Settings& s = p.settings;
    key = CleanedBadgeKey(key);
    if (key.isEmpty() || s.AddUnknownId == 0 || (store == Store::Local && s.NamesDbUsage == 2))
        return -1;

    if (s.NoKeyboardFlag == 0) {
        const BoxAnswer add = p.ui.messageBox(QStringLiteral("The badge number ") + key
                                                  + QStringLiteral(" was not found.") + LineBreak
                                                  + QStringLiteral("Add it to the list?"),
                                              BoxButtons::YesNo);
        if (add != BoxAnswer::Yes)
            return -1;
    }

    EnrolledName name{QStringLiteral("Employee"), key};
    if ((s.AddUnknownId & 2) != 0) {
        const std::optional<EnrolledName> asked = askName(p, store);
        if (!asked)
            return -1;
        name = *asked;
    }

    if (store == Store::Local)
        ReReadNamesFileIfNeeded(p);

    EmployeeTable& table = p.employees;
    const QString fullName = name.full();
    for (qint32 i = 0; i < table.EmployeeCount(); ++i) {
        if (table[i].EmpFullName == fullName)
            return moveBadgeToNamedEmployee(p, i, name, key);
    }

    if (table.EmployeeCount() >= EmployeeTable::Capacity) {
        ShowMessage(p,
                    QStringLiteral("The employee list is full, so the badge number ") + key
                        + QStringLiteral(" could not be added."),
                    4);
        return -1;
    }
    table.GrowEmployeeArrays();

    EmployeeRecord record;
    record.EmpLastName = name.last;
    record.EmpFirstName = name.first;
    record.EmpId = s.WorkGroupDefaultId + QLatin1Char('-') + key;
    record.EmpBadge = key;
    SetNewEmployeeDefaults(record, s, p.clock.today());
    // The same employee may be added again after the names file was read afresh; it must be
    // there once.
    const EmployeeChange addition = [record](EmployeeTable& employees) {
        return findEnrolled(employees, record.EmpId, record.EmpBadge) >= 0 || employees.append(record);
    };

    if (store == Store::Remote) {
        addition(table);
        remote->ExportOneNameToRemoteDb(findEnrolled(table, record.EmpId, record.EmpBadge));
        if (s.NamesDbUsage != 2)
            ChangeEmployees(p, addition);
    } else {
        ChangeEmployees(p, addition);
    }

    if (s.NoKeyboardFlag != 0) {
        const QString added = store == Store::Remote
                                  ? fullName + QStringLiteral(" was added to the database.")
                                  : QStringLiteral("The badge was not found so ") + fullName
                                        + QStringLiteral(" was added to the list.");
        ShowMessage(p, added, 4);
    }
    return findEnrolled(p.employees, record.EmpId, record.EmpBadge);
}

}  // namespace

QString RemoveBlanks(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 32)
            result.append(c);
    }
    return result;
}

QString CleanedBadgeKey(const QString& key)
{
    QString cleaned = RemoveBlanks(key);
    cleaned.remove(QLatin1Char(','));
    cleaned.remove(QLatin1Char(':'));
    return cleaned;
}

qint32 AddUnknownBadgeLocal(Program& program, QString& key)
{
    return enrol(program, Store::Local, nullptr, key);
}

qint32 AddUnknownBadgeRemote(Program& program, RemoteNamesDatabase& remote, QString& key)
{
    return enrol(program, Store::Remote, &remote, key);
}

}  // namespace korvale
