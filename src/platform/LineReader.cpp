#include "platform/LineReader.h"

#include "platform/SharedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace korvale {

LineReader::LineReader(int fd, const FileBound& bound, qsizetype chunkBytes)
    : m_fd(fd)
    , m_chunkBytes(chunkBytes)
    , m_bound(bound)
{
}

QByteArrayView LineReader::start()
{
    while (m_buffer.size() < 2 && !m_atEnd && fill()) {
    }
    return m_buffer;
}

void LineReader::skip(qsizetype bytes)
{
    m_buffer.remove(0, bytes);
}

LineReader::Read LineReader::nextRun(QByteArrayView& run)
{
    // The rest of a line moves to the front, so that the buffer keeps its memory: a fresh one
    // for every chunk would cost a page fault for every page read.
    if (m_handedOut > 0) {
        const qsizetype kept = m_buffer.size() - m_handedOut;
        std::memmove(m_buffer.data(), m_buffer.constData() + m_handedOut, size_t(kept));
        m_buffer.resize(kept);
    }
    dropHandedOut();
    for (;;) {
        // The lines before a line past the bound are handed out first; the read fails at it.
        const qsizetype tooLong = tooLongLineStart();
        if (tooLong == 0) {
            m_error = LineTooLong;
            return Read::Failed;
        }
        const qsizetype whole = tooLong > 0 ? tooLong * unitBytes() : m_atEnd ? m_buffer.size() : wholeLines();
        if (whole > 0) {
            m_handedOut = whole;
            run = QByteArrayView(m_buffer).first(whole);
            return Read::Run;
        }
        if (m_atEnd)
            return Read::End;
        if (!fill())
            return Read::Failed;
    }
}

LineReader::Read LineReader::nextRun(QByteArray& run)
{
    QByteArrayView view;
    const Read read = nextRun(view);
    if (read != Read::Run)
        return read;
    // The buffer leaves as the run, and the rest of a line after it moves to the front of
    // the memory taken in exchange.
    run.swap(m_buffer);
    const qsizetype kept = run.size() - m_handedOut;
    m_buffer.resize(kept);
    if (kept > 0)
        std::memcpy(m_buffer.data(), run.constData() + m_handedOut, size_t(kept));
    run.truncate(m_handedOut);
    dropHandedOut();
    return Read::Run;
}

void LineReader::dropHandedOut()
{
    const qsizetype units = m_handedOut / unitBytes();
    m_searchFrom -= units;
    // A run ends after a line end, so the buffer starts a line.
    m_measureFrom = std::max<qsizetype>(0, m_measureFrom - units);
    m_measuredTo -= units;
    m_handedOut = 0;
}

bool LineReader::fill()
{
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + m_chunkBytes);
    ssize_t got;
    do {
        got = ::read(m_fd, m_buffer.data() + kept, size_t(m_chunkBytes));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_error = errno;
        m_buffer.resize(kept);
        return false;
    }
    m_buffer.resize(kept + got);
    m_atEnd = got == 0;
    m_bytesRead += got;
    if (m_bytesRead > m_bound.fileBytes) {
        m_error = FileTooLarge;
        return false;
    }
    return true;
}

// The start of the first line in the buffer longer than the line bound, or -1 while every line
// is within it so far. A line within the bound ends within its bound's reach of its start, so
// the last line end in that reach starts the next line to measure; the stretch searched after
// it holds none and is not searched again, so each byte is looked at about once.
qsizetype LineReader::tooLongLineStart()
{
    const qsizetype units = m_buffer.size() / unitBytes();
    const qint64 reach = m_bound.lineBytes / unitBytes();
    while (units - m_measureFrom > reach) {
        const qsizetype reachEnd = m_measureFrom + qsizetype(reach);
        const qsizetype stop = std::max(m_measureFrom, m_measuredTo + 1);
        qsizetype at = reachEnd;
        while (at >= stop && !isBreak(at))
            --at;
        m_measuredTo = reachEnd;
        if (at < stop)
            return m_measureFrom;
        m_measureFrom = at + 1;
    }
    return -1;
}

// The size of the run of whole lines in the buffer, 0 when there is none yet. Line ends are
// looked for only from m_searchFrom on, since the bytes before were searched by an earlier call.
qsizetype LineReader::wholeLines()
{
    const qsizetype units = m_buffer.size() / unitBytes();
    qsizetype last = -1;  // the unit of the last line end
    for (qsizetype i = units - 1; i >= m_searchFrom; --i) {
        if (isBreak(i)) {
            last = i;
            break;
        }
    }
    m_searchFrom = units;
    if (last < 0)
        return 0;
    // A CR that ends the bytes read may be the first half of a CR LF: the run ends at the line
    // end before it, which lies in the same line.
    if (last == units - 1 && charAt(last) == u'\r') {
        m_searchFrom = last;
        do
            --last;
        while (last >= 0 && !isBreak(last));
        if (last < 0)
            return 0;
    }
    return (last + 1) * unitBytes();
}

char16_t LineReader::charAt(qsizetype unit) const
{
    const auto byte = [this](qsizetype at) { return char16_t(static_cast<unsigned char>(m_buffer[at])); };
    switch (m_unit) {
    case LineUnit::Byte:
        return byte(unit);
    case LineUnit::Utf16LE:
        return char16_t(byte(2 * unit) | byte(2 * unit + 1) << 8);
    case LineUnit::Utf16BE:
        break;
    }
    return char16_t(byte(2 * unit) << 8 | byte(2 * unit + 1));
}

bool LineReader::isBreak(qsizetype unit) const
{
    const char16_t c = charAt(unit);
    return c == u'\n' || c == u'\r';
}

}  // namespace korvale
