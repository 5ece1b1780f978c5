#include "platform/ShortTurns.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace korvale {

namespace {

// The kernel's scheduling attributes of a thread, as sched_setattr(2) lays them out; the C
// library has no wrapper for the call.
struct SchedulingAttributes {
    std::uint32_t size = sizeof(SchedulingAttributes);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0;  // under the normal policies: the turn asked for, in nanoseconds
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
    std::uint32_t utilisationMin = 0;
    std::uint32_t utilisationMax = 0;
};

constexpr std::uint32_t NormalPolicy = 0;  // SCHED_OTHER
constexpr std::uint32_t BatchPolicy = 3;   // SCHED_BATCH

}  // namespace

bool AskForShortTurns()
{
    SchedulingAttributes attributes;
    if (::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0)
        return false;
    if (attributes.policy != NormalPolicy && attributes.policy != BatchPolicy)
        return true;
    // Everything but the turn is set back as it was: the call sets them all.
    attributes.size = sizeof attributes;
    attributes.flags = 0;
    attributes.runtime = std::uint64_t(std::chrono::nanoseconds(ShortTurn).count());
    return ::syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
}

}  // namespace korvale
