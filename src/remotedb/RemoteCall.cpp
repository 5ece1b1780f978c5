#include "remotedb/RemoteCall.h"

#include "common/Settings.h"

namespace korvale {

namespace {

// Room for the driver to give up by itself first, as its own error says more.
constexpr std::chrono::seconds DeadlineMargin{2};

}  // namespace

std::chrono::seconds RemoteDbTimeout(const Settings& settings)
{
    return std::chrono::seconds(qMax(settings.DbLoginTimeout, 1));
}

std::chrono::milliseconds RemoteCallDeadline(const Settings& settings)
{
    return 2 * RemoteDbTimeout(settings) + DeadlineMargin;
}

odbc::Error RemoteCallUnanswered(JobEnd end, const QString& operation, std::chrono::milliseconds deadline)
{
    const QString text =
        end == JobEnd::TimedOut
            ? QStringLiteral("The remote data base did not answer within %1 seconds").arg((deadline.count() + 999) / 1000)
            : QStringLiteral("The program ended before the remote data base answered");
    return {operation, {{QStringLiteral("HYT00"), 0, text}}};
}

}  // namespace korvale
