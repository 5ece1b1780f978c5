#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace korvale {

// A first-in, first-out list kept in blocks of `BlockRecords` records, each block used again
// once its records are gone: a long listing passes a million records through its queues,
// where a std::deque takes and frees memory for every few of them, and a queue in one block
// would copy itself whole as it grows.
template <typename T, size_t BlockRecords = 4096>
class RecordQueue {
    static_assert((BlockRecords & (BlockRecords - 1)) == 0, "a power of two, to find a place by its bits");

public:
    bool empty() const { return m_size == 0; }
    size_t size() const { return m_size; }

    // The record `index` places after the oldest.
    T& operator[](size_t index)
    {
        const size_t place = m_first + index;
        return m_blocks[place / BlockRecords][place % BlockRecords];
    }
    T& front() { return m_blocks.front()[m_first]; }

    void push_back(T&& record)
    {
        if ((m_first + m_size) % BlockRecords == 0 && m_first + m_size == m_blocks.size() * BlockRecords) {
            if (m_spare.empty()) {
                m_blocks.push_back(std::make_unique<T[]>(BlockRecords));
            } else {
                m_blocks.push_back(std::move(m_spare.back()));
                m_spare.pop_back();
            }
        }
        (*this)[m_size] = std::move(record);
        ++m_size;
    }

    // Drops the oldest record, and what it holds with it.
    void pop_front()
    {
        m_blocks.front()[m_first] = T();
        --m_size;
        if (++m_first == BlockRecords) {
            m_spare.push_back(std::move(m_blocks.front()));
            m_blocks.pop_front();
            m_first = 0;
        }
    }

private:
    std::deque<std::unique_ptr<T[]>> m_blocks;
    std::vector<std::unique_ptr<T[]>> m_spare;
    size_t m_first = 0;  // the place of the oldest record in the first block
    size_t m_size = 0;
};

}  // namespace korvale
