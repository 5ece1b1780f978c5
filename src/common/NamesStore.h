#pragma once

#include "common/OperationsLog.h"
#include "common/Services.h"
#include "common/StationLanguage.h"
#include "platform/CodePage.h"

namespace korvale {

class EmployeeTable;
class EmployeeWork;
class NamesListModel;
struct ProgramFiles;
struct Settings;

// What the names file's reads and rewrites work on: the employee table, the name list refilled
// from it, the flag of a read or rewrite running, the turn of the bulk work on the table, and
// the settings, paths and language they read and write with. It refers to parts the program
// owns, so a const one still changes them.
struct NamesStore {
    EmployeeTable& employees;
    NamesListModel& nameList;
    bool& busy;  // a read or rewrite of the names file is running; its waits let events run
    EmployeeWork& work;
    const Settings& settings;
    const ProgramFiles& files;
    const StationLanguage& language;
    Services services;

    // 8-bit names files are in the code page of the station language.
    CodePage codePage() const { return codePageForLanguage(language.LanguageOffset); }

    OperationsLogTarget operationsLog() const { return {files, language, services.clock, services.formats}; }
};

}  // namespace korvale
