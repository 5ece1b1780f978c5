#include "platform/Umask.h"

#include <QFile>

#include <utility>

namespace korvale {

namespace {

using Permissions = QFileDevice::Permissions;

// The permissions the umask takes away, as the system reports it: setting the umask to read
// it would change it for a moment for every thread. Without a report the strictest is taken.
Permissions maskedOut()
{
    const Permissions strictest = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                  | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return strictest;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (!line.startsWith("Umask:"))
            continue;
        bool ok = false;
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (!ok)
            return strictest;
        // Qt names the owner's rights twice, as the owner's and the user's.
        const std::pair<uint, Permissions> bits[] = {
            {0400, QFileDevice::ReadOwner | QFileDevice::ReadUser},
            {0200, QFileDevice::WriteOwner | QFileDevice::WriteUser},
            {0100, QFileDevice::ExeOwner | QFileDevice::ExeUser},
            {0040, QFileDevice::ReadGroup},
            {0020, QFileDevice::WriteGroup},
            {0010, QFileDevice::ExeGroup},
            {0004, QFileDevice::ReadOther},
            {0002, QFileDevice::WriteOther},
            {0001, QFileDevice::ExeOther},
        };
        Permissions out;
        for (const auto& [bit, permissions] : bits) {
            if (mask & bit)
                out |= permissions;
        }
        return out;
    }
    return strictest;
}

}  // namespace

QFileDevice::Permissions UnderUmask(QFileDevice::Permissions wanted)
{
    return wanted & ~maskedOut();
}

}  // namespace korvale
