#pragma once

#include <QFileDevice>

namespace korvale {

// What a new file asks for: the umask takes away what the site does not allow (0644 under
// the usual umask, 0600 under 077).
inline constexpr QFileDevice::Permissions ReadWriteForAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                            | QFileDevice::ReadOther | QFileDevice::WriteOther;

// What the process's umask leaves of `wanted`: the permissions a file created now with them
// gets. For files whose creator picks a mode of its own (a temporary file starts readable by
// its owner only) and that others are meant to read as far as the site allows, no further.
QFileDevice::Permissions UnderUmask(QFileDevice::Permissions wanted);

}  // namespace korvale
