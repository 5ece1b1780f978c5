#pragma once

#include <QByteArray>

namespace korvale {

// Byte texts laid one after another in large blocks rather than each in storage of its own,
// for many texts made at once (the leave calendars of a names file): one allocation and a few
// page faults serve thousands of them. Each text is a QByteArray that shares its block and
// ends with a NUL of its own, as every QByteArray does; like any shared text, it is copied
// before it changes, and a block is freed with the last text in it. Not for use from several
// threads at once; its texts are.
class ByteBlocks {
public:
    // Blocks of `blockSize` bytes (larger for a text that does not fit one).
    explicit ByteBlocks(qsizetype blockSize);

    // Room for a text of `size` bytes, to be written and then kept with keep(size); room not
    // kept is handed out again.
    char* room(qsizetype size);
    QByteArray keep(qsizetype size);

private:
    qsizetype m_blockSize;
    QByteArray m_block;
    qsizetype m_used = 0;
};

}  // namespace korvale
