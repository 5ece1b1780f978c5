#include "reports/ExitPairing.h"

#include <algorithm>

namespace korvale {

ExitPairing::ExitPairing(Release release)
    : m_release(std::move(release))
{
}

ExitPairing::KeyState& ExitPairing::keyState(qint32 key)
{
    if (size_t(key) >= m_keys.size())
        m_keys.resize(size_t(key) + 1);
    return m_keys[size_t(key)];
}

void ExitPairing::expectEntries(qint32 key, bool exit)
{
    if (size_t(key) >= m_keys.size())
        return;
    const KeyState& state = m_keys[size_t(key)];
    __builtin_prefetch(state.entries.data());
    if (exit && state.newestOpen > m_firstSequence)
        __builtin_prefetch(&m_held[size_t(state.newestOpen - 1 - m_firstSequence)]);
}

bool ExitPairing::add(qint32 key, qint64 moment, bool exit)
{
    KeyState& state = keyState(key);
    bool paired = false;
    if (exit) {
        // The newest open entry receives the exit when it is still held; every older one is
        // closed without an exit, and a released one is past pairing.
        if (state.newestOpen > m_firstSequence) {
            Record& entry = m_held[size_t(state.newestOpen - 1 - m_firstSequence)];
            entry.hasExit = true;
            entry.exitMoment = moment;
            paired = true;
        }
        state.newestOpen = 0;
    }
    if (!paired) {
        if (!exit) {
            state.newestOpen = m_firstSequence + m_held.size() + 1;
            // Room for a few at once rather than growing one by one from the first.
            if (state.entries.capacity() == 0)
                state.entries.reserve(4);
            state.entries.insert(std::upper_bound(state.entries.begin(), state.entries.end(), moment), moment);
        }
        m_held.push_back({key, exit, exit, moment, moment});
    }
    if (m_held.size() >= 2 && m_held.front().moment <= moment - DaySeconds)
        releaseOldest();
    return !paired;
}

void ExitPairing::finish()
{
    while (!m_held.empty())
        releaseOldest();
}

void ExitPairing::releaseOldest()
{
    // The held records leave in order, and their keys' states lie anywhere in memory: the
    // states of those a few places on, then their entries, are fetched while this one goes.
    constexpr size_t Ahead = 8;
    if (m_held.size() > 2 * Ahead) {
        __builtin_prefetch(&m_keys[size_t(m_held[2 * Ahead].key)]);
        __builtin_prefetch(m_keys[size_t(m_held[Ahead].key)].entries.data());
    }
    const Record record = m_held.front();
    m_held.pop_front();
    ++m_firstSequence;
    KeyState& state = m_keys[size_t(record.key)];
    Released released;
    if (record.exit) {
        const auto near = std::lower_bound(state.entries.begin(), state.entries.end(), record.moment - TwinSeconds);
        released.listed = near == state.entries.end() || *near > record.moment + TwinSeconds;
    } else {
        state.entries.erase(std::lower_bound(state.entries.begin(), state.entries.end(), record.moment));
    }
    released.hasExit = record.hasExit;
    released.exitMoment = record.exitMoment;
    m_release(released);
}

}  // namespace korvale
