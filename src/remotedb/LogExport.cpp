#include "remotedb/LogExport.h"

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
#include "platform/TimeZone.h"
#include "platform/UserInteraction.h"
#include "remotedb/RemoteCall.h"

#include <QFile>

#include <cmath>
#include <optional>

namespace korvale {

namespace {

struct Reading {
    bool numeric = false;
    bool twoDecimals = false;
    float value = 0;
};

Reading readingOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool numeric = false;
    trimmed.toDouble(&numeric);
    if (!numeric)
        return {};
    const qsizetype point = trimmed.indexOf(u'.');
    return {true, point >= 0 && trimmed.size() - point - 1 >= 2, ParseDecimal(trimmed)};
}

RemoteTestResult recordOf(const LogLine& line, const Settings& settings, const QDateTime& now)
{
    RemoteTestResult record;
    record.DateText = line.LogDateS;
    record.TimeText = line.LogTimeS;
    record.IdText = line.Workgroup + u'-' + line.ID;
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
    const Reading read[] = {readingOf(readings[0]), readingOf(readings[1]), readingOf(readings[2])};
    const bool twoDecimals = read[0].twoDecimals || read[1].twoDecimals || read[2].twoDecimals;
    // A reading that is no number (a "*" or a lone "-") counts as over the meter's range.
    const float overRange = twoDecimals ? 100.0f : 1000.0f;
    record.WristReading = read[0].numeric ? read[0].value : overRange;
    record.LeftReading = read[1].numeric ? read[1].value : overRange;
    record.RightReading = read[2].numeric ? read[2].value : overRange;
    record.TwoDecimalMeter = toFlag(twoDecimals);
    record.Station = line.Station.isEmpty() ? settings.TestStationId : line.Station;
    record.GmtTimeDiff = line.GmtTimeDiff.isEmpty()
                             ? QString::number(std::lround(GetGmtTimeDiff(now, now.timeZone())))
                             : line.GmtTimeDiff;
    return record;
}

}  // namespace

qint32 ExportLogToRemoteDb(const RemoteResultTarget& target, const TestLogWriter& log)
{
    const Settings& settings = target.settings;
    UserInteraction& ui = target.messages.ui;
    QFile file(resolveFilePath(log.files.LogFilePath));
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(target.messages, QStringLiteral(" Error opening Log file to read"), 2);
        return 0;
    }
    QStringList lines;
    const QString text = decodeText(file.readAll(), codePageForLanguage(log.language.LanguageOffset));
    file.close();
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

    // The records go in on a worker thread while the station runs; what it found is shown after.
    struct Insert {
        RemoteTestResult record;
        ResultInsertRun run;
    };
    struct Sent {
        qint32 done = 0;
        qint32 duplicates = 0;
        std::optional<Insert> first;    // told in full, as a single insert tells it
        std::optional<Insert> failure;  // a later one that stopped the export
    };
    const Settings copy = settings;
    const std::chrono::seconds timeout = RemoteDbTimeout(settings);
    static bool exportRunning = false;
    std::optional<Sent> sent;
    {
        const BusyCursor busy(ui);
        sent = RunRemoteCall(exportRunning, [&] {
            Sent result;
            std::optional<odbc::Connection> connection;
            LogLine parsed;
            for (qsizetype i = first; i < lines.size(); ++i) {
                if (!parsed.ParseLine(lines[i], now.date().year()) || parsed.LName.isEmpty())
                    continue;
                Insert attempt{recordOf(parsed, copy, now), {}};
                attempt.run = runResultInsert(copy.RemoteDbLogConnectString, timeout, statement.sql,
                                              resultInsertValues(attempt.record, copy), connection);
                const ResultInsertRun& run = attempt.run;
                const bool sentOne = run.opened && (run.rows.ok() || run.rows.error().isDuplicateKey());
                if (sentOne && (!run.rows.ok() || run.rows.value() != 1))
                    ++result.duplicates;
                (result.first ? result.failure : result.first) = std::move(attempt);
                if (!sentOne)
                    break;
                result.failure.reset();
                result.done = qint32(i + 1);
            }
            return result;
        });
    }
    if (!sent)
        return 0;
    // Later inserts tell only a lost connection.
    if (sent->first)
        resultInsertOutcome(target, sent->first->record, FlagFalse, statement.sql, sent->first->run);
    if (sent->failure)
        resultInsertOutcome(target, sent->failure->record, FlagTrue, statement.sql, sent->failure->run);
    if (sent->duplicates > 0)
        ShowMessage(target.messages,
                    QStringLiteral("There were %1 duplicate records already in the remote log data base that were "
                                   "not inserted")
                        .arg(sent->duplicates),
                    2);
    return sent->done;
}

}  // namespace korvale
