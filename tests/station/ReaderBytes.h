#pragma once

#include <QByteArray>

#include <initializer_list>

namespace korvale::test {

// Bytes from a reader, given by their codes.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int v : values)
        result.append(char(v));
    return result;
}

// A Casi-Rusco stream of `length` bytes with a 1 bit (248) at the given byte numbers (from
// 1) and 0 bits (128, as a reader that must not send NUL bytes sends them) elsewhere.
inline QByteArray bitStream(qsizetype length, std::initializer_list<int> ones)
{
    QByteArray stream(length, char(128));
    for (const int byteNumber : ones)
        stream[byteNumber - 1] = char(248);
    return stream;
}

}  // namespace korvale::test
