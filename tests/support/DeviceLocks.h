#pragma once

#include <QString>
#include <QStringList>

namespace korvale::test {

// The lock files a serial port leaves while it holds a device such as /dev/pts/3
// ("LCK..pts_3"), in whichever of the usual lock folders they are.
QStringList DeviceLockFiles(const QString& devicePath);

}  // namespace korvale::test
