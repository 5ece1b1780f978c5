/*
 * Reads the training program's sources: it tells what kind a source setting is, builds a data base
 * file's connect string, and reads one record file line by line up to its first passing record. It
 * also turns ID text into a number key. RecordLines stops a record file at its first overlong
 * line, and ReadTrainingRecordFile reports that as unreadable so the caller can skip the file.
 */
#include "reports/TrainingRecords.h"

#include "common/DateText.h"
#include "common/NumberText.h"

#include <QIODevice>

namespace korvale {

namespace {

const QLatin1StringView LastActivity("[Last Activity]");
const QLatin1StringView CertificationTest("*[Cert. Test]*");
constexpr double PassingScore = 70.0;

// The lines of a record file, without their line ends, up to its end or to a line too long
// for a record file.
class RecordLines {
public:
    explicit RecordLines(QIODevice& file)
        : m_file(file)
    {
    }

    std::optional<QString> next()
    {
        if (m_tooLong || m_file.atEnd())
            return std::nullopt;
        // Room for the longest line and its CR LF; what does not fit is too long.
        QByteArray line = m_file.readLine(MaxRecordLineLength + 3);
        // Strips every trailing CR and LF, so a CR LF line and a bare LF line give the same text.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.size() > MaxRecordLineLength) {
            m_tooLong = true;
            return std::nullopt;
        }
        return QString::fromLocal8Bit(line);
    }

    bool tooLong() const { return m_tooLong; }

private:
    QIODevice& m_file;
    bool m_tooLong = false;
};

}  // namespace

TrainingSourceKind TrainingSourceKindOf(const QString& source)
{
    // The folder test comes first, so a records path that also ends in ".mdb" counts as a folder.
    if (source.contains(QLatin1StringView("\\ESD\\Records")) || source.contains(QLatin1StringView("/ESD/Records")))
        return TrainingSourceKind::RecordsFolder;
    if (source.endsWith(QLatin1StringView(".mdb")))
        return TrainingSourceKind::DatabaseFile;
    const QString lower = source.toLower();
    if (lower.contains(QLatin1StringView("driver=")) || lower.contains(QLatin1StringView("dsn=")))
        return TrainingSourceKind::ConnectString;
    return TrainingSourceKind::NotRecognised;
}

QString TrainingDatabaseConnectString(const QString& path)
{
    QString quoted = path;
    // Doubling each closing brace keeps one in the path from ending the braced value: "a}b" is
    // written as "a}}b".
    quoted.replace(u'}', QLatin1StringView("}}"));
    return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq={") + quoted
           + QStringLiteral("};Uid=Admin;Pwd=;");
}

bool IsTrainingRecordFileName(QStringView name)
{
    return name.size() == 12 && name.startsWith(u'd') && name.endsWith(u'd');
}

QDate ParseTrainingDate(QStringView text, int currentYear)
{
    // Only the first blank-separated word is tried, first as an ISO date and then by ParseDateMdy,
    // which gets the current year.
    const QStringView date = text.trimmed().split(u' ', Qt::SkipEmptyParts).value(0);
    const QDate iso = QDate::fromString(date.toString(), Qt::ISODate);
    return iso.isValid() ? iso : ParseDateMdy(date, currentYear);
}

TrainingFileRead ReadTrainingRecordFile(QIODevice& file, int months, QDate today)
{
    RecordLines lines(file);
    std::optional<QString> line = lines.next();
    // The first line is read and passed over. A file of fewer than three lines gives no record,
    // and it is unreadable only when a line was too long.
    const std::optional<QString> idLine = line ? lines.next() : std::nullopt;
    const std::optional<QString> nameLine = idLine ? lines.next() : std::nullopt;
    if (!nameLine)
        return {std::nullopt, lines.tooLong()};

    TrainingRecord record;
    record.idMatch = TrainingRecord::IdMatch::Number;
    record.userId = idLine->trimmed();
    const QString name = nameLine->trimmed();
    const qsizetype blank = name.indexOf(u' ');
    // A one-word name goes into both the first and the last name.
    record.firstName = blank < 0 ? name : name.left(blank);
    record.lastName = blank < 0 ? name : name.mid(blank + 1).trimmed();
    // With no readable last activity the expiry stays today, which lies after the oldest day
    // whenever months is above 0.
    record.newExpiry = today;
    const QDate oldest = today.addMonths(-months);

    while ((line = lines.next())) {
        if (line->contains(LastActivity)) {
            const qsizetype comma = line->indexOf(u',');
            // The date is the text after the first comma, or the whole line when it has none, up
            // to any "[".
            QStringView text = QStringView(*line).mid(comma < 0 ? 0 : comma + 1);
            const qsizetype bracket = text.indexOf(u'[');
            if (bracket >= 0)
                text.truncate(bracket);
            // An unreadable date leaves the one read before.
            const QDate date = ParseTrainingDate(text, today.year());
            if (date.isValid()) {
                record.trainingDate = date;
                record.newExpiry = date.addMonths(months);
            }
        } else if (line->contains(CertificationTest)) {
            const qsizetype percent = line->indexOf(u'%');
            if (percent < 0)
                continue;
            // The score is the number before the first "%". With months 12, a last activity 14
            // months ago earns an expiry 2 months ago, which still lies after the oldest day 12
            // months ago, so a score of 70 passes. The first passing test ends the read.
            if (LeadingNumber(QStringView(*line).left(percent)) >= PassingScore && !record.userId.isEmpty()
                && !record.firstName.isEmpty() && !record.lastName.isEmpty() && record.newExpiry > oldest)
                return {record, false};
        }
    }
    return {std::nullopt, lines.tooLong()};
}

QString LeadingNumberKey(QStringView text)
{
    text = text.trimmed();
    qsizetype end = 0;
    while (end < text.size() && text[end].isDigit())
        ++end;
    QStringView whole = text.left(end);
    QStringView fraction;
    if (end < text.size() && text[end] == u'.') {
        qsizetype fractionEnd = end + 1;
        while (fractionEnd < text.size() && text[fractionEnd].isDigit())
            ++fractionEnd;
        fraction = text.mid(end + 1, fractionEnd - end - 1);
    }
    // Leading zeros of the whole part and trailing zeros of the fraction are dropped, so "0.50"
    // gives ".5" and "000" gives an empty key.
    while (whole.startsWith(u'0'))
        whole = whole.mid(1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole.isEmpty() && fraction.isEmpty())
        return {};
    return fraction.isEmpty() ? whole.toString() : whole.toString() + u'.' + fraction.toString();
}

}  // namespace korvale
