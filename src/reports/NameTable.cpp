/*
 * Maps names to positions: each key's text goes into the shared m_keys buffer, and its slot keeps
 * only the key's offset, length, a hash check and the position. insert() looks the key up first,
 * so a duplicate keeps its first position.
 */
#include "reports/NameTable.h"

namespace korvale {

void NameTable::reserve(size_t keys)
{
    m_slots.reserve(keys, 16, [this](const Slot& slot) { return hashOf(keyOf(slot)); });
}

void NameTable::insert(std::string_view key, qint32 position)
{
    const size_t hash = hashOf(key);
    if (find(key, hash) != None)
        return;
    // Grows the slots before probing, so the new key has room to land.
    reserve(m_count + 1);
    Slot& slot = *m_slots.probe(hash, [](const Slot&) { return false; });
    slot.check = Slots::checkOf(hash);
    slot.position = position;
    slot.keyStart = quint32(m_keys.size());
    slot.keySize = quint32(key.size());
    m_keys.insert(m_keys.end(), key.begin(), key.end());
    ++m_count;
}

qint32 NameTable::find(std::string_view key, size_t hash) const
{
    const Slot* slot = m_slots.probe(hash, [&](const Slot& s) { return keyOf(s) == key; });
    return slot ? slot->position : None;
}

void NameTable::prefetchSlot(size_t hash) const
{
    m_slots.prefetch(hash);
}

void NameTable::prefetchKey(size_t hash) const
{
    // A predicate that accepts any slot stops at the hash's first slot, the one whose key find()
    // compares first.
    const Slot* slot = m_slots.probe(hash, [](const Slot&) { return true; });
    if (slot && !slot->isFree())
        __builtin_prefetch(m_keys.data() + slot->keyStart);
}

}  // namespace korvale
