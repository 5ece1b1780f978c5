#pragma once

#include "platform/ByteScan.h"
#include "platform/FileBounds.h"

#include <QByteArray>
#include <QByteArrayView>

namespace korvale {

// How wide a character of the file is, for finding its line ends.
enum class LineUnit {
    Byte,
    Utf16LE,
    Utf16BE,
};

// Reads an open file in chunks and hands it out as runs of whole lines, so that a file of any
// size is read in bounded memory (a run is about one chunk, or one line when a line is longer).
// A line ends in LF, CR LF or CR alone; a run never ends between the CR and the LF of one line
// end. Each byte is looked at a bounded number of times, whatever the line ends.
//
// The bound of the file's kind holds whatever the chunks: a line longer than its line bound
// fails the read (LineTooLong) once the lines before it are handed out, and so does more of the
// file than its file bound (FileTooLarge), so that every reader of one file takes the same
// lines. No line of a text file the program reads comes near them, and a sparse file or a
// device would fill the memory.
class LineReader {
public:
    static constexpr qsizetype DefaultChunkBytes = 128 << 10;

    enum class Read {
        Run,     // `run` holds whole lines: up to and with its last line end, or the rest of the file
        End,
        Failed,  // errorNumber() says why: errno, LineTooLong or FileTooLarge
    };

    LineReader(int fd, const FileBound& bound, qsizetype chunkBytes = DefaultChunkBytes);

    // The first bytes of the file, at least two unless the file is shorter, for a caller that
    // decides the encoding (and skips a byte-order mark) before the first run.
    QByteArrayView start();
    void skip(qsizetype bytes);
    void setUnit(LineUnit unit) { m_unit = unit; }

    // The next run; it stays valid until the next call.
    Read nextRun(QByteArrayView& run);
    // The same, handed over in `run` for a caller that keeps the runs, so that none is
    // copied; the memory `run` held before becomes the reader's for the reads that follow.
    Read nextRun(QByteArray& run);

    int errorNumber() const { return m_error; }

private:
    bool fill();
    qsizetype wholeLines();
    qsizetype tooLongLineStart();
    void dropHandedOut();
    char16_t charAt(qsizetype unit) const;
    bool isBreak(qsizetype unit) const;
    qsizetype unitBytes() const { return m_unit == LineUnit::Byte ? 1 : 2; }

    int m_fd;
    qsizetype m_chunkBytes;
    FileBound m_bound;
    qint64 m_bytesRead = 0;
    LineUnit m_unit = LineUnit::Byte;
    QByteArray m_buffer;
    qsizetype m_handedOut = 0;  // the bytes of the last run, dropped at the next call
    qsizetype m_searchFrom = 0;  // the unit from which line ends are still to be looked for
    // The start of the first line not yet measured against the line bound, and the last unit of
    // the stretch after it known to hold no line end.
    qsizetype m_measureFrom = 0;
    qsizetype m_measuredTo = -1;
    bool m_atEnd = false;
    int m_error = 0;
};

// Calls `onLine` with each line of `text` (a QStringView, QLatin1StringView or QByteArrayView)
// without its line end, until it returns false; a line ends in CR LF, LF or CR alone, and the
// last one may have no line end.
template<typename Text, typename OnLine>
void forEachLine(Text text, OnLine&& onLine)
{
    const qsizetype size = text.size();
    // The next LF and CR at or after `start`, each searched for again only once passed.
    qsizetype nextLf = -2;
    qsizetype nextCr = -2;
    qsizetype start = 0;
    while (start < size) {
        if (nextLf != -1 && nextLf < start)
            nextLf = text.indexOf(u'\n', start);
        if (nextCr != -1 && nextCr < start)
            nextCr = text.indexOf(u'\r', start);
        qsizetype end = size;
        if (nextLf >= 0)
            end = nextLf;
        if (nextCr >= 0 && nextCr < end)
            end = nextCr;
        if (!onLine(text.sliced(start, end - start)))
            return;
        start = end + (end + 1 < size && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
    }
}

// forEachLine for bytes, which finds each line end in one pass for CR and LF together: two
// searches a line cost more to set up than a line of a log takes to pass over.
template<typename OnLine>
void forEachLine(QByteArrayView text, OnLine&& onLine)
{
    const char* from = text.data();
    const char* const stop = from + text.size();
    while (from < stop) {
        const char* end = FindLineBreak(from, stop);
        if (!onLine(QByteArrayView(from, end - from)) || end == stop)
            return;
        from = end + (*end == '\r' && end + 1 < stop && end[1] == '\n' ? 2 : 1);
    }
}

}  // namespace korvale
