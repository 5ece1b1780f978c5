#pragma once

#include "platform/LargePages.h"

#include <QtGlobal>

#include <bit>
#include <functional>
#include <string_view>
#include <vector>

namespace korvale {

// The slots of the reports' hash tables, which look a key up for each of millions of log lines
// in a table too large for the caches: open addressing, at most half full, so that a probe ends
// after a slot or two. A key's hash picks its first slot with its low bits, and its high half is
// kept in the slot as its check, so that a slot of another key is passed over without reading
// that key; the slots lie in large pages, as each look-up reads them at random and would
// otherwise also walk the page tables. What a slot holds besides is its table's: `Slot` has
//   quint32 check;
//   bool isFree() const;
template <class Slot>
class HashSlots {
public:
    static size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }
    static quint32 checkOf(size_t hash) { return quint32(hash >> 32); }

    size_t size() const { return m_slots.size(); }

    // The first slot on the probe of `hash` that is free or that `wanted` takes (a slot whose
    // check is the hash's); null when there are no slots.
    template <class Wanted>
    const Slot* probe(size_t hash, Wanted wanted) const
    {
        if (m_slots.empty())
            return nullptr;
        const quint32 check = checkOf(hash);
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const Slot& slot = m_slots[at];
            if (slot.isFree() || (slot.check == check && wanted(slot)))
                return &slot;
        }
    }

    template <class Wanted>
    Slot* probe(size_t hash, Wanted wanted)
    {
        return const_cast<Slot*>(std::as_const(*this).probe(hash, wanted));
    }

    // Asks for the first slot of the probe of `hash`.
    void prefetch(size_t hash) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[hash & m_mask]);
    }

    // Room for `keys` keys, in `least` slots at least; the keys held move to their new places
    // by their hashes, `hashOfSlot` of each slot they are in.
    template <class HashOfSlot>
    void reserve(size_t keys, size_t least, HashOfSlot hashOfSlot)
    {
        const size_t wanted = std::bit_ceil(std::max(least, 2 * keys));
        if (wanted <= m_slots.size())
            return;
        Slots previous(wanted);
        previous.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot& slot : previous) {
            if (slot.isFree())
                continue;
            size_t at = hashOfSlot(slot) & m_mask;
            while (!m_slots[at].isFree())
                at = (at + 1) & m_mask;
            m_slots[at] = slot;
        }
    }

    auto begin() const { return m_slots.begin(); }
    auto end() const { return m_slots.end(); }

private:
    using Slots = std::vector<Slot, LargePageAllocator<Slot>>;
    Slots m_slots;
    size_t m_mask = 0;  // the slots less one, a power of two
};

}  // namespace korvale
