#pragma once

#include <QByteArrayView>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace korvale {

// Lines of a long listing kept side by side in large chunks that are used again once every
// line in them is gone, rather than each line in memory of its own: a week of a large site is
// a million lines, made on the threads reading the log and freed on the one writing the files,
// and fresh memory for each cost a quarter of the listing's time.
//
// A chunk counts the lines living in it, and the filler still adding to it; the last to let
// go gives it back. Lines and fillers may go on any thread, but all of them before the arena.
class LineArena {
    struct Chunk;

public:
    // One line's bytes; moves, and gives its share of the chunk back when it goes.
    class Line {
    public:
        Line() = default;
        Line(Line&& other) noexcept;
        Line& operator=(Line&& other) noexcept;
        ~Line();

        QByteArrayView bytes() const { return {m_data, m_size}; }

    private:
        friend class LineArena;
        Line(Chunk* chunk, const char* data, qsizetype size) : m_chunk(chunk), m_data(data), m_size(size) {}

        Chunk* m_chunk = nullptr;
        const char* m_data = nullptr;
        qsizetype m_size = 0;
    };

    // Lets go of lines a run at a time: the lines of one chunk that come one after another give
    // their shares back in one step, as lines let go one by one from several threads kept their
    // chunks' counts moving between the threads' caches. The lines are let go by the time it
    // goes.
    class Dropper {
    public:
        Dropper() = default;
        Dropper(const Dropper&) = delete;
        Dropper& operator=(const Dropper&) = delete;
        ~Dropper();

        // Leaves `line` empty.
        void drop(Line& line);

    private:
        Chunk* m_chunk = nullptr;
        qint64 m_lines = 0;  // dropped from m_chunk and not yet given back
    };

    // Adds lines to a chunk of its own, so the threads adding lines never wait on each other
    // but for a chunk. A copy starts a chunk of its own when it first adds.
    class Filler {
    public:
        explicit Filler(LineArena& arena) : m_arena(&arena) {}
        Filler(const Filler& other) : m_arena(other.m_arena) {}
        Filler& operator=(const Filler&) = delete;
        ~Filler();

        Line add(QByteArrayView bytes);

    private:
        LineArena* m_arena;
        Chunk* m_chunk = nullptr;
    };

    LineArena();
    ~LineArena();
    LineArena(const LineArena&) = delete;
    LineArena& operator=(const LineArena&) = delete;

private:
    // A large page: the chunks are backed by large pages (platform/LargePages.h).
    static constexpr qsizetype ChunkBytes = 2 << 20;

    Chunk* take(qsizetype bytes);
    static void release(Chunk* chunk, qint64 lines = 1);
    void giveBack(Chunk* chunk);

    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Chunk>> m_chunks;  // the ones of ChunkBytes
    std::vector<Chunk*> m_free;
};

}  // namespace korvale
