#pragma once

#include "platform/Flag.h"

#include <QString>

#include <functional>
#include <memory>

class QLockFile;

namespace korvale {

class AbstractSerialPort;
class Clock;
class Program;
class ReplyCollector;

// The steps of the station's start-up and shutdown that need no window. The main window
// (NameForm::Form_Load) runs them in their order, between its own steps.

// The message of a second copy started with the same title.
inline constexpr QLatin1StringView SecondCopyMessage{
    "An instance of the Korvale program is alreading running.  Change the company name to continue."};

// The message of a program started in a program folder where another runs, `holder` being that
// one's process id (0: not known).
QString SecondProgramMessage(const QString& programFolder, qint64 holder);

// Whether the default printer is there with a driver: QPrinterInfo's default printer with a
// name. Nothing is printed.
bool DefaultPrinterReady();

// The printer check: asks `printerReady` again a quarter second apart, letting events run,
// for at most 15 seconds; true at the first success.
bool CheckPrinter(Clock& clock, const std::function<bool()>& printerReady);

// " " and string 101 of the station language (the English one for Chinese). The window's
// caption, and the title by which a running copy is recognised, is CompanyName + MainTitle.
QString MainTitleOf(const Program& program);

// The running copy of a title: a lock file in `folder` (the user's runtime folder when empty)
// whose name is made from the exact title, so copies with different titles run side by side.
// The lock goes with the process, also when it dies.
class SingleCopyLock {
public:
    SingleCopyLock();
    ~SingleCopyLock();
    SingleCopyLock(const SingleCopyLock&) = delete;
    SingleCopyLock& operator=(const SingleCopyLock&) = delete;

    // False when another running copy holds the title. A folder in which no lock can be made
    // refuses nobody.
    bool acquire(const QString& title, const QString& folder = {});
    void release();

    static QString lockFilePath(const QString& title, const QString& folder = {});

private:
    std::unique_ptr<QLockFile> m_lock;
};

// Opens the meter port Comm1 as start-up does. A port number outside 1 to 254 opens nothing
// and says that the station can only serve; a port that cannot be opened is reported in the
// "Com port problem." window, as a station server's ports are. True when the port is open, its input and `reply` emptied.
bool OpenStartUpMeterPort(Program& program, AbstractSerialPort& comm1, ReplyCollector& reply);

// The badge reader port ProxComm with the line settings of reader types 2 to 5. An open port
// is left as it is; a port that cannot be opened stays closed without a word, and the reader
// simply delivers nothing.
void OpenReaderPort(Program& program, AbstractSerialPort& proxComm);

// The screen saver at shutdown: switched back on when start-up switched it off.
void RestoreScreenSaver(const Program& program, Flag screenSaverWasActive);

}  // namespace korvale
