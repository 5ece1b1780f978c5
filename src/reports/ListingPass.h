#pragma once

#include "common/WorkerThreads.h"
#include "reports/LogReader.h"
#include "reports/ReportProgress.h"

#include <atomic>
#include <memory>
#include <vector>

namespace korvale {

// The system's error number when the log cannot be opened for reading, else 0. The listings
// ask before reading, so that a missing log and a failure while reading get their own
// messages.
int LogOpenError(const QString& path);

// One reading of the test log for a listing. The log is read in parts side by side; on each
// part's thread an Examiner looks at every line and makes a Record of each line the listing
// takes (the costly work: parsing, selecting, laying out). The records then go, in file
// order, to `take` on the calling thread, which does what must follow the log's order.
//
// A listing of a long period could hold most of the log as records: once they pass
// `maxBytes`, the records are dropped and the log is read again in one pass, each line
// examined and taken in turn, so memory stays bounded whatever the period.
//
// Examiner: default-constructible copy of `prototype`, with
//   bool examine(QByteArrayView line, Record& record)  -- true when the listing takes the line
//   qint64 skipped                                      -- lines that held no complete record
//   static qint64 bytes(const Record&)                  -- about what a record holds
template <typename Examiner, typename Record, typename Take>
bool ReadListing(LogReader& reader, const Examiner& prototype, Take&& take, qint64& skipped, qint64 maxBytes,
                 const ReportProgress& progress)
{
    struct Part {
        explicit Part(const Examiner& e) : examiner(e) {}
        Examiner examiner;
        std::vector<Record> records;
    };
    const int partCount = WorkerThreads::forBulkWork() + 1;
    std::vector<std::unique_ptr<Part>> parts(static_cast<size_t>(partCount));
    std::atomic<qint64> held{0};
    std::atomic<bool> tooMany{false};
    const bool read = reader.readInParts(
        partCount,
        [&](int p, QByteArrayView line) {
            std::unique_ptr<Part>& part = parts[size_t(p)];
            if (!part)
                part = std::make_unique<Part>(prototype);
            if (tooMany.load(std::memory_order_relaxed))
                return;
            Record record;
            if (!part->examiner.examine(line, record))
                return;
            if (held.fetch_add(Examiner::bytes(record), std::memory_order_relaxed) > maxBytes) {
                tooMany.store(true, std::memory_order_relaxed);
                return;
            }
            part->records.push_back(std::move(record));
        },
        progress);
    if (!read)
        return false;
    if (!tooMany.load()) {
        for (std::unique_ptr<Part>& part : parts) {
            if (!part)
                continue;
            skipped += part->examiner.skipped;
            for (Record& record : part->records)
                take(record);
            part.reset();
        }
        return true;
    }
    parts.clear();
    Examiner examiner(prototype);
    const bool again = reader.read(
        [&](QByteArrayView line) {
            Record record;
            if (examiner.examine(line, record))
                take(record);
        },
        progress);
    skipped += examiner.skipped;
    return again;
}

}  // namespace korvale
