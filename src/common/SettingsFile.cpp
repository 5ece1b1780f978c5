#include "common/SettingsFile.h"

#include "common/FieldText.h"
#include "common/MessageWindow.h"
#include "common/NumberText.h"
#include "common/OperationsLog.h"
#include "common/PasswordHash.h"
#include "common/Program.h"
#include "common/SettingsReading.h"
#include "common/TextHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FolderLookup.h"
#include "platform/SharedFile.h"
#include "platform/StringTable.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cfloat>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace korvale {

namespace {

// How a value is written; the reader takes every value by the type of its setting instead.
enum class ValueForm {
    S,  // signed-number form; a single in its plain number form (" 1", "-1", " 7.5", " .75")
    P,  // form S and one more blank ("-1 ")
    I,  // decimal without the leading blank ("10")
    B,  // the flag AND 1 in form S (" 1", " 0")
    V,  // a number as in form I, a text as stored
    H,  // upper-case hexadecimal without leading zeros ("FFFF80")
    T,  // the text as stored
    R,  // the text without blanks at either end
    G,  // the text as stored, each comma as a grave accent
    K,  // a work-group prefix (CleanWorkGroupText)
};
using enum ValueForm;

using SettingField =
    std::variant<std::monostate, qint16 Settings::*, qint32 Settings::*, float Settings::*, QString Settings::*>;
using StagedField = std::variant<std::monostate, double StagedSettings::*, QString StagedSettings::*>;

// One line of the file. A staged setting is written from the settings but read into its
// staged value, which the corrections judge once the whole file is read.
struct SettingsLine {
    SettingField setting;
    ValueForm form;
    std::string_view comment;
    StagedField staged = {};
};

// Every line after the header, in file order. The station blocks follow NumberOfRemoteMeters.
// Reader and writer both walk this one table, so the two cannot disagree on the order.
constexpr std::array<SettingsLine, 126> Lines{{
    {&Settings::ComboComport, S, ", #ComboComport number(1-4)"},
    {&Settings::PrinterFontSize, S, ", PrinterFontSize (7.5)"},
    {&Settings::PrinterFontName, T, ", PrinterFontName (Courier)"},
    {&Settings::CompanyName, R, ", Company Name (Acme Inc.)"},
    {&Settings::Simulation, S, ", Simulation (-1=True  0=False)"},
    {&Settings::AdminPassword, R, ", Password for administrator (main password)"},
    {&Settings::BarCodeFlag, S, ", BarCodeFlag (0=keybd 1=barcd 2=HID5352 3=Casi 4=GeneralRS232 5=HIDrw400 6=USB)"},
    {&Settings::NoMonitorFlag, S, ", NoMonitorFlag (-1=True  0=False)"},
    {&Settings::DontShowNamesFlag, S, ", DontShowNamesFlag (-1=True  0=False)"},
    {&Settings::UseBadgeToIdentifyFlag, S, ", UseBadgeToIdentifyFlag (-1=True  0=False)"},
    {&Settings::IgnoreWorkGroup, T, ", Workgroup to ignore in exception report (!M!)"},
    {&Settings::BarcodeUseLastChars, P, ", Use the last n characters of a barcode(0 = all)"},
    {&Settings::BarcodeSkipChars, P, ", Skip n characters of a barcode(0 = none  neg = skip last n)"},
    {&Settings::AddUnknownId, P, ", Add unknown id to the name.txt file (0 = no  1 = yes  3 = ask for name)"},
    {&Settings::WorkGroupDefaultId, K, ", Work group default id"},
    {&Settings::WristRMinDefault, P, ", Wrist RMin default (-1 = automatic)"},
    {&Settings::FootRMinDefault, P, ", Foot RMin default (-1 = automatic)"},
    {&Settings::WristRMaxDefault, P, ", Wrist RMax default (-1 = automatic)"},
    {&Settings::FootRMaxDefault, P, ", Foot RMax default (-1 = automatic)"},
    {&Settings::WristRequiredDefault, P, ", Wrist strap required setting default (0 = no  -1 = yes)"},
    {&Settings::FootRequiredDefault, P, ", Foot strap required setting default (0 = no  -1 = yes)"},
    {&Settings::CertWarningDays, P, ", Certification expiration advanced warning in days."},
    {&Settings::CertWarningInterval, P, ", Certification expiration warning interval in days."},
    {&Settings::CertExpiredAccess, P, ", Certification expiration access (0=always  1=never  2=with password)"},
    {&Settings::CertAccessPassword, T, ", Certification expiration access password."},
    {&Settings::ProximityComport, S, ", ProximityComport number(1-4)"},
    {&Settings::SkipProxBits, S, ", #SkipProxBits"},
    {&Settings::UseProxMiddleBits, S, ", #UseProxMiddleBits"},
    {&Settings::TagType, S, ", TagType(0=none 1=ZebraS600 2=generic)"},
    {&Settings::ShowNonRequiredStrapResults, B, ", ShowNonRequiredStrapResults(0=no 1=yes)"},
    {&Settings::ShowLastPerson, B, ", ShowLastPerson(0=no 1=yes)"},
    {&Settings::VacationPassword, R, ", Password to allow employees to modify vacation schedule"},
    {&Settings::AllowVacationChange, B, ", Allow employee to change vacation schedule(0=no 1=yes)"},
    {&Settings::DontShowCardNumbers, B, ", Do not show card entry numbers(0=no 1=yes)"},
    {&Settings::MinutesToUsePassword, I, ", Minutes to use password(0=infinite)"},
    {&Settings::AltViewerPath, R, ", Alternative text file viewer path(normally set to Wordpad)"},
    {&Settings::RetestSeconds, I, ", Seconds to retest(1-30 0=infinite)"},
    {&Settings::AskPasswordEachTest, B, ", Ask for password before each test (0=no 1=yes)"},
    {&Settings::WelcomeMessage, R, ", Welcome message that is displayed in the Scan your badge window. Do not use commas."},
    {&Settings::SecondMessage, R, ", 2nd message that is displayed in the Scan your badge window. Do not use commas."},
    {&Settings::UnknownIdMessage, R, ", Message that is displayed if a scanned ID can not be found.  Do not use commas."},
    {&Settings::EmployeeSelectionType, I, ", EmployeeSelectionType (0=select name  1=type name  2= type badge#  3 = type id#  4 = name id or badge)"},
    {&Settings::AutoStartEmailServer, B, ", Auto start the email server(0=no 1=yes)"},
    {&Settings::EmailAttachments, I, ", Attachments email server(1=body 2=.csv csv 4=.txt)"},
    {&Settings::NamesDir, R, ", Directory to read the Names.txt file - or leave blank for local directory"},
    {&Settings::LogDir, R, ", Directory to read the Log.txt file - or leave blank for local directory"},
    {&Settings::ReportTxtDir, R, ", Directory to write the reports.txt files - or leave blank for local directory"},
    {&Settings::ReportCsvDir, R, ", Directory to write the reports.csv files - or leave blank for local directory"},
    {&Settings::AllowOfflineTesting, B, ", Allow offline testing (0=no 1=yes) - normally 0"},
    {&Settings::CertDataBasePath, R, ", Certification Test Data Base file path"},
    {&Settings::CertTrainingMonths, V, ", Certification Training interval in months"},
    {&Settings::RemoteDbNamesConnectString, T, ", Remote employee data base connection string"},
    {&Settings::RemoteDbNamesSqlReadPrefix, T, ", Remote employee data base sql read prefix"},
    {&Settings::RemoteDbNamesLastNameField, T, ", Remote employee data base last name field name "},
    {&Settings::RemoteDbNamesFirstNameField, T, ", Remote employee data base first name field name"},
    {&Settings::RemoteDbNamesBadgeField, T, ", Remote employee data base badge field name"},
    {&Settings::RemoteDbNamesGroupField, T, ", Remote employee data base group field name"},
    {&Settings::RemoteDbNamesIdField, T, ", Remote employee data base employee Id field name"},
    {&Settings::RemoteDbNamesWristUsedField, T, ", Remote employee data base aux wrist used field"},
    {&Settings::RemoteDbNamesFootUsedField, T, ", Remote employee data base aux foot used field"},
    {&Settings::RemoteDbNamesCertExpField, T, ", Remote employee data base aux certification expiration field"},
    {&Settings::RemoteDbNamesSpare1Field, T, ", Remote employee data base SPARE_1 field"},
    {&Settings::RemoteDbNamesSpare2Field, T, ", Remote employee data base SPARE_2 field"},
    {&Settings::RemoteDbNamesSqlDeletePrefix, T, ", Remote employee data base sql delete prefix"},
    {&Settings::RemoteDbNamesSqlWritePrefix, T, ", Remote employee data base sql write prefix"},
    {&Settings::ShowFailedOnly, B, ", Show failed tests only in exception reports (0=no 1=yes) - normally 0", &StagedSettings::ShowFailedOnly},
    {&Settings::NumberOfRemoteMeters, V, ", Number of remote meters connected to this computer"},
    {&Settings::RemoteMeterSpare, T, ", Spare parameter for remote meters"},
    {&Settings::RemoteDbLogConnectString, G, ", Remote test result storage data base connection string"},
    {&Settings::RemoteDbLogSqlWritePrefix, G, ", Remote test result storage data base sql prefix for writing data"},
    {&Settings::RemoteDbLogDateTimeField, T, ", Remote test result storage data base DATE_TIME field"},
    {&Settings::RemoteDbLogIdField, T, ", Remote test result storage data base ID field"},
    {&Settings::RemoteDbLogLastNameField, T, ", Remote test result storage data base LAST_NAME field"},
    {&Settings::RemoteDbLogFirstNameField, T, ", Remote test result storage data base FIRST_NAME field"},
    {&Settings::RemoteDbLogGroupField, T, ", Remote test result storage data base GROUP field"},
    {&Settings::RemoteDbLogWristStatField, T, ", Remote test result storage data base WRIST_STATUS field"},
    {&Settings::RemoteDbLogLFootStatField, T, ", Remote test result storage data base LFOOT_STATUS field"},
    {&Settings::RemoteDbLogRFootStatField, T, ", Remote test result storage data base RFOOT_STATUS field"},
    {&Settings::RemoteDbLogWristResField, T, ", Remote test result storage data base WRIST_RESISTANCE field"},
    {&Settings::RemoteDbLogLFootResField, T, ", Remote test result storage data base LFOOT_RESISTANCE field"},
    {&Settings::RemoteDbLogRFootResField, T, ", Remote test result storage data base RFOOT_RESISTANCE field"},
    {&Settings::RemoteDbLogSqlDeletePrefix, G, ", Remote test result storage data base sql prefix for deleting all log data from remote data base"},
    {&Settings::RemoteDbLogStationIdField, T, ", Test Station ID field name"},
    {&Settings::RemoteDbLogGmtDiffField, T, ", GMT time difference field name"},
    {&Settings::RemoteDbLogSqlReadPrefix, G, ", Remote test result storage data base sql prefix for reading data"},
    {&Settings::DisableScreenSaver, B, ", Disable screen saver (0=no 1=yes) - normally 0", &StagedSettings::DisableScreenSaver},
    {&Settings::LanguageLcid, S, ", Language 0=auto 1033=EnglishUsa 1034=SpanishMexico 1046=PortugeseBrazil 1040=Italian 1045=Polish 1036=French"},
    {&Settings::UnicodeOutput, B, ", Write output files in Unicode for Chinese 0=ascii  1=unicode", &StagedSettings::UnicodeOutput},
    {&Settings::AllowMinimize, B, ", Allow the employees to minimize the main window when the admin password is enabled 0=no  1=yes", &StagedSettings::AllowMinimize},
    {&Settings::AllowReduce, B, ", Allow the employees to reduce the main window when the admin password is enabled 0=no  1=yes", &StagedSettings::AllowReduce},
    {&Settings::BlinkLedIfOkToTest, B, ", Blink the LED if OK to test on new units 0=no  1=yes", &StagedSettings::BlinkLedIfOkToTest},
    {{}, T, ", Reserved line (not used)"},  // 93
    {&Settings::LockLogFile, B, ", Lock the Log file when writing 0=no 1=yes", &StagedSettings::LockLogFile},
    {&Settings::LockNamesFile, B, ", Lock the Names file when writing 0=no 1=yes", &StagedSettings::LockNamesFile},
    {&Settings::PortCheckSeconds, S, ", Port status check interval in secs(normally 60  0=disable"},
    {&Settings::GoodReadingSeconds, S, ", RS232 window stay open for good reading interval in secs(normally 5)"},
    {&Settings::NamesDbUsage, S, ", DB usage 1=DB if not in NamesTxt  2=DB always  3=DB first but NamesTxt if offline - load NamesTxt on boot  4 = use NamesTxt allways)"},
    {&Settings::LogDbUsage, S, ", DB usage 1=write to both DB and LogTxt  2=DB always  3=DB first but LogTxt if offline - Use LogTxt as buffer  4 = LogTxt always)"},
    {&Settings::NoKeyboardFlag, S, ", NoKeyboardFlag (-1=True  0=False)"},
    {&Settings::TestTimeoutSeconds, I, ", Test time out in seconds (1-30  0=30max)"},
    {&Settings::LogExitTime, B, ", Log Exit time (1=True  0=False)", &StagedSettings::LogExitTime},
    {&Settings::TestStationId, T, ", Test Station ID"},
    {&Settings::SmtpServer, T, ", Smtp server name (e.g. smtp.example.com)"},
    {&Settings::PopServer, T, ", Pop server name (e.g. pop.example.com)"},
    {&Settings::SmtpSenderName, T, ", Smtp sender name (e.g. Korvale report generator)"},
    {&Settings::SmtpSenderAddress, T, ", Smtp server email address (e.g. reports@example.com)"},
    {&Settings::SmtpUserName, T, ", Smtp or pop user login name (e.g. reports)"},
    {&Settings::SmtpPassword, T, ", Smtp or pop login password (e.g. Tumo)"},
    {&Settings::EmailMethod, B, ", Email method: MAPI=0 SMTP=1", &StagedSettings::EmailMethod},
    {&Settings::SmtpUuencode, B, ", Smtp Attachment encoding: UUencode=1 Mime=0", &StagedSettings::SmtpUuencode},
    {&Settings::SmtpHtml, B, ", Smtp text: Plain=0 HTML=1", &StagedSettings::SmtpHtml},
    {&Settings::SmtpReceipt, B, ", Send receipt: None=0 Send=1", &StagedSettings::SmtpReceipt},
    {&Settings::SmtpLogin, B, ", Smtp login: none=0 required=1", &StagedSettings::SmtpLogin},
    {&Settings::PopLogin, B, ", Pop login: none=0 required=1", &StagedSettings::PopLogin},
    {&Settings::EmailPriority, I, ", Email priority normal=0 high=1 low=2"},
    {&Settings::SmtpPort, I, ", Smtp Port number   default=0"},
    {&Settings::SmtpSpareParam2, V, ", Smtp spare param2"},
    {&Settings::AllowMinimizedStartup, B, ", Allow minimized statup: no=0 yes=1", &StagedSettings::AllowMinimizedStartup},
    {&Settings::SharedComPort, B, ", Shared com port if card reader is plugged into meter 0=no  1=yes", &StagedSettings::SharedComPort},
    {&Settings::BadgeCharacterMask, T, ", Character mask for badge. Set to 0 to ignore."},
    {&Settings::DbLoginTimeout, V, ", Max remote database login timeout secs."},
    {&Settings::bUse8DataBits, B, ", bUse8DataBits (can set to 0 for old meters but should work ok if 1)", &StagedSettings::bUse8DataBits},
    {&Settings::BackGroundColor, H, ", BackGroundColor BBGGRR in hex  DefaultLightBlue=0  LightBlue=FFFF80  Sys=8000000F", &StagedSettings::BackGroundColor},
    {&Settings::ShowTitleFormOnBoot, I, ", Show title form on boot: hide=0 show=1"},
    {&Settings::Use12HourFormat, I, ", Show 24hrFormat=0  12hrFormat=1 in some reports"},
    {&Settings::DisableStrapMask, I, ", DisableWrist=4  DisableLeftFoot=2  DisableRightFoot=1 from some reports"},
}};

// The first seven lines (the header and these six settings) must read, or the file is not used.
constexpr size_t FirstPartLines = 6;

struct StationLine {
    Settings::StationTexts Settings::* texts;
    ValueForm form;
    std::string_view comment;  // followed by the station number in form S
    std::string_view kind;     // what a warning calls the line
};

// A station block begins at its name line.
constexpr std::array<StationLine, 5> StationLines{{
    {&Settings::StationName, R, ", Name of remote meter", "name"},
    {&Settings::StationReaderPort, T, ", ComPort number of remote card reader at meter ", "card reader port"},
    {&Settings::StationMeterPort, T, ", ComPort number of remote meter", "meter port"},
    {&Settings::StationStatus, T, ", Station Status (Active or Inactive)", "status"},
    {&Settings::StationExitRelay, T, ", Exit relay comport x 1000 + Exit relay number x 100 + relay hold time secs ",
     "exit relay"},
}};
constexpr qsizetype NameLine = 0;

template <typename Member>
constexpr bool isLine(const SettingsLine& line, Member member)
{
    const Member* field = std::get_if<Member>(&line.setting);
    return field && *field == member;
}

// The station blocks follow this line.
constexpr size_t CountLine = [] {
    size_t i = 0;
    while (!isLine(Lines[i], &Settings::NumberOfRemoteMeters))
        ++i;
    return i;
}();

// What names a line in its comment: the text after the comma and blank, without the blanks it
// may end with. The reader knows each line by it.
constexpr std::string_view labelOf(std::string_view comment)
{
    std::string_view label = comment.substr(2);
    while (label.ends_with(' '))
        label.remove_suffix(1);
    return label;
}

// A line's label is the text after its last comma, so no label may hold one, and no two
// lines may share one.
constexpr bool labelsAreDistinct()
{
    for (size_t i = 0; i < Lines.size(); ++i) {
        const std::string_view label = labelOf(Lines[i].comment);
        if (label.empty() || label.find(',') != std::string_view::npos)
            return false;
        for (size_t j = i + 1; j < Lines.size(); ++j) {
            if (labelOf(Lines[j].comment) == label)
                return false;
        }
    }
    return true;
}
static_assert(labelsAreDistinct());

QLatin1StringView latin1(std::string_view text)
{
    return QLatin1StringView(text.data(), qsizetype(text.size()));
}

QString commentName(std::string_view comment)
{
    return latin1(labelOf(comment)).toString();
}

qint32 stationCount(qint32 numberOfRemoteMeters)
{
    return std::clamp(numberOfRemoteMeters, 0, MaxRemoteMeters);
}

// Reading

// Whether the line's value is a text written as it is stored, blanks before it included.
bool writtenAsStored(ValueForm form)
{
    return form == T || form == G || form == V;
}

// What a line after the header holds: its value, which ends at its first comma (the comment
// follows it) or at the end of the line. Blanks before it are skipped unless the value is a
// text written as stored, which is read as written. A line with nothing but blanks on it was
// never written so, and holds no value at all.
std::optional<QStringView> lineValue(QStringView line, ValueForm form)
{
    const qsizetype comma = line.indexOf(u',');
    QStringView value = comma >= 0 ? line.first(comma) : line;
    if (comma < 0 && value.count(u' ') == value.size())
        return std::nullopt;
    if (!writtenAsStored(form)) {
        while (value.startsWith(u' '))
            value = value.sliced(1);
    }
    return value;
}

template <typename Integer>
bool readInteger(double number, Integer& value)
{
    using Limits = std::numeric_limits<Integer>;
    const double whole = RoundHalfEven(number);
    if (!(whole >= double(Limits::min()) && whole <= double(Limits::max())))
        return false;
    value = Integer(whole);
    return true;
}

bool readSingle(double number, float& value)
{
    if (!(number >= -double(FLT_MAX) && number <= double(FLT_MAX)))
        return false;
    value = float(number);
    return true;
}

bool isColourText(QStringView value)
{
    bool converted = false;
    static_cast<void>(value.trimmed().toUInt(&converted, 16));
    return converted;
}

// False when the value is not one its setting can hold, which then keeps its value: a number
// setting takes a number alone (the form that writes nothing for an empty value reads that as
// 0), the colour a hexadecimal number, a text setting any text.
bool readValue(const SettingsLine& line, QStringView value, Settings& s, StagedSettings& staged)
{
    if (auto text = std::get_if<QString StagedSettings::*>(&line.staged)) {
        if (!isColourText(value))
            return false;
        staged.*(*text) = value.toString();
        return true;
    }
    if (auto field = std::get_if<QString Settings::*>(&line.setting)) {
        s.*(*field) = value.toString();
        return true;
    }
    if (std::holds_alternative<std::monostate>(line.setting))
        return true;
    const std::optional<double> number = line.form == V && value.trimmed().isEmpty() ? 0.0 : NumberOfText(value);
    if (!number)
        return false;
    if (auto flag = std::get_if<double StagedSettings::*>(&line.staged)) {
        staged.*(*flag) = *number;
        return true;
    }
    if (auto field = std::get_if<qint16 Settings::*>(&line.setting))
        return readInteger(*number, s.*(*field));
    if (auto field = std::get_if<qint32 Settings::*>(&line.setting))
        return readInteger(*number, s.*(*field));
    if (auto field = std::get_if<float Settings::*>(&line.setting))
        return readSingle(*number, s.*(*field));
    return true;
}

// The station count a value holds: a whole number from 0 on.
std::optional<double> stationCountIn(std::optional<QStringView> value)
{
    const std::optional<double> number = value ? NumberOfText(*value) : std::nullopt;
    if (!number || RoundHalfEven(*number) < 0)
        return std::nullopt;
    return RoundHalfEven(*number);
}

// Where a line of the file belongs: a fixed line or a line of a station block, before the
// first fixed line (the header) or after the last (the end).
struct LinePlace {
    qsizetype fixed = 0;        // its entry in Lines; -1 the header, Lines.size() the end
    qint32 station = -1;        // for a line of a station block, the station's entry
    qsizetype stationLine = 0;  // and its entry in StationLines
    qint32 label = 0;           // a station line's label number, which need not be its station
    bool repeats = false;       // a station line of a kind its block already holds

    bool isStation() const { return station >= 0; }
    bool isSetting() const { return isStation() || (fixed >= 0 && fixed < qsizetype(Lines.size())); }
    // Its entry among all the places a setting may have.
    qsizetype index() const
    {
        return isStation() ? qsizetype(Lines.size()) + station * qsizetype(StationLines.size()) + stationLine : fixed;
    }
};

constexpr qsizetype PlaceCount = qsizetype(Lines.size() + MaxRemoteMeters * StationLines.size());

// The text after a line's last comma, the blanks around it aside, where its label stands.
std::optional<QStringView> labelText(QStringView line)
{
    const qsizetype comma = line.lastIndexOf(u',');
    if (comma < 0)
        return std::nullopt;
    return line.sliced(comma + 1).trimmed();
}

// The place a line's label names, when it is a label the writer writes. A station line's label
// ends in a number, which the blocks' order turns into a station (numberBlocksInOrder): a block
// labelled 0 or -1 by hand is a block all the same.
std::optional<LinePlace> labelledPlace(QStringView line)
{
    const std::optional<QStringView> text = labelText(line);
    if (!text)
        return std::nullopt;
    const QStringView label = *text;
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (label == latin1(labelOf(Lines[i].comment)))
            return LinePlace{qsizetype(i)};
    }
    for (size_t i = 0; i < StationLines.size(); ++i) {
        const QLatin1StringView name = latin1(labelOf(StationLines[i].comment));
        if (!label.startsWith(name))
            continue;
        bool isNumber = false;
        const int number = label.sliced(name.size()).trimmed().toInt(&isNumber);
        if (isNumber)
            return LinePlace{0, 0, qsizetype(i), number};
    }
    return std::nullopt;
}

// The place of an entry among all the places a setting may have.
LinePlace placeOfIndex(qsizetype index)
{
    if (index < qsizetype(Lines.size()))
        return LinePlace{index};
    const qsizetype stationIndex = index - qsizetype(Lines.size());
    const qsizetype each = qsizetype(StationLines.size());
    return LinePlace{0, qint32(stationIndex / each), stationIndex % each};
}

// The label a line missing from its place would have, as the writer writes it.
QString placeLabel(const LinePlace& place)
{
    if (!place.isStation())
        return commentName(Lines[size_t(place.fixed)].comment);
    const std::string_view comment = StationLines[size_t(place.stationLine)].comment;
    return (latin1(comment).sliced(2) + SignedNumberText(place.station + 1)).trimmed();
}

// Which line of the file each place takes its value from.
struct PlacedLines {
    std::array<qsizetype, PlaceCount> lineAt;  // -1: none
    std::optional<qint32> blocks;              // the station blocks; none when the file ends before them
    bool blocksLabelled = false;               // told by the station lines' labels, not by the count
    std::vector<qint32> blockLabels;           // the station each labelled block's labels name, in file order
    QList<int> extraLines;                     // numbered from 1
    QList<RepeatedStationLine> repeatedLines;
};

using StationKinds = std::array<bool, StationLines.size()>;

// Whether the station lines of the name line's label after it, up to the next name line or a line
// of another label, repeat a kind that `held` holds: the name line begins a copy of that block.
bool beginsCopy(const std::vector<std::optional<LinePlace>>& labelled, size_t nameLine, const StationKinds& held)
{
    const qint32 label = labelled[nameLine]->label;
    for (size_t i = nameLine + 1; i < labelled.size(); ++i) {
        const std::optional<LinePlace>& place = labelled[i];
        if (!place)
            continue;
        if (!place->isStation() || place->label != label || place->stationLine == NameLine)
            break;
        if (held[size_t(place->stationLine)])
            return true;
    }
    return false;
}

// The station blocks stand in the order of the file, whatever number their labels end in, and a
// station begins at its name line. A station line goes to the latest block of its label, the
// first line of a label beginning one, so a line moved within or between blocks of different
// labels finds its block again. A name line begins the next block once that block has its own,
// where the lines after it repeat what the block holds, as the lines of a block copied without
// renumbering its labels do. Any other line of a kind its block already holds repeats that
// block's line: it is named, begins no station and takes no other station's setting. A line of
// a block past the last station the program keeps holds no setting and goes to the end.
void numberBlocksInOrder(std::vector<std::optional<LinePlace>>& labelled, PlacedLines& placed)
{
    std::vector<StationKinds> linesOf;  // of each block, those it has
    for (size_t i = 0; i < labelled.size(); ++i) {
        std::optional<LinePlace>& place = labelled[i];
        if (!place || !place->isStation())
            continue;
        const qint32 label = place->label;
        const size_t line = size_t(place->stationLine);
        qsizetype block = qsizetype(linesOf.size()) - 1;
        while (block >= 0 && placed.blockLabels[size_t(block)] != label)
            --block;
        if (block >= 0 && linesOf[size_t(block)][line]) {
            if (line == size_t(NameLine) && beginsCopy(labelled, i, linesOf[size_t(block)]))
                block = -1;
            else
                place->repeats = true;
        }
        if (block < 0) {
            block = qsizetype(linesOf.size());
            placed.blockLabels.push_back(label);
            linesOf.emplace_back();
        }
        linesOf[size_t(block)][line] = true;
        if (block < MaxRemoteMeters)
            place->station = qint32(block);
        else
            place = LinePlace{qsizetype(Lines.size())};
    }
    if (!placed.blockLabels.empty()) {
        placed.blocks = std::min(qint32(placed.blockLabels.size()), MaxRemoteMeters);
        placed.blocksLabelled = true;
    }
}

// A line whose label the writer writes goes to the place it names; any other line to the place
// after the line before it, as the file is written. So a line inserted, removed or relabelled
// by hand shifts no labelled line. Where two lines come to one place, a labelled line comes
// before one placed by its position and the first before a later one; the other holds no
// setting of its own. The station blocks are those the station lines' labels mark out, in the
// order they stand, or as many as the count says when no station line has its label.
PlacedLines placeLines(const QStringList& lines)
{
    PlacedLines placed;
    placed.lineAt.fill(-1);
    std::vector<std::optional<LinePlace>> labelled(size_t(lines.size()));
    std::optional<qsizetype> countLabelled;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<LinePlace> place = labelledPlace(lines.at(i));
        labelled[size_t(i)] = place;
        if (place && !place->isStation() && place->fixed == qsizetype(CountLine) && !countLabelled)
            countLabelled = i;
    }
    numberBlocksInOrder(labelled, placed);

    std::array<bool, PlaceCount> labelledAt{};
    const auto blocks = [&] {
        if (!placed.blocks) {
            const qsizetype countAt = countLabelled.value_or(placed.lineAt[CountLine]);
            const std::optional<double> count =
                stationCountIn(lineValue(lines.at(countAt), Lines[CountLine].form));
            placed.blocks = count ? qint32(std::min(*count, double(MaxRemoteMeters))) : 0;
        }
        return *placed.blocks;
    };
    const auto after = [&](const LinePlace& place) {
        if (place.isStation()) {
            if (place.stationLine + 1 < qsizetype(StationLines.size()))
                return LinePlace{0, place.station, place.stationLine + 1};
            if (place.station + 1 < blocks())
                return LinePlace{0, place.station + 1, 0};
            return LinePlace{qsizetype(CountLine) + 1};
        }
        if (place.fixed == qsizetype(CountLine) && blocks() > 0)
            return LinePlace{0, 0, 0};
        return LinePlace{std::min(place.fixed + 1, qsizetype(Lines.size()))};
    };

    LinePlace place{-1};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<LinePlace>& label = labelled[size_t(i)];
        // The first line is the header unless it holds a setting's label.
        place = label ? *label : i == 0 ? LinePlace{-1} : after(place);
        if (place.repeats) {
            placed.repeatedLines.append(RepeatedStationLine{
                int(i) + 1, place.station + 1, latin1(StationLines[size_t(place.stationLine)].kind).toString()});
            continue;
        }
        if (!place.isSetting()) {
            if (place.fixed >= 0 && !lines.at(i).trimmed().isEmpty())
                placed.extraLines.append(int(i) + 1);
            continue;
        }
        qsizetype& at = placed.lineAt[place.index()];
        bool& atLabelled = labelledAt[place.index()];
        if (at < 0 || (label && !atLabelled)) {
            if (at >= 0)
                placed.extraLines.append(int(at) + 1);
            at = i;
            atLabelled = label.has_value();
        } else {
            placed.extraLines.append(int(i) + 1);
        }
    }
    std::sort(placed.extraLines.begin(), placed.extraLines.end());
    if (!placed.blocks && placed.lineAt[CountLine] >= 0)
        blocks();
    return placed;
}

// Whether the last line, which has no line end, was cut within the label of the place it stands
// at: "STATION, Test Station ID" where "Test Station ID field name" belongs is the start of that
// label, not the whole label of a later setting. A cut label is no label.
bool cutWithinLabel(QStringList lines)
{
    const std::optional<QStringView> text = labelText(lines.last());
    const QString label = text ? text->toString() : QString();
    lines.last().clear();
    const PlacedLines placed = placeLines(lines);
    const auto at = std::find(placed.lineAt.begin(), placed.lineAt.end(), lines.size() - 1);
    if (at == placed.lineAt.end())
        return false;
    const QString belongs = placeLabel(placeOfIndex(at - placed.lineAt.begin()));
    return belongs.size() > label.size() && belongs.startsWith(label);
}

// Whether a place's line is read into a setting: every one but the reserved line.
bool placeHoldsSetting(const LinePlace& place)
{
    return place.isStation() || !std::holds_alternative<std::monostate>(Lines[size_t(place.fixed)].setting);
}

// The blocks read as another station than their labels name, with the lines they stand on.
QList<RenumberedBlock> renumberedBlocks(const PlacedLines& placed)
{
    QList<RenumberedBlock> renumbered;
    const qint32 blocks = placed.blocks.value_or(0);
    for (qint32 block = 0; block < blocks && block < qint32(placed.blockLabels.size()); ++block) {
        const qint32 label = placed.blockLabels[size_t(block)];
        if (label == block + 1)
            continue;
        RenumberedBlock found{0, 0, label, block + 1};
        for (qsizetype line = 0; line < qsizetype(StationLines.size()); ++line) {
            const qsizetype at = placed.lineAt[LinePlace{0, block, line}.index()];
            if (at < 0)
                continue;
            found.firstLine = found.firstLine == 0 ? int(at) + 1 : std::min(found.firstLine, int(at) + 1);
            found.lastLine = std::max(found.lastLine, int(at) + 1);
        }
        renumbered.append(found);
    }
    return renumbered;
}

// Writing

QString numberText(ValueForm form, qint64 value)
{
    switch (form) {
    case S:
        return SignedNumberText(value);
    case P:
        return SignedNumberText(value) + QLatin1Char(' ');
    case B:
        return SignedNumberText(value & 1);
    case H:
        return QString::number(quint32(value), 16).toUpper();
    default:
        return QString::number(value);
    }
}

QString singleText(ValueForm form, float value)
{
    return form == P ? PlainNumberText(value) + QLatin1Char(' ') : PlainNumberText(value);
}

// A text as its line can hold it: a setting that stores its commas as grave accents keeps
// them, every other one has them as blanks, like line breaks and control characters; a work
// group is kept as the key it becomes part of.
QString cleanText(ValueForm form, const QString& text)
{
    switch (form) {
    case G:
        return CleanLineText(text);
    case K:
        return CleanWorkGroupText(text);
    default:
        return CleanFieldText(text);
    }
}

QString textValue(ValueForm form, const QString& text)
{
    const QString cleaned = cleanText(form, text);
    switch (form) {
    case R:
        return TrimBlanks(cleaned).toString();
    case G:
        return QString(cleaned).replace(QLatin1Char(','), QLatin1Char('`'));
    default:
        return cleaned;
    }
}

// Calls `visit` with every text the file holds, its form and the name a note gives it.
template <typename Visit>
void forEachText(Settings& s, Visit&& visit)
{
    for (const SettingsLine& line : Lines) {
        if (auto field = std::get_if<QString Settings::*>(&line.setting))
            visit(s.*(*field), line.form, commentName(line.comment));
    }
    for (qint32 station = 0; station < stationCount(s.NumberOfRemoteMeters); ++station) {
        for (const StationLine& stationLine : StationLines)
            visit((s.*stationLine.texts)[station], stationLine.form,
                  commentName(stationLine.comment) + QLatin1Char(' ') + QString::number(station + 1));
    }
}

// Cleans every text setting as its line is written; the names of those that changed.
QStringList cleanTexts(Settings& s)
{
    QStringList cleaned;
    forEachText(s, [&](QString& text, ValueForm form, const QString& name) {
        QString held = cleanText(form, text);
        if (held == text)
            return;
        text = std::move(held);
        cleaned.append(name);
    });
    return cleaned;
}

// The names of the texts that hold letters the code page cannot hold, which go to the file as
// "?": after a switch to a language of another code page, its letters may not be among them.
QStringList textsLosingLetters(Settings& s, CodePage codePage)
{
    QStringList losing;
    forEachText(s, [&](const QString& text, ValueForm, const QString& name) {
        if (fitToCodePage(text, codePage) != text)
            losing.append(name);
    });
    return losing;
}

QString valueText(const SettingsLine& line, const Settings& s)
{
    if (auto field = std::get_if<qint16 Settings::*>(&line.setting))
        return numberText(line.form, s.*(*field));
    if (auto field = std::get_if<qint32 Settings::*>(&line.setting))
        return numberText(line.form, s.*(*field));
    if (auto field = std::get_if<float Settings::*>(&line.setting))
        return singleText(line.form, s.*(*field));
    if (auto field = std::get_if<QString Settings::*>(&line.setting))
        return textValue(line.form, s.*(*field));
    return {};
}

// "Line 4" or "Lines 4, 9".
QString linesText(const QList<int>& lines)
{
    QStringList numbers;
    for (const int line : lines)
        numbers.append(QString::number(line));
    return (lines.size() == 1 ? QStringLiteral("Line ") : QStringLiteral("Lines ")) + numbers.join(QStringLiteral(", "));
}

// "a", "a and b", "a, b and c".
QString listText(const QStringList& items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

// The settings that keep their defaults as the file ends: "the setting <where> ("a") keeps its
// default" or "the 3 settings <where>, "a" to "c", keep their defaults".
QString settingsKeptText(const QStringList& labels, QLatin1StringView where)
{
    if (labels.size() == 1)
        return QStringLiteral("the setting ") + where + QStringLiteral(" (\"") + labels.front()
               + QStringLiteral("\") keeps its default");
    return QStringLiteral("the %1 settings ").arg(labels.size()) + where + QStringLiteral(", \"") + labels.front()
           + QStringLiteral("\" to \"") + labels.back() + QStringLiteral("\", keep their defaults");
}

// What follows the number of the line that ends a file cut short.
QString fileEndText(const SettingsFileFindings& found)
{
    QString text;
    QStringList kept = found.settingsAfter;
    QLatin1StringView where("after it");
    switch (found.end) {
    case SettingsFileEnd::CutInLine:
        if (found.cutSetting.isEmpty()) {
            text = QStringLiteral(" is cut off where the file ends and was not read");
        } else {
            text = QStringLiteral(" is cut off where the file ends, so its value is not used");
            kept.prepend(found.cutSetting);
            where = QLatin1StringView(kept.size() == 1 ? "of that line" : "from that line on");
        }
        break;
    case SettingsFileEnd::NoLineEnd:
        text = QStringLiteral(" ends the file without its line end, so the file was cut after it");
        break;
    case SettingsFileEnd::UnknownLabel:
        text = QStringLiteral(" ends the file without a label of this program, so the file is taken as cut after it");
        break;
    case SettingsFileEnd::Complete:
        break;
    }
    return kept.isEmpty() ? text : text + QStringLiteral(" and ") + settingsKeptText(kept, where);
}

// "Line 74 of <file> repeats station 1's exit relay line and was not read", or "Lines 74, 75
// repeat station 1's status and exit relay lines and station 2's name line and were not read".
QString repeatedLinesText(const QList<RepeatedStationLine>& repeated, const QString& inFile)
{
    QList<int> numbers;
    QList<qint32> stations;  // in the order they first come
    for (const RepeatedStationLine& line : repeated) {
        numbers.append(line.line);
        if (!stations.contains(line.station))
            stations.append(line.station);
    }
    QStringList ofStations;
    for (const qint32 station : stations) {
        QStringList kinds;
        for (const RepeatedStationLine& line : repeated) {
            if (line.station == station)
                kinds.append(line.kind);
        }
        ofStations.append(QStringLiteral("station %1's ").arg(station) + listText(kinds)
                          + (kinds.size() == 1 ? QStringLiteral(" line") : QStringLiteral(" lines")));
    }
    const bool one = repeated.size() == 1;
    return linesText(numbers) + inFile + (one ? QStringLiteral(" repeats ") : QStringLiteral(" repeat "))
           + listText(ofStations) + (one ? QStringLiteral(" and was not read") : QStringLiteral(" and were not read"));
}

// One warning for all a reading found: each kind of finding in a clause of its own, the first
// naming the file. It says every other setting was read only when that is so.
QString settingsFileWarning(const SettingsFileFindings& found, const QString& path)
{
    const auto oneOrMore = [](qsizetype count, const char* one, const char* more) {
        return QLatin1StringView(count == 1 ? one : more);
    };
    QStringList clauses;
    const auto inFile = [&](const char* preposition) {
        return clauses.isEmpty() ? QLatin1StringView(preposition) + path : QString();
    };
    const auto lines = [&](const QList<int>& numbers) { return linesText(numbers) + inFile(" of "); };
    const auto missing = [&](const QStringList& labels) {
        return oneOrMore(labels.size(), "The line of \"", "The lines of \"") + labels.join(QStringLiteral("\", \""))
               + u'"' + inFile(" in ") + oneOrMore(labels.size(), " is missing", " are missing");
    };

    if (const qsizetype count = found.unreadLines.size()) {
        clauses.append(lines(found.unreadLines)
                       + oneOrMore(count, " holds a value that could not be read, so its setting keeps its default",
                                   " hold values that could not be read, so their settings keep their defaults"));
    }
    if (found.countLine != 0) {
        const QString subject =
            found.countLine > 0
                ? lines({found.countLine})
                      + QStringLiteral(" holds no station count that matches the station blocks that follow it")
                : missing({commentName(Lines[CountLine].comment)});
        clauses.append(subject
                       + QStringLiteral(", so the blocks are read as they stand (%1 %2)")
                             .arg(found.stationBlocks)
                             .arg(oneOrMore(found.stationBlocks, "station", "stations")));
    }
    if (!found.renumberedBlocks.isEmpty()) {
        QStringList blocks;
        for (const RenumberedBlock& block : found.renumberedBlocks) {
            const QString where = block.firstLine == block.lastLine
                                      ? QStringLiteral("line %1").arg(block.firstLine)
                                      : QStringLiteral("lines %1-%2").arg(block.firstLine).arg(block.lastLine);
            blocks.append(where + (blocks.isEmpty() ? inFile(" of ") : QString())
                          + QStringLiteral(", labelled station %1, ").arg(block.label)
                          + (blocks.isEmpty() ? QStringLiteral("are read as station %1")
                                              : QStringLiteral("as station %1"))
                                .arg(block.station));
        }
        blocks.front()[0] = blocks.front()[0].toUpper();
        clauses.append(listText(blocks) + QStringLiteral(", as the station blocks are read in the order they stand"));
    }
    if (const qsizetype count = found.extraLines.size()) {
        clauses.append(lines(found.extraLines)
                       + oneOrMore(count, " holds no setting of its own and was not read",
                                   " hold no setting of their own and were not read"));
    }
    if (!found.repeatedLines.isEmpty())
        clauses.append(repeatedLinesText(found.repeatedLines, inFile(" of ")));
    if (const qsizetype count = found.missingLines.size()) {
        clauses.append(missing(found.missingLines)
                       + oneOrMore(count, ", so its setting keeps its default", ", so their settings keep their defaults"));
    }
    if (found.end != SettingsFileEnd::Complete)
        clauses.append(lines({found.endLine}) + fileEndText(found));
    if (clauses.isEmpty())
        return {};

    for (qsizetype i = 1; i < clauses.size(); ++i)
        clauses[i][0] = clauses[i][0].toLower();
    QString text = QStringLiteral("Warning - ") + clauses.join(QStringLiteral("; "));
    if (found.missingLines.isEmpty() && !found.endedEarly)
        text += QStringLiteral("; every other setting was read");
    const bool renumbered = !found.renumberedBlocks.isEmpty();
    if (renumbered && clauses.size() == 1)
        return text + QStringLiteral(".  The next change of the settings numbers their labels in that order.");
    const bool defaultsOnly =
        found.countLine == 0 && found.extraLines.isEmpty() && found.repeatedLines.isEmpty() && !renumbered;
    return text
           + (defaultsOnly ? QStringLiteral(".  The next change of the settings writes the defaults there")
                           : QStringLiteral(".  The next change of the settings writes them as they were read"))
           + (renumbered ? QStringLiteral(" and numbers the labels of the station blocks in that order.")
                         : QStringLiteral("."));
}

// Says why the file was not used, and keeps it in OPERATION.TXT: the settings not read so far
// name no other folder for it.
void warnFileNotUsed(Program& p, const QString& reason)
{
    const QString text = QStringLiteral("Error opening ") + p.files.IniFilePath + QStringLiteral(": ") + reason
                         + QStringLiteral(".  Will use default values");
    AppendOperationsLog(p.operationsLog(), text);
    p.ui.messageBox(text, BoxButtons::Ok, BoxIcon::Warning);
}

// Why a file whose first part could not be read was not used.
QString firstPartMissing(const QString& text)
{
    const qsizetype lines = splitLines(text).size();
    if (lines == 0)
        return QStringLiteral("the file is empty");
    return QStringLiteral("the file ends after %1 of the %2 lines it must begin with (its header and the first %3 "
                          "settings)")
        .arg(lines)
        .arg(1 + FirstPartLines)
        .arg(FirstPartLines);
}

// What ReadSettingsFile takes from the file itself, between the defaults and the corrections.
void readIniFile(Program& p, StagedSettings& staged)
{
    const SharedFileRead file = readSharedFile(resolveFilePath(p.files.IniFilePath), HandKeptFileBound);
    if (!file.bytes) {
        warnFileNotUsed(p, file.missing() ? QStringLiteral("there is no such file yet (the Setup windows write it)")
                                          : file.error);
        return;
    }
    const QByteArray& bytes = *file.bytes;
    if (detectTextEncoding(bytes).encoding == TextEncoding::NotText) {
        warnFileNotUsed(p, QStringLiteral("not a text file"));
        return;
    }

    // The file is in the code page of the station language it names, which is known only
    // once it is read; a file in another code page is read again in its own.
    const Settings before = p.settings;
    const StagedSettings stagedBefore = staged;
    const CodePage assumed = p.codePage();
    SettingsFileFindings found;
    QString text = decodeText(bytes, assumed);
    SettingsFileRead result = ReadSettingsItems(text, p.settings, staged, &found);
    const CodePage named = codePageForLanguage(SettingLanguage(p.settings.LanguageLcid, p.edition.Edition).LanguageOffset);
    if (named != assumed && !startsWithUtf16LeMark(bytes)) {
        p.settings = before;
        staged = stagedBefore;
        text = decodeText(bytes, named);
        result = ReadSettingsItems(text, p.settings, staged, &found);
    }
    // A file not used says so alone.
    if (result == SettingsFileRead::FirstPartFailed)
        warnFileNotUsed(p, firstPartMissing(text));
    else
        staged.FileWarning = settingsFileWarning(found, p.files.IniFilePath);
}

}  // namespace

SettingsFileRead ReadSettingsItems(const QString& text, Settings& s, StagedSettings& staged,
                                   SettingsFileFindings* findings)
{
    QStringList lines = splitLines(text);
    if (lines.isEmpty())
        return SettingsFileRead::FirstPartFailed;
    // The last line with something on it tells how the file ends. One without its line end and
    // without a label was cut off within it: it is placed by its position but not read.
    qsizetype last = lines.size() - 1;
    while (last > 0 && lines.at(last).trimmed().isEmpty())
        --last;
    const bool unended = !text.endsWith(u'\n') && !text.endsWith(u'\r');
    const bool lastUnended = unended && last == lines.size() - 1 && last > 0;
    bool lastLabelled = labelledPlace(lines.at(last)).has_value();
    if (lastLabelled && lastUnended && cutWithinLabel(lines))
        lastLabelled = false;
    const bool cutInLine = lastUnended && !lastLabelled;
    if (cutInLine)
        lines.last().clear();
    PlacedLines placed = placeLines(lines);
    const qint32 blocks = placed.blocks.value_or(0);
    SettingsFileFindings found;
    found.extraLines = placed.extraLines;
    found.repeatedLines = placed.repeatedLines;
    if (cutInLine)
        found.extraLines.removeAll(int(last) + 1);  // named with the end of the file
    std::optional<LinePlace> cutPlace;

    // The places in file order. The file ends with the last place that has a line: a place
    // before it without one is a missing line, one after it is a setting of a later version.
    std::vector<LinePlace> order;
    for (size_t i = 0; i < Lines.size(); ++i) {
        order.push_back(LinePlace{qsizetype(i)});
        if (i != CountLine)
            continue;
        for (qint32 station = 0; station < blocks; ++station) {
            for (size_t line = 0; line < StationLines.size(); ++line)
                order.push_back(LinePlace{0, station, qsizetype(line)});
        }
    }
    if (cutInLine) {
        const auto cut = std::find_if(order.begin(), order.end(), [&](const LinePlace& place) {
            return placed.lineAt[place.index()] == last;
        });
        if (cut != order.end()) {
            cutPlace = *cut;
            placed.lineAt[cut->index()] = -1;
        }
    }
    const auto isCut = [&](const LinePlace& place) { return cutPlace && cutPlace->index() == place.index(); };
    const auto end = std::find_if(order.rbegin(), order.rend(), [&](const LinePlace& place) {
                         return placed.lineAt[place.index()] >= 0;
                     }).base();
    found.endedEarly = end != order.end();

    // A file ends early as an older version's file does only on a whole line, ended and labelled.
    if (cutInLine || (found.endedEarly && (unended || !lastLabelled))) {
        found.end = cutInLine ? SettingsFileEnd::CutInLine
                    : unended ? SettingsFileEnd::NoLineEnd
                              : SettingsFileEnd::UnknownLabel;
        found.endLine = int(last) + 1;
        found.endedEarly = true;
        if (cutPlace && placeHoldsSetting(*cutPlace))
            found.cutSetting = placeLabel(*cutPlace);
        for (auto place = end; place != order.end(); ++place) {
            if (!isCut(*place) && placeHoldsSetting(*place))
                found.settingsAfter.append(placeLabel(*place));
        }
    }

    for (auto place = order.begin(); place != end; ++place) {
        if (isCut(*place))
            continue;  // named with the end of the file
        const qsizetype at = placed.lineAt[place->index()];
        if (place->isStation()) {
            const StationLine& stationLine = StationLines[size_t(place->stationLine)];
            const std::optional<QStringView> value = at < 0 ? std::nullopt : lineValue(lines.at(at), stationLine.form);
            if (value)
                (s.*stationLine.texts)[place->station] = value->toString();
            else if (at < 0)
                found.missingLines.append(placeLabel(*place));
            else
                found.unreadLines.append(int(at) + 1);
            continue;
        }
        const SettingsLine& line = Lines[size_t(place->fixed)];
        if (std::holds_alternative<std::monostate>(line.setting))
            continue;  // the reserved line holds nothing to be read
        const std::optional<QStringView> value = at < 0 ? std::nullopt : lineValue(lines.at(at), line.form);
        if (isLine(line, &Settings::NumberOfRemoteMeters)) {
            s.NumberOfRemoteMeters = blocks;
            const std::optional<double> count = stationCountIn(value);
            if (!count || (placed.blocksLabelled && *count != blocks)) {
                found.countLine = at < 0 ? -1 : int(at) + 1;
                found.stationBlocks = blocks;
            }
        } else if (at < 0) {
            found.missingLines.append(placeLabel(*place));
        } else if (!value || !readValue(line, *value, s, staged)) {
            found.unreadLines.append(int(at) + 1);
        }
        if (isLine(line, &Settings::UseBadgeToIdentifyFlag)) {
            // Older files chose the identification mode by these two flags alone.
            if (s.DontShowNamesFlag != 0)
                s.EmployeeSelectionType = Selection::TypeName;
            if (s.UseBadgeToIdentifyFlag != 0)
                s.EmployeeSelectionType = Selection::Badge;
        }
    }
    std::sort(found.unreadLines.begin(), found.unreadLines.end());
    found.renumberedBlocks = renumberedBlocks(placed);
    if (findings)
        *findings = std::move(found);

    if (lines.size() - (cutInLine ? 1 : 0) < qsizetype(1 + FirstPartLines))
        return SettingsFileRead::FirstPartFailed;
    return end == order.end() && !cutPlace ? SettingsFileRead::Complete : SettingsFileRead::EndedEarly;
}

QString SettingsFileText(const Settings& s)
{
    QString text = QString(SettingsFileHeader) + LineEnd;
    for (const SettingsLine& line : Lines) {
        text += valueText(line, s) + latin1(line.comment) + LineEnd;
        if (!isLine(line, &Settings::NumberOfRemoteMeters))
            continue;
        for (qint32 station = 0; station < stationCount(s.NumberOfRemoteMeters); ++station) {
            for (const StationLine& stationLine : StationLines) {
                text += textValue(stationLine.form, (s.*stationLine.texts)[station]) + latin1(stationLine.comment)
                        + SignedNumberText(station + 1) + LineEnd;
            }
        }
    }
    return text;
}

void ReadSettingsFile(Program& program)
{
    ReadSettingsFile(program, readIniFile);
}

void WriteSettingsFile(const SettingsStore& store)
{
    Settings& s = store.settings;
    s.NumberOfRemoteMeters = stationCount(s.NumberOfRemoteMeters);
    const QStringList cleaned = cleanTexts(s);
    for (QString* password : {&s.AdminPassword, &s.VacationPassword, &s.CertAccessPassword})
        *password = StoredPassword(*password);

    // The built-in not-found text is stored as nothing, so it follows the station language.
    Settings written = s;
    if (s.UnknownIdMessage == store.defaultUnknownIdMessage
        || s.UnknownIdMessage == LoadStationString(158 + store.language.LanguageOffset))
        written.UnknownIdMessage.clear();
    // A folder that was blank and is still the program folder stays blank, so the file keeps
    // meaning whatever folder the program is started in.
    for (size_t i = 0; i < FolderSettings.size(); ++i) {
        if (store.files.BlankFolders[i] && written.*FolderSettings[i] == store.files.ProgramDir)
            (written.*FolderSettings[i]).clear();
    }

    AtomicWriteOptions options;
    options.newFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // In the code page of the language the file names, which is the one it is read in: the
    // station language follows a change of the setting only once the file is read again.
    const StationLanguage named = SettingLanguage(s.LanguageLcid, store.edition.Edition);
    const CodePage codePage = codePageForLanguage(named.LanguageOffset);
    const QByteArray bytes = encodeText(SettingsFileText(written), codePage);
    if (!replaceFileAtomically(resolveFilePath(store.files.IniFilePath), bytes, nullptr, options)) {
        ShowMessage(store.messages, QStringLiteral("Error writing ") + store.files.IniFilePath, 48);
        return;
    }
    if (!cleaned.isEmpty()) {
        NoteCleanedText(store.messages.log, store.files.IniFilePath,
                        QStringLiteral("in the settings ") + cleaned.join(QStringLiteral("; ")));
    }
    if (const QStringList losing = textsLosingLetters(written, codePage); !losing.isEmpty()) {
        AppendOperationsLog(store.messages.log,
                            QStringLiteral("Writing ") + store.files.IniFilePath
                                + QStringLiteral(": letters its code page cannot hold were written as \"?\" in the "
                                                 "settings ")
                                + losing.join(QStringLiteral("; ")) + QLatin1Char('.'));
    }
}

}  // namespace korvale
