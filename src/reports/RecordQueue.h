#pragma once

#include "platform/LargePages.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace korvale {

// A first-in, first-out list kept in blocks of `BlockRecords` records, each block used again
// once its records are gone: a long listing passes a million records through its queues,
// where a std::deque takes and frees memory for every few of them, and a queue in one block
// would copy itself whole as it grows. A block fills a large page, so that filling fresh
// blocks costs a page fault for every two megabytes rather than for every four kilobytes.
template <typename T, size_t BlockRecords = (size_t(2) << 20) / sizeof(T)>
class RecordQueue {
    static_assert(BlockRecords > 0);
    struct BlockDeleter;
    using Block = std::unique_ptr<T[], BlockDeleter>;

public:
    // Blocks that queues living one after another pass on: a queue gone hands its blocks to
    // the next rather than back to the system, which would have to clear fresh pages for it.
    // Queues share one from any thread; it goes after them.
    class Pool {
    private:
        friend class RecordQueue;
        std::mutex m_mutex;
        std::vector<Block> m_blocks;
    };

    explicit RecordQueue(Pool* pool = nullptr) : m_pool(pool) {}
    RecordQueue(const RecordQueue&) = delete;
    RecordQueue& operator=(const RecordQueue&) = delete;
    ~RecordQueue()
    {
        if (!m_pool)
            return;
        // Its records are let go here, so a block passed on holds records as made by default.
        while (!empty())
            pop_front();
        const std::lock_guard lock(m_pool->m_mutex);
        for (Block& block : m_blocks)
            m_pool->m_blocks.push_back(std::move(block));
        for (Block& block : m_spare)
            m_pool->m_blocks.push_back(std::move(block));
    }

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
                m_blocks.push_back(pooledOrNewBlock());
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
    // Its records made as T makes them by default: a record of plain numbers is left as the
    // system hands the page over, rather than cleared a second time.
    struct BlockDeleter {
        void operator()(T* records) const noexcept
        {
            std::destroy_n(records, BlockRecords);
            FreeLargePageBlock(records);
        }
    };
    Block pooledOrNewBlock()
    {
        if (m_pool) {
            const std::lock_guard lock(m_pool->m_mutex);
            if (!m_pool->m_blocks.empty()) {
                Block block = std::move(m_pool->m_blocks.back());
                m_pool->m_blocks.pop_back();
                return block;
            }
        }
        return newBlock();
    }

    static Block newBlock()
    {
        T* const records = static_cast<T*>(AllocateLargePageBlock(BlockRecords * sizeof(T)));
        if (!records)
            throw std::bad_alloc();
        std::uninitialized_default_construct_n(records, BlockRecords);
        return Block(records);
    }

    Pool* m_pool;
    std::deque<Block> m_blocks;
    std::vector<Block> m_spare;
    size_t m_first = 0;  // the place of the oldest record in the first block
    size_t m_size = 0;
};

}  // namespace korvale
