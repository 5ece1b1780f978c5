// Every write that must outlive a crash goes through the platform layer's writers: the locked and
// durable appends (platform/FileLock.h) and the whole-file replacement (platform/AtomicFile.h),
// which cut back a half-written line, sync the data and the folder of a file they made, and record
// their calls for the tests of their order. Built code outside that layer that writes bytes into
// a descriptor or syncs one by itself is found here, but for the sources listed below with the
// reason each is safe. What such a check cannot see is said in BuiltCalls.h.
#include "BuiltCalls.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::AllowedRoad;
using test::Road;

// The calls of the C library that write into a file descriptor or make what it holds durable.
const Road WriteRoads[] = {
    {"a write of its own", R"((__)?(write|pwrite|writev|pwritev)(64)?(2)?(_chk)?$)"},
    {"a copy between descriptors", R"((copy_file_range|sendfile|splice)(64)?$)"},
    {"a sync of its own", R"((fsync|fdatasync|syncfs|sync_file_range|sync|msync)$)"},
};

// Sources that take a road on purpose, and why that bypasses no appender. The platform layer,
// where the writers live, is not checked.
const AllowedRoad AllowedWrites[] = {
    {"korvale_admin", "LogMerge.cpp", "a write of its own",
     "the merge writes the stations' lines into the history at the size its record names, before that record "
     "is cleared, so a merge cut short is finished in place; an append cannot write at a given offset"},
    {"korvale_admin", "LogMerge.cpp", "a copy between descriptors",
     "the stations' logs are copied into the history at the recorded size, as its writes are"},
};

TEST(DurableWrites, NoBuiltCodeOutsideThePlatformLayerWritesOrSyncsAFileByItself)
{
    test::ExpectOnlyAllowedRoads(test::BuiltProgramFiles({QStringLiteral("korvale_platform")}), WriteRoads,
                                 AllowedWrites,
                                 "Write through the appenders of platform/FileLock.h or replaceFileAtomically of "
                                 "platform/AtomicFile.h (or allow the road here, saying why)");
}

// The check names each planted write by its function, whatever its line looks like, and passes
// over code that writes through the appenders.
TEST(DurableWrites, TheCheckFindsEveryPlantedBypassAndNothingElse)
{
    const test::PlantedRoad bypasses[] = {
        {"linesAppendedAndSyncedByHand", "a write of its own"},
        {"linesAppendedAndSyncedByHand", "a sync of its own"},
        {"linesWrittenAtAnOffset", "a write of its own"},
        {"linesGatheredIntoOneWrite", "a write of its own"},
        {"dataSyncedAlone", "a sync of its own"},
        {"fileCopiedByTheKernel", "a copy between descriptors"},
    };
    const char* const harmless[] = {"linesAppendedDurably", "fileReplacedWhole", "textNamingWriteCalls"};
    test::ExpectPlantedRoadsFound(WriteRoads, bypasses, harmless);
}

}  // namespace
}  // namespace korvale
