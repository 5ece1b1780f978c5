// The names file of a large site for the benchmarks, and a program to read it with.
#pragma once

#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "platform/UserInteraction.h"

#include <QString>

namespace korvale::bench {

constexpr int FixtureEmployees = 100000;

// Writes a names file of `employees` employees of a large site to `path`, one line at a time
// (the generator never holds the table): names of several lengths, four work groups, badges
// that differ from the number for four in ten, leave letters scattered over every calendar,
// a password for three in ten. At 100,000 employees the file is about 54 MB.
void WriteNamesFixture(const QString& path, int employees);

// A clock that stands still and waits not at all.
class StillClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 15), QTime(9, 0)); }
    void waitLettingEventsRun(std::chrono::milliseconds) override {}
};

// Messages close at once; questions are answered Yes.
class NoUser final : public UserInteraction {
public:
    void showMessageWindow(const MessageWindowRequest& request, MessageWindowEvents& events) override
    {
        events.loaded(request);
        events.unloaded(request.caption, request.text);
    }
    void closeMessageWindow() override {}
    BoxAnswer messageBox(const QString&, BoxButtons, BoxIcon, const QString&) override { return BoxAnswer::Yes; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> askPassword(const QString&) override { return {}; }
    void setBusy(bool) override {}
};

// A program whose program and names folder is `folder`.
struct BenchProgram {
    explicit BenchProgram(const QString& folder);

    StillClock clock;
    NoUser ui;
    LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    Program program{clock, ui, formats};
};

}  // namespace korvale::bench
