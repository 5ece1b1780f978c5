#pragma once

#include "common/AdminGate.h"
#include "common/CurrentTest.h"
#include "common/EditionConstants.h"
#include "common/EmployeeTable.h"
#include "common/EmployeeWork.h"
#include "common/Login.h"
#include "common/MessageWindow.h"
#include "common/NamesListModel.h"
#include "common/NamesStore.h"
#include "common/ProgramFiles.h"
#include "common/ReportParameters.h"
#include "common/ResultDatabase.h"
#include "common/Services.h"
#include "common/Settings.h"
#include "common/SettingsFile.h"
#include "common/StationLanguage.h"
#include "common/TestLog.h"
#include "platform/CodePage.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace korvale {

// Run-time values that every reading of the settings puts back to their start values.
struct RunTimeValues {
    QString MainTitle;
    QString DefaultUnknownIdMessage;
    QString LogSortOptions;
    QString ScheduleFileTime;  // date-time of GENREPORTS.TXT at its last read or save
    qint32 LogGridRows = 100;
    QDateTime TestWindowClosedAt;  // when the test window last closed; midnight today at start
    Flag SendDetailByte = FlagTrue;
};

// The program-wide data: created by main() (or by a test, in its own program folder) and
// handed to every window by reference. It also carries the services through which logic
// reaches the user and the clock. Logic takes only the parts it works on, which the program
// hands out as bundles of references to what it owns.
class Program {
public:
    Program(Clock& programClock, UserInteraction& userInteraction, const LocaleFormats& localeFormats)
        : clock(programClock), ui(userInteraction), formats(localeFormats)
    {
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Clock& clock;
    UserInteraction& ui;
    const LocaleFormats& formats;

    Settings settings;
    EditionConstants edition;
    ProgramFiles files;
    StationLanguage language;
    EmployeeTable employees;
    // The name list, refilled from the table after every read and rewrite of the names file.
    NamesListModel nameList;
    // A read or rewrite of the names file is running; its waits let events run.
    bool namesFileBusy = false;
    // Imports, exports, scrubs, combines, certification updates and enrolments take turns here.
    EmployeeWork employeeWork;
    CurrentTest test;
    ReportParameters report;
    MessageWindowState message;
    LoginState login;
    RunTimeValues run;

    // The remote test-result database, once app has set one up; none: not set up.
    ResultDatabase* resultDatabase = nullptr;
    LogTransferState logTransfer;

    // 8-bit text files are written in the code page of the station language.
    CodePage codePage() const { return codePageForLanguage(language.LanguageOffset); }

    // The parts that logic takes instead of the whole program.
    Services services() const { return {clock, ui, formats}; }
    NamesStore names()
    {
        return {employees, nameList, namesFileBusy, employeeWork, settings, files, language, services()};
    }
    OperationsLogTarget operationsLog() const { return {files, language, clock, formats}; }
    MessageCentre messages() { return {message, ui, settings, operationsLog()}; }
    SettingsStore settingsStore()
    {
        return {settings, run.DefaultUnknownIdMessage, language, edition, files, messages()};
    }
    AdminSession adminSession() { return {login, settings, settingsStore(), services()}; }
    TestLogWriter testLog()
    {
        return {settings,    files, language, clock, resultDatabase, logTransfer, operationsLog(), {},
                [this](const Outcome& outcome) { ShowOutcome(messages(), outcome); }};
    }
};

}  // namespace korvale
