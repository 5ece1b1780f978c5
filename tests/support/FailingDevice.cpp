/*
 * A QFile whose writes draw on a byte budget: each write is cut to what is left, and once the
 * budget is spent, writes fail with a disk-full message.
 */
#include "FailingDevice.h"

#include <algorithm>

namespace korvale::test {

FailingDevice::FailingDevice(const QString& path, qint64 capacity)
    : QFile(path)
    , m_left(capacity)
{
}

qint64 FailingDevice::writeData(const char* data, qint64 length)
{
    if (m_left == 0) {
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
    // With 10 bytes left, a 16-byte write returns 10 and the next write returns -1.
    const qint64 written = QFile::writeData(data, std::min(length, m_left));
    if (written > 0)
        m_left -= written;
    return written;
}

}  // namespace korvale::test
