#pragma once

#include "reports/EmployeeIndex.h"
#include "reports/LogReader.h"

#include <array>
#include <cstddef>

namespace korvale {

// Reads the head of a log line for a report that counts the damaged lines it passes over:
// true when the line holds a record.
inline bool ReadRecordHead(LogTestRecord& record, QByteArrayView line, qint64& skippedLines)
{
    switch (record.readHead(line)) {
    case LogTestRecord::Read::NoRecord:
        return false;
    case LogTestRecord::Read::Malformed:
        ++skippedLines;
        return false;
    case LogTestRecord::Read::Record:
        break;
    }
    return true;
}

// A report's lines whose employees are looked up together: each look-up waits mostly on
// memory, and the steps of look-ups that follow one another with no other work between wait
// together. A `Line` holds the `lookup` started for it and is given its `employee`.
template <typename Line, size_t Size>
class LookUpBatch {
public:
    // The place of the next line; it joins the batch by add() once its look-up is started.
    Line& next() { return m_lines[m_count]; }
    // True when the batch is full and is to be settled.
    bool add() { return ++m_count == Size; }

    // Finishes the look-ups of the lines held and empties the batch: `found` is called with
    // each line as soon as its employee is known, to ask for the memory the line will change
    // while the other names are looked up, then `read` with each line in the order they came.
    template <typename Found, typename Read>
    void settle(const EmployeeIndex& index, const LogReader& reader, EmployeeIndex::Scratch& scratch,
                const Found& found, const Read& read)
    {
        const size_t count = m_count;
        m_count = 0;
        for (size_t i = 0; i < count; ++i)
            index.approach(m_lines[i].lookup);
        for (size_t i = 0; i < count; ++i) {
            Line& line = m_lines[i];
            line.employee = index.finish(line.lookup, reader, scratch);
            found(line);
        }
        for (size_t i = 0; i < count; ++i)
            read(m_lines[i]);
    }

private:
    std::array<Line, Size> m_lines;
    size_t m_count = 0;
};

}  // namespace korvale
