#pragma once

#include <QString>

#include <array>

namespace korvale {

struct Settings;

// The files of the program. Paths are spelled as new files are created; open existing files
// through resolveFilePath (platform/FolderLookup.h), which finds them in any letter case.
struct ProgramFiles {
    // Before the first reading of the settings every folder is the program folder, as for blank
    // folder settings, so the messages of the start-up until then go to its OPERATION.TXT.
    ProgramFiles();

    QString ProgramDir;  // the current folder at the last reading of the settings, with "/"
    // Which folder settings (in the order of FolderSettings) were blank when the settings were
    // read and so stand for the program folder: written back blank while they still name it,
    // so a station folder copied elsewhere keeps its own files.
    std::array<bool, 4> BlankFolders{true, true, true, true};

    // In the program folder.
    QString ScheduleFilePath;
    QString HelpAutoGenPath;
    QString HelpConfigPath;
    QString HelpNamesDbPath;
    QString HelpResultsDbPath;
    QString HelpVacationPath;
    QString StationsHelpPath;
    QString HelpReaderPath;
    QString HelpFilePath;
    QString NetworkHelpPath;
    QString IniFilePath;
    // The test lines that neither the log nor UnrecordedFilePath took, on the program's own disk,
    // which an outage of the volume holding the shared folders does not reach.
    QString LocalUnrecordedFilePath;
    // The test lines the log could not take at once (held by another program, not there), made
    // durable here at once and moved into the log when it takes them or at the next start.
    QString PendingLogFilePath;
    QString ZebraTemplatePath;
    QString DistributorLogoPath;
    QString CustomerLogoPath;

    // In the folders of the settings.
    QString LogFilePath;
    // The lines of the log whose test the remote test-result table holds with other values,
    // each after its reason: set aside so that the lines behind them are sent.
    QString UnsentLogFilePath;
    QString FormattedLogPath;
    QString NamesFilePath;
    QString MonthlyTxtPath;
    QString ExceptTxtPath;
    QString CertifTxtPath;
    QString AttendTxtPath;
    QString VacationTxtPath;
    QString DailyTxtPath;
    QString IndivTxtPath;
    QString TrainingTxtPath;
    QString RemovedTxtPath;
    QString OccupancyTxtPath;
    QString OperationFilePath;
    QString OperationOldPath;
    // The test lines the log could not take, the only copy of those tests: never rotated.
    QString UnrecordedFilePath;
    QString MonthlyCsvPath;
    QString ExceptCsvPath;
    QString CertifCsvPath;
    QString AttendCsvPath;
    QString VacationCsvPath;
    QString DailyCsvPath;
    QString IndivCsvPath;
    QString TrainingCsvPath;
    QString RemovedCsvPath;
    QString OccupancyCsvPath;
};

// The current folder, trimmed, with one "/" appended.
QString CurrentProgramDir();

void BuildProgramDirPaths(ProgramFiles& files, const QString& programDir);

// A folder setting is used as the prefix exactly as stored.
void BuildFolderPaths(ProgramFiles& files, const Settings& settings);

}  // namespace korvale
