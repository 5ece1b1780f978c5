/*
 * Encoded lines are appended to an in-memory buffer. Once the buffer reaches 4 MiB, it is appended
 * to a temporary file opened on the first spill. copyTo replays the file from its start and then
 * the buffer, so the lines keep their order. After the first failure every call returns false, and
 * errorNumber tells why.
 */
#include "reports/LineSpool.h"

#include "reports/ReportFiles.h"

#include <cerrno>

namespace korvale {

namespace {

constexpr qsizetype SpillBytes = 4 << 20;

int errnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

}  // namespace

LineSpool::LineSpool(CodePage codePage)
    : m_codePage(codePage)
{
}

bool LineSpool::add(const QString& line)
{
    return addEncoded(EncodeReportText(line, m_codePage));
}

bool LineSpool::addEncoded(QByteArrayView line)
{
    if (m_error != 0)
        return false;
    m_empty = false;
    m_pending += line;
    m_pending += "\r\n";
    return m_pending.size() < SpillBytes || spill();
}

bool LineSpool::addEncodedLines(QByteArrayView lines)
{
    if (m_error != 0)
        return false;
    if (lines.isEmpty())
        return true;
    m_empty = false;
    m_pending += lines;
    return m_pending.size() < SpillBytes || spill();
}

bool LineSpool::spill()
{
    // errno is cleared so that a failure which leaves it unset is reported as EIO rather than as a
    // stale number.
    errno = 0;
    if (!m_file.isOpen() && !m_file.open()) {
        m_error = errnoOr(EIO);
        return false;
    }
    if (m_file.write(m_pending) != m_pending.size()) {
        m_error = errnoOr(EIO);
        return false;
    }
    m_pending.truncate(0);
    return true;
}

bool LineSpool::copyTo(ReportFileWriter& files)
{
    if (m_error != 0)
        return false;
    if (m_file.isOpen()) {
        if (!m_file.seek(0)) {
            m_error = errnoOr(EIO);
            return false;
        }
        // Whole lines at a time: a block is cut after its last line end and the rest is
        // carried into the next.
        QByteArray carried;
        while (!m_file.atEnd()) {
            QByteArray block = m_file.read(SpillBytes);
            if (block.isEmpty()) {
                m_error = errnoOr(EIO);
                return false;
            }
            block.prepend(carried);
            // If a block holds no '\n', lastIndexOf gives -1 and end is 0, so the whole block is
            // carried into the next.
            const qsizetype end = block.lastIndexOf('\n') + 1;
            carried = block.sliced(end);
            if (!files.writeEncodedLines(QByteArrayView(block).first(end)))
                return false;
        }
    }
    return files.writeEncodedLines(m_pending);
}

}  // namespace korvale
