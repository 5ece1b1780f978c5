#pragma once

#include "platform/LargePages.h"
#include "reports/HashSlots.h"

#include <QtGlobal>

#include <string_view>
#include <vector>

namespace korvale {

// Names and the table positions they lead to, in HashSlots: a report looks a name up for each
// of millions of log lines, and each look-up would otherwise wait first for its slot and then
// for its key's text. A caller with several names at hand therefore takes each look-up in three
// steps, each step for all of them before the next: prefetchSlot(), prefetchKey(), find(). The
// fetches of all the names then overlap.
class NameTable {
public:
    static constexpr qint32 None = -1;

    bool empty() const { return m_count == 0; }

    // Of keys added twice, the first added stays.
    void insert(std::string_view key, qint32 position);
    void reserve(size_t keys);

    static size_t hashOf(std::string_view key) { return Slots::hashOf(key); }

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
            if (!slot.isFree())
                visit(keyOf(slot), slot.position);
        }
    }

private:
    // A slot is a quarter of a cache line, so that a probe past the first slot rarely reads
    // another line. A name is too long to be held in it.
    struct Slot {
        quint32 check = 0;
        qint32 position = None;
        quint32 keyStart = 0;
        quint32 keySize = 0;

        bool isFree() const { return position == None; }
    };
    using Slots = HashSlots<Slot>;

    std::string_view keyOf(const Slot& slot) const { return {m_keys.data() + slot.keyStart, slot.keySize}; }

    Slots m_slots;
    // In large pages, as the slots are.
    std::vector<char, LargePageAllocator<char>> m_keys;
    size_t m_count = 0;
};

}  // namespace korvale
