#include "reports/LogReader.h"

#include "common/LogLine.h"
#include "platform/FolderLookup.h"
#include "platform/LineReader.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

constexpr qint64 ProgressBytes = 16 << 20;

}  // namespace

LogFields::LogFields(QByteArrayView line)
    : m_line(line)
{
    qsizetype start = 0;
    while (m_count < MaxFields - 1) {
        const qsizetype comma = line.indexOf(',', start);
        if (comma < 0)
            break;
        m_fields[size_t(m_count++)] = trimmed(line.sliced(start, comma - start));
        start = comma + 1;
    }
    m_fields[size_t(m_count++)] = trimmed(line.sliced(start));
}

LogTestRecord::Read LogTestRecord::from(const LogFields& fields, LogTestRecord& record)
{
    record.lastName = fields[0];
    if (record.lastName.isEmpty() || record.lastName == "*")
        return Read::NoRecord;
    // Names, ID, date, time and the wrist status, which says what follows.
    if (fields.count() < 6)
        return Read::Malformed;
    record.firstName = fields[1];
    record.id = fields[2];
    record.date = fields[3];
    record.time = fields[4];
    record.wristStatus = fields[5];
    if (record.wristStatus == "ComFail" || record.wristStatus == "Out") {
        record.leftStatus = "*";
        record.rightStatus = "*";
        return Read::Record;
    }
    // The foot statuses and the three readings.
    if (fields.count() < 11)
        return Read::Malformed;
    record.leftStatus = fields[6];
    record.rightStatus = fields[7];
    return Read::Record;
}

LogReader::LogReader(QString path, CodePage codePage)
    : m_path(std::move(path))
    , m_codePage(codePage)
{
}

bool LogReader::read(const std::function<void(QByteArrayView line)>& onLine,
                     const std::function<void(qint64 bytesRead, qint64 bytesTotal)>& progress)
{
    const QByteArray name = QFile::encodeName(resolveFilePath(m_path));
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    struct stat info {};
    const qint64 total = ::fstat(fd, &info) == 0 ? qint64(info.st_size) : 0;
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif

    LineReader reader(fd, 1 << 20);
    const TextEncodingFound found = detectTextEncoding(reader.start());
    reader.skip(found.markSize);
    TextEncoding encoding = found.encoding;
    if (encoding == TextEncoding::Utf16LE)
        reader.setUnit(LineUnit::Utf16LE);
    else if (encoding == TextEncoding::Utf16BE)
        reader.setUnit(LineUnit::Utf16BE);
    else
        encoding = TextEncoding::CodePage;  // a damaged byte is a damaged line, not a lost log
    m_utf8 = encoding != TextEncoding::CodePage;

    qint64 bytesRead = found.markSize;
    qint64 nextProgress = ProgressBytes;
    QByteArrayView run;
    QByteArray converted;
    LineReader::Read result;
    while ((result = reader.nextRun(run)) == LineReader::Read::Run) {
        bytesRead += run.size();
        if (m_utf8) {
            converted = decodeAs(run, encoding, m_codePage).toUtf8();
            run = converted;
        }
        forEachLine(run, [&](QByteArrayView line) {
            onLine(line);
            return true;
        });
        if (progress && bytesRead >= nextProgress) {
            progress(bytesRead, total);
            nextProgress = bytesRead + ProgressBytes;
        }
    }
    if (result == LineReader::Read::Failed)
        m_error = reader.errorNumber();
    ::close(fd);
    if (result == LineReader::Read::Failed)
        return false;
    if (progress)
        progress(bytesRead, total);
    return true;
}

QString LogReader::decode(QByteArrayView bytes) const
{
    return m_utf8 ? QString::fromUtf8(bytes) : decodeAs(bytes, TextEncoding::CodePage, m_codePage);
}

bool LogReader::toLogLine(QByteArrayView line, int currentYear, LogLine& record) const
{
    return record.ParseLine(decode(line), currentYear) == FlagTrue;
}

int LeadingWholeNumber(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && number < 100000000; ++i)
        number = number * 10 + (text[i] - '0');
    return negative ? -number : number;
}

}  // namespace korvale
