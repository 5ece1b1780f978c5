#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

namespace korvale::test {

// `text` as UTF-16 little-endian bytes, without the byte-order mark: the files of stations
// that write Unicode.
inline QByteArray encodeUtf16Le(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
    return encoder(text);
}

}  // namespace korvale::test
