#include "platform/ByteScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace korvale {
namespace {

// A scan's outcome as numbers: the places it found counted from the start of the text. Filled
// into a vector used again, and the output of a scan that writes into `room`, which is the
// text's size exactly, so that a write past it is caught.
using Outcome = std::vector<qint64>;

qint64 placeIn(QByteArrayView text, const char* found)
{
    return found ? qint64(found - text.data()) : -1;
}

template <typename Find>
void findOne(QByteArrayView text, Outcome& outcome, Find find)
{
    outcome.push_back(placeIn(text, find(text.data(), text.data() + text.size())));
}

// Both ends of a text long enough, as the scans of a line's head and of its last bytes read them.
void commasOf64(QByteArrayView text, Outcome& outcome, quint64 (*commas)(const char*))
{
    if (text.size() >= 64) {
        outcome.push_back(qint64(commas(text.data())));
        outcome.push_back(qint64(commas(text.data() + text.size() - 64)));
    }
}

// A count that stops once enough are met needs only say whether it met them, and what it
// counted below them.
void countCommas(QByteArrayView text, Outcome& outcome, int (*count)(QByteArrayView, int))
{
    for (const int enough : {0, 1, 3, 5, 100}) {
        const int counted = count(text, enough);
        outcome.push_back(counted >= enough ? -1 : counted);
    }
}

void findCommas(QByteArrayView text, Outcome& outcome, int (*find)(QByteArrayView, const char**, int))
{
    const char* commas[40];
    for (const int most : {0, 1, 5, 11, 40}) {
        const int found = find(text, commas, most);
        outcome.push_back(found);
        for (int i = 0; i < found; ++i)
            outcome.push_back(placeIn(text, commas[i]));
    }
}

void dropBlanks(QByteArrayView text, char* room, Outcome& outcome, char* (*drop)(QByteArrayView, char*))
{
    outcome.assign(static_cast<const char*>(room), static_cast<const char*>(drop(text, room)));
}

// Each fast scan gives what its plain twin gives, for texts of every length up to past four
// blocks of sixteen and one of sixty-four, at every alignment, with each byte the scans look
// for at every place, and in runs mixed with bytes beside those the scans take. The text lies
// at the end of its own allocation, so that a read past it is caught.
TEST(ByteScan, EachFastScanGivesWhatItsPlainTwinGives)
{
    using Scan = void (*)(QByteArrayView text, char* room, Outcome& outcome);
    const struct {
        const char* name;
        Scan fast;
        Scan plain;
    } scans[] = {
        {"FindComma", [](QByteArrayView t, char*, Outcome& o) { findOne(t, o, FindComma); },
         [](QByteArrayView t, char*, Outcome& o) { findOne(t, o, plain::FindComma); }},
        {"FindLineBreak", [](QByteArrayView t, char*, Outcome& o) { findOne(t, o, FindLineBreak); },
         [](QByteArrayView t, char*, Outcome& o) { findOne(t, o, plain::FindLineBreak); }},
        {"CommasOf64", [](QByteArrayView t, char*, Outcome& o) { commasOf64(t, o, CommasOf64); },
         [](QByteArrayView t, char*, Outcome& o) { commasOf64(t, o, plain::CommasOf64); }},
        {"CountCommas", [](QByteArrayView t, char*, Outcome& o) { countCommas(t, o, CountCommas); },
         [](QByteArrayView t, char*, Outcome& o) { countCommas(t, o, plain::CountCommas); }},
        {"FindCommas", [](QByteArrayView t, char*, Outcome& o) { findCommas(t, o, FindCommas); },
         [](QByteArrayView t, char*, Outcome& o) { findCommas(t, o, plain::FindCommas); }},
        {"IsPrintableAscii", [](QByteArrayView t, char*, Outcome& o) { o.push_back(IsPrintableAscii(t)); },
         [](QByteArrayView t, char*, Outcome& o) { o.push_back(plain::IsPrintableAscii(t)); }},
        {"SkipSpacesBack", [](QByteArrayView t, char*, Outcome& o) { findOne(t, o, SkipSpacesBack); },
         [](QByteArrayView t, char*, Outcome& o) { findOne(t, o, plain::SkipSpacesBack); }},
        {"DropBlanksNotAfterCommas",
         [](QByteArrayView t, char* room, Outcome& o) {
             dropBlanks(t, room, o, [](QByteArrayView x, char* out) { return DropBlanksNotAfterCommas(x, out); });
         },
         [](QByteArrayView t, char* room, Outcome& o) {
             dropBlanks(t, room, o, [](QByteArrayView x, char* out) { return plain::DropBlanksNotAfterCommas(x, out); });
         }},
    };
    // What the scans look for, and bytes beside those they take, of either sign.
    const char marks[] = {',', ' ', '\r', '\n', '\x80', '\x1F', '\t', '~', '\x7F', '\xFF'};
    constexpr size_t SoughtMarks = 6;  // the first ones, each put at every place
    quint32 seed = 59;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };

    for (qsizetype size = 0; size <= 72; ++size) {
        std::vector<QByteArray> texts;
        for (size_t mark = 0; mark < SoughtMarks; ++mark) {
            for (qsizetype at = 0; at < size; ++at) {
                // Once more at the end, where a scan should not stop before the first.
                QByteArray text(size, marks[mark] == ' ' ? 'x' : ' ');
                text[at] = marks[mark];
                text[size - 1] = marks[mark];
                texts.push_back(text);
            }
        }
        for (int variant = 0; variant < 16; ++variant) {
            QByteArray text;
            while (text.size() < size)
                text.append(qsizetype(1 + next() % 12), marks[next() % std::size(marks)]);
            text.truncate(size);
            texts.push_back(text);
        }
        texts.push_back(QByteArray(size, ' '));
        texts.push_back(QByteArray(size, 'x'));

        const auto room = std::make_unique<char[]>(size_t(size));
        Outcome fast;
        Outcome plain;
        for (qsizetype align = 0; align < 16; ++align) {
            const auto memory = std::make_unique<char[]>(size_t(align + size));
            for (const QByteArray& text : texts) {
                std::copy(text.begin(), text.end(), memory.get() + align);
                const QByteArrayView at(memory.get() + align, size);
                for (const auto& scan : scans) {
                    fast.clear();
                    plain.clear();
                    scan.fast(at, room.get(), fast);
                    scan.plain(at, room.get(), plain);
                    ASSERT_EQ(fast, plain) << scan.name << " of \"" << text.toPercentEncoding().constData()
                                           << "\" at alignment " << align;
                }
            }
        }
    }
}

// A comma is found and counted where it stands whether it falls in a whole block of bytes
// searched at once or in the few bytes after the last, and nothing past the end is taken for
// one.
TEST(ByteScan, CommasAreFoundAndCountedWhereverTheyStand)
{
    for (qsizetype size = 0; size <= 40; ++size) {
        for (qsizetype at = -1; at < size; ++at) {
            // Commas past the end, which the search must not see.
            QByteArray bytes(size + 16, ',');
            bytes.fill('x', size);
            if (at >= 0) {
                bytes[at] = ',';
                bytes[size - 1 > at ? size - 1 : at] = ',';
            }
            const char* found = FindComma(bytes.constData(), bytes.constData() + size);
            const char* expected = at < 0 ? nullptr : bytes.constData() + at;
            EXPECT_EQ(found, expected) << size << " " << at;
        }
    }
    // Every third byte a comma, over blocks and the bytes after them.
    for (qsizetype size = 0; size <= 70; ++size) {
        QByteArray bytes(size + 16, ',');
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = i % 3 == 2 ? ',' : 'x';
        const int commas = int(size / 3);
        const QByteArrayView text(bytes.constData(), size);
        EXPECT_EQ(CountCommas(text, 100), commas) << size;
        EXPECT_EQ(std::min(CountCommas(text, 5), 5), std::min(commas, 5)) << size;
    }
}

}  // namespace
}  // namespace korvale
