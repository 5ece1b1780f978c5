#include "mail/ScheduleFile.h"

#include "common/FieldText.h"
#include "common/NumberText.h"
#include "common/TextHelpers.h"
#include "platform/CodePage.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace korvale {

namespace {

struct TypeName {
    const char* prefix;
    ScheduledReportType type;
    const char* name;
};

constexpr std::array<TypeName, 21> TypeNames{{
    {"ex", ScheduledReportType::Exception, "Exception"},
    {"ce", ScheduledReportType::Certificate, "Certificate"},
    {"da", ScheduledReportType::DailyLog, "DailyLog"},
    {"mo", ScheduledReportType::Monthly, "Monthly"},
    {"va", ScheduledReportType::Vacation, "Vacation"},
    {"lo", ScheduledReportType::LogSort, "LogSort"},
    {"ge", ScheduledReportType::GetNames, "GetNames"},
    {"se", ScheduledReportType::SendNames, "SendNames"},
    {"m1", ScheduledReportType::M1Task, "M1Task"},
    {"m2", ScheduledReportType::M2Task, "M2Task"},
    {"m3", ScheduledReportType::M3Task, "M3Task"},
    {"m4", ScheduledReportType::M4Task, "M4Task"},
    {"m5", ScheduledReportType::M5Task, "M5Task"},
    {"2e", ScheduledReportType::TwoException, "2Exception"},
    {"tr", ScheduledReportType::Training, "Training"},
    {"up", ScheduledReportType::Update, "Update"},
    {"ba", ScheduledReportType::BackupNames, "BackupNames"},
    {"do", ScheduledReportType::DownloadLog, "DownloadLog"},
    {"nd", ScheduledReportType::NDownloadNam, "NDownloadNam"},
    {"oc", ScheduledReportType::Occupancy, "Occupancy"},
    {"op", ScheduledReportType::OperationMsg, "OperationMsg"},
}};

struct DayCode {
    const char* code;
    quint16 bit;
};

constexpr std::array<DayCode, 9> DayCodes{{
    {"mo", ScheduleDay::Monday},
    {"tu", ScheduleDay::Tuesday},
    {"we", ScheduleDay::Wednesday},
    {"th", ScheduleDay::Thursday},
    {"fr", ScheduleDay::Friday},
    {"sa", ScheduleDay::Saturday},
    {"su", ScheduleDay::Sunday},
    {"fi", ScheduleDay::FirstOfMonth},
    {"la", ScheduleDay::LastOfMonth},
}};

const QString StampDateFormat = QStringLiteral("M/d/yyyy");

// Splits off the token before the first blank; false when the text holds no blank.
bool takeToken(QString& rest, QString& token)
{
    const qsizetype blank = rest.indexOf(u' ');
    if (blank < 0)
        return false;
    token = rest.left(blank);
    rest = TrimBlanks(QStringView(rest).sliced(blank + 1)).toString();
    return true;
}

bool isWholeNumber(QStringView text, double& value)
{
    const LeadingNumberScan scan = ScanLeadingNumber(text);
    if (!scan.found() || scan.length != text.size() || text.startsWith(u' '))
        return false;
    value = scan.value;
    return true;
}

// A control character that stands inside a token by accident, a bell or an escape: neither
// white space (a tab, as other editors save one) nor a field separator, which part tokens, nor
// a byte the code page has no letter for.
constexpr bool isStrayControl(char16_t c)
{
    return (c < 0x20 && !(c >= u'\t' && c <= u'\r') && !(c >= 0x1c && c <= 0x1f)) || c == 0x7f;
}

// The one rule of the reader and the writer for characters that would break a line or part a
// token: a stray control character is dropped, so a token with one inside stays whole, and any
// other becomes a blank. Line feeds stay. True when the text changed.
bool cleanScheduleText(QString& text)
{
    const qsizetype size = text.size();
    text.removeIf([](QChar c) { return isStrayControl(c.unicode()); });
    bool changed = text.size() != size;
    for (QChar& c : text) {
        if (c != u'\n' && BreaksLine(c.unicode())) {
            c = u' ';
            changed = true;
        }
    }
    return changed;
}

// Each line is one slot; a final line break ends the last line and makes none of its own.
// Lines are read as the file's writer writes them: in the code page, each letter it cannot
// hold a "?", and each control character by the rule of cleanScheduleText.
QStringList fileLines(const QByteArray& bytes, CodePage codePage)
{
    const QString text = fitToCodePage(decodeText(bytes, codePage), codePage);
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    if (text.isEmpty())
        lines.clear();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        cleanScheduleText(line);
    }
    return lines;
}

std::optional<QTime> readStampTime(const QString& text)
{
    for (const QString& format : {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

// Reads one schedule line (not a comment) into `line`; the error text when it cannot.
std::optional<QString> readEntry(const QString& text, ScheduleLine& line)
{
    QString rest = text;
    QString days;
    if (!takeToken(rest, days))
        return std::nullopt;
    days = days.toLower();
    for (const DayCode& day : DayCodes) {
        if (days.contains(QLatin1StringView(day.code)))
            line.DayBits |= day.bit;
    }
    if (line.DayBits == 0)
        return QStringLiteral("Did not find a legitimate day in line ");

    QString time;
    if (!takeToken(rest, time))
        return std::nullopt;
    const qsizetype colon = time.indexOf(u':');
    if (time.size() < 4 || colon < 1)
        return QStringLiteral("Did not find a time in line ");
    const double due = RoundHalfEven(100 * LeadingNumber(QStringView(time).left(colon))
                                     + LeadingNumber(QStringView(time).mid(colon + 1, 2)));
    if (!(due >= 0 && due <= 2359))
        return QStringLiteral("Did not find a legitimate time in line ");
    // Minutes past 59 carry into the hour, as the display writes the time.
    const int dueMinutes = static_cast<int>(due);
    line.DueTime = static_cast<qint16>(100 * (dueMinutes / 100 + dueMinutes % 100 / 60) + dueMinutes % 100 % 60);
    const qsizetype g = time.indexOf(u'G');
    double zone = 0;
    if (g >= 0 && g < time.size() - 1 && isWholeNumber(QStringView(time).sliced(g + 1), zone)) {
        zone = RoundHalfEven(zone);
        if (zone >= -9990 && zone <= 9990)
            line.ZoneHours = static_cast<qint16>(zone);
    }

    QString report;
    const bool more = takeToken(rest, report);
    if (!more)
        report = rest;
    report = report.toLower();
    for (qsizetype i = 1; i < report.size(); ++i) {
        const double value = LeadingNumber(QStringView(report).sliced(i));
        if (value != 0 && std::isfinite(value)) {
            line.ReportParameter = value;
            break;
        }
    }
    if (std::abs(line.ReportParameter) > MaxReportHours)
        return QStringLiteral("Did not find a legitimate number of hours in line ");
    for (const TypeName& type : TypeNames) {
        if (report.startsWith(QLatin1StringView(type.prefix))) {
            line.ReportType = type.type;
            break;
        }
    }
    if (line.ReportType == ScheduledReportType::None)
        return QStringLiteral("Did not find a report type in line ");
    // A task's name ends in its number ("M3Task"), which is all its display can give back.
    if (line.ReportType >= ScheduledReportType::M1Task && line.ReportType <= ScheduledReportType::M5Task)
        line.ReportParameter = 1 + int(line.ReportType) - int(ScheduledReportType::M1Task);

    QString workGroup;
    if (more && takeToken(rest, workGroup)) {
        line.WorkGroup = workGroup;
        QString email;
        if (takeToken(rest, email)) {
            line.EmailList = email;
            QString date;
            if (takeToken(rest, date)) {
                line.LastRunDate = QDate::fromString(date, StampDateFormat);
                const std::optional<QTime> stampTime = readStampTime(rest);
                if (!line.LastRunDate.isValid() || !stampTime) {
                    line.LastRunDate = QDate();
                    return QStringLiteral("Did not find a legitimate last run date and time in line ");
                }
                line.LastRunTime = QTime(stampTime->hour(), stampTime->minute());
            }
        } else {
            line.EmailList = rest;
        }
    }
    if (line.WorkGroup.isEmpty())
        line.WorkGroup = QStringLiteral("ALL ");
    if (line.EmailList.isEmpty())
        line.EmailList = QStringLiteral("no ");
    // The mail takes each address between ";" as the recipient as it stands: "<" and ">" would
    // end it early on its way to the server, and a comma would make two recipients of it.
    static const QRegularExpression notInAnAddress(QStringLiteral("[<>,]"));
    if (line.EmailList.contains(notInAnAddress))
        return QStringLiteral("Did not find a legitimate e-mail address (one without <, > or a comma) in line ");
    return std::nullopt;
}

QString parameterText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (text.startsWith(QLatin1StringView("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1StringView("-0.")))
        text.remove(1, 1);
    return text;
}

QString entryText(const ScheduleLine& line)
{
    QString text;
    for (const DayCode& day : DayCodes) {
        if (line.DayBits & day.bit) {
            const QString code = QString::fromLatin1(day.code);
            text += code.left(1).toUpper() + code.mid(1);
        }
    }
    text = (text + u' ').leftJustified(ScheduleColumn::Time);
    const int minutes = (line.DueTime / 100) * 60 + line.DueTime % 100;
    text += QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    if (line.hasZone()) {
        text += (line.ZoneHours < 0 ? QStringLiteral("G-") : QStringLiteral("G+"))
                + QStringLiteral("%1 ").arg(std::abs(line.ZoneHours), 2, 10, QLatin1Char('0'));
    } else {
        text += QStringLiteral("     ");
    }
    QString report = ScheduledReportName(line.ReportType);
    if (line.ReportParameter != 0)
        report += parameterText(line.ReportParameter);
    // Padded to its column, and a longer one still ends with a blank: the work group is a
    // token of its own.
    text += report.leftJustified(ScheduleColumn::WorkGroup - ScheduleColumn::Report - 1) + u' ';
    text += line.WorkGroup + u' ' + line.EmailList + u' ';
    // A run at 00:00 keeps its stamp: the date alone says whether there was a run.
    if (line.LastRunDate.isValid()) {
        text = text.leftJustified(ScheduleColumn::LastRun);
        text += line.LastRunDate.toString(StampDateFormat) + u' ' + line.LastRunTime.toString(QStringLiteral("HH:mm"));
    }
    return text;
}

}  // namespace

QString ScheduledReportName(ScheduledReportType type)
{
    for (const TypeName& name : TypeNames) {
        if (name.type == type)
            return QString::fromLatin1(name.name);
    }
    return {};
}

ScheduleRead ReadScheduleText(const QByteArray& bytes, CodePage codePage)
{
    ScheduleRead read;
    const QStringList lines = fileLines(bytes, codePage);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ScheduleLine line;
        const QString text = TrimBlanks(lines[i]).toString();
        const int lineNumber = static_cast<int>(i + 1);
        if (text.isEmpty() || text.startsWith(u';')) {
            line.CommentText = text.isEmpty() ? QStringLiteral(";") : text;
            read.table.push_back(line);
            continue;
        }
        const std::optional<QString> error = readEntry(text, line);
        read.table.push_back(line);
        if (error) {
            read.error = ScheduleReadError{*error + u' ' + QString::number(lineNumber), lineNumber};
            return read;
        }
    }
    while (read.table.size() > 2 && read.table.back().CommentText == QLatin1StringView(";"))
        read.table.pop_back();
    return read;
}

QString ScheduleDisplayText(const ScheduleTable& table)
{
    QString text;
    for (const ScheduleLine& line : table)
        text += (line.isComment() ? line.CommentText : entryText(line)) + QStringLiteral("\r\n");
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    return text.mid(start);
}

QByteArray ScheduleFileBytes(const QString& text, CodePage codePage, bool* cleaned)
{
    QString kept = text;
    kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Tokens are separated by blanks alone: a tab or any other control character would join
    // two of them, or split a line where the reader does not.
    if (cleanScheduleText(kept) && cleaned)
        *cleaned = true;
    while (!kept.isEmpty() && (kept.back() == u' ' || kept.back() == u'\n'))
        kept.chop(1);
    // An empty schedule stays an empty file: one line break would read as a blank line.
    if (kept.isEmpty())
        return {};
    kept.replace(u'\n', QStringLiteral("\r\n"));
    return encodeText(kept, codePage) + "\r\n";
}

}  // namespace korvale
