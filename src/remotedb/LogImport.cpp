#include "remotedb/LogImport.h"

#include "common/ErrorDetail.h"
#include "common/FieldText.h"
#include "common/LogLine.h"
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
#include "remotedb/RemoteResultRow.h"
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

// How many rows left out of the log the message names.
constexpr qsizetype LeftOutNamed = 10;

// What the worker found; told on the event loop afterwards.
struct ImportRun {
    enum class Stop { Done, Empty, NoConnection, MissingColumn, BadRow, BadDate, NotWritten, Cancelled } stop = Stop::Done;
    odbc::Error error;
    qint64 row = 0;  // the row that stopped the import, counted from 1
    QString missing;
    QString badDate;
    bool noFirstName = false;
    bool noLastName = false;
    // The rows left out of the log, as it cannot hold them, and the first of them named.
    qint64 leftOut = 0;
    QStringList leftOutNamed;
};

// The column of the import that holds what a column of the row sent holds.
Column importColumn(RemoteResultField field)
{
    switch (field) {
    case RemoteResultField::DateTime:
        return DateTime;
    case RemoteResultField::Id:
        return Id;
    case RemoteResultField::LastName:
        return Last;
    case RemoteResultField::FirstName:
        return First;
    case RemoteResultField::Group:
        return Group;
    case RemoteResultField::WristStatus:
        return WristStat;
    case RemoteResultField::LeftStatus:
        return LeftStat;
    case RemoteResultField::RightStatus:
        return RightStat;
    case RemoteResultField::WristReading:
        return WristRes;
    case RemoteResultField::LeftReading:
        return LeftRes;
    case RemoteResultField::RightReading:
        return RightRes;
    case RemoteResultField::Station:
        return Station;
    case RemoteResultField::GmtDiff:
        return Gmt;
    }
    return ColumnCount;
}

class RowReader {
public:
    RowReader(const Settings& settings, const QDateTime& now, CodePage codePage)
        : m_settings(settings)
        , m_now(now)
        , m_gmtNow(QString::number(std::lround(GetGmtTimeDiff(now, now.timeZone()))))
        , m_codePage(codePage)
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
            m_number[k] = m_index[k] >= 0 && statement.columnHoldsNumber(m_index[k]);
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
        const QDateTime at = ReadRemoteDateTime(value(DateTime), m_now.date().year());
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
        // The row's station as stored, whether this station has a station ID or not; a row
        // without one stays a line without one, so that it is told apart from this station's
        // own test of the same second when it is sent back. A table without a station column
        // gets the station the line goes back with.
        const QString stored = m_values[Station] ? LogStationText(*m_values[Station]) : QString();
        const QString station = m_index[Station] < 0 ? LogStationText(m_settings.TestStationId) : stored;
        if (!station.isEmpty() || !m_settings.TestStationId.isEmpty())
            line += QStringLiteral(", ") + station + QStringLiteral(", ")
                    + (m_values[Gmt] ? LogStationText(*m_values[Gmt]) : m_gmtNow);
        return line;
    }

    // Why `line`, the line of the row read, would not go back to the table as that row: the
    // row named with each column the transfer would send otherwise, what it holds and what it
    // would go back as; empty when the line goes back as the row. The log holds text in its code
    // page, fields without commas, a work group up to the first dash.
    QString leftOut(const QString& line, qint64 row) const
    {
        const QString written = fitToCodePage(line, m_codePage);
        LogLine parsed;
        if (!parsed.ParseLine(written, m_now.date().year()))
            return QStringLiteral("Row %1 would not be read back as a test").arg(row);
        const LoggedRemoteTest back = RemoteTestOfLine(parsed, m_settings, m_now);
        QList<std::optional<QString>> stored;
        QList<bool> numbers;
        for (qsizetype i = 0; i < back.row.fields.size(); ++i) {
            const Column column = importColumn(back.row.fields[i]);
            // A column the table lacks cannot differ, nor the date and time, which the line
            // holds as read, to the second.
            const bool held = column != ColumnCount && column != DateTime && m_index[column] >= 0;
            stored.append(held ? m_values[column] : std::optional<QString>(back.row.values[i]));
            numbers.append(held && m_number[column]);
        }
        QStringList differ;
        for (const qsizetype i : RemoteRowDifferences(back.row, stored, numbers))
            differ.append(QStringLiteral("%1 holds \"%2\", which would go back as \"%3\"")
                              .arg(back.row.columns[i], stored[i] ? stored[i]->trimmed() : QStringLiteral("NULL"),
                                   back.row.values[i].trimmed()));
        if (differ.isEmpty())
            return {};
        const QString station = m_index[Station] >= 0 ? value(Station, "").trimmed() : back.record.Station;
        return QStringLiteral("Row %1 (%2 %3, ID %4, %5, station %6): %7")
            .arg(row)
            .arg(value(Last).trimmed(), value(First).trimmed(), value(Id).trimmed(), value(DateTime).trimmed(), station,
                 differ.join(QLatin1String("; ")));
    }

private:
    const Settings& m_settings;
    const QDateTime m_now;
    const QString m_gmtNow;
    const CodePage m_codePage;
    std::array<int, ColumnCount> m_index{};
    std::array<bool, ColumnCount> m_number{};
    std::array<std::optional<QString>, ColumnCount> m_values;
};

// Reads every row of the read query into `out`, on the worker thread, telling `control` the rows
// read; stops when the wait for it ends.
ImportRun readRows(const Settings& settings, const QDateTime& now, CodePage codePage, QIODevice* out,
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
    RowReader reader(settings, now, codePage);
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
        if (const QString why = reader.leftOut(line, run.row); !why.isEmpty()) {
            if (run.leftOutNamed.size() < LeftOutNamed)
                run.leftOutNamed.append(why);
            ++run.leftOut;
            control.setProgress(run.row);
            continue;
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

// The rows left out of the log, each named, and what lets them in.
QString leftOutText(const ImportRun& run, const QString& shownPath)
{
    QString text = QStringLiteral("%1 row(s) of the remote test result table were left out of %2, which cannot hold "
                                  "them as they are: each would go back to the table as another row.\n")
                       .arg(run.leftOut)
                       .arg(shownPath)
                   + run.leftOutNamed.join(u'\n');
    if (run.leftOut > run.leftOutNamed.size())
        text += QStringLiteral("\n... and %1 more.").arg(run.leftOut - run.leftOutNamed.size());
    return text + QStringLiteral("\nCorrect such rows in the table, or keep them out of the SQL read query.");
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
        [settings, now, path, lock, old, codePage = codePageForLanguage(log.language.LanguageOffset)](
            JobControl& control) {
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
                    run = readRows(settings, now, codePage, &out, control);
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
    if (run.leftOut > 0 && (run.stop == ImportRun::Stop::Done || run.stop == ImportRun::Stop::Empty))
        ShowMessage(target.messages, leftOutText(run, shownPath), MessageSeconds);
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
