#pragma once

#include <QByteArrayView>
#include <QtEndian>
#include <QtGlobal>

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The scans that every byte of a large log goes through: its line ends, the commas between its
// fields, the blanks that pad them. Each is a byte at a time in `plain`, and sixteen or eight
// bytes at a time beside it, where the library's search costs more to set up than a field of a
// few bytes takes to pass over. The plain ones are what the fast ones are tested against, and
// what a build without SSE2 runs.
namespace korvale {

namespace plain {

inline const char* FindComma(const char* from, const char* stop)
{
    for (; from < stop; ++from) {
        if (*from == ',')
            return from;
    }
    return nullptr;
}

inline const char* FindLineBreak(const char* from, const char* stop)
{
    for (; from < stop; ++from) {
        if (*from == '\r' || *from == '\n')
            return from;
    }
    return stop;
}

inline quint64 CommasOf64(const char* text)
{
    quint64 found = 0;
    for (int i = 0; i < 64; ++i)
        found |= quint64(text[i] == ',') << i;
    return found;
}

inline int CountCommas(QByteArrayView text, int enough)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size() && count < enough; ++i)
        count += text[i] == ',';
    return count;
}

inline int FindCommas(QByteArrayView text, const char** commas, int most)
{
    int found = 0;
    for (const char& c : text) {
        if (found == most)
            break;
        if (c == ',')
            commas[found++] = &c;
    }
    return found;
}

inline bool IsPrintableAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (c < ' ' || c > '~')
            return false;
    }
    return true;
}

inline const char* SkipSpacesBack(const char* begin, const char* end)
{
    while (end > begin && end[-1] == ' ')
        --end;
    return end;
}

// `before`: the byte before `text`, where it goes on from bytes already copied.
inline char* DropBlanksNotAfterCommas(QByteArrayView text, char* out, char before = 0)
{
    char previous = before;
    for (const char c : text) {
        *out = c;
        out += c != ' ' || previous == ',';
        previous = c;
    }
    return out;
}

}  // namespace plain

// The first comma in [from, stop), or null when there is none.
inline const char* FindComma(const char* from, const char* stop)
{
#ifdef __SSE2__
    const __m128i commas = _mm_set1_epi8(',');
    for (; stop - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, commas)))
            return from + std::countr_zero(unsigned(found));
    }
#endif
    return plain::FindComma(from, stop);
}

// The first CR or LF in [from, stop), or `stop` when there is none.
inline const char* FindLineBreak(const char* from, const char* stop)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; stop - from >= 16; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        if (const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))))
            return from + std::countr_zero(unsigned(found));
    }
#endif
    return plain::FindLineBreak(from, stop);
}

// The commas among the 64 bytes from `text` (which holds as many), a bit each, the first
// byte's lowest: a line's commas found at once, where a search from each field would cost a
// branch that guesses where the field ends.
inline quint64 CommasOf64(const char* text)
{
#ifdef __SSE2__
    const __m128i commas = _mm_set1_epi8(',');
    quint64 found = 0;
    for (int block = 0; block < 4; ++block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * block));
        found |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, commas)))) << (16 * block);
    }
    return found;
#else
    return plain::CommasOf64(text);
#endif
}

// The commas in `text`; once `enough` are met, the count may stop at any number from there.
inline int CountCommas(QByteArrayView text, int enough)
{
    int count = 0;
#ifdef __SSE2__
    const char* from = text.data();
    const char* const stop = from + text.size();
    const __m128i commas = _mm_set1_epi8(',');
    const __m128i ones = _mm_set1_epi8(1);
    for (; stop - from >= 16 && count < enough; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        // A 1 for each comma, summed in each half of the block.
        const __m128i sums =
            _mm_sad_epu8(_mm_and_si128(_mm_cmpeq_epi8(bytes, commas), ones), _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
    text = QByteArrayView(from, stop);
#endif
    return count < enough ? count + plain::CountCommas(text, enough - count) : count;
}

// The first `most` commas of `text` in order, put in `commas` (of `most` entries); returns how
// many there are. The commas of 64 bytes are found at once and taken off their bits one by one.
Q_ALWAYS_INLINE int FindCommas(QByteArrayView text, const char** commas, int most)
{
    const char* from = text.data();
    const char* const stop = from + text.size();
    int found = 0;
    const auto take = [&](quint64 bits) {
        for (; bits != 0 && found < most; bits &= bits - 1)
            commas[found++] = from + std::countr_zero(bits);
    };
    for (; stop - from >= 64 && found < most; from += 64)
        take(CommasOf64(from));
    // The rest of a long text: its last 64 bytes, less those looked at already.
    if (found < most && from < stop && text.size() >= 64) {
        take(CommasOf64(stop - 64) >> (64 - (stop - from)));
        from = stop;
    }
    for (; from < stop && found < most; ++from) {
        if (*from == ',')
            commas[found++] = from;
    }
    return found;
}

// Whether every byte is a printable ASCII character, from the blank to the tilde.
inline bool IsPrintableAscii(QByteArrayView text)
{
#ifdef __SSE2__
    const char* at = text.data();
    const char* const end = at + text.size();
    // Signed bytes: those from 0x80 up are below the blank as well.
    const __m128i belowBlank = _mm_set1_epi8(' ' - 1);
    const __m128i pastTilde = _mm_set1_epi8('~' + 1);
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, belowBlank), _mm_cmplt_epi8(bytes, pastTilde));
        if (_mm_movemask_epi8(printable) != 0xFFFF)
            return false;
    }
    text = QByteArrayView(at, end);
#endif
    return plain::IsPrintableAscii(text);
}

// The end of [begin, end) without the blanks (spaces only) that end it. The stations pad the
// name and ID fields with runs of them, so they are passed over eight at a time.
inline const char* SkipSpacesBack(const char* begin, const char* end)
{
    constexpr quint64 Spaces = 0x2020202020202020;
    while (end - begin >= 8) {
        // Spaces become zero bytes; the last byte of the eight is the highest.
        const quint64 notSpaces = qFromLittleEndian<quint64>(end - 8) ^ Spaces;
        if (notSpaces != 0)
            return end - std::countl_zero(notSpaces) / 8;
        end -= 8;
    }
    return plain::SkipSpacesBack(begin, end);
}

// Copies `text` to `out` (room for all of it) without the blanks that do not follow a comma, and
// returns the end of what it wrote. Each byte is written and kept or not by where the next one
// goes, as a choice for each byte of the blank runs of a laid-out line is mispredicted often.
inline char* DropBlanksNotAfterCommas(QByteArrayView text, char* out)
{
    const char* in = text.data();
    const char* const end = in + text.size();
#ifdef __SSE2__
    // Sixteen bytes at a time: a laid-out line is mostly padding and text, sixteen bytes of
    // which are dropped or kept at once; only those mixing both go a byte at a time.
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i comma = _mm_set1_epi8(',');
    unsigned afterComma = 0;  // 1 when the byte before `in` is a comma
    for (; end - in >= 16; in += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const unsigned blanks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blank)));
        const unsigned commas = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
        const unsigned dropped = blanks & ~((commas << 1) | afterComma);
        afterComma = commas >> 15;
        if (dropped == 0) {
            std::memcpy(out, in, 16);
            out += 16;
        } else if (dropped != 0xFFFF) {
            for (int i = 0; i < 16; ++i) {
                *out = in[i];
                out += ((dropped >> i) & 1) ^ 1;
            }
        }
    }
#endif
    return plain::DropBlanksNotAfterCommas(QByteArrayView(in, end), out, in > text.data() ? in[-1] : 0);
}

}  // namespace korvale
