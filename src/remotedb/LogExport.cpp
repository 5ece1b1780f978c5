#include "remotedb/LogExport.h"

#include "common/EmployeeTable.h"
#include "common/LogLine.h"
#include "common/NumberText.h"
#include "common/ProgramFiles.h"
#include "common/Settings.h"
#include "common/StationLanguage.h"
#include "common/TestLog.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FolderLookup.h"
#include "platform/LineReader.h"
#include "platform/SharedFile.h"
#include "platform/TimeZone.h"
#include "platform/UserInteraction.h"
#include "remotedb/RemoteCall.h"
#include "remotedb/RemoteResultRow.h"

#include <atomic>
#include <cmath>
#include <optional>
#include <utility>

namespace korvale {

namespace {

// Past the range of either meter.
constexpr float OverRange = 1000.0f;

// A reading that is no number (a "*" or a lone "-") counts as over the meter's range.
float readingOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool numeric = false;
    trimmed.toDouble(&numeric);
    return numeric ? ParseDecimal(trimmed) : OverRange;
}

// The record of a test as the test itself made it when it ended, so that both roads make one
// row of it.
RemoteTestResult recordOf(const LogLine& line, const Settings& settings, const QDateTime& now)
{
    RemoteTestResult record;
    record.DateText = line.LogDateS;
    record.TimeText = line.LogTimeS;
    // An ID field without work group ("-2001", "-") is read as an ID that starts with the dash:
    // it is the employee's ID text as it stands.
    record.IdText = line.Workgroup.isEmpty() ? line.ID : line.Workgroup + u'-' + line.ID;
    record.LastName = line.LName;
    record.FirstName = line.FName;
    record.WristStatus = line.WStat;
    record.LeftStatus = line.LStat;
    record.RightStatus = line.RStat;
    QString readings[] = {line.WRes, line.LRes, line.RRes};
    const QString wrist = line.WStat.trimmed();
    if (wrist == QLatin1String("ComFail") || wrist == QLatin1String("Out")) {
        record.LeftStatus = record.RightStatus = QStringLiteral("*");
        for (QString& reading : readings)
            reading = QStringLiteral("*");
    }
    record.WristReading = readingOf(readings[0]);
    record.LeftReading = readingOf(readings[1]);
    record.RightReading = readingOf(readings[2]);
    // The line does not say which meter measured: the log writer put "-" for a strap not in
    // use that read past that meter's range, and a number for every reading within it. Taken as
    // of the meter with the wider range, each reading becomes what the test's own insert wrote.
    record.TwoDecimalMeter = FlagFalse;
    record.Station = line.Station.isEmpty() ? settings.TestStationId : line.Station;
    record.GmtTimeDiff = line.GmtTimeDiff.isEmpty()
                             ? QString::number(std::lround(GetGmtTimeDiff(now, now.timeZone())))
                             : line.GmtTimeDiff;
    return record;
}

// Sends records one after another on one connection, in statements of many rows once the
// first has gone in alone: a row per statement would cost a round trip each, which makes the
// first transfer of a large log take tens of minutes. A statement of many rows that fails is
// sent again row by row, so a duplicate is counted and a failing record stops the run where
// it stands. Runs on the worker thread; touches only what it was given.
class ExportRun {
public:
    struct Insert {
        qint32 line = 0;  // of the log, counted from 1
        RemoteTestResult record;
        ResultInsertRun run;
        // Refused under a unique key whose row could not be told to be this test.
        std::optional<HeldRow> held;
    };
    struct Sent {
        qint32 done = 0;  // leading lines done with
        qint32 duplicates = 0;
        std::optional<Insert> first;    // told in full, as a single insert tells it
        std::optional<Insert> failure;  // a later one that stopped the export
    };

    ExportRun(const Settings& settings, const ResultInsertStatement& statement, std::chrono::seconds timeout)
        : m_settings(settings)
        , m_statement(statement)
        , m_timeout(timeout)
    {
    }

    bool stopped() const { return m_stopped; }
    const Sent& sent() const { return m_sent; }

    // The record of log line `line` (counted from 1).
    void add(qint32 line, RemoteTestResult record)
    {
        if (!m_sent.first) {
            sendAlone(line, std::move(record));
            return;
        }
        m_pending.append({line, std::move(record)});
        if (m_pending.size() == BatchRows)
            flush();
    }

    void finish()
    {
        if (!m_stopped)
            flush();
        m_batch.reset();
    }

private:
    static constexpr qsizetype BatchRows = 50;

    struct Pending {
        qint32 line;
        RemoteTestResult record;
    };

    void sendAlone(qint32 line, RemoteTestResult record)
    {
        // The prepared statement belongs to the connection, which a lost one replaces.
        m_batch.reset();
        Insert insert{line, std::move(record), {}, {}};
        insert.run = runResultInsert(m_settings.RemoteDbLogConnectString, m_timeout, m_statement.sql,
                                     resultInsertValues(insert.record, m_settings), m_connection);
        const ResultInsertRun& run = insert.run;
        bool sent = run.opened && run.rows.ok();
        if (run.opened && !run.rows.ok() && run.rows.error().isDuplicateKey()) {
            // Dropping the line is right only when the row holding the key is this test, sent
            // before; another station's test of the same ID and second holds it just as well.
            HeldRow held = readHeldRow(*m_connection, m_statement, RemoteResultRowOf(insert.record, m_settings));
            sent = held.kind == HeldRow::Kind::ThisTest;
            if (!sent)
                insert.held = std::move(held);
        }
        if (sent && (!run.rows.ok() || run.rows.value() != 1))
            ++m_sent.duplicates;
        (m_sent.first ? m_sent.failure : m_sent.first) = std::move(insert);
        if (!sent) {
            m_stopped = true;
            return;
        }
        m_sent.failure.reset();
        m_sent.done = line;
    }

    void flush()
    {
        const QList<Pending> pending = std::exchange(m_pending, {});
        if (pending.size() == BatchRows && sendTogether(pending)) {
            m_sent.done = pending.last().line;
            return;
        }
        for (const Pending& each : pending) {
            sendAlone(each.line, each.record);
            if (m_stopped)
                return;
        }
    }

    bool sendTogether(const QList<Pending>& pending)
    {
        if (!m_connection || m_connection->isDead())
            return false;
        if (!m_batch) {
            odbc::Result<odbc::Statement> prepared =
                m_connection->prepare(resultInsertSql(m_statement, int(pending.size())));
            if (!prepared.ok())
                return false;
            m_batch.emplace(std::move(prepared.value()));
        }
        QList<odbc::Value> values;
        for (const Pending& each : pending)
            values.append(resultInsertValues(each.record, m_settings));
        const odbc::Result<qint64> rows = m_batch->execute(values);
        return rows.ok() && rows.value() == pending.size();
    }

    const Settings& m_settings;
    const ResultInsertStatement& m_statement;
    const std::chrono::seconds m_timeout;
    std::optional<odbc::Connection> m_connection;
    std::optional<odbc::Statement> m_batch;
    QList<Pending> m_pending;
    Sent m_sent;
    bool m_stopped = false;
};

// Where the line that stopped the export is and how to let it and the lines after it go.
QString keptLineText(const TestLogWriter& log, const Settings& settings, const ExportRun::Insert& insert)
{
    const RemoteTestResult& record = insert.record;
    const QString& file = log.files.LogFilePath;
    const QString kept = settings.LogDbUsage == LogUsage::Buffer
                             ? QStringLiteral("stay in %1 and are sent again after each test").arg(file)
                             : QStringLiteral("stay in %1").arg(file);
    return QStringLiteral("Line %1 of %2 (%3 %4, ID %5, %6 %7, station %8) and the lines after it %9. ")
        .arg(insert.line)
        .arg(file, record.LastName.trimmed(), record.FirstName.trimmed(), GetIdNumber(record.IdText).trimmed(),
             record.DateText, record.TimeText, record.Station.trimmed(), kept);
}

// Why the row that holds the key of a line could not be told to be its test, and what lets
// the line go.
struct HeldRowText {
    QString why;
    QString fix;
};

HeldRowText heldRowText(const HeldRow& held)
{
    const QString moveOut = QStringLiteral(", or move the line out of the log.");
    switch (held.kind) {
    case HeldRow::Kind::Unread:
        if (held.error.isPermissionDenied())
            return {QStringLiteral("The remote test result table holds a row under the same unique key, which this "
                                   "station's login may not read back to tell whether it is this test. "),
                    QStringLiteral("To let them go, grant the login SELECT on the table (see the help)") + moveOut};
        return {QStringLiteral("The remote test result table holds a row under the same unique key, which could not be "
                               "read back to tell whether it is this test: ")
                    + held.error.detail() + u' ',
                QStringLiteral("To let them go, transfer them again once the table can be read") + moveOut};
    case HeldRow::Kind::Changed: {
        const QString columns = held.columns.join(QLatin1String(", "));
        return {QStringLiteral("The remote test result table holds a row of this test's date and time, ID and station "
                               "whose %1 from the values sent: the table changes a row as it goes in (a trigger, a "
                               "default or the type of a column), so this test cannot be told to be there. ")
                    .arg(held.columns.size() == 1 ? QStringLiteral("column %1 differs").arg(columns)
                                                  : QStringLiteral("columns %1 differ").arg(columns)),
                QStringLiteral("To let them go, make the table keep the values as they are sent") + moveOut};
    }
    case HeldRow::Kind::ThisTest:
    case HeldRow::Kind::AnotherTest:
        break;
    }
    return {QStringLiteral("The remote test result table holds another test under the same unique key: most likely a "
                           "test of another station in the same second. "),
            QStringLiteral("To let them go, put the station column in the table's unique key (see the help)") + moveOut};
}

// Tells what became of `insert`, as a single insert tells it, saying which line stays and how to
// clear it when the table refused it. Why a row under the key is not taken for the test is told
// even when quiet: it stops the transfer of a line that may look sent.
void tellInsert(const RemoteResultTarget& target, const TestLogWriter& log, const ExportRun::Insert& insert,
                Flag quiet, const QString& sql)
{
    if (!insert.held) {
        const bool refused = insert.run.opened && !insert.run.rows.ok();
        resultInsertOutcome(target, insert.record, quiet, sql, insert.run,
                            refused ? keptLineText(log, target.settings, insert)
                                          + QStringLiteral("To let them go, make the table take the line (the help "
                                                           "shows a table that takes every test), or move the line "
                                                           "out of the log.")
                                    : QString());
        return;
    }
    const HeldRowText text = heldRowText(*insert.held);
    ShowMessage(target.messages, text.why + keptLineText(log, target.settings, insert) + text.fix, 2);
}

}  // namespace

qint32 ExportLogToRemoteDb(const RemoteResultTarget& target, const TestLogWriter& log,
                           const LogTransferProgress& progress)
{
    const Settings& settings = target.settings;
    UserInteraction& ui = target.messages.ui;
    const SharedFileRead file = readSharedLog(resolveFilePath(log.files.LogFilePath));
    if (!file.bytes) {
        ShowMessage(target.messages, QStringLiteral(" Error opening Log file to read"), 2);
        return 0;
    }
    QStringList lines;
    const QString text = decodeText(*file.bytes, codePageForLanguage(log.language.LanguageOffset));
    forEachLine(QStringView(text), [&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });

    const ResultInsertStatement statement = resultInsertStatement(target.settings);
    if (statement.state != ResultDatabase::Inserted) {
        if (!statement.refusal.isEmpty())
            ShowMessage(target.messages, statement.refusal, 2);
        return 0;
    }

    const QDateTime now = log.clock.now();
    LogLine line;
    qsizetype first = 0;
    while (first < lines.size() && !(line.ParseLine(lines[first], now.date().year()) && !line.LName.isEmpty()))
        ++first;
    if (first + 1 < lines.size())
        ShowMessage(target.messages,
                    QStringLiteral("Data was found in the log.txt data base, so will transfer it to the remote "
                                   "database."),
                    1);

    // The records go in on a worker while the station runs; what it found is shown after. A
    // peer that stops answering midway ends the wait as a single insert's would.
    static JobKind exportKind;
    JobOptions options;
    options.kind = &exportKind;
    options.stallLimit = RemoteCallDeadline(settings);
    if (progress)
        options.whileWaiting = [&progress, total = lines.size()](const JobControl& control) {
            progress(control.done(), total);
        };
    JobOutcome<ExportRun::Sent> ran;
    {
        const BusyCursor busy(ui);
        ran = RunJob(
            [settings, statement, lines, first, now, timeout = RemoteDbTimeout(settings)](JobControl& control) {
                ExportRun run(settings, statement, timeout);
                LogLine parsed;
                for (qsizetype i = first; i < lines.size() && !run.stopped() && !control.cancelled(); ++i) {
                    if (parsed.ParseLine(lines[i], now.date().year()) && !parsed.LName.isEmpty())
                        run.add(qint32(i + 1), recordOf(parsed, settings, now));
                    control.setProgress(i + 1);
                }
                if (!control.cancelled())
                    run.finish();
                return run.sent();
            },
            options);
    }
    if (ran.end == JobEnd::TimedOut)
        ShowMessage(target.messages,
                    QStringLiteral("Error inserting test data in the Remote Test Result data base. ")
                        + RemoteCallUnanswered(ran.end, QStringLiteral("execute"), *options.stallLimit).detail(),
                    3);
    if (!ran.finished())
        return 0;
    const ExportRun::Sent& sent = *ran.result;
    // No connection at the start is told longer than a single insert tells it; later inserts
    // tell only a lost connection.
    if (sent.first && !sent.first->run.opened)
        ShowMessage(target.messages, RemoteResultOpenFailureText(target, sent.first->run.rows.error()), 3);
    else if (sent.first)
        tellInsert(target, log, *sent.first, FlagFalse, statement.sql);
    if (sent.failure)
        tellInsert(target, log, *sent.failure, FlagTrue, statement.sql);
    if (sent.duplicates > 0)
        ShowMessage(target.messages,
                    QStringLiteral("There were %1 duplicate records already in the remote log data base that were "
                                   "not inserted")
                        .arg(sent.duplicates),
                    2);
    return sent.done;
}

}  // namespace korvale
