#include "common/SettingsReading.h"

#include "common/FieldText.h"
#include "common/MessageWindow.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/SharedFile.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace korvale {

namespace {

Flag staged(double value)
{
    return toFlag(value != 0);
}

void ResetRunTimeValues(Program& p)
{
    p.employees.clear();
    p.employees.NamesFileTime.clear();
    p.run.ScheduleFileTime.clear();

    p.test.TestInProgress = 0;
    p.test.LastTestedEmployee = -1;
    p.test.WristLimitLo = 0.75f;
    p.test.WristLimitHi = 10.0f;
    p.test.FootLimitLo = 0.75f;
    p.test.FootLimitHi = 99.98f;

    p.message.MessageTicks = -1;
    p.message.MessageBeep = FlagTrue;
    p.message.MessageShowing = 0;

    p.login.forget();

    p.report.ViewerBatchName.clear();
    p.report.ReportStartTime = QTime(0, 0, 0);
    p.report.ReportStopTime = QTime(23, 59, 59);

    p.run.LogSortOptions = QStringLiteral("/i /c");
    p.run.MainTitle = QStringLiteral(" ISO-9000 ESD PROTECTION TEST");
    p.run.DefaultUnknownIdMessage = QStringLiteral("Sorry your ID was not found.  Please contact your supervisor.");
    p.run.LogGridRows = 100;
    p.run.TestWindowClosedAt = QDateTime(p.clock.today(), QTime(0, 0));
    p.run.SendDetailByte = FlagTrue;

    p.language = StationLanguage{};
}

// Manuals that do not belong to the installation are set aside as "<name>_extra.pdf".
class MeterManuals {
public:
    explicit MeterManuals(EditionConstants& e)
        : m_e(e)
    {
    }

    qint32 detectMeterType(UserInteraction& ui)
    {
        const QString& mx2200 = m_e.Mx2200ManualPath;
        const QString& mx5500 = m_e.Mx5500ManualPath;
        const QString& mx7700 = m_e.Mx7700ManualPath;

        if (exists(mx2200) && (exists(mx5500) || exists(mx7700))) {
            if (ui.messageBox(QStringLiteral("Is this installation to be used with a MX-2200 meter?"),
                              BoxButtons::YesNo)
                == BoxAnswer::Yes) {
                setAside(mx5500);
                setAside(mx7700);
                m_e.MeterManualPath = mx2200;
            } else {
                setAside(mx2200);
            }
        }
        if (exists(mx5500) && exists(mx7700)) {
            if (ui.messageBox(QStringLiteral("Is this installation to be used with a MX-5500 meter?"),
                              BoxButtons::YesNo)
                == BoxAnswer::Yes) {
                setAside(mx7700);
            } else if (ui.messageBox(QStringLiteral("Is this installation to be used with a 9LED MX-7700 meter?"),
                                     BoxButtons::YesNo)
                       == BoxAnswer::Yes) {
                setAside(mx5500);
            } else {
                restore(mx2200);
                ui.messageBox(QStringLiteral("Please reboot this Korvale program and choose a MX2200, MX5500, or "
                                             "MX7700 meter."),
                              BoxButtons::Ok);
            }
        }
        if (!exists(mx2200) && !exists(mx5500) && !exists(mx7700)) {
            for (const QString* manual : {&mx2200, &mx5500, &mx7700}) {
                if (!exists(extraCopy(*manual)))
                    continue;
                restore(*manual);
                ui.messageBox(QStringLiteral("Error - could only locate a %1 instruction manual so will rename it.  "
                                             "Please reboot Korvale program.")
                                  .arg(fileName(extraCopy(*manual))),
                              BoxButtons::Ok);
            }
        }
        if (!exists(mx2200) && !exists(mx5500) && !exists(mx7700)) {
            ui.messageBox(QStringLiteral("Error - could not locate an instruction manual.  A MX2200Manual.pdf, or "
                                         "MX5500Manual.pdf, or a MX7700Manual.pdf is required to determine which "
                                         "meter type is connected to this system."),
                          BoxButtons::Ok);
        }

        qint32 meterType = 0;
        if (exists(mx5500)) {
            meterType = 1;
            m_e.MeterManualPath = mx5500;
        }
        if (exists(mx7700)) {
            meterType = 2;
            m_e.MeterManualPath = mx7700;
        }
        return meterType;
    }

private:
    static bool exists(const QString& path) { return QFile::exists(path); }
    static QString fileName(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }
    static QString extraCopy(const QString& manual)
    {
        QString copy = manual;
        copy.insert(copy.size() - int(sizeof(".pdf") - 1), QStringLiteral("_extra"));
        return copy;
    }

    // Errors of these file operations are ignored: the questions come again at the next start.
    static void setAside(const QString& manual)
    {
        if (!exists(manual))
            return;
        QFile::remove(extraCopy(manual));
        renameSharedFile(manual, extraCopy(manual));
        QFile::remove(manual);
    }
    static void restore(const QString& manual) { renameSharedFile(extraCopy(manual), manual); }

    EditionConstants& m_e;
};

}  // namespace

qint32 DetectMeterType(EditionConstants& edition, UserInteraction& ui)
{
    return MeterManuals(edition).detectMeterType(ui);
}

namespace {

bool holdsControlCharacters(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// A path with control characters comes from a damaged or foreign file, not from a person: used,
// it would create files with those characters in their names wherever it happened to point.
// Such a folder becomes the program folder and such a file path its default; the names of the
// settings set aside are returned. A folder that merely does not exist is kept, as it may be a
// shared folder that is not there yet.
QStringList setAsideDamagedPaths(Settings& s, const QString& programDir)
{
    Settings defaults;
    SetSettingsDefaults(defaults);
    const struct {
        QString Settings::* path;
        const char* name;
        bool isFolder;
    } paths[] = {
        {&Settings::NamesDir, "names folder", true},
        {&Settings::LogDir, "log folder", true},
        {&Settings::ReportTxtDir, "report text folder", true},
        {&Settings::ReportCsvDir, "report CSV folder", true},
        {&Settings::AltViewerPath, "alternative text file viewer path", false},
        {&Settings::CertDataBasePath, "certification data base path", false},
    };
    QStringList setAside;
    for (const auto& path : paths) {
        QString& value = s.*(path.path);
        if (!holdsControlCharacters(value))
            continue;
        value = path.isFolder ? programDir : defaults.*(path.path);
        setAside.append(QLatin1StringView(path.name));
    }
    return setAside;
}

void CorrectSettings(Program& p, const StagedSettings& t)
{
    Settings& s = p.settings;

    // A hexadecimal colour; a system colour code keeps its 32-bit pattern.
    s.BackGroundColor = BackColour::LightBlue;
    bool converted = false;
    const quint32 colour = t.BackGroundColor.trimmed().toUInt(&converted, 16);
    if (converted && colour != 0)
        s.BackGroundColor = qint32(colour);

    if (s.DbLoginTimeout <= 0)
        s.DbLoginTimeout = 5;

    // The file stores these commas as grave accents.
    for (QString* text : {&s.RemoteDbLogSqlReadPrefix, &s.RemoteDbLogSqlWritePrefix, &s.RemoteDbLogSqlDeletePrefix,
                          &s.RemoteDbLogConnectString})
        text->replace(QLatin1Char('`'), QLatin1Char(','));

    s.ShowFailedOnly = staged(t.ShowFailedOnly);
    s.DisableScreenSaver = staged(t.DisableScreenSaver);
    s.UnicodeOutput = staged(t.UnicodeOutput);
    s.AllowMinimize = staged(t.AllowMinimize);
    s.AllowReduce = staged(t.AllowReduce);
    s.BlinkLedIfOkToTest = staged(t.BlinkLedIfOkToTest);
    s.LockLogFile = staged(t.LockLogFile);
    s.LockNamesFile = staged(t.LockNamesFile);
    s.LogExitTime = staged(t.LogExitTime);
    s.EmailMethod = staged(t.EmailMethod);
    s.SmtpUuencode = staged(t.SmtpUuencode);
    s.SmtpHtml = staged(t.SmtpHtml);
    s.SmtpReceipt = staged(t.SmtpReceipt);
    s.SmtpLogin = staged(t.SmtpLogin);
    s.PopLogin = staged(t.PopLogin);
    s.AllowMinimizedStartup = staged(t.AllowMinimizedStartup);
    s.SharedComPort = staged(t.SharedComPort);
    s.bUse8DataBits = staged(t.bUse8DataBits);

    // The meter type decides the data bits and the features of newer meters.
    if (s.BlinkLedIfOkToTest == FlagTrue)
        s.bUse8DataBits = FlagTrue;
    if (p.edition.MeterType == 1) {
        s.BlinkLedIfOkToTest = 0;
        s.bUse8DataBits = 0;
        s.SharedComPort = 0;
    } else {
        s.BlinkLedIfOkToTest = FlagTrue;
        s.bUse8DataBits = FlagTrue;
    }

    if (s.PortCheckSeconds > 65)
        s.PortCheckSeconds = 65;
    if (s.PortCheckSeconds >= 1 && s.PortCheckSeconds <= 9)
        s.PortCheckSeconds = 10;

    for (Flag* flag : {&s.ShowNonRequiredStrapResults, &s.ShowLastPerson, &s.AllowVacationChange,
                       &s.DontShowCardNumbers, &s.AskPasswordEachTest, &s.AutoStartEmailServer,
                       &s.AllowOfflineTesting})
        *flag = toFlag(*flag != 0);

    const QStringList damaged = setAsideDamagedPaths(s, p.files.ProgramDir);

    // A blank folder is the program folder; the next write stores it blank again while it
    // still is.
    for (size_t i = 0; i < FolderSettings.size(); ++i) {
        QString& folder = s.*FolderSettings[i];
        p.files.BlankFolders[i] = folder.trimmed().isEmpty();
        if (p.files.BlankFolders[i])
            folder = p.files.ProgramDir;
    }

    if (s.CertTrainingMonths <= 0)
        s.CertTrainingMonths = 12;
    if (s.CertTrainingMonths > 60)
        s.CertTrainingMonths = 60;

    BuildFolderPaths(p.files, s);
    // Said once the paths are built, so the messages are kept in the operations file they name.
    if (!t.FileWarning.isEmpty())
        ShowMessage(p.messages(), t.FileWarning, 8);
    if (!damaged.isEmpty()) {
        ShowMessage(p.messages(),
                    QStringLiteral("Warning - These settings in ") + p.files.IniFilePath
                        + QStringLiteral(" hold control characters and are not used: ")
                        + damaged.join(QStringLiteral(", "))
                        + QStringLiteral(".  A folder is the program folder instead, a file path its default."),
                    8);
    }

    s.EmailAttachments = qint16(s.EmailAttachments & Attachment::All);

    for (qint16* seconds : {&s.RetestSeconds, &s.TestTimeoutSeconds}) {
        if (*seconds <= 0 || *seconds > 30)
            *seconds = 30;
    }

    if (s.GoodReadingSeconds <= 0)
        s.GoodReadingSeconds = 5;
    if (s.GoodReadingSeconds > 30)
        s.GoodReadingSeconds = 30;

    // A configured database is used unless the usage says otherwise.
    auto correctUsage = [](qint32& usage, const QString& connectString, qint32 withDatabase,
                           qint32 filesOnly) {
        if (connectString.size() >= 3 && usage == 0)
            usage = withDatabase;
        if (usage <= 0 || usage > filesOnly)
            usage = filesOnly;
    };
    correctUsage(s.NamesDbUsage, s.RemoteDbNamesConnectString, NamesUsage::DatabaseWhenMissing,
                 NamesUsage::FileOnly);
    correctUsage(s.LogDbUsage, s.RemoteDbLogConnectString, LogUsage::Both, LogUsage::FileOnly);

    // A copy, so an out-of-range mode stays as read.
    qint16 selectionType = s.EmployeeSelectionType;
    ApplyEmployeeSelectionType(s, selectionType);

    SetEditionLanguages(p.edition);
    p.language = SettingLanguage(s.LanguageLcid, p.edition.Edition);

    if (s.UnknownIdMessage == p.run.DefaultUnknownIdMessage)
        s.UnknownIdMessage.clear();

    // The work group becomes part of every ID it is given to, so it is kept as a key.
    s.WorkGroupDefaultId = CleanWorkGroupText(s.WorkGroupDefaultId);

    if (s.TestStationId.size() > 5)
        s.TestStationId.truncate(5);

    // A reading of the settings logs the administrator out; with a password set, whatever a
    // gate let through before no longer holds either.
    if (!s.AdminPassword.isEmpty())
        p.login.AdminUnlocked = 0;

    if (s.SharedComPort && s.BarCodeFlag != BarCode::GeneralSerial) {
        ShowMessage(p.messages(),
                    QStringLiteral("Warning - The shared com port box is checked in the Employee selection window, "
                                   "but the General RS232 box is not checked.  Please correct this."),
                    8);
    }
}

}  // namespace

void ReadSettingsFile(Program& p, const SettingsFileReader& readFile)
{
    p.employees.MaxUsers = 0;
    p.employees.GrowEmployeeArrays();

    const QString programDir = CurrentProgramDir();
    SetEditionConstants(p.edition, programDir);

    SetSettingsDefaults(p.settings);
    ResetRunTimeValues(p);
    BuildProgramDirPaths(p.files, programDir);
    p.edition.MeterType = 0;
    if (p.edition.Edition != 1)
        p.edition.MeterType = 1;
    else
        p.edition.MeterType = DetectMeterType(p.edition, p.ui);

    StagedSettings staged;
    readFile(p, staged);

    CorrectSettings(p, staged);
}

}  // namespace korvale
