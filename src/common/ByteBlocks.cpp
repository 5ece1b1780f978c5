#include "common/ByteBlocks.h"

#include "platform/LargePages.h"

#include <algorithm>

namespace korvale {

ByteBlocks::ByteBlocks(qsizetype blockSize)
    : m_blockSize(blockSize)
{
}

char* ByteBlocks::room(qsizetype size)
{
    if (m_block.isEmpty() || m_block.size() - m_used < size + 1) {
        m_block = QByteArray(std::max(m_blockSize, size + 1), Qt::Uninitialized);
        m_used = 0;
        PreferLargePages(m_block.data(), size_t(m_block.size()));
    }
    // Written through the block's own pointer: the block is shared with its texts, and a
    // write through QByteArray::data() would copy it.
    return const_cast<char*>(m_block.constData()) + m_used;
}

QByteArray ByteBlocks::keep(qsizetype size)
{
    char* const text = room(size);
    text[size] = '\0';
    QByteArray::DataPointer kept = m_block.data_ptr();  // one more reference to the block
    kept.ptr = text;
    kept.size = size;
    m_used += size + 1;
    return QByteArray(std::move(kept));
}

}  // namespace korvale
