#pragma once

#include <QByteArray>
#include <QString>

namespace korvale {

// Texts laid one after another in large blocks rather than each in storage of its own, for
// many texts made at once (the names, IDs and leave calendars of a names file): one allocation
// and a few page faults serve thousands of them. Each text is a QByteArray or QString that
// shares its block and ends with a NUL of its own, as every one does; like any shared text, it
// is copied before it changes, and a block is freed with the last text in it. Not for use from
// several threads at once; its texts are.
template<typename Text, typename Unit>
class TextBlocks {
public:
    // Blocks of `blockSize` units (larger for a text that does not fit one).
    explicit TextBlocks(qsizetype blockSize);
    // The unused end of the last block goes back to the system.
    ~TextBlocks();
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;

    // Room for a text of `size` units, to be written and then kept with keep(size); room not
    // kept is handed out again.
    Unit* room(qsizetype size);
    Text keep(qsizetype size);

private:
    qsizetype m_blockSize;
    Text m_block;
    qsizetype m_used = 0;
};

using ByteBlocks = TextBlocks<QByteArray, char>;
using StringBlocks = TextBlocks<QString, char16_t>;

}  // namespace korvale
