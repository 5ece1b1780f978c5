#pragma once

#include "platform/LargePages.h"

#include <QtGlobal>

#include <string_view>
#include <vector>

namespace korvale {

// Names and the table positions they lead to, in open addressing: a report looks a name up for
// each of millions of log lines in a table too large for the caches, where each look-up would
// otherwise wait first for its slot and then for its key's text. A caller with several names at
// hand therefore takes each look-up in three steps, each step for all of them before the next:
// prefetchSlot(), prefetchKey(), find(). The fetches of all the names then overlap.
class NameTable {
public:
    static constexpr qint32 None = -1;

    bool empty() const { return m_count == 0; }

    // Of keys added twice, the first added stays.
    void insert(std::string_view key, qint32 position);
    void reserve(size_t keys);

    static size_t hashOf(std::string_view key);

    qint32 find(std::string_view key) const { return find(key, hashOf(key)); }
    qint32 find(std::string_view key, size_t hash) const;

    // Ask for the memory that find() of a key with this hash reads: its first slot, and then,
    // once that slot has come in, the text of the key the look-up would compare.
    void prefetchSlot(size_t hash) const;
    void prefetchKey(size_t hash) const;

    // Every key with its position, in no set order.
    template <class Visit>
    void forEach(Visit visit) const
    {
        for (const Slot& slot : m_slots) {
            if (slot.position != None)
                visit(keyOf(slot), slot.position);
        }
    }

private:
    // A slot is a quarter of a cache line, so that a probe past the first slot rarely reads
    // another line.
    struct Slot {
        quint32 check = 0;  // the hash's high half, so that a slot of another key is passed
                            // over without reading its text
        qint32 position = None;  // None: an empty slot
        quint32 keyStart = 0;
        quint32 keySize = 0;
    };

    static quint32 checkOf(size_t hash) { return quint32(hash >> 32); }
    std::string_view keyOf(const Slot& slot) const { return {m_keys.data() + slot.keyStart, slot.keySize}; }
    // The first slot on the probe of `hash` that `wanted` takes, or null when an empty slot
    // comes first.
    template <class Wanted>
    const Slot* probe(size_t hash, Wanted wanted) const
    {
        if (m_slots.empty())
            return nullptr;
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            if (slot.position == None)
                return nullptr;
            if (wanted(slot))
                return &slot;
        }
    }
    void place(const Slot& slot, size_t hash);
    void rehash(size_t slots);

    // In large pages, both: each look-up reads them at random, and would otherwise also walk
    // the page tables.
    std::vector<Slot, LargePageAllocator<Slot>> m_slots;
    std::vector<char, LargePageAllocator<char>> m_keys;
    size_t m_count = 0;
};

}  // namespace korvale
