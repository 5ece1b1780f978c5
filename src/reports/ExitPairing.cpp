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

bool ExitPairing::add(qint32 key, qint64 moment, bool exit)
{
    KeyState& state = keyState(key);
    bool paired = false;
    if (exit) {
        // The stack holds open entries oldest first; entries released since are below every
        // held one, so the top is the newest open entry when it is still held. Every other
        // open entry of the key is closed without an exit, so the whole stack goes.
        if (state.open.size() > state.openFirst && state.open.back() >= m_firstSequence) {
            Record& entry = m_held[size_t(state.open.back() - m_firstSequence)];
            entry.hasExit = true;
            entry.exitMoment = moment;
            paired = true;
        }
        state.open.clear();
        state.openFirst = 0;
    }
    if (!paired) {
        if (!exit) {
            // Entries released meanwhile leave the stack here, so a key that never goes out
            // holds no more than its held entries.
            while (state.openFirst < state.open.size() && state.open[state.openFirst] < m_firstSequence)
                ++state.openFirst;
            if (state.openFirst > 0 && 2 * state.openFirst >= state.open.size()) {
                state.open.erase(state.open.begin(), state.open.begin() + qsizetype(state.openFirst));
                state.openFirst = 0;
            }
            state.open.push_back(m_firstSequence + m_held.size());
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
