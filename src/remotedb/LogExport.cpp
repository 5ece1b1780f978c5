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

#include <QFile>

#include <cmath>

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

    target.settings.RemoteDbLogConnectString = settings.RemoteDbLogConnectString.trimmed();
    ui.setBusy(true);
    odbc::Result<odbc::Connection> db =
        odbc::Connection::open(settings.RemoteDbLogConnectString, RemoteDbTimeout(settings));
    if (!db.ok()) {
        ui.setBusy(false);
        ShowMessage(target.messages, RemoteResultOpenFailureText(target, db.error()), 3);
        return 0;
    }

    const QDateTime now = log.clock.now();
    qint32 done = 0;
    qint32 duplicates = 0;
    bool sentOne = false;
    LogLine line;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!line.ParseLine(lines[i], now.date().year()) || line.LName.isEmpty())
            continue;
        if (!sentOne && i + 1 < lines.size())
            ShowMessage(target.messages,
                        QStringLiteral("Data was found in the log.txt data base, so will transfer it to the remote "
                                       "database."),
                        1);
        const qint32 result =
            WriteTestResultToRemoteDb(target, recordOf(line, settings, now), toFlag(sentOne), &db.value());
        if (result != ResultDatabase::Inserted && result != ResultDatabase::DuplicateOrRowCount)
            break;
        sentOne = true;
        if (result == ResultDatabase::DuplicateOrRowCount)
            ++duplicates;
        done = qint32(i + 1);
    }
    ui.setBusy(false);
    if (duplicates > 0)
        ShowMessage(target.messages,
                    QStringLiteral("There were %1 duplicate records already in the remote log data base that were "
                                   "not inserted")
                        .arg(duplicates),
                    2);
    return done;
}

}  // namespace korvale
