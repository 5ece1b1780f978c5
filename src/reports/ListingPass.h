#pragma once

#include "common/WorkerThreads.h"
#include "reports/LogReader.h"
#include "reports/RecordQueue.h"
#include "reports/ReportProgress.h"

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <concepts>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <memory>
#include <vector>

namespace korvale {

// The system's error number when the log, found in any letter case, cannot be opened for
// reading, else 0. The listings
// ask before reading, so that a missing log and a failure while reading get their own
// messages.
int LogOpenError(const QString& path);

// One reading of the test log for a listing. The log is read in parts side by side; on each
// part's thread an Examiner looks at every line and makes a Record of each line the listing
// takes (the costly work: parsing, selecting, laying out). The records then go, in file
// order, to `take` on the calling thread, which does what must follow the log's order; it
// takes the first parts while the later ones are still being read.
//
// A listing of a long period could hold most of the log as records: once the records read
// ahead pass `maxBytes`, the parts after the next one to be taken wait before they start, so
// memory stays bounded whatever the period.
//
// `lookAhead` is shown a record read ahead three times before `take` takes it, far ahead (its
// second argument 0), nearer (1) and a few places ahead (2), so that what taking it reads can
// be fetched from memory meanwhile, in steps where each leads to the next. The last few
// records of a part may come to `take` unseen.
//
// Examiner: copied from `prototype` for each part, with
//   bool examine(QByteArrayView line, Record& record)  -- true when the listing takes the line
//   qint64 skipped                                      -- lines that held no complete record
//   static qint64 bytes(const Record&)                  -- about what a record holds
// and, if it has one, StationsDateRange days: the lines it excludes are passed over while the
// log is read, and not shown to examine.
template <typename Record>
struct NoLookAhead {
    void operator()(Record&, int) const {}
};

template <typename Examiner, typename Record, typename Take, typename LookAhead = NoLookAhead<Record>>
bool ReadListing(LogReader& reader, const Examiner& prototype, Take&& take, qint64& skipped, qint64 maxBytes,
                 const ReportProgress& progress, LookAhead lookAhead = {})
{
    // The blocks of the parts taken go to the parts read after them.
    typename RecordQueue<Record>::Pool blocks;
    struct Part {
        Part(const Examiner& e, typename RecordQueue<Record>::Pool& blocks) : examiner(e), records(&blocks) {}
        Examiner examiner;
        // In blocks rather than one growing array: a part may hold a large share of a long
        // listing.
        RecordQueue<Record> records;
        qint64 bytes = 0;
        qint64 counted = 0;  // of `bytes`, those added to the shared count
    };
    // The parts' threads add to the shared count a step at a time: a count they all wrote on
    // every record kept them waiting for each other's caches. The bound is met within a step
    // a part, a small share of it.
    const qint64 countStep = std::clamp<qint64>(maxBytes / 16, 1, 1 << 20);
    // Lines that come on this thread (a log that is not cut, or a machine without worker
    // threads) are taken at once, in order.
    const std::thread::id caller = std::this_thread::get_id();
    Part direct(prototype, blocks);
    std::vector<std::unique_ptr<Part>> parts;
    std::mutex mutex;
    std::condition_variable roomMade;
    std::atomic<qint64> held{0};  // bytes of the records read ahead and not yet taken
    int taken = 0;                // parts taken, under the mutex
    bool takingFailed = false;    // `take` threw: no part waits for room any more, under the mutex

    LogReader::InOrder order;
    if constexpr (requires { { &prototype.days } -> std::convertible_to<const StationsDateRange*>; })
        order.days = &prototype.days;
    order.planned = [&](int count) {
        parts.resize(size_t(count));
        for (std::unique_ptr<Part>& part : parts)
            part = std::make_unique<Part>(prototype, blocks);
    };
    order.starting = [&](int part) {
        std::unique_lock lock(mutex);
        roomMade.wait(lock, [&] { return part == taken || held.load() <= maxBytes || takingFailed; });
    };
    order.partRead = [&](int p) {
        // Memory that cannot be had ends the listing from here: the parts waiting for room go on
        // and end, so that the failure leaves the reading.
        auto failed = qScopeGuard([&] {
            {
                const std::lock_guard lock(mutex);
                takingFailed = true;
            }
            roomMade.notify_all();
        });
        Part& part = *parts[size_t(p)];
        constexpr int Steps = 3;
        constexpr size_t Ahead = 8;  // records between steps
        const size_t count = part.records.size();
        for (size_t i = 0; i < count; ++i) {
            for (int step = 0; step < Steps; ++step) {
                const size_t next = i + size_t(Steps - step) * Ahead;
                if (next < count)
                    lookAhead(part.records[next], step);
            }
            take(part.records[i]);
        }
        skipped += part.examiner.skipped;
        held -= part.counted;
        parts[size_t(p)].reset();
        failed.dismiss();
        {
            const std::lock_guard lock(mutex);
            ++taken;
        }
        roomMade.notify_all();
    };
    // The taking thread waits for the parts about half the time, so they get a thread more.
    const bool read = reader.readPartsInOrder(
        WorkerThreads::forBulkWork() + 1,
        [&, caller](int p, QByteArrayView line) {
            const bool here = std::this_thread::get_id() == caller;
            Part& part = here ? direct : *parts[size_t(p)];
            Record record;
            if (!part.examiner.examine(line, record))
                return;
            if (here) {
                take(record);
                return;
            }
            part.bytes += Examiner::bytes(record);
            if (part.bytes - part.counted >= countStep) {
                held += part.bytes - part.counted;
                part.counted = part.bytes;
            }
            part.records.push_back(std::move(record));
        },
        order, progress);
    skipped += direct.examiner.skipped;
    return read;
}

}  // namespace korvale
