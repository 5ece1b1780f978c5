// What the tests of the employee administration windows share: a program whose questions
// can let another station change the names file before they are answered, that station, and
// the names file read as another station reads it.
#pragma once

#include "FakeClock.h"
#include "ProgramFolder.h"
#include "ScriptedUserInteraction.h"
#include "common/EmployeeTable.h"
#include "common/Program.h"
#include "platform/LocaleFormats.h"

#include <QProcess>
#include <QString>

#include <functional>
#include <vector>

namespace korvale::test {

// Answers as the script says, after running `beforeAnswer` with the question.
class InterruptedUser final : public UserInteraction {
public:
    ScriptedUserInteraction script;
    std::function<void(const QString& question)> beforeAnswer;

    void showMessageWindow(const MessageWindowRequest& request, MessageWindowEvents& events) override
    {
        script.showMessageWindow(request, events);
    }
    void showMessageWindowWithoutWaiting(const MessageWindowRequest& request,
                                         std::unique_ptr<MessageWindowEvents> events) override
    {
        script.showMessageWindowWithoutWaiting(request, std::move(events));
    }
    void closeMessageWindow() override { script.closeMessageWindow(); }
    BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon icon, const QString& title) override
    {
        if (beforeAnswer)
            beforeAnswer(text);
        return script.messageBox(text, buttons, icon, title);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        return script.inputBox(prompt, title, defaultText);
    }
    std::optional<QString> askPassword(const QString& label) override { return script.askPassword(label); }
    void setBusy(bool busy) override { script.setBusy(busy); }
};

// A program in its own folder whose names file holds `employees`, read; none: no names file.
struct AdminStation {
    explicit AdminStation(const std::vector<EmployeeRecord>& employees);

    ProgramFolder folder;
    FakeClock clock;
    InterruptedUser user;
    ScriptedUserInteraction& ui = user.script;
    LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    Program program{clock, user, formats};
};

// The employees as the names file holds them now, read by a station of its own.
std::vector<EmployeeRecord> NamesOnDisk(const Program& program);

// One line per employee of the names file: names, ID, badge, the four limits, the strap
// flags, the update flag and whether there is a password.
QStringList NamesSummary(const std::vector<EmployeeRecord>& employees);

// Another station, a process of its own, that has read the names file and gives the employee
// with `id` the first name `firstName` when told to.
class RenamingStation {
public:
    RenamingStation(const ProgramFolder& folder, const QString& id, const QString& firstName);
    ~RenamingStation();

    // Makes the change and waits for the station to end; true when it wrote the file.
    bool renameNow();

private:
    QProcess m_process;
};

}  // namespace korvale::test
