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
#include "platform/FileLock.h"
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
// row of it; with the values the line lacks and the station assumed.
struct LineRecord {
    RemoteTestResult record;
    QList<RemoteResultField> assumed;
};

LineRecord recordOf(const LogLine& line, const Settings& settings, const QDateTime& now)
{
    LineRecord made;
    RemoteTestResult& record = made.record;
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
    if (line.Station.isEmpty())
        made.assumed.append(RemoteResultField::Station);
    // The difference in force when the test was taken, as its own insert wrote it; the zone
    // may have moved since, so any the table holds may be this test's.
    const QDateTime at(QDate::fromString(line.LogDateS.trimmed(), QStringLiteral("MM-dd-yyyy")),
                       QTime::fromString(line.LogTimeS.trimmed(), QStringLiteral("HH:mm:ss")), now.timeZone());
    const QDateTime when = at.isValid() ? at : now;
    record.GmtTimeDiff = line.GmtTimeDiff.isEmpty()
                             ? QString::number(std::lround(GetGmtTimeDiff(when, when.timeZone())))
                             : line.GmtTimeDiff;
    if (line.GmtTimeDiff.isEmpty())
        made.assumed.append(RemoteResultField::GmtDiff);
    return made;
}

// Where lines of the log whose test the table holds otherwise are kept, each after its reason,
// so that the lines behind them go on; made durable before the log lets them go.
class AsideFile {
public:
    AsideFile(QString path, CodePage codePage)
        : m_path(std::move(path))
        , m_codePage(codePage)
    {
    }

    // Adds `line` with `reason`; the error, empty when it is on disk.
    QString keep(const QString& line, const QString& reason) const
    {
        QString error;
        appendDurably(m_path, encodeText(reason + QStringLiteral("\r\n") + line + QStringLiteral("\r\n"), m_codePage),
                      &error);
        return error;
    }

private:
    QString m_path;
    CodePage m_codePage;
};

// Sends records one after another on one connection, in statements of many rows once the
// first has gone in alone: a row per statement would cost a round trip each, which makes the
// first transfer of a large log take tens of minutes. Each record is looked for in the table
// first (many in one query), so a test already there by whatever road or writer goes in no
// second time, even into a table without a unique key. A statement of many rows that fails is
// sent again row by row, so a duplicate is counted and a failing record stops the run where
// it stands. A record whose test the table holds with other values is set aside with its
// reason, and the run goes on. Runs on the worker thread; touches only what it was given.
class ExportRun {
public:
    struct Insert {
        qint32 line = 0;  // of the log, counted from 1
        RemoteTestResult record;
        ResultInsertRun run;
        // Found in the table, or refused under a unique key whose row could not be told to be this test.
        std::optional<HeldRow> held;
        bool foundBefore = false;  // there already, so not sent
    };
    // A line set aside: the table holds its test otherwise.
    struct Aside {
        qint32 line = 0;
        RemoteTestResult record;
        HeldRow held;
    };
    struct Sent {
        qint32 done = 0;  // leading lines done with
        qint32 duplicates = 0;
        QList<Aside> aside;
        QString asideError;  // why a line could not be set aside, which then stopped the run
        std::optional<Insert> first;    // told in full, as a single insert tells it
        std::optional<Insert> failure;  // a later one that stopped the export
    };

    ExportRun(const Settings& settings, const ResultInsertStatement& statement, std::chrono::seconds timeout,
              const AsideFile& aside)
        : m_settings(settings)
        , m_statement(statement)
        , m_timeout(timeout)
        , m_aside(aside)
    {
    }

    bool stopped() const { return m_stopped; }
    const Sent& sent() const { return m_sent; }

    // The record of log line `line` (counted from 1), whose text is `text`.
    void add(qint32 line, const QString& text, LineRecord record)
    {
        Pending pending{line, text, std::move(record.record), {}, std::nullopt};
        pending.row = RemoteResultRowOf(pending.record, m_settings);
        pending.row.assumed = std::move(record.assumed);
        if (!m_sent.first) {
            sendAlone(pending);
            return;
        }
        m_pending.append(std::move(pending));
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
        QString text;
        RemoteTestResult record;
        RemoteResultRow row;
        std::optional<HeldRow> found;  // what the table held of it before it was sent
    };

    static QList<odbc::Value> valuesOf(const RemoteResultRow& row)
    {
        QList<odbc::Value> values;
        for (const QString& value : row.values)
            values.append(value);
        return values;
    }

    bool connected() const { return m_connection && !m_connection->isDead(); }

    // Looks for `pending` in the table; a table that cannot be read leaves them to its key.
    void lookFor(QList<Pending>& pending)
    {
        if (!connected())
            return;
        QList<RemoteResultRow> rows;
        for (const Pending& each : pending)
            rows.append(each.row);
        const std::vector<HeldRow> held = readHeldRows(*m_connection, m_statement, rows);
        for (qsizetype i = 0; i < pending.size() && size_t(i) < held.size(); ++i) {
            if (held[size_t(i)].kind == HeldRow::Kind::ThisTest || held[size_t(i)].kind == HeldRow::Kind::Changed)
                pending[i].found = held[size_t(i)];
        }
    }

    // Keeps `pending`, whose test the table holds as `held`, beside the log; false when it
    // could not, and the line stays.
    bool setAside(const Pending& pending, const HeldRow& held)
    {
        const QString error = m_aside.keep(pending.text, QStringLiteral("Not sent: ") + heldDifferenceText(held));
        if (!error.isEmpty()) {
            m_sent.asideError = error;
            return false;
        }
        m_sent.aside.append({pending.line, pending.record, held});
        return true;
    }

    void record(Insert insert, bool sent)
    {
        (m_sent.first ? m_sent.failure : m_sent.first) = std::move(insert);
        if (!sent) {
            m_stopped = true;
            return;
        }
        m_sent.failure.reset();
    }

    void sendAlone(Pending pending)
    {
        // The prepared statement belongs to the connection, which a lost one replaces.
        m_batch.reset();
        Insert insert{pending.line, pending.record, {}, {}};
        if (!connected()) {
            m_connection.reset();
            odbc::Result<odbc::Connection> db =
                odbc::Connection::open(m_settings.RemoteDbLogConnectString, m_timeout);
            if (!db.ok()) {
                insert.run = {false, db.error(), {}};
                record(std::move(insert), false);
                return;
            }
            m_connection.emplace(std::move(db.value()));
        }
        if (!pending.found) {
            QList<Pending> one{pending};
            lookFor(one);
            pending.found = one.first().found;
        }
        if (pending.found && pending.found->kind == HeldRow::Kind::Changed && setAside(pending, *pending.found)) {
            m_sent.done = pending.line;
            return;
        }
        if (pending.found) {
            // There already, or held otherwise: nothing is sent.
            const bool there = pending.found->kind == HeldRow::Kind::ThisTest;
            insert.run = {true, qint64(0), {}};
            insert.foundBefore = there;
            if (there) {
                ++m_sent.duplicates;
                m_sent.done = insert.line;
            } else {
                insert.held = pending.found;
            }
            record(std::move(insert), there);
            return;
        }
        insert.run =
            runResultInsert(m_settings.RemoteDbLogConnectString, m_timeout, m_statement.sql, valuesOf(pending.row), m_connection);
        const ResultInsertRun& run = insert.run;
        bool sent = run.opened && run.rows.ok();
        if (run.opened && !run.rows.ok() && run.rows.error().isDuplicateKey()) {
            // Dropping the line is right only when the row holding the key is this test, sent
            // before; another station's test of the same ID and second holds it just as well.
            HeldRow held = readHeldRow(*m_connection, m_statement, pending.row);
            sent = held.kind == HeldRow::Kind::ThisTest;
            if (held.kind == HeldRow::Kind::Changed && setAside(pending, held)) {
                m_sent.done = insert.line;
                return;
            }
            if (!sent) {
                held.refusal = odbc::maskPasswords(run.rows.error().records.value(0).text.simplified());
                insert.held = std::move(held);
            }
        }
        if (sent && (!run.rows.ok() || run.rows.value() != 1))
            ++m_sent.duplicates;
        if (sent)
            m_sent.done = insert.line;
        record(std::move(insert), sent);
    }

    void flush()
    {
        QList<Pending> pending = std::exchange(m_pending, {});
        if (pending.isEmpty())
            return;
        lookFor(pending);
        // Those found there are counted and those the table holds otherwise set aside once the
        // rest have gone in together.
        QList<Pending> toSend;
        QList<const Pending*> aside;
        qint32 found = 0;
        for (const Pending& each : pending) {
            if (!each.found)
                toSend.append(each);
            else if (each.found->kind == HeldRow::Kind::ThisTest)
                ++found;
            else
                aside.append(&each);
        }
        if (toSend.isEmpty() || sendTogether(toSend)) {
            m_sent.duplicates += found;
            for (const Pending* each : aside) {
                if (!setAside(*each, *each->found)) {
                    // The lines before it are done with; those after it that went in are found
                    // there when they are sent again.
                    m_sent.done = each->line - 1;
                    Insert insert{each->line, each->record, {}, each->found};
                    record(std::move(insert), false);
                    return;
                }
            }
            m_sent.done = pending.last().line;
            return;
        }
        for (const Pending& each : pending) {
            sendAlone(each);
            if (m_stopped)
                return;
        }
    }

    bool sendTogether(const QList<Pending>& pending)
    {
        if (!connected())
            return false;
        if (!m_batch || m_batchRows != pending.size()) {
            m_batch.reset();
            odbc::Result<odbc::Statement> prepared =
                m_connection->prepare(resultInsertSql(m_statement, int(pending.size())));
            if (!prepared.ok())
                return false;
            m_batch.emplace(std::move(prepared.value()));
            m_batchRows = pending.size();
        }
        QList<odbc::Value> values;
        for (const Pending& each : pending)
            values.append(valuesOf(each.row));
        const odbc::Result<qint64> rows = m_batch->execute(values);
        return rows.ok() && rows.value() == pending.size();
    }

    const Settings& m_settings;
    const ResultInsertStatement& m_statement;
    const std::chrono::seconds m_timeout;
    const AsideFile& m_aside;
    std::optional<odbc::Connection> m_connection;
    std::optional<odbc::Statement> m_batch;
    qsizetype m_batchRows = 0;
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

// Tells what became of `insert`, as a single insert tells it, saying which line stays and how to
// clear it when the table refused it. Why a row under the key is not taken for the test is told
// even when quiet: it stops the transfer of a line that may look sent.
void tellInsert(const RemoteResultTarget& target, const TestLogWriter& log, const ExportRun::Insert& insert,
                Flag quiet, const QString& sql)
{
    if (insert.foundBefore) {
        // Found in the table before it was sent.
        if (!quiet)
            ShowMessage(target.messages, DuplicateRecordText(insert.record), 2);
        return;
    }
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
    const HeldRowText text = heldRowText(*insert.held, true);
    ShowMessage(target.messages, text.why + keptLineText(log, target.settings, insert) + text.fix, 2);
}

// The lines set aside, told once: how many, where, and what differs in the first.
QString asideText(const TestLogWriter& log, const QList<ExportRun::Aside>& aside)
{
    const ExportRun::Aside& first = aside.first();
    const RemoteTestResult& record = first.record;
    return QStringLiteral("%1 line(s) of %2 went to %3 instead of the remote test result table. Line %4 (%5 %6, ID "
                          "%7, %8 %9, station %10): %11 Another program stored the test otherwise, or the table "
                          "changes a row as it goes in (a trigger, a default or the type of a column). Make the row "
                          "and the test agree, or make the table keep the values as they are sent, then move the "
                          "line back into the log to send it again.")
        .arg(aside.size())
        .arg(log.files.LogFilePath, log.files.UnsentLogFilePath)
        .arg(first.line)
        .arg(record.LastName.trimmed(), record.FirstName.trimmed(), GetIdNumber(record.IdText).trimmed(),
             record.DateText, record.TimeText, record.Station.trimmed(), heldDifferenceText(first.held));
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
    const AsideFile aside(resolveFilePath(log.files.UnsentLogFilePath),
                          codePageForLanguage(log.language.LanguageOffset));
    {
        const BusyCursor busy(ui);
        ran = RunJob(
            [settings, statement, lines, first, now, aside, timeout = RemoteDbTimeout(settings)](JobControl& control) {
                ExportRun run(settings, statement, timeout, aside);
                LogLine parsed;
                for (qsizetype i = first; i < lines.size() && !run.stopped() && !control.cancelled(); ++i) {
                    if (parsed.ParseLine(lines[i], now.date().year()) && !parsed.LName.isEmpty())
                        run.add(qint32(i + 1), lines[i], recordOf(parsed, settings, now));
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
    if (!sent.aside.isEmpty())
        ShowMessage(target.messages, asideText(log, sent.aside), 3);
    if (!sent.asideError.isEmpty())
        ShowMessage(target.messages,
                    QStringLiteral("A line of %1 whose test the remote test result table holds otherwise could not be "
                                   "set aside in %2: %3")
                        .arg(log.files.LogFilePath, log.files.UnsentLogFilePath, sent.asideError),
                    2);
    if (sent.duplicates > 0)
        ShowMessage(target.messages,
                    QStringLiteral("There were %1 duplicate records already in the remote log data base that were "
                                   "not inserted")
                        .arg(sent.duplicates),
                    2);
    return sent.done;
}

}  // namespace korvale
