#include "remotedb/LogExport.h"

#include "common/EmployeeTable.h"
#include "common/LogLine.h"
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
#include "platform/UserInteraction.h"
#include "remotedb/RemoteCall.h"
#include "remotedb/RemoteResultRow.h"

#include <QSet>

#include <atomic>
#include <optional>
#include <utility>

namespace korvale {

namespace {

// What a run last asked the data base, and for which line of the log, shared with its caller,
// which may give up on it first.
struct ExportStage {
    enum Step { Connecting, LookingUp, Inserting };
    std::atomic<int> step{Connecting};
    std::atomic<qint32> line{0};
};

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

    // The lines the file holds already; none when it is not there. A file that cannot be read
    // counts as holding none, so a line is kept in it once more rather than not at all.
    QSet<QString> lines() const
    {
        QSet<QString> held;
        const SharedFileRead file = readSharedLog(m_path);
        if (!file.bytes)
            return held;
        const QString text = decodeText(*file.bytes, m_codePage);
        forEachLine(QStringView(text), [&held](QStringView line) {
            held.insert(line.toString());
            return true;
        });
        return held;
    }

private:
    QString m_path;
    CodePage m_codePage;
};

// Sends records one after another on one connection, in statements of many rows once the
// first has gone in alone: a row per statement would cost a round trip each, which makes the
// first transfer of a large log take tens of minutes. Each record is looked for in the table
// first (many in one query), so a test already there by whatever road or writer goes in no
// second time, even into a table without a unique key; a look-up that failed or was cut off is
// no answer, and stops the run before the records it covered. A statement of many rows that
// fails is sent again row by row, so a duplicate is counted and a failing record stops the run
// where it stands. A record whose test the table holds with other values is set aside with its
// reason, once, and the run goes on. Nothing is sent once the caller has stopped waiting. Runs
// on the worker thread; touches only what it was given.
class ExportRun {
public:
    struct Insert {
        qint32 line = 0;  // of the log, counted from 1
        RemoteTestResult record;
        ResultInsertRun run;
        // Found in the table, or refused under a unique key whose row could not be told to be this test.
        std::optional<HeldRow> held;
        bool foundBefore = false;  // there already, so not sent
        // Why the look-up of this line, and of those after it it covered, gave no answer.
        std::optional<odbc::Error> lookUpFailed;
    };
    // A line set aside: the table holds its test otherwise.
    struct Aside {
        qint32 line = 0;
        RemoteTestResult record;
        HeldRow held;
        bool keptBefore = false;  // the file held it already, from an earlier transfer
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
              const AsideFile& aside, const JobControl& control, ExportStage& stage,
              const std::function<void()>& beforeLookUp)
        : m_settings(settings)
        , m_statement(statement)
        , m_timeout(timeout)
        , m_aside(aside)
        , m_control(control)
        , m_stage(stage)
        , m_beforeLookUp(beforeLookUp)
    {
    }

    bool stopped() const { return m_stopped; }
    const Sent& sent() const { return m_sent; }

    // The record of log line `line` (counted from 1), whose text is `text`.
    void add(qint32 line, const QString& text, LoggedRemoteTest test)
    {
        Pending pending{line, text, std::move(test.record), std::move(test.row), false, std::nullopt};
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
        bool lookedUp;                 // the table was asked for it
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

    void at(ExportStage::Step step, qint32 line)
    {
        m_stage.line.store(line);
        m_stage.step.store(step);
    }

    // Whether the caller has stopped waiting, which then ends the run: what it would send now
    // is told to no one and may rest on a look-up made long before.
    bool givenUp()
    {
        if (m_control.cancelled())
            m_stopped = true;
        return m_stopped;
    }

    // Looks for `pending` in the table. False when the look-up failed or was cut off, which
    // stops the run before them: what it did not find may be there all the same.
    bool lookFor(QList<Pending>& pending)
    {
        QList<RemoteResultRow> rows;
        for (const Pending& each : pending)
            rows.append(each.row);
        at(ExportStage::LookingUp, pending.first().line);
        if (m_beforeLookUp)
            m_beforeLookUp();
        const std::vector<HeldRow> held = readHeldRows(*m_connection, m_statement, rows);
        for (qsizetype i = 0; i < pending.size() && size_t(i) < held.size(); ++i) {
            const HeldRow& each = held[size_t(i)];
            if (each.kind == HeldRow::Kind::Unread) {
                Insert insert{pending.first().line, pending.first().record, {}, {}, false, each.error};
                record(std::move(insert), false);
                return false;
            }
            pending[i].lookedUp = true;
            if (each.kind == HeldRow::Kind::ThisTest || each.kind == HeldRow::Kind::Changed)
                pending[i].found = each;
        }
        return true;
    }

    // Keeps `pending`, whose test the table holds as `held`, beside the log, where an earlier
    // transfer of a line that stayed in the log may have kept it already; false when it could
    // not, and the line stays.
    bool setAside(const Pending& pending, const HeldRow& held)
    {
        if (!m_keptAside)
            m_keptAside = m_aside.lines();
        if (m_keptAside->contains(pending.text)) {
            m_sent.aside.append({pending.line, pending.record, held, true});
            return true;
        }
        const QString error = m_aside.keep(pending.text, QStringLiteral("Not sent: ") + heldDifferenceText(held));
        if (!error.isEmpty()) {
            m_sent.asideError = error;
            return false;
        }
        m_keptAside->insert(pending.text);
        m_sent.aside.append({pending.line, pending.record, held, false});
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
        Insert insert{pending.line, pending.record, {}, {}, false, std::nullopt};
        if (!connected()) {
            m_connection.reset();
            at(ExportStage::Connecting, pending.line);
            odbc::Result<odbc::Connection> db =
                odbc::Connection::open(m_settings.RemoteDbLogConnectString, m_timeout);
            if (!db.ok()) {
                insert.run = {false, db.error(), {}};
                record(std::move(insert), false);
                return;
            }
            m_connection.emplace(std::move(db.value()));
            m_connection->setStatementTimeout(m_timeout);
        }
        if (!pending.lookedUp) {
            QList<Pending> one{pending};
            if (!lookFor(one))
                return;
            pending = one.first();
        }
        if (givenUp())
            return;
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
        at(ExportStage::Inserting, pending.line);
        insert.run =
            runResultInsert(m_settings.RemoteDbLogConnectString, m_timeout, m_statement.sql, valuesOf(pending.row), m_connection);
        const ResultInsertRun& run = insert.run;
        bool sent = run.opened && run.rows.ok();
        if (run.opened && !run.rows.ok() && run.rows.error().isDuplicateKey()) {
            // Dropping the line is right only when the row holding the key is this test, sent
            // before; another station's test of the same ID and second holds it just as well.
            at(ExportStage::LookingUp, pending.line);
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
        // A lost connection is opened again by each record alone.
        if (connected() && (!lookFor(pending) || givenUp()))
            return;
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
                    Insert insert{each->line, each->record, {}, each->found, false, std::nullopt};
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
        at(ExportStage::Inserting, pending.first().line);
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
    const JobControl& m_control;
    ExportStage& m_stage;
    const std::function<void()>& m_beforeLookUp;
    std::optional<odbc::Connection> m_connection;
    std::optional<odbc::Statement> m_batch;
    qsizetype m_batchRows = 0;
    QList<Pending> m_pending;
    // The lines the file beside the log holds; read when the first line is set aside.
    std::optional<QSet<QString>> m_keptAside;
    Sent m_sent;
    bool m_stopped = false;
};

// What becomes of the line that stopped the export and of the lines after it.
QString keptText(const TestLogWriter& log, const Settings& settings)
{
    const QString& file = log.files.LogFilePath;
    return settings.LogDbUsage == LogUsage::Buffer
               ? QStringLiteral("stay in %1 and are sent again after each test").arg(file)
               : QStringLiteral("stay in %1").arg(file);
}

// "12 of LOG.TXT (Doe Jane, ID 456, 03-15-2026 08:30:00, station A01)", after "line".
QString lineText(const TestLogWriter& log, qint32 line, const RemoteTestResult& record)
{
    return QStringLiteral("%1 of %2 (%3 %4, ID %5, %6 %7, station %8)")
        .arg(line)
        .arg(log.files.LogFilePath, record.LastName.trimmed(), record.FirstName.trimmed(),
             GetIdNumber(record.IdText).trimmed(), record.DateText, record.TimeText, record.Station.trimmed());
}

// Where the line that stopped the export is and how to let it and the lines after it go.
QString keptLineText(const TestLogWriter& log, const Settings& settings, const ExportRun::Insert& insert)
{
    return QStringLiteral("Line ") + lineText(log, insert.line, insert.record) + QStringLiteral(" and the lines after it ")
           + keptText(log, settings) + QStringLiteral(". ");
}

// Why the look-up of line `line` (`record`) and of the lines after it gave no answer, which
// `error` says, and what lets them go: the indexes where the table took too long to answer.
QString lookUpFailureText(const TestLogWriter& log, const Settings& settings, qint32 line,
                          const RemoteTestResult& record, const odbc::Error& error, bool givenUp)
{
    QString why;
    QString fix;
    if (error.isTimeout()) {
        why = givenUp ? error.records.value(0).text + u'.'
                      : QStringLiteral("It did not end within the statement time-out of %1 seconds (the login "
                                       "time-out).")
                            .arg(RemoteDbTimeout(settings).count());
        fix = QStringLiteral("Each look-up reads the whole table where it lacks the indexes the help makes: give the "
                             "table the indexes the help makes (see the help: A TABLE THAT WORKS), or a longer login "
                             "time-out.");
    } else if (error.isPermissionDenied()) {
        why = QStringLiteral("This station's login may not read the table.");
        fix = QStringLiteral("To let them go, grant the login SELECT on the table (see the help).");
    } else {
        why = QStringLiteral("The data base said: %1.").arg(error.detail());
        fix = QStringLiteral("To let them go, transfer them again once the table can be read.");
    }
    return QStringLiteral("The look-up of line %1 in the remote test result table failed, so nothing was sent or "
                          "dropped on it. %2 It and the lines after it %3. %4")
        .arg(lineText(log, line, record), why, keptText(log, settings), fix);
}

// Tells what became of `insert`, as a single insert tells it, saying which line stays and how to
// clear it when the table refused it. Why a row under the key is not taken for the test, and
// why a look-up gave no answer, are told even when quiet: they stop the transfer of a line
// that may look sent.
void tellInsert(const RemoteResultTarget& target, const TestLogWriter& log, const ExportRun::Insert& insert,
                Flag quiet, const QString& sql)
{
    if (insert.lookUpFailed) {
        ShowMessage(target.messages,
                    lookUpFailureText(log, target.settings, insert.line, insert.record, *insert.lookUpFailed, false),
                    3);
        return;
    }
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

// The lines set aside, told once: how many, where each is, and what differs in the first.
QString asideText(const TestLogWriter& log, const QList<ExportRun::Aside>& aside)
{
    const ExportRun::Aside& first = aside.first();
    const qsizetype before = std::count_if(aside.begin(), aside.end(), [](const ExportRun::Aside& each) {
        return each.keptBefore;
    });
    const QString& file = log.files.LogFilePath;
    const QString& asideFile = log.files.UnsentLogFilePath;
    QString where;
    if (before == 0)
        where = QStringLiteral("Each is kept in %1 with its reason").arg(asideFile);
    else if (before == aside.size())
        where = QStringLiteral("%1 holds it with its reason from an earlier transfer").arg(asideFile);
    else
        where = QStringLiteral("Each is kept in %1 with its reason (%2 of them from an earlier transfer)")
                    .arg(asideFile)
                    .arg(before);
    return QStringLiteral("%1 line(s) of %2 were not sent: the remote test result table holds their tests otherwise. "
                          "%3, and leaves %2 when the transferred lines are removed from it. %4: %5 Another program "
                          "stored the test otherwise, or the table changes a row as it goes in (a trigger, a default "
                          "or the type of a column). Make the row and the test agree, or make the table keep the "
                          "values as they are sent, then move the line back into the log to send it again.")
        .arg(aside.size())
        .arg(file, where, QStringLiteral("Line ") + lineText(log, first.line, first.record),
             heldDifferenceText(first.held));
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
    const auto stage = std::make_shared<ExportStage>();
    {
        const BusyCursor busy(ui);
        ran = RunJob(
            [settings, statement, lines, first, now, aside, stage, beforeLookUp = target.beforeLookUp,
             timeout = RemoteDbTimeout(settings)](JobControl& control) {
                ExportRun run(settings, statement, timeout, aside, control, *stage, beforeLookUp);
                LogLine parsed;
                for (qsizetype i = first; i < lines.size() && !run.stopped() && !control.cancelled(); ++i) {
                    if (parsed.ParseLine(lines[i], now.date().year()) && !parsed.LName.isEmpty())
                        run.add(qint32(i + 1), lines[i], RemoteTestOfLine(parsed, settings, now));
                    control.setProgress(i + 1);
                }
                if (!control.cancelled())
                    run.finish();
                return run.sent();
            },
            options);
    }
    if (ran.end == JobEnd::TimedOut) {
        const odbc::Error unanswered = RemoteCallUnanswered(ran.end, QStringLiteral("execute"), *options.stallLimit);
        const qint32 at = stage->line.load();
        if (stage->step.load() == ExportStage::LookingUp && at > 0 && line.ParseLine(lines[at - 1], now.date().year())) {
            ShowMessage(target.messages,
                        lookUpFailureText(log, settings, at, RemoteTestOfLine(line, settings, now).record, unanswered,
                                          true),
                        3);
        } else {
            ShowMessage(target.messages,
                        QStringLiteral("Error inserting test data in the Remote Test Result data base. ")
                            + unanswered.detail(),
                        3);
        }
    }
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
