/*
 * Fills a Settings record with the values a station starts from, and turns an identification mode
 * into the switches that follow from it. SetSettingsDefaults writes each member it names outright,
 * so a call replaces any earlier value of those members, while the members it leaves out keep
 * theirs. ApplyEmployeeSelectionType works on a record already filled and may also rewrite the
 * mode it is given.
 */
#include "common/Settings.h"

namespace korvale {

void SetSettingsDefaults(Settings& s)
{
    s.ComboComport = 1;
    s.PrinterFontSize = 7.5f;
    s.PrinterFontName = QStringLiteral("Courier");
    s.CompanyName.clear();
    s.Simulation = 0;
    s.AdminPassword.clear();
    s.BarCodeFlag = BarCode::Keyboard;
    s.NoMonitorFlag = 0;
    s.DontShowNamesFlag = 0;
    s.UseBadgeToIdentifyFlag = 0;
    s.IgnoreWorkGroup = QStringLiteral("!M!");
    // Both 0: the whole barcode is used and none of its characters are skipped, as the file's line
    // comments for these two settings read.
    s.BarcodeUseLastChars = 0;
    s.BarcodeSkipChars = 0;
    s.AddUnknownId = 0;
    s.WorkGroupDefaultId.clear();
    // -1 in the four resistance limits is the file's "automatic" value, not a limit of -1 ohms.
    s.WristRMinDefault = -1;
    s.FootRMinDefault = -1;
    s.WristRMaxDefault = -1;
    s.FootRMaxDefault = -1;
    s.WristRequiredDefault = FlagTrue;
    s.FootRequiredDefault = FlagTrue;
    s.ProximityComport = 2;
    s.TagType = TagKind::None;
    s.ShowNonRequiredStrapResults = 0;
    s.ShowLastPerson = 0;
    s.VacationPassword.clear();
    s.AllowVacationChange = 0;
    s.DontShowCardNumbers = 0;
    s.MinutesToUsePassword = 0;
    // The desktop opener shows a large report in whatever program the desktop has for text.
    s.AltViewerPath = QStringLiteral("xdg-open");
    s.RetestSeconds = 10;
    s.AskPasswordEachTest = 0;
    s.EmployeeSelectionType = 0;
    s.AutoStartEmailServer = 0;
    // Body | CsvFile is 1 | 2 = 3: a mail carries the report in its body and as a CSV file,
    // without the text file.
    s.EmailAttachments = Attachment::Body | Attachment::CsvFile;
    s.AllowOfflineTesting = 0;
    // No training database until the site names one in the certification setup window.
    s.CertDataBasePath.clear();
    s.CertTrainingMonths = 12;
    s.RemoteDbNamesConnectString.clear();
    s.RemoteDbNamesSqlReadPrefix = QStringLiteral("SELECT * FROM ESD_EMP_BADGE");
    s.RemoteDbNamesLastNameField = QStringLiteral("LAST_NAME");
    s.RemoteDbNamesFirstNameField = QStringLiteral("FIRST_NAME");
    s.RemoteDbNamesBadgeField = QStringLiteral("BADGE");
    s.RemoteDbNamesGroupField = QStringLiteral("DEPT");
    s.RemoteDbNamesIdField = QStringLiteral("EMPID");
    s.RemoteDbNamesWristUsedField.clear();
    s.RemoteDbNamesFootUsedField.clear();
    s.RemoteDbNamesCertExpField.clear();
    s.RemoteDbNamesSpare1Field.clear();
    s.RemoteDbNamesSpare2Field.clear();
    s.RemoteDbNamesSqlDeletePrefix = QStringLiteral("DELETE FROM ESD_EMP_BADGE");
    s.RemoteDbNamesSqlWritePrefix = QStringLiteral("INSERT INTO ESD_EMP_BADGE");
    s.ShowFailedOnly = 0;
    // One meter means a single station; a station server needs more than 1.
    s.NumberOfRemoteMeters = 1;
    s.RemoteMeterSpare.clear();
    s.RemoteDbLogConnectString.clear();
    s.RemoteDbLogSqlWritePrefix = QStringLiteral("INSERT INTO ESD_RESULTS");
    s.RemoteDbLogDateTimeField = QStringLiteral("DATE_TIME");
    s.RemoteDbLogIdField = QStringLiteral("EMPID");
    s.RemoteDbLogLastNameField = QStringLiteral("LAST_NAME");
    s.RemoteDbLogFirstNameField = QStringLiteral("FIRST_NAME");
    s.RemoteDbLogGroupField = QStringLiteral("DEPT");
    s.RemoteDbLogWristStatField = QStringLiteral("WRIST_STATUS");
    s.RemoteDbLogLFootStatField = QStringLiteral("LFOOT_STATUS");
    s.RemoteDbLogRFootStatField = QStringLiteral("RFOOT_STATUS");
    s.RemoteDbLogWristResField = QStringLiteral("WRIST_RESISTANCE");
    s.RemoteDbLogLFootResField = QStringLiteral("LFOOT_RESISTANCE");
    s.RemoteDbLogRFootResField = QStringLiteral("RFOOT_RESISTANCE");
    s.RemoteDbLogSqlDeletePrefix.clear();
    s.RemoteDbLogStationIdField = QStringLiteral("STATION");
    s.RemoteDbLogGmtDiffField = QStringLiteral("GMT_DIFF");
    s.RemoteDbLogSqlReadPrefix = QStringLiteral("SELECT * FROM ESD_RESULTS");
    s.DisableScreenSaver = 0;
    s.LanguageLcid = 0;
    s.UnicodeOutput = 0;
    s.AllowMinimize = 0;
    s.AllowReduce = 0;
    s.BlinkLedIfOkToTest = FlagTrue;
    s.LockLogFile = 0;
    s.LockNamesFile = 0;
    s.PortCheckSeconds = 60;
    s.GoodReadingSeconds = 5;
    s.NamesDbUsage = 0;
    s.LogDbUsage = 0;
    s.NoKeyboardFlag = 0;
    s.TestTimeoutSeconds = 30;
    s.LogExitTime = 0;
    s.TestStationId = QStringLiteral("A01");
    s.SmtpServer.clear();
    s.PopServer.clear();
    s.SmtpSenderName = QStringLiteral("Korvale report generator (no reply)");
    s.SmtpSenderAddress.clear();
    s.SmtpUserName.clear();
    s.SmtpPassword.clear();
    s.EmailMethod = 0;
    s.SmtpUuencode = 0;
    s.SmtpHtml = 0;
    s.SmtpReceipt = 0;
    s.SmtpLogin = 0;
    s.PopLogin = 0;
    s.EmailPriority = MailPriority::Normal;
    s.SmtpPort = 0;
    s.SmtpSpareParam2.clear();
    s.AllowMinimizedStartup = FlagFalse;
    s.SharedComPort = 0;
    // The file's line for this setting reads "0" as no badge mask.
    s.BadgeCharacterMask = QStringLiteral("0");
    s.DbLoginTimeout = 5;
    s.bUse8DataBits = FlagTrue;
    s.BackGroundColor = BackColour::LightBlue;
    s.ShowTitleFormOnBoot = 1;

    // Only entries 0 to 15 (stations 1 to 16) are filled, so entry 0 is named "Station 1"; the
    // arrays' last entry, index MaxRemoteMeters, keeps what it held. "Not Active" begins with "N",
    // not "A", so every station starts inactive.
    for (int i = 0; i < MaxRemoteMeters; ++i) {
        s.StationName[i] = QStringLiteral("Station %1").arg(i + 1);
        s.StationReaderPort[i] = QStringLiteral("0");
        s.StationMeterPort[i] = QStringLiteral("0");
        s.StationStatus[i] = QStringLiteral("Not Active");
        s.StationExitRelay[i].clear();
    }
}

// The two stored flags and the two derived switches are all set on every path, so no switch keeps
// a value from an earlier mode.
void ApplyEmployeeSelectionType(Settings& s, qint16& type)
{
    switch (type) {
    // The only mode that shows the name list. It clears all four switches, matching the defaults,
    // where mode 0 goes with both stored flags at 0.
    case Selection::SelectName:
        s.DontShowNamesFlag = 0;
        s.UseBadgeToIdentifyFlag = 0;
        s.AcceptIdNumber = 0;
        s.AcceptTypedName = 0;
        break;
    // Each mode from here on hides the name list and identifies by badge; they differ only in
    // whether a typed name, an ID number, both or neither are also accepted.
    case Selection::TypeName:
        s.DontShowNamesFlag = FlagTrue;
        s.UseBadgeToIdentifyFlag = FlagTrue;
        s.AcceptIdNumber = 0;
        s.AcceptTypedName = FlagTrue;
        break;
    case Selection::Badge:
        s.DontShowNamesFlag = FlagTrue;
        s.UseBadgeToIdentifyFlag = FlagTrue;
        s.AcceptIdNumber = 0;
        s.AcceptTypedName = 0;
        break;
    case Selection::IdNumber:
        s.DontShowNamesFlag = FlagTrue;
        s.UseBadgeToIdentifyFlag = FlagTrue;
        s.AcceptIdNumber = FlagTrue;
        s.AcceptTypedName = 0;
        break;
    // Any value outside 0 to 3, Any itself included, accepts every way in. For example, a stored 7
    // leaves here as 4 with all four switches set, so the mode kept matches how the station
    // behaves.
    default:
        s.DontShowNamesFlag = FlagTrue;
        s.UseBadgeToIdentifyFlag = FlagTrue;
        s.AcceptIdNumber = FlagTrue;
        s.AcceptTypedName = FlagTrue;
        type = Selection::Any;
        break;
    }
}

}  // namespace korvale
