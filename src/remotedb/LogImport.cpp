#include "remotedb/LogImport.h"

#include "common/ErrorDetail.h"
#include "common/FieldText.h"
#include "common/Login.h"
#include "common/MessageWindow.h"
#include "common/ProgramFiles.h"
#include "common/Settings.h"
#include "common/StationLanguage.h"
#include "common/TestLog.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/FolderLookup.h"
#include "platform/Odbc.h"
#include "platform/SharedFile.h"
#include "platform/TimeZone.h"
#include "platform/UserInteraction.h"
#include "remotedb/RemoteCall.h"
#include "remotedb/RemoteDateText.h"
#include "remotedb/RemoteSql.h"

#include <QFile>
#include <QIODevice>

#include <array>
#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace korvale {

namespace {

constexpr int MessageSeconds = 2;

// The column settings in the order the refusal lists them, with their names.
struct ColumnSetting {
    const char* name;
    QString Settings::*field;
};

const ColumnSetting ColumnSettings[] = {
    {"RemoteDbLogLastNameField", &Settings::RemoteDbLogLastNameField},
    {"RemoteDbLogFirstNameField", &Settings::RemoteDbLogFirstNameField},
    {"RemoteDbLogGroupField", &Settings::RemoteDbLogGroupField},
    {"RemoteDbLogIdField", &Settings::RemoteDbLogIdField},
    {"RemoteDbLogDateTimeField", &Settings::RemoteDbLogDateTimeField},
    {"RemoteDbLogWristStatField", &Settings::RemoteDbLogWristStatField},
    {"RemoteDbLogLFootStatField", &Settings::RemoteDbLogLFootStatField},
    {"RemoteDbLogRFootStatField", &Settings::RemoteDbLogRFootStatField},
    {"RemoteDbLogWristResField", &Settings::RemoteDbLogWristResField},
    {"RemoteDbLogLFootResField", &Settings::RemoteDbLogLFootResField},
    {"RemoteDbLogRFootResField", &Settings::RemoteDbLogRFootResField},
    {"RemoteDbLogStationIdField", &Settings::RemoteDbLogStationIdField},
    {"RemoteDbLogGmtDiffField", &Settings::RemoteDbLogGmtDiffField},
};

// The columns a line is made of, in the order their check runs, with what a missing one is
// called; the station and the GMT difference are read only when the result has them.
enum Column { Last, First, Id, Group, DateTime, WristStat, LeftStat, RightStat, WristRes, LeftRes, RightRes,
              Station, Gmt, ColumnCount };

struct RequiredColumn {
    QString Settings::*field;
    const char* missing;
};

const RequiredColumn Columns[] = {
    {&Settings::RemoteDbLogLastNameField, "Last Name field"},
    {&Settings::RemoteDbLogFirstNameField, "First Name field"},
    {&Settings::RemoteDbLogIdField, "Id field"},
    {&Settings::RemoteDbLogGroupField, "Group field"},
    {&Settings::RemoteDbLogDateTimeField, "DateTime field"},
    {&Settings::RemoteDbLogWristStatField, "Wrist status field"},
    {&Settings::RemoteDbLogLFootStatField, "Left foot status field"},
    {&Settings::RemoteDbLogRFootStatField, "RIght foot status field"},
    {&Settings::RemoteDbLogWristResField, "Wrist resistance field"},
    {&Settings::RemoteDbLogLFootResField, "Left foot resistance field"},
    {&Settings::RemoteDbLogRFootResField, "Right foot resistance  field"},
    {&Settings::RemoteDbLogStationIdField, nullptr},
    {&Settings::RemoteDbLogGmtDiffField, nullptr},
};

QString statusText(const QString& value, QChar letter)
{
    const QString word = value.trimmed();
    if (word == QLatin1String("Pass"))
        return QString(letter) + QStringLiteral("ok");
    if (word == QLatin1String("Low"))
        return QString(letter) + QStringLiteral("lo");
    if (word == QLatin1String("High"))
        return QString(letter) + QStringLiteral("hi");
    if (word == QLatin1String("NotUsed"))
        return QString(letter) + QStringLiteral("--");
    if (letter == u'W' && word == QLatin1String("Exit"))
        return QStringLiteral("Out");
    return CleanFieldText(word);
}

// What the worker found; told on the event loop afterwards.
struct ImportRun {
    enum class Stop { Done, Empty, NoConnection, MissingColumn, BadRow, BadDate, NotWritten, Cancelled } stop = Stop::Done;
    odbc::Error error;
    qint64 row = 0;  // the row that stopped the import, counted from 1
    QString missing;
    QString badDate;
    bool noFirstName = false;
    bool noLastName = false;
};

class RowReader {
public:
    RowReader(const Settings& settings, const QString& gmtNow, int currentYear)
        : m_settings(settings)
        , m_gmtNow(gmtNow)
        , m_currentYear(currentYear)
    {
    }

    // Finds the columns of `statement`; the missing text of the first required one absent.
    std::optional<QString> findColumns(const odbc::Statement& statement)
    {
        m_index.fill(-1);
        for (int c = 0; c < statement.columnCount(); ++c) {
            for (int k = 0; k < ColumnCount; ++k) {
                if (m_index[k] < 0 && statement.columnName(c) == m_settings.*Columns[k].field)
                    m_index[k] = c;
            }
        }
        for (int k = 0; k < ColumnCount; ++k) {
            if (m_index[k] < 0 && Columns[k].missing)
                return QString::fromLatin1(Columns[k].missing);
        }
        return std::nullopt;
    }

    // Reads the current row of `statement` into `values`; false with `error` set.
    bool read(odbc::Statement& statement, odbc::Error& error)
    {
        m_values.fill(std::nullopt);
        for (int c = 0; c < statement.columnCount(); ++c) {
            odbc::Result<std::optional<QString>> value = statement.text(c);
            if (!value.ok()) {
                error = value.error();
                return false;
            }
            for (int k = 0; k < ColumnCount; ++k) {
                if (m_index[k] == c)
                    m_values[k] = value.value();
            }
        }
        for (Column required : {Last, First, Group, Id, DateTime, WristStat}) {
            if (!m_values[required])
                return false;
        }
        return true;
    }

    QString value(Column column, const char* missing = "*") const
    {
        return m_values[column] ? *m_values[column] : QString::fromLatin1(missing);
    }

    // The log line of the row read; empty when its date and time cannot be read.
    QString line(ImportRun& run) const
    {
        // The fraction of a second another program may have stored goes: the line holds seconds.
        const QDateTime at = ReadRemoteDateTime(value(DateTime), m_currentYear);
        if (!at.isValid())
            return {};
        const QString last = CleanFieldText(value(Last).trimmed());
        const QString first = CleanFieldText(value(First).trimmed());
        run.noLastName = run.noLastName || last.isEmpty();
        run.noFirstName = run.noFirstName || first.isEmpty();
        QString line = (last + QStringLiteral(", ") + first).leftJustified(20) + QStringLiteral(", ")
                       + CleanFieldText(value(Group)) + u'-' + CleanFieldText(value(Id));
        line = line.leftJustified(41) + QStringLiteral(", ") + at.toString(QStringLiteral("MM-dd-yyyy"))
               + QStringLiteral(", ") + at.toString(QStringLiteral("HH:mm:ss"));
        line = line.leftJustified(63);
        line += QStringLiteral(", ") + statusText(value(WristStat), u'W') + QStringLiteral(", ")
                + statusText(value(LeftStat), u'L') + QStringLiteral(", ") + statusText(value(RightStat), u'R');
        for (Column reading : {WristRes, LeftRes, RightRes})
            line += QStringLiteral(", ") + CleanFieldText(value(reading));
        if (!m_settings.TestStationId.isEmpty()) {
            // A row without a station stays a line without one, so that it is told apart from
            // this station's own test of the same second when it is sent back.
            const QString station = m_values[Station] ? LogStationText(*m_values[Station]) : QString();
            const QString fallback = m_index[Station] < 0 ? LogStationText(m_settings.TestStationId) : QString();
            line += QStringLiteral(", ") + (station.isEmpty() ? fallback : station) + QStringLiteral(", ")
                    + (m_values[Gmt] ? LogStationText(*m_values[Gmt]) : m_gmtNow);
        }
        return line;
    }

private:
    const Settings& m_settings;
    const QString m_gmtNow;
    const int m_currentYear;
    std::array<int, ColumnCount> m_index{};
    std::array<std::optional<QString>, ColumnCount> m_values;
};

// Reads every row of the read query into `out`, on the worker thread, telling `control` the rows
// read; stops when the wait for it ends.
ImportRun readRows(const Settings& settings, const QString& gmtNow, int currentYear, CodePage codePage, QIODevice* out,
                   JobControl& control)
{
    ImportRun run;
    odbc::Result<odbc::Connection> db =
        odbc::Connection::open(settings.RemoteDbLogConnectString, RemoteDbTimeout(settings));
    if (!db.ok()) {
        run.stop = ImportRun::Stop::NoConnection;
        run.error = db.error();
        return run;
    }
    const auto badRow = [&run](const odbc::Error& error) {
        run.stop = ImportRun::Stop::BadRow;
        run.error = error;
        return run;
    };
    odbc::Result<odbc::Statement> query = db.value().prepare(settings.RemoteDbLogSqlReadPrefix.trimmed());
    if (!query.ok())
        return badRow(query.error());
    odbc::Statement& statement = query.value();
    if (const odbc::Result<qint64> executed = statement.execute(); !executed.ok())
        return badRow(executed.error());
    RowReader reader(settings, gmtNow, currentYear);
    if (const std::optional<QString> missing = reader.findColumns(statement)) {
        run.stop = ImportRun::Stop::MissingColumn;
        run.missing = *missing;
        return run;
    }
    for (;;) {
        if (control.cancelled()) {
            run.stop = ImportRun::Stop::Cancelled;
            return run;
        }
        run.row += 1;
        const odbc::Result<bool> next = statement.next();
        if (!next.ok())
            return badRow(next.error());
        if (!next.value())
            break;
        odbc::Error error;
        if (!reader.read(statement, error))
            return badRow(error);
        const QString line = reader.line(run);
        if (line.isEmpty()) {
            run.stop = ImportRun::Stop::BadDate;
            run.badDate = reader.value(DateTime);
            return run;
        }
        const QByteArray bytes = encodeText(line + LineEnd, codePage);
        if (out->write(bytes) != bytes.size()) {
            run.stop = ImportRun::Stop::NotWritten;
            return run;
        }
        control.setProgress(run.row);
    }
    if (run.row == 1)
        run.stop = ImportRun::Stop::Empty;
    return run;
}

QString administratorDetail(const RemoteResultTarget& target, const odbc::Error& error)
{
    if (!target.login.AdminUnlocked)
        return {};
    return ErrorDetailText(RemoteErrorInfo(error));
}

QString failureText(const RemoteResultTarget& target, const ImportRun& run, const QString& shownPath)
{
    const Settings& settings = target.settings;
    switch (run.stop) {
    case ImportRun::Stop::NoConnection:
        return QStringLiteral(" Could not open the remote log data base.  Check the connect and select strings in "
                              "the Remote log data base window.")
               + administratorDetail(target, run.error);
    case ImportRun::Stop::MissingColumn:
        return QStringLiteral("The remote log data base opened but did not find the ") + run.missing;
    case ImportRun::Stop::BadRow: {
        QString text = QStringLiteral("Problem getting query or finding log data from the remote log data base at "
                                      "record# %1. ")
                           .arg(run.row);
        if (target.login.AdminUnlocked)
            text += administratorDetail(target, run.error) + QStringLiteral("\n\r SQL was: ")
                    + settings.RemoteDbLogSqlReadPrefix.trimmed();
        return text;
    }
    case ImportRun::Stop::BadDate:
        return QStringLiteral("Error converting data while importing from remote log data base: ") + run.badDate;
    case ImportRun::Stop::NotWritten:
        return QStringLiteral("Could not write to the file ") + shownPath
               + QStringLiteral(" for writing the data base data to it");
    case ImportRun::Stop::Done:
    case ImportRun::Stop::Empty:
    case ImportRun::Stop::Cancelled:
        break;
    }
    return {};
}

}  // namespace

bool ImportLogFromRemoteDb(const RemoteResultTarget& target, const TestLogWriter& log,
                           const LogTransferProgress& progress)
{
    Settings& settings = target.settings;
    if (settings.LogDbUsage == LogUsage::Buffer) {
        ShowMessage(target.messages,
                    QStringLiteral("Can not import the log file if the log.txt file used as a remote database "
                                   "buffer.  Modify the usage parameter in the remote database setup window."),
                    MessageSeconds);
        return false;
    }
    if (settings.RemoteDbLogConnectString.size() < 3) {
        ShowMessage(target.messages,
                    QStringLiteral("No remote log data base is set up: there is nothing to import.  Enter its connect "
                                   "string in the Remote Log data base setup window."),
                    MessageSeconds);
        return false;
    }
    if (settings.RemoteDbLogSqlReadPrefix.trimmed().size() < 10) {
        ShowMessage(target.messages,
                    QStringLiteral(" The SQL Read query has not been defined in the Remote Log data base setup window"),
                    MessageSeconds);
        return false;
    }
    QString unset;
    for (const ColumnSetting& column : ColumnSettings) {
        if ((settings.*column.field).isEmpty())
            unset += u' ' + QLatin1String(column.name) + QStringLiteral(", ");
    }
    if (!unset.isEmpty()) {
        ShowMessage(target.messages, unset + QStringLiteral(" has not been defined in the Remote Log data base setup window"),
                    MessageSeconds);
        return false;
    }

    const QDateTime now = log.clock.now();
    const QString gmtNow = QString::number(std::lround(GetGmtTimeDiff(now, now.timeZone())));
    const BusyCursor busy(target.messages.ui);
    ShowMessage(target.messages, QStringLiteral("Will import log.txt file from Remote Log Database."), 1);

    const QString& shownPath = log.files.LogFilePath;
    const QString path = resolveFilePath(shownPath);
    // Appenders wait while the log is replaced; what those that do not lock add meanwhile is
    // carried over, as it is no remote row. The import itself holds the lock, as it may outlive
    // this wait and still replace the log.
    auto lock = std::make_shared<const FileWriteLock>(path, log.clock);
    if (!lock->isLocked()) {
        ShowMessage(target.messages,
                    QStringLiteral("Could not open the file ") + shownPath
                        + QStringLiteral(" for writing the data base data to it"),
                    MessageSeconds);
        return false;
    }
    // What those appenders add is read from a second open of the log, through the gate as the
    // lock's was: the name may hold a link or a pipe by now.
    auto old = std::make_shared<QFile>();
    const SharedFileOpen opened = openSharedFile(path, O_RDONLY);
    if (opened.fd >= 0 && old->open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        old->seek(old->size());
    else if (opened.fd >= 0)
        ::close(opened.fd);

    static JobKind importKind;
    JobOptions options;
    options.kind = &importKind;
    if (progress)
        options.whileWaiting = [&progress](const JobControl& control) { progress(control.done(), 0); };
    const JobOutcome<ImportRun> ran = RunJob(
        [settings, gmtNow, currentYear = now.date().year(), path, lock, old,
         codePage = codePageForLanguage(log.language.LanguageOffset)](JobControl& control) {
            ImportRun run;
            AtomicWriteOptions writeOptions;
            writeOptions.afterReplace = [&old](QIODevice& out) {
                if (!old->isOpen())
                    return true;
                const QByteArray appended = old->readAll();
                return old->error() == QFileDevice::NoError && out.write(appended) == appended.size();
            };
            // An empty table, a failure or a wait given up abandons the new file, so the log
            // stays as it was.
            const bool replaced = replaceFileAtomically(
                path,
                [&](QIODevice& out) {
                    run = readRows(settings, gmtNow, currentYear, codePage, &out, control);
                    return run.stop == ImportRun::Stop::Done && !control.cancelled();
                },
                nullptr, writeOptions);
            if (run.stop == ImportRun::Stop::Done && !replaced)
                run.stop = ImportRun::Stop::NotWritten;
            return run;
        },
        options);
    if (!ran.finished())
        return false;
    const ImportRun& run = *ran.result;
    if (run.noFirstName)
        ShowMessage(target.messages, QStringLiteral("No first name found "), MessageSeconds);
    if (run.noLastName)
        ShowMessage(target.messages, QStringLiteral("No last name found"), MessageSeconds);
    if (run.stop == ImportRun::Stop::Empty) {
        ShowMessage(target.messages, QStringLiteral("Could not find any log data in the remote log data base."),
                    MessageSeconds);
        return true;
    }
    if (run.stop != ImportRun::Stop::Done) {
        ShowMessage(target.messages, failureText(target, run, shownPath), MessageSeconds);
        return false;
    }
    return true;
}

}  // namespace korvale
