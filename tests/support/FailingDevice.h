#pragma once

#include <QFile>

namespace korvale::test {

// A file on a disk that fills up: writes go through until `capacity` bytes have been written
// through this device, then fail, the write that reaches the limit going through in part, as
// on a full disk, past a quota or past the file size limit.
class FailingDevice final : public QFile {
public:
    FailingDevice(const QString& path, qint64 capacity);

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    qint64 m_left;
};

}  // namespace korvale::test
