/*
 * Each line's bytes are copied into a chunk that its Filler fills front to back, so adding takes
 * no lock; the arena's mutex guards only taking a pooled chunk and giving one back. Every chunk
 * counts its living lines plus the hold of the filler still adding to it. The release that brings
 * that count to zero returns a pooled chunk to the free list or deletes a chunk made for one
 * oversized line.
 */
#include "reports/LineArena.h"

#include "platform/LargePages.h"

#include <cstring>
#include <new>
#include <utility>

namespace korvale {

struct LineArena::Chunk {
    Chunk(LineArena* arena, qsizetype size)
        : owner(arena)
        , capacity(size)
        , bytes(static_cast<char*>(AllocateLargePageBlock(size_t(size))))
    {
        if (!bytes)
            throw std::bad_alloc();
    }

    LineArena* owner;  // null for a line too long for a pooled chunk, freed with that line
    const qsizetype capacity;
    const LargePageBlock bytes;
    qsizetype used = 0;
    // Lines living in the chunk, plus one while a filler still adds to it.
    std::atomic<qint64> users{0};
};

LineArena::Line::Line(Line&& other) noexcept
    : m_chunk(std::exchange(other.m_chunk, nullptr))
    , m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

LineArena::Line& LineArena::Line::operator=(Line&& other) noexcept
{
    if (this != &other) {
        if (m_chunk)
            release(m_chunk);
        m_chunk = std::exchange(other.m_chunk, nullptr);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

LineArena::Line::~Line()
{
    if (m_chunk)
        release(m_chunk);
}

LineArena::Filler::~Filler()
{
    if (m_chunk)
        release(m_chunk);
}

LineArena::Dropper::~Dropper()
{
    if (m_chunk)
        release(m_chunk, m_lines);
}

void LineArena::Dropper::drop(Line& line)
{
    Chunk* const chunk = std::exchange(line.m_chunk, nullptr);
    line.m_data = nullptr;
    line.m_size = 0;
    // Lines of one chunk in a row only add to the run; a line of another chunk first gives back
    // the run gathered so far.
    if (chunk == m_chunk) {
        ++m_lines;
        return;
    }
    if (m_chunk)
        release(m_chunk, m_lines);
    m_chunk = chunk;
    m_lines = 1;
}

LineArena::Line LineArena::Filler::add(QByteArrayView bytes)
{
    Chunk* chunk = m_chunk;
    // A line over a quarter chunk (512 KiB) gets an ownerless chunk of its own size, and the
    // filler keeps its current chunk for the next lines.
    if (bytes.size() > ChunkBytes / 4) {
        chunk = new Chunk(nullptr, bytes.size());
    } else if (!chunk || chunk->capacity - chunk->used < bytes.size()) {
        // The filler drops its hold on the full chunk, which returns to the pool once its lines
        // are gone too.
        if (m_chunk)
            release(m_chunk);
        m_chunk = chunk = m_arena->take(ChunkBytes);
        chunk->users.fetch_add(1, std::memory_order_relaxed);  // this filler's hold
    }
    char* data = chunk->bytes.get() + chunk->used;
    if (!bytes.isEmpty())
        std::memcpy(data, bytes.data(), size_t(bytes.size()));
    chunk->used += bytes.size();
    chunk->users.fetch_add(1, std::memory_order_relaxed);
    return Line(chunk, data, bytes.size());
}

LineArena::LineArena() = default;

LineArena::~LineArena() = default;

LineArena::Chunk* LineArena::take(qsizetype bytes)
{
    const std::lock_guard lock(m_mutex);
    if (!m_free.empty()) {
        Chunk* chunk = m_free.back();
        m_free.pop_back();
        return chunk;
    }
    m_chunks.push_back(std::make_unique<Chunk>(this, bytes));
    return m_chunks.back().get();
}

void LineArena::release(Chunk* chunk, qint64 lines)
{
    // fetch_sub returns the count before subtracting, so a count equal to `lines` means this was
    // the last share.
    if (chunk->users.fetch_sub(lines, std::memory_order_acq_rel) != lines)
        return;
    if (!chunk->owner) {
        delete chunk;
        return;
    }
    chunk->owner->giveBack(chunk);
}

void LineArena::giveBack(Chunk* chunk)
{
    chunk->used = 0;
    const std::lock_guard lock(m_mutex);
    m_free.push_back(chunk);
}

}  // namespace korvale
