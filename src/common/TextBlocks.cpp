#include "common/TextBlocks.h"

#include "platform/LargePages.h"

#include <algorithm>

namespace korvale {

template<typename Text, typename Unit>
TextBlocks<Text, Unit>::TextBlocks(qsizetype blockSize)
    : m_blockSize(blockSize)
{
}

template<typename Text, typename Unit>
TextBlocks<Text, Unit>::~TextBlocks()
{
    if (!m_block.isEmpty()) {
        ReturnUnusedPages(const_cast<Unit*>(m_block.data_ptr().data()) + m_used,
                          size_t(m_block.size() - m_used) * sizeof(Unit));
    }
}

template<typename Text, typename Unit>
Unit* TextBlocks<Text, Unit>::room(qsizetype size)
{
    if (m_block.isEmpty() || m_block.size() - m_used < size + 1) {
        m_block = Text(std::max(m_blockSize, size + 1), Qt::Uninitialized);
        m_used = 0;
        PreferLargePages(m_block.data(), size_t(m_block.size()) * sizeof(Unit));
    }
    // Written through the block's own pointer: the block is shared with its texts, and a
    // write through data() would copy it.
    return const_cast<Unit*>(m_block.data_ptr().data()) + m_used;
}

template<typename Text, typename Unit>
Text TextBlocks<Text, Unit>::keep(qsizetype size)
{
    Unit* const text = room(size);
    text[size] = Unit(0);
    typename Text::DataPointer kept = m_block.data_ptr();  // one more reference to the block
    kept.ptr = text;
    kept.size = size;
    m_used += size + 1;
    return Text(std::move(kept));
}

template class TextBlocks<QByteArray, char>;
template class TextBlocks<QString, char16_t>;

}  // namespace korvale
