#pragma once

#include "platform/LargePages.h"
#include "reports/RecordQueue.h"

#include <QtGlobal>

#include <functional>
#include <vector>

namespace korvale {

// Pairs the exit lines of a log listing with the entries they close, in one pass over the
// selected records in log order.
//
// Records are held in a first-in, first-out list that may still give them an exit. An exit
// gives its moment to the newest open entry of the same employee (key), and closes every older
// open entry of that key without an exit; an exit that closed nothing is held like any other
// record. After each record, the oldest held record is released when at least two are held
// and it is a day or more older than the record just added. A released exit is dropped when
// an entry of its key within 34 seconds either way is still held; finish() releases the rest.
// Records are released strictly in the order they were added.
//
// Each key keeps its newest open entry (an exit closes the older ones too, so only the newest
// can receive one) and the moments of its held entries, so a record costs O(log H) for H held
// records, whatever the length of the log.
class ExitPairing {
public:
    // What became of a released record: listed (with the exit it received, for an entry, or
    // its own moment, for an exit), or dropped.
    struct Released {
        bool listed = true;
        bool hasExit = false;
        qint64 exitMoment = 0;
    };
    using Release = std::function<void(const Released&)>;

    // A released exit this close to a held entry of its key, in seconds, is dropped.
    static constexpr qint64 TwinSeconds = 34;
    static constexpr qint64 DaySeconds = 86400;

    explicit ExitPairing(Release release);

    // Adds the next selected record. `key` is a small number naming the employee (0, 1, 2 ...),
    // `moment` the record's date and time in whole seconds. Releases at most one record. True
    // when the record is held (to be released later), false for an exit that found its entry.
    bool add(qint32 key, qint64 moment, bool exit);

    // Releases every held record, oldest first.
    void finish();

    // Says that a record of `key` is to be added soon, so that its state is fetched meanwhile:
    // the states of a site's employees lie all over memory, and each add() would wait for it.
    void expect(qint32 key) const
    {
        if (size_t(key) < m_keys.size())
            __builtin_prefetch(&m_keys[size_t(key)]);
    }

    // After expect(), fetches what adding that record reads through its key's state: the
    // moments of its held entries, and for an exit the entry it would close.
    void expectEntries(qint32 key, bool exit);

private:
    struct Record {
        qint32 key;
        bool exit;
        bool hasExit;
        qint64 moment;
        qint64 exitMoment;
    };
    struct KeyState {
        // The sequence number of the newest open entry plus one; 0 when there is none. Held
        // inline, as a site has a hundred thousand employees and a list each would allocate.
        quint64 newestOpen = 0;
        // Moments of the held entries, open or closed, in order: a sorted vector, as a key
        // rarely holds more than a few and a tree would allocate for each.
        std::vector<qint64> entries;
    };

    KeyState& keyState(qint32 key);
    void releaseOldest();

    Release m_release;
    RecordQueue<Record> m_held;
    quint64 m_firstSequence = 0;  // the sequence number of m_held.front()
    // In large pages: the states are read at random, each on a page of its own otherwise.
    std::vector<KeyState, LargePageAllocator<KeyState>> m_keys;
};

}  // namespace korvale
