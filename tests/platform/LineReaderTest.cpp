// Reading a file as runs of whole lines, through every chunk size that splits a line end.
#include "platform/LineReader.h"

#include "platform/SharedFile.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace korvale {
namespace {

int openWith(QTemporaryFile& file, const QByteArray& bytes)
{
    EXPECT_TRUE(file.open());
    file.write(bytes);
    file.flush();
    return ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC);
}

struct Read {
    QList<QByteArray> runs;
    QList<QByteArray> lines;
};

// How a caller takes the runs: as views into the reader's memory, or handed over to keep.
enum class Runs { Viewed, Kept };

// `bytes` as a file read `chunk` bytes at a time: its runs and the lines in them.
Read readLines(const QByteArray& bytes, qsizetype chunk, Runs taken = Runs::Viewed)
{
    QTemporaryFile file;
    const int fd = openWith(file, bytes);
    LineReader reader(fd, TextFileBound, chunk);
    Read read;
    LineReader::Read status;
    if (taken == Runs::Viewed) {
        QByteArrayView run;
        while ((status = reader.nextRun(run)) == LineReader::Read::Run)
            read.runs.append(run.toByteArray());
    } else {
        // Each run kept leaves memory that still holds bytes of its own for the next reads.
        QByteArray run;
        while ((status = reader.nextRun(run)) == LineReader::Read::Run)
            read.runs.append(std::exchange(run, QByteArray("stale\r\nbytes")));
    }
    EXPECT_EQ(status, LineReader::Read::End);
    ::close(fd);
    for (const QByteArray& run : std::as_const(read.runs)) {
        forEachLine(QByteArrayView(run), [&](QByteArrayView line) {
            read.lines.append(line.toByteArray());
            return true;
        });
    }
    return read;
}

// Every run but the last ends a line, and none ends with the CR of a CR LF.
void expectWholeLines(const Read& read, const char* what, qsizetype chunk)
{
    for (qsizetype i = 0; i < read.runs.size(); ++i) {
        const QByteArray& run = read.runs[i];
        const bool last = i + 1 == read.runs.size();
        EXPECT_TRUE(last || run.endsWith('\n') || run.endsWith('\r')) << what << ", chunk " << chunk;
        EXPECT_FALSE(!last && run.endsWith('\r') && read.runs[i + 1].startsWith('\n')) << what << ", chunk " << chunk;
    }
}

TEST(LineReader, LineEndsAreFoundWhereverTheChunksSplitThem)
{
    using Lines = QList<QByteArray>;
    const struct {
        const char* what;
        QByteArray bytes;
        Lines lines;
    } cases[] = {
        {"empty file", "", {}},
        {"LF", "ab\ncd\n", {"ab", "cd"}},
        {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"CR alone", "ab\rcd\r", {"ab", "cd"}},
        {"mixed, with blank lines", "a\r\n\nb\r\rc\n\r\nd", {"a", "", "b", "", "c", "", "d"}},
        {"no final line end", "first\r\nlast", {"first", "last"}},
        {"one line without an end", "only", {"only"}},
        {"line ends only", "\r\n\r\n\n\r", {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        for (const Runs taken : {Runs::Viewed, Runs::Kept}) {
            SCOPED_TRACE(taken == Runs::Kept ? "runs kept" : "runs viewed");
            for (const qsizetype chunk : {1, 2, 3, 5, 64}) {
                const Read read = readLines(c.bytes, chunk, taken);
                EXPECT_EQ(read.lines, c.lines) << c.what << ", chunk " << chunk;
                EXPECT_EQ(read.runs.join(), c.bytes) << c.what << ", chunk " << chunk;
                expectWholeLines(read, c.what, chunk);
            }
        }
    }
}

// A CR LF split between two reads is one line end, in either UTF-16 byte order too.
TEST(LineReader, ARunNeverEndsBetweenTheHalvesOfACrLf)
{
    const QByteArray bytes = "one\r\ntwo\r\nthree";
    for (qsizetype chunk = 1; chunk <= bytes.size(); ++chunk) {
        const Read read = readLines(bytes, chunk);
        EXPECT_EQ(read.lines, (QList<QByteArray>{"one", "two", "three"})) << chunk;
        expectWholeLines(read, "CR LF", chunk);
    }

    const QString text = QStringLiteral("\u00e9t\u00e9\r\nhiver\r\n\u0a0d\u0d0a\r");
    for (const LineUnit unit : {LineUnit::Utf16LE, LineUnit::Utf16BE}) {
        QByteArray utf16;
        for (const QChar c : text) {
            const char low = char(c.unicode() & 0xff);
            const char high = char(c.unicode() >> 8);
            utf16.append(unit == LineUnit::Utf16LE ? low : high).append(unit == LineUnit::Utf16LE ? high : low);
        }
        for (qsizetype chunk = 1; chunk <= 8; ++chunk) {
            QTemporaryFile file;
            const int fd = openWith(file, utf16);
            LineReader reader(fd, TextFileBound, chunk);
            reader.setUnit(unit);
            QStringList runs;
            QByteArrayView run;
            while (reader.nextRun(run) == LineReader::Read::Run) {
                QString decoded;
                for (qsizetype i = 0; i + 1 < run.size(); i += 2) {
                    const auto a = uchar(run[i]), b = uchar(run[i + 1]);
                    decoded += QChar(unit == LineUnit::Utf16LE ? char16_t(a | b << 8) : char16_t(a << 8 | b));
                }
                runs += decoded;
            }
            ::close(fd);
            EXPECT_EQ(runs.join(QString()), text) << chunk;
            // Bytes 0x0d and 0x0a inside a character are not line ends; a run may end only
            // after a whole line end.
            for (const QString& r : runs)
                EXPECT_TRUE(r.endsWith(u'\n') || (r.endsWith(u'\r') && r == runs.back())) << qPrintable(r);
        }
    }
}

TEST(LineReader, TheStartIsReadForTheEncodingAndAMarkCanBeSkipped)
{
    const char bytes[] = "\xff\xfe" "a\0\n\0b\0";
    QTemporaryFile file;
    const int fd = openWith(file, QByteArray(bytes, 8));
    LineReader reader(fd, TextFileBound, 1);
    EXPECT_EQ(reader.start(), QByteArrayView("\xff\xfe"));
    reader.skip(2);
    reader.setUnit(LineUnit::Utf16LE);
    QByteArrayView run;
    ASSERT_EQ(reader.nextRun(run), LineReader::Read::Run);
    EXPECT_EQ(run, QByteArrayView("a\0\n\0", 4));
    ASSERT_EQ(reader.nextRun(run), LineReader::Read::Run);
    EXPECT_EQ(run, QByteArrayView("b\0", 2));
    EXPECT_EQ(reader.nextRun(run), LineReader::Read::End);
    ::close(fd);
}

// The bounds of a file hold to the byte, whatever the chunks it is read in, so that every
// reader of one file takes the same lines: a line at its bound is read and one byte more fails
// the read once the lines before it are handed out, and so does a file one byte past its bound.
// A sparse file of 64 GiB is refused once a bound is passed, not read to its end.
TEST(LineReader, TheBoundsOfAFileHoldToTheByteWhateverTheChunks)
{
    constexpr FileBound LineBound{16, 4096};
    constexpr FileBound Bound{16, 64};
    const QByteArray atCap = "0123456789abcdef";
    const struct {
        const char* what;
        FileBound bound;
        QByteArray bytes;
        qint64 sparseTo;  // 0: as it is
        int error;        // 0: read to its end
        QByteArray before;  // the runs handed out before a line past the bound
    } cases[] = {
        {"a line at the bound", LineBound, "first\r\n" + atCap + "\r\nshort\r\n", 0, 0, {}},
        {"a last line at the bound without its end", LineBound, "first\r\n" + atCap, 0, 0, {}},
        {"a line one byte past the bound", LineBound, "first\r\n" + atCap + "x\r\nlast\r\n", 0, LineTooLong,
         "first\r\n"},
        {"a last line one byte past the bound", LineBound, "first\nsecond\n" + atCap + "x", 0, LineTooLong,
         "first\nsecond\n"},
        {"a line far past the bound", LineBound, "first\r\n" + QByteArray(200, 'x') + "\r\nlast\r\n", 0,
         LineTooLong, "first\r\n"},
        {"a sparse file", LineBound, "first\r\n", qint64(64) << 30, LineTooLong, "first\r\n"},
        {"a file at its bound", Bound, QByteArray("0123456789abcd\r\n").repeated(4), 0, 0, {}},
        {"a file one byte past its bound", Bound, QByteArray("0123456789abcd\r\n").repeated(4) + "x", 0, FileTooLarge,
         {}},
        {"a file past its bound in short lines", Bound, QByteArray("12345\n").repeated(40), 0, FileTooLarge, {}},
    };
    for (const auto& c : cases) {
        for (const qsizetype chunk : {1, 5, 16, 17, 64, 4096}) {
            SCOPED_TRACE(testing::Message() << c.what << ", chunk " << chunk);
            QTemporaryFile file;
            const int fd = openWith(file, c.bytes);
            if (c.sparseTo > 0) {
                ASSERT_TRUE(file.resize(c.sparseTo));
            }
            LineReader reader(fd, c.bound, chunk);
            QByteArrayView run;
            LineReader::Read read;
            QByteArray runs;
            while ((read = reader.nextRun(run)) == LineReader::Read::Run)
                runs += run.toByteArray();
            ::close(fd);
            EXPECT_EQ(read, c.error == 0 ? LineReader::Read::End : LineReader::Read::Failed);
            EXPECT_EQ(reader.errorNumber(), c.error);
            if (c.error == 0)
                EXPECT_EQ(runs, c.bytes);
            else if (c.error == LineTooLong)
                EXPECT_EQ(runs, c.before);
            else
                EXPECT_TRUE(c.bytes.startsWith(runs)) << runs.toStdString();
        }
    }
}

// A line of UTF-16 text is measured in bytes as well, two to a character.
TEST(LineReader, AWideLineIsBoundInBytes)
{
    for (const qsizetype characters : {8, 9}) {
        SCOPED_TRACE(characters);
        QTemporaryFile file;
        QByteArray bytes;
        for (qsizetype i = 0; i < characters; ++i)
            bytes += QByteArray("x\0", 2);
        const int fd = openWith(file, bytes + QByteArray("\r\0\n\0", 4));
        LineReader reader(fd, FileBound{16, 1024}, 3);
        reader.setUnit(LineUnit::Utf16LE);
        QByteArrayView run;
        LineReader::Read read;
        while ((read = reader.nextRun(run)) == LineReader::Read::Run) {
        }
        ::close(fd);
        EXPECT_EQ(read, characters == 8 ? LineReader::Read::End : LineReader::Read::Failed);
    }
}

TEST(LineReader, AFailedReadIsReported)
{
    LineReader reader(-1, TextFileBound);
    QByteArrayView run;
    EXPECT_EQ(reader.nextRun(run), LineReader::Read::Failed);
    EXPECT_EQ(reader.errorNumber(), EBADF);
}

}  // namespace
}  // namespace korvale
