#pragma once

#include "platform/Flag.h"

#include <QString>

#include <array>

namespace korvale {

inline constexpr int MaxRemoteMeters = 16;

// The codes of the coded settings. Each setting keeps its integer type because the settings
// file stores the number; these name the numbers once.

// BarCodeFlag: the identification device.
namespace BarCode {
inline constexpr qint16 Keyboard = 0;
inline constexpr qint16 Wedge = 1;  // barcode or magnetic-stripe wedge
inline constexpr qint16 Hid5352 = 2;
inline constexpr qint16 CasiRusco = 3;
inline constexpr qint16 GeneralSerial = 4;
inline constexpr qint16 RW400 = 5;
inline constexpr qint16 Usb = 6;

// A badge reader on a serial port of its own, opened with its type's settings.
constexpr bool IsSerialReader(qint16 barCodeFlag)
{
    return barCodeFlag >= Hid5352 && barCodeFlag <= RW400;
}
}  // namespace BarCode

// AddUnknownId: bits. Any bit set allows the enrolment of unknown badges.
namespace UnknownId {
inline constexpr qint16 Add = 1;
inline constexpr qint16 AskName = 2;
inline constexpr qint16 AllowRename = 4;    // a name on the record of one's own badge, from the test window
inline constexpr qint16 AllowNewBadge = 8;  // a new badge for a name already in use
}  // namespace UnknownId

// CertExpiredAccess: testing with an expired certification. Other values act as Always.
namespace ExpiredAccess {
inline constexpr qint16 Always = 0;
inline constexpr qint16 Never = 1;
inline constexpr qint16 WithPassword = 2;
}  // namespace ExpiredAccess

// TagType: the pass tag printed after a passed test. Other values print nothing.
namespace TagKind {
inline constexpr qint16 None = 0;
inline constexpr qint16 FromTemplate = 1;  // the site template meant for a Zebra S600
inline constexpr qint16 BuiltIn = 2;       // a text tag for any printer
}  // namespace TagKind

// EmployeeSelectionType: the identification mode. Other values act as Any.
namespace Selection {
inline constexpr qint16 SelectName = 0;
inline constexpr qint16 TypeName = 1;
inline constexpr qint16 Badge = 2;
inline constexpr qint16 IdNumber = 3;
inline constexpr qint16 Any = 4;  // name, ID number or badge
}  // namespace Selection

// EmailAttachments: bits of the mail content.
namespace Attachment {
inline constexpr qint16 Body = 1;
inline constexpr qint16 CsvFile = 2;
inline constexpr qint16 TextFile = 4;
inline constexpr qint16 All = Body | CsvFile | TextFile;
}  // namespace Attachment

// NamesDbUsage: where the employees are looked up. Values out of range read as FileOnly.
namespace NamesUsage {
inline constexpr qint32 DatabaseWhenMissing = 1;  // the database when not in the names file
inline constexpr qint32 DatabaseOnly = 2;
inline constexpr qint32 DatabaseFirst = 3;        // the names file when offline; imported at start
inline constexpr qint32 FileOnly = 4;
}  // namespace NamesUsage

// LogDbUsage: where test results go. Values out of range read as FileOnly.
namespace LogUsage {
inline constexpr qint32 Both = 1;          // inserted, then appended to the log
inline constexpr qint32 DatabaseOnly = 2;
inline constexpr qint32 Buffer = 3;        // appended, then the whole log transferred
inline constexpr qint32 FileOnly = 4;
}  // namespace LogUsage

// LanguageLcid: a Windows locale identifier, or this.
namespace Lcid {
inline constexpr qint16 Automatic = 0;
}  // namespace Lcid

// EmailPriority.
namespace MailPriority {
inline constexpr qint16 Normal = 0;
inline constexpr qint16 High = 1;
inline constexpr qint16 Low = 2;
}  // namespace MailPriority

// BackGroundColor: blue-green-red, or a colour of the desktop's scheme.
namespace BackColour {
inline constexpr qint32 LightBlue = 0xFFFF80;
inline constexpr quint32 SystemBit = 0x80000000u;  // set in a system colour code such as 0x8000000F
}  // namespace BackColour

// DisableStrapMask: bits of the report columns left out.
namespace DisabledStrap {
inline constexpr qint16 RightFoot = 1;
inline constexpr qint16 LeftFoot = 2;
inline constexpr qint16 Wrist = 4;
}  // namespace DisabledStrap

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
    qint16 BarCodeFlag = 0;              // BarCode
    Flag NoMonitorFlag = 0;
    Flag DontShowNamesFlag = 0;
    Flag UseBadgeToIdentifyFlag = 0;
    QString IgnoreWorkGroup;
    qint16 BarcodeUseLastChars = 0;
    qint16 BarcodeSkipChars = 0;
    qint16 AddUnknownId = 0;             // UnknownId bits
    QString WorkGroupDefaultId;
    float WristRMinDefault = 0;
    float FootRMinDefault = 0;
    float WristRMaxDefault = 0;
    float FootRMaxDefault = 0;
    Flag WristRequiredDefault = 0;
    Flag FootRequiredDefault = 0;
    qint16 CertWarningDays = 0;
    qint16 CertWarningInterval = 0;
    qint16 CertExpiredAccess = 0;        // ExpiredAccess
    QString CertAccessPassword;
    qint16 ProximityComport = 0;         // badge reader port of the single station
    qint16 SkipProxBits = 0;
    qint16 UseProxMiddleBits = 0;
    qint16 TagType = 0;                  // TagKind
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
    qint16 EmployeeSelectionType = 0;    // Selection
    Flag AutoStartEmailServer = 0;
    qint16 EmailAttachments = 0;         // Attachment bits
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
    qint16 LanguageLcid = 0;             // Windows locale identifier of the station language, or Lcid
    Flag UnicodeOutput = 0;
    Flag AllowMinimize = 0;
    Flag AllowReduce = 0;
    Flag BlinkLedIfOkToTest = 0;
    Flag LockLogFile = 0;
    Flag LockNamesFile = 0;
    qint32 PortCheckSeconds = 0;
    float GoodReadingSeconds = 0;
    qint32 NamesDbUsage = 0;             // NamesUsage
    qint32 LogDbUsage = 0;               // LogUsage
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
    Flag EmailMethod = 0;                // SMTP (true) or the local mail program, sendmail (false)
    Flag SmtpUuencode = 0;
    Flag SmtpHtml = 0;
    Flag SmtpReceipt = 0;
    Flag SmtpLogin = 0;
    Flag PopLogin = 0;
    qint16 EmailPriority = 0;            // MailPriority
    qint32 SmtpPort = 0;                 // 1-65535, 0 the mail library's default
    QString SmtpSpareParam2;
    Flag AllowMinimizedStartup = 0;
    Flag SharedComPort = 0;
    QString BadgeCharacterMask;
    qint32 DbLoginTimeout = 0;
    Flag bUse8DataBits = 0;
    qint32 BackGroundColor = 0;          // BackColour
    qint16 ShowTitleFormOnBoot = 0;      // 1 show, 0 hide
    qint16 Use12HourFormat = 0;
    qint16 DisableStrapMask = 0;         // DisabledStrap bits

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

// The four folder settings, of the names, the log, the text reports and the CSV reports. A
// blank one is the program folder.
inline constexpr std::array<QString Settings::*, 4> FolderSettings{&Settings::NamesDir, &Settings::LogDir,
                                                                 &Settings::ReportTxtDir, &Settings::ReportCsvDir};

// Gives every setting that has a default its default, the station entries 0 to 15 theirs.
void SetSettingsDefaults(Settings& settings);

// Sets the four identification switches from an identification mode; a mode outside
// SelectName to IdNumber acts as Selection::Any and `type` becomes Any.
void ApplyEmployeeSelectionType(Settings& settings, qint16& type);

}  // namespace korvale
