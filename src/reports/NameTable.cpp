#include "reports/NameTable.h"

#include <bit>
#include <functional>

namespace korvale {

namespace {

// At most half the slots hold a key, so that a probe ends after a slot or two.
size_t slotsFor(size_t keys)
{
    return std::bit_ceil(std::max<size_t>(16, 2 * keys));
}

}  // namespace

size_t NameTable::hashOf(std::string_view key)
{
    return std::hash<std::string_view>{}(key);
}

void NameTable::reserve(size_t keys)
{
    if (slotsFor(keys) > m_slots.size())
        rehash(slotsFor(keys));
}

void NameTable::rehash(size_t slots)
{
    std::vector<Slot, LargePageAllocator<Slot>> previous(slots);
    previous.swap(m_slots);
    for (const Slot& slot : previous) {
        if (slot.position != None)
            place(slot, hashOf(keyOf(slot)));
    }
}

void NameTable::place(const Slot& slot, size_t hash)
{
    const size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    while (m_slots[at].position != None)
        at = (at + 1) & mask;
    m_slots[at] = slot;
}

void NameTable::insert(std::string_view key, qint32 position)
{
    const size_t hash = hashOf(key);
    if (find(key, hash) != None)
        return;
    reserve(m_count + 1);
    Slot slot;
    slot.check = checkOf(hash);
    slot.position = position;
    slot.keyStart = quint32(m_keys.size());
    slot.keySize = quint32(key.size());
    m_keys.insert(m_keys.end(), key.begin(), key.end());
    place(slot, hash);
    ++m_count;
}

qint32 NameTable::find(std::string_view key, size_t hash) const
{
    const quint32 check = checkOf(hash);
    const Slot* slot = probe(hash, [&](const Slot& s) { return s.check == check && keyOf(s) == key; });
    return slot ? slot->position : None;
}

void NameTable::prefetchSlot(size_t hash) const
{
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
}

void NameTable::prefetchKey(size_t hash) const
{
    const quint32 check = checkOf(hash);
    if (const Slot* slot = probe(hash, [&](const Slot& s) { return s.check == check; }))
        __builtin_prefetch(m_keys.data() + slot->keyStart);
}

}  // namespace korvale
