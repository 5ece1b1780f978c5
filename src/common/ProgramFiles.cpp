/*
 * Sets the full paths of the program's files from two sources: the program folder for its own
 * files, and four folder prefixes (names, log, report text, report CSV) for the rest. The
 * constructor uses the current folder for all of them, so until the settings are read everything
 * lands in the program folder. BuildFolderPaths later points the folder files at the settings'
 * folders. Every path is a plain concatenation, so each prefix must already end with "/".
 */
#include "common/ProgramFiles.h"

#include "common/Settings.h"

#include <QDir>

namespace korvale {

namespace {

// Each prefix is joined to the file name as it stands: a logDir of "D:/logs/" gives
// "D:/logs/LOG.TXT".
void buildFolderPaths(ProgramFiles& f, const QString& namesDir, const QString& logDir, const QString& txt,
                      const QString& csv)
{
    f.LogFilePath = logDir + QStringLiteral("LOG.TXT");
    f.UnsentLogFilePath = logDir + QStringLiteral("LOGNOTSENT.TXT");
    f.FormattedLogPath = logDir + QStringLiteral("FormattedLog.TXT");
    f.NamesFilePath = namesDir + QStringLiteral("Names.txt");

    f.MonthlyTxtPath = txt + QStringLiteral("REPORT.TXT");
    f.ExceptTxtPath = txt + QStringLiteral("EXCEPT.TXT");
    f.CertifTxtPath = txt + QStringLiteral("CERTIF.TXT");
    f.AttendTxtPath = txt + QStringLiteral("ATTEND.TXT");
    f.VacationTxtPath = txt + QStringLiteral("VACATION.TXT");
    f.DailyTxtPath = txt + QStringLiteral("DAILY.TXT");
    f.IndivTxtPath = txt + QStringLiteral("INDIV.TXT");
    f.TrainingTxtPath = txt + QStringLiteral("TRAINING.TXT");
    f.RemovedTxtPath = txt + QStringLiteral("REMOVED_EMPLOYEES.TXT");
    f.OccupancyTxtPath = txt + QStringLiteral("OCCUPANCY.TXT");
    // The operations files and UNRECORDED.TXT follow the report text folder, not the log folder.
    f.OperationFilePath = txt + QStringLiteral("OPERATION.TXT");
    f.OperationOldPath = txt + QStringLiteral("OPERATION_OLD.TXT");
    // LocalUnrecordedFilePath uses the same name, UNRECORDED.TXT, in the program folder. When the
    // report text folder is the program folder, both resolve to one path.
    f.UnrecordedFilePath = txt + QStringLiteral("UNRECORDED.TXT");

    f.MonthlyCsvPath = csv + QStringLiteral("REPORT.CSV");
    f.ExceptCsvPath = csv + QStringLiteral("EXCEPT.CSV");
    f.CertifCsvPath = csv + QStringLiteral("CERTIF.CSV");
    f.AttendCsvPath = csv + QStringLiteral("ATTEND.CSV");
    f.VacationCsvPath = csv + QStringLiteral("VACATION.CSV");
    f.DailyCsvPath = csv + QStringLiteral("DAILY.CSV");
    f.IndivCsvPath = csv + QStringLiteral("INDIV.CSV");
    f.TrainingCsvPath = csv + QStringLiteral("TRAINING.CSV");
    f.RemovedCsvPath = csv + QStringLiteral("REMOVED_EMPLOYEES.CSV");
    f.OccupancyCsvPath = csv + QStringLiteral("OCCUPANCY.CSV");
}

}  // namespace

ProgramFiles::ProgramFiles()
{
    // The current folder is read once, so the program-folder paths and the folder paths share one
    // prefix.
    const QString dir = CurrentProgramDir();
    BuildProgramDirPaths(*this, dir);
    buildFolderPaths(*this, dir, dir, dir, dir);
}

QString CurrentProgramDir()
{
    // Trimming comes before the slash is added: a current folder of "/home/st" gives "/home/st/".
    return QDir::currentPath().trimmed() + QLatin1Char('/');
}

void BuildProgramDirPaths(ProgramFiles& f, const QString& programDir)
{
    f.ProgramDir = programDir;
    f.ScheduleFilePath = programDir + QStringLiteral("GENREPORTS.TXT");
    f.HelpAutoGenPath = programDir + QStringLiteral("HelpAutoGen.TXT");
    f.HelpConfigPath = programDir + QStringLiteral("HelpConfig.TXT");
    f.HelpNamesDbPath = programDir + QStringLiteral("HelpRemoteNamesDataBase.txt");
    f.HelpResultsDbPath = programDir + QStringLiteral("HelpRemoteResultsDataBase.txt");
    f.HelpVacationPath = programDir + QStringLiteral("HelpVacation.TXT");
    f.StationsHelpPath = programDir + QStringLiteral("HelpMultipleStations.TXT");
    f.HelpReaderPath = programDir + QStringLiteral("HelpReader.TXT");
    f.HelpFilePath = programDir + QStringLiteral("HELP.TXT");
    f.NetworkHelpPath = programDir + QStringLiteral("NETWORK.TXT");
    f.IniFilePath = programDir + QStringLiteral("KORVALE.INI");
    f.LocalUnrecordedFilePath = programDir + QStringLiteral("UNRECORDED.TXT");
    // The pending file stays on the program folder whatever the folder settings hold.
    f.PendingLogFilePath = programDir + QStringLiteral("PENDINGLOG.TXT");
    f.ZebraTemplatePath = programDir + QStringLiteral("ZEBRA.TXT");
    f.DistributorLogoPath = programDir + QStringLiteral("DistributorLogo.bmp");
    f.CustomerLogoPath = programDir + QStringLiteral("CustomerLogo.bmp");
}

void BuildFolderPaths(ProgramFiles& f, const Settings& s)
{
    // The settings fields are passed in the helper's order: names, log, report text, then report
    // CSV.
    buildFolderPaths(f, s.NamesDir, s.LogDir, s.ReportTxtDir, s.ReportCsvDir);
}

}  // namespace korvale
