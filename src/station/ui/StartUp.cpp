/*
 * Runs the station's window-free start-up and shutdown steps: the second-program message, a
 * default-printer check that polls while events run, the window title, a lock file per title that
 * stops a second copy, and the opening of the meter and badge-reader serial ports from the station
 * settings. The functions keep no state of their own. Each reads the Program's settings and
 * reports through its message windows. A held lock lasts until the SingleCopyLock is released or
 * destroyed.
 */
#include "station/ui/StartUp.h"

#include "common/MessageWindow.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/ScreenSaver.h"
#include "platform/SerialPort.h"
#include "station/PortProblem.h"
#include "station/ReplyCollector.h"
#include "station/StationStrings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace korvale {

using std::chrono::milliseconds;

namespace {

// With 250 ms between asks, the check makes at most 60 asks (waited 0, 250, ..., 14750) before
// giving up.
constexpr milliseconds PrinterCheckTime{15000};
constexpr milliseconds PrinterRetryInterval{250};

}  // namespace

// A holder of 0 or below leaves out the process part; holder 1234 inserts " (process 1234)" right
// after "Korvale program".
QString SecondProgramMessage(const QString& programFolder, qint64 holder)
{
    const QString which = holder > 0 ? QStringLiteral(" (process %1)").arg(holder) : QString();
    return QStringLiteral("Another Korvale program%1 is running in the program folder %2.  One Korvale program runs "
                          "per program folder: end that one, or start this one in another folder.")
        .arg(which, programFolder);
}

bool DefaultPrinterReady()
{
    // A null printer info means there is no default printer, and a printer with an empty name
    // counts as absent too.
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    return !printer.isNull() && !printer.printerName().isEmpty();
}

bool CheckPrinter(Clock& clock, const std::function<bool()>& printerReady)
{
    // After the 60th failed ask it still waits once more, bringing waited to 15000, and then
    // returns false, so a failing check takes about 15 seconds.
    for (milliseconds waited{0}; waited < PrinterCheckTime; waited += PrinterRetryInterval) {
        if (printerReady())
            return true;
        clock.waitLettingEventsRun(PrinterRetryInterval);
    }
    return false;
}

QString MainTitleOf(const Program& program)
{
    return QLatin1Char(' ') + StationCaption(program.language, 101);
}

SingleCopyLock::SingleCopyLock() = default;
SingleCopyLock::~SingleCopyLock() = default;

QString SingleCopyLock::lockFilePath(const QString& title, const QString& folder)
{
    // The runtime location is used only when no folder is given.
    const QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
    // Hashing the exact title gives a usable file name whatever characters the title holds. The
    // same title always maps to the same file, while any change of case or spacing gives another
    // lock.
    const QByteArray digest = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(dir).filePath(QStringLiteral("korvale-%1.lock").arg(QLatin1StringView(digest)));
}

bool SingleCopyLock::acquire(const QString& title, const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(lockFilePath(title, folder));
    // Only a dead holder makes a lock stale, however old it is.
    lock->setStaleLockTime(0);
    // A timeout of 0 makes tryLock fail at once when another live process holds the file, instead
    // of waiting.
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    // Only a copy that holds the lock runs already; where no lock can be made at all, there is
    // no copy to find either.
    return lock->error() != QLockFile::LockFailedError;
}

void SingleCopyLock::release()
{
    // Destroying the QLockFile unlocks it. Calling this without a held lock resets an empty
    // pointer and does nothing.
    m_lock.reset();
}

bool OpenStartUpMeterPort(Program& program, AbstractSerialPort& comm1, ReplyCollector& reply)
{
    const Settings& s = program.settings;
    // Port 0, a negative port or one above 254 means the station has no meter to open; the message
    // shows for 4 seconds.
    if (s.ComboComport < 1 || s.ComboComport > 254) {
        ShowMessage(program.messages(),
                    QStringLiteral("The meter meter serial port is set to ") + QString::number(s.ComboComport)
                        + QStringLiteral(" so this station can only be used as a server."),
                    4);
        return false;
    }

    comm1.close();
    comm1.setCommPort(s.ComboComport, program.files.ProgramDir);
    // 8 data bits are used when bUse8DataBits is set and 7 otherwise. A shared port overrides this
    // with 8 bits whatever bUse8DataBits says.
    comm1.setSettings(s.bUse8DataBits ? QStringLiteral("9600,N,8,1") : QStringLiteral("9600,N,7,1"));
    if (s.SharedComPort)
        comm1.setSettings(QStringLiteral("9600,N,8,1"));
    comm1.setNullDiscard(true);

    QString failure;
    bool opened = false;
    // When the port did not take the wanted number, no open is tried and the report goes out with
    // an empty failure text.
    if (comm1.commPort() == s.ComboComport) {
        // The meter control line ends on unless offline testing is allowed; it is set both
        // ways around the opening, as the meter expects to see it change.
        const bool offline = s.AllowOfflineTesting != 0;
        comm1.setRts(false);
        comm1.setDtr(offline);
        comm1.setDtr(!offline);
        if (!comm1.open()) {
            failure = comm1.lastError();
        } else {
            comm1.setRts(false);
            comm1.setDtr(offline);
            comm1.setDtr(!offline);
            // The port counts as opened only when it still has the wanted number and reports
            // itself open after the line changes.
            opened = comm1.commPort() == s.ComboComport && comm1.isOpen();
        }
    }
    if (!opened) {
        ShowMessageWindow(program.messages(), PortProblemCaption(),
                          PortProblemText(PortAttempt::Open, s.ComboComport, program.files.ProgramDir, failure), 16,
                          FlagTrue);
        return false;
    }
    // Bytes that arrived before this point are discarded, so the first reply read comes from after
    // the opening.
    comm1.readAll();
    reply.clear();
    return true;
}

void OpenReaderPort(Program& program, AbstractSerialPort& proxComm)
{
    // An open port keeps its current settings; none of the settings below is applied again.
    if (proxComm.isOpen())
        return;
    const BusyCursor busy(program.ui);
    const Settings& s = program.settings;
    proxComm.setCommPort(s.ProximityComport, program.files.ProgramDir);
    proxComm.setNullDiscard(true);
    switch (s.BarCodeFlag) {
    case BarCode::Hid5352:
    case BarCode::GeneralSerial:
        proxComm.setSettings(QStringLiteral("9600,n,8,1"));
        break;
    case BarCode::CasiRusco:
        proxComm.setSettings(QStringLiteral("19200,n,8,1"));
        break;
    case BarCode::RW400:
        // The RW-400 sends NUL bytes within its replies.
        proxComm.setSettings(QStringLiteral("57600,n,8,1"));
        proxComm.setNullDiscard(false);
        break;
    // Other reader types open with whatever line settings the port already has.
    default:
        break;
    }
    // A failed open returns without a message and without draining any input.
    if (!proxComm.open())
        return;
    proxComm.readAll();
}

void RestoreScreenSaver(const Program& program, Flag screenSaverWasActive)
{
    // The saver is switched back on only when it was active at start-up and the settings had it
    // disabled, so a saver that was already off stays off.
    if (screenSaverWasActive && program.settings.DisableScreenSaver)
        SetScreenSaverActive(FlagTrue);
}

}  // namespace korvale
