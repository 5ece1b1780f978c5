#pragma once

#include "platform/Flag.h"

#include <QString>

#include <array>

namespace korvale {

inline constexpr int MaxRemoteMeters = 16;

// The program-wide configuration, held for the whole run and stored in KORVALE.INI one
// setting per line in this order. Members without an initial value in SetSettingsDefaults
// keep their value when their line is missing from the file.
struct Settings {
    qint16 ComboComport = 0;             // meter port of the single station
    float PrinterFontSize = 0;
    QString PrinterFontName;
    QString CompanyName;
    Flag Simulation = 0;
    QString AdminPassword;
    qint16 BarCodeFlag = 0;              // 0 keyboard, 1 wedge, 2 HID 5352, 3 Casi-Rusco, 4 general serial, 5 HID RW-400, 6 USB
    Flag NoMonitorFlag = 0;
    Flag DontShowNamesFlag = 0;
    Flag UseBadgeToIdentifyFlag = 0;
    QString IgnoreWorkGroup;
    qint16 BarcodeUseLastChars = 0;
    qint16 BarcodeSkipChars = 0;
    qint16 AddUnknownId = 0;
    QString WorkGroupDefaultId;
    float WristRMinDefault = 0;
    float FootRMinDefault = 0;
    float WristRMaxDefault = 0;
    float FootRMaxDefault = 0;
    Flag WristRequiredDefault = 0;
    Flag FootRequiredDefault = 0;
    qint16 CertWarningDays = 0;
    qint16 CertWarningInterval = 0;
    qint16 CertExpiredAccess = 0;        // 0 always, 1 never, 2 with password
    QString CertAccessPassword;
    qint16 ProximityComport = 0;         // badge reader port of the single station
    qint16 SkipProxBits = 0;
    qint16 UseProxMiddleBits = 0;
    qint16 TagType = 0;                  // 0 none, 1 Zebra S600 with the template file, 2 generic
    Flag ShowNonRequiredStrapResults = 0;
    Flag ShowLastPerson = 0;
    QString VacationPassword;
    Flag AllowVacationChange = 0;
    Flag DontShowCardNumbers = 0;
    qint16 MinutesToUsePassword = 0;
    QString AltViewerPath;
    qint16 RetestSeconds = 0;
    Flag AskPasswordEachTest = 0;
    QString WelcomeMessage;
    QString SecondMessage;
    QString UnknownIdMessage;
    qint16 EmployeeSelectionType = 0;    // 0 select the name, 1 type the name, 2 badge, 3 ID, 4 any
    Flag AutoStartEmailServer = 0;
    qint16 EmailAttachments = 0;         // bits: 1 body, 2 comma-separated file, 4 text file
    QString NamesDir;
    QString LogDir;
    QString ReportTxtDir;
    QString ReportCsvDir;
    Flag AllowOfflineTesting = 0;
    QString CertDataBasePath;
    qint32 CertTrainingMonths = 0;
    QString RemoteDbNamesConnectString;
    QString RemoteDbNamesSqlReadPrefix;
    QString RemoteDbNamesLastNameField;
    QString RemoteDbNamesFirstNameField;
    QString RemoteDbNamesBadgeField;
    QString RemoteDbNamesGroupField;
    QString RemoteDbNamesIdField;
    QString RemoteDbNamesWristUsedField;
    QString RemoteDbNamesFootUsedField;
    QString RemoteDbNamesCertExpField;
    QString RemoteDbNamesSpare1Field;
    QString RemoteDbNamesSpare2Field;
    QString RemoteDbNamesSqlDeletePrefix;
    QString RemoteDbNamesSqlWritePrefix;
    Flag ShowFailedOnly = 0;
    qint32 NumberOfRemoteMeters = 0;     // 0 or 1 single station, more than 1 station server
    QString RemoteMeterSpare;
    QString RemoteDbLogConnectString;
    QString RemoteDbLogSqlWritePrefix;
    QString RemoteDbLogDateTimeField;
    QString RemoteDbLogIdField;
    QString RemoteDbLogLastNameField;
    QString RemoteDbLogFirstNameField;
    QString RemoteDbLogGroupField;
    QString RemoteDbLogWristStatField;
    QString RemoteDbLogLFootStatField;
    QString RemoteDbLogRFootStatField;
    QString RemoteDbLogWristResField;
    QString RemoteDbLogLFootResField;
    QString RemoteDbLogRFootResField;
    QString RemoteDbLogSqlDeletePrefix;
    QString RemoteDbLogStationIdField;
    QString RemoteDbLogGmtDiffField;
    QString RemoteDbLogSqlReadPrefix;
    Flag DisableScreenSaver = 0;
    qint16 LanguageLcid = 0;             // Windows locale identifier of the station language; 0 automatic
    Flag UnicodeOutput = 0;
    Flag AllowMinimize = 0;
    Flag AllowReduce = 0;
    Flag BlinkLedIfOkToTest = 0;
    Flag LockLogFile = 0;
    Flag LockNamesFile = 0;
    qint32 PortCheckSeconds = 0;
    float GoodReadingSeconds = 0;
    qint32 NamesDbUsage = 0;             // 1 database when not in the names file, 2 always, 3 first, 4 names file only
    qint32 LogDbUsage = 0;               // 1 database and log, 2 database only, 3 log as buffer, 4 log only
    Flag NoKeyboardFlag = 0;
    qint16 TestTimeoutSeconds = 0;
    Flag LogExitTime = 0;
    QString TestStationId;
    QString SmtpServer;
    QString PopServer;
    QString SmtpSenderName;
    QString SmtpSenderAddress;
    QString SmtpUserName;
    QString SmtpPassword;
    Flag EmailMethod = 0;                // SMTP (true) or MAPI (false)
    Flag SmtpUuencode = 0;
    Flag SmtpHtml = 0;
    Flag SmtpReceipt = 0;
    Flag SmtpLogin = 0;
    Flag PopLogin = 0;
    qint16 EmailPriority = 0;
    qint16 SmtpPort = 0;
    QString SmtpSpareParam2;
    Flag AllowMinimizedStartup = 0;
    Flag SharedComPort = 0;
    QString BadgeCharacterMask;
    qint32 DbLoginTimeout = 0;
    Flag bUse8DataBits = 0;
    qint32 BackGroundColor = 0;          // blue-green-red, or a system colour code (0x8000000F)
    qint16 ShowTitleFormOnBoot = 0;      // 1 show, 0 hide
    qint16 Use12HourFormat = 0;
    qint16 DisableStrapMask = 0;         // report columns left out: 4 wrist, 2 left foot, 1 right foot

    // The settings side of the station table: entry i - 1 for station i.
    using StationTexts = std::array<QString, MaxRemoteMeters + 1>;
    StationTexts StationName;
    StationTexts StationReaderPort;
    StationTexts StationMeterPort;
    StationTexts StationStatus;          // "Active" when it begins with "A"
    StationTexts StationExitRelay;       // relay port x 1000 + relay number x 100 + hold seconds

    // The identification switches derived from EmployeeSelectionType, not stored.
    Flag AcceptIdNumber = 0;
    Flag AcceptTypedName = 0;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// Gives every setting that has a default its default, the station entries 0 to 15 theirs.
void SetSettingsDefaults(Settings& settings);

// Sets the four identification switches from an identification mode; a mode outside 0 to 3
// acts as 4 and `type` becomes 4.
void ApplyEmployeeSelectionType(Settings& settings, qint16& type);

}  // namespace korvale
