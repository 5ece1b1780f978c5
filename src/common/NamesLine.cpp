#include "common/NamesLine.h"

#include "common/DateText.h"
#include "common/FieldText.h"
#include "common/NumberText.h"
#include "common/Settings.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace korvale {

namespace {

// What the files write for a date that is not set; it is read back as no date.
constexpr QLatin1StringView NoDateText{"12/30/1899"};

bool isCommentStart(QChar c)
{
    return c == u'#' || c == u'/' || c == u';' || c == u'\'';
}

char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t unitAt(QLatin1StringView text, qsizetype i)
{
    return static_cast<unsigned char>(text.data()[i]);
}

// Fields are short but many, so the characters are looked at here rather than through calls
// made for long texts; only the long calendar takes the search.
constexpr qsizetype ShortField = 32;

template<typename Text>
qsizetype firstComma(Text text)
{
    const qsizetype size = text.size();
    const qsizetype near = std::min(size, ShortField);
    for (qsizetype i = 0; i < near; ++i) {
        if (unitAt(text, i) == u',')
            return i;
    }
    if (size == near)
        return -1;
    if constexpr (std::is_same_v<Text, QStringView>) {
        return text.indexOf(u',', near);
    } else {
        const void* found = std::memchr(text.data() + near, ',', size_t(size - near));
        return found ? static_cast<const char*>(found) - text.data() : -1;
    }
}

// A 1 in each 16-bit lane of a 64-bit word: nearly every character of a names file passes the
// two loops below, which look at four characters at a time.
constexpr quint64 EachUnit = 0x0001000100010001u;
constexpr quint64 UnitTops = 0x8000 * EachUnit;

// False when no character of `text` can break a line: all lie in the printable ASCII range.
bool mayBreakLine(QStringView text)
{
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
    quint64 found = 0;
    for (; end - at >= 4; at += 4) {
        quint64 units;
        std::memcpy(&units, at, sizeof units);
        const quint64 notDel = units ^ (0x7f * EachUnit);
        // Beyond ASCII, below the blank, DEL. A lane below its bound borrows from the lane
        // above it and may mark that one too, which changes nothing: the word is marked anyway.
        found |= (units & (0xFF80 * EachUnit)) | ((units - 0x20 * EachUnit) & ~units & UnitTops)
                 | ((notDel - EachUnit) & ~notDel & UnitTops);
    }
    for (; at != end; ++at)
        found |= quint64(*at < 0x20 || *at >= 0x7f);
    return found != 0;
}

// Writes the Latin-1 bytes of `text` to `to`; false when a character lies beyond Latin-1.
bool narrowToLatin1(QStringView text, char* to)
{
    const char16_t* from = text.utf16();
    const qsizetype size = text.size();
    quint64 seen = 0;
    qsizetype i = 0;
    for (; size - i >= 4; i += 4) {
        quint64 units;
        std::memcpy(&units, from + i, sizeof units);
        seen |= units;
        const auto bytes = quint32((units & 0xFF) | ((units >> 8) & 0xFF00) | ((units >> 16) & 0xFF0000)
                                   | ((units >> 24) & 0xFF000000));
        std::memcpy(to + i, &bytes, sizeof bytes);
    }
    for (; i < size; ++i) {
        seen |= from[i];
        to[i] = char(from[i]);
    }
    return (seen & (0xFF00 * EachUnit)) == 0;
}

// As QChar::isSpace, which trimmed() follows.
bool isSpaceUnit(char16_t c)
{
    return (c <= u' ' || c >= 0x80) && QChar::isSpace(c);
}

template<typename Text>
Text trimmedText(Text text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceUnit(unitAt(text, start)))
        ++start;
    while (end > start && isSpaceUnit(unitAt(text, end - 1)))
        --end;
    return text.sliced(start, end - start);
}

// A line gives a record when, trimmed, it is no comment and has a last name before a comma.
QStringView lastNameOf(QStringView trimmedLine)
{
    if (trimmedLine.isEmpty() || isCommentStart(trimmedLine.front()))
        return {};
    const qsizetype comma = firstComma(trimmedLine);
    return comma <= 0 ? QStringView() : trimmedText(trimmedLine.first(comma));
}

template<typename Text>
bool isRecordLine(Text line)
{
    line = trimmedText(line);
    return !line.isEmpty() && !isCommentStart(QChar(unitAt(line, 0))) && firstComma(line) > 0;
}

// One-letter fields (status, certification type) share one text per letter, kept in static
// storage: its copies count no references, which the parsing threads would contend for.
QString sharedText(QStringView text)
{
    static constexpr std::array<char16_t, 2 * 128> letters = [] {
        std::array<char16_t, 2 * 128> made{};  // each letter followed by its end
        for (char16_t c = 0; c < 128; ++c)
            made[2 * c] = c;
        return made;
    }();
    if (text.size() == 1 && text.front().unicode() < 128)
        return QString::fromRawData(reinterpret_cast<const QChar*>(&letters[2 * text.front().unicode()]), 1);
    return text.toString();
}

// The value of a text that is a plain decimal number, as the files write them ("000.750",
// "-1", " 0" trimmed), exactly as LeadingNumber reads it: with at most 15 digits the digits
// and the power of ten are exact doubles, so one division rounds correctly. False for any
// other form, which takes the general reader.
bool plainDecimal(QStringView text, double& value)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (negative)
        ++i;
    quint64 digits = 0;
    int count = 0;
    int decimals = -1;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + (c - u'0');
            if (decimals >= 0)
                ++decimals;
        } else if (c == u'.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    const double magnitude = double(digits) / powers[std::max(decimals, 0)];
    value = magnitude == 0 ? 0.0 : negative ? -magnitude : magnitude;
    return true;
}

double leadingNumber(QStringView text)
{
    double value;
    return plainDecimal(text, value) ? value : LeadingNumber(text);
}

bool isNumberText(QStringView text)
{
    double value;
    if (plainDecimal(text, value))
        return true;
    const LeadingNumberScan scan = ScanLeadingNumber(text);
    return scan.found() && scan.length == text.size();
}

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// A date written "MM/DD/YYYY" as the files write it, read as ParseDateMdy reads it: a
// four-digit year is taken as written, and a month and day in range carry nowhere. False for
// any other text, which takes the general reader.
bool plainDate(QStringView text, QDate& date)
{
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/')
        return false;
    int parts[3] = {0, 0, 0};
    const qsizetype starts[3] = {0, 3, 6};
    const qsizetype lengths[3] = {2, 2, 4};
    for (int p = 0; p < 3; ++p) {
        for (qsizetype i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const auto [month, day, year] = parts;
    if (year < 1000 || month < 1 || month > 12 || day < 1)
        return false;
    if (day > monthDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0))
        return false;
    date = QDate(year, month, day);
    return true;
}

// The ID as written, split by the rule of the names file: the badge follows the first ":",
// or else the first "-"; an ID that held no "-" gets the default work group and a "-", one
// that started with "-" the default work group.
struct WrittenId {
    QStringView id;
    QStringView badge;
    bool groupAndDash = false;
    bool group = false;
};

// The ID as written under the key rule: without the characters of BreaksKey, but for the first
// colon, which parts the ID from its badge. `storage` holds it when it had to be cleaned.
QStringView keyedWrittenId(QStringView written, QString& storage)
{
    const qsizetype colon = written.indexOf(u':');
    const auto breaks = [colon, written](qsizetype i) { return i != colon && BreaksKey(written[i].unicode()); };
    qsizetype i = 0;
    while (i < written.size() && !breaks(i))
        ++i;
    if (i == written.size())
        return written;
    storage.resize(0);
    storage.reserve(written.size());
    for (i = 0; i < written.size(); ++i) {
        if (!breaks(i))
            storage.append(written[i]);
    }
    return storage;
}

WrittenId splitWrittenId(QStringView written)
{
    const qsizetype colon = written.indexOf(u':');
    const qsizetype dash = written.indexOf(u'-');
    WrittenId split;
    split.id = colon >= 0 ? written.first(colon) : written;
    split.badge = colon >= 0 ? written.sliced(colon + 1) : dash >= 0 ? written.sliced(dash + 1) : written;
    split.groupAndDash = dash < 0;
    split.group = dash == 0;
    return split;
}

// The ID as written in a line, from `rest`, the line after its last name; empty when the line
// has none. Fields are cut as the reader cuts them: a field ends at the next comma, unless
// that comma is the first character of the rest (or there is none): then the whole rest is
// the line's last field.
QStringView writtenIdOf(QStringView rest)
{
    for (int field = 2;; ++field) {
        const qsizetype comma = firstComma(rest);
        const bool last = comma <= 0;
        const QStringView text = trimmedText(last ? rest : rest.first(comma));
        if (field == 3)
            return text;
        if (last)
            return {};
        rest = rest.sliced(comma + 1);
    }
}

// The last `size` characters of `text`, kept in the storage of `text` (which ends there,
// so they end as every text does). A badge is most often the end of its ID: the two then take
// one allocation.
QString endOf(const QString& text, qsizetype size)
{
    QString::DataPointer end = text.data_ptr();
    end.ptr += text.size() - size;
    end.size = size;
    return QString(std::move(end));
}

// Fills a record, sharing each text with the same text of the employee read before, so that
// reading an unchanged file again costs no new storage.
class RecordBuilder {
public:
    RecordBuilder(EmployeeRecord& record, const EmployeeRecord* previous, SharedTexts* texts, RecordBlocks* blocks)
        : r(record)
        , m_previous(previous)
        , m_texts(texts)
        , m_blocks(blocks)
    {
    }

    // A text that other employees may have too.
    void text(QString EmployeeRecord::*field, QStringView value)
    {
        if (m_previous && m_previous->*field == value)
            r.*field = m_previous->*field;
        else if (m_blocks && value.size() > SharedTexts::MaxLength)
            r.*field = joined({value});  // seldom shared
        else if (m_texts)
            r.*field = m_texts->get(value);
        else
            r.*field = sharedText(value);
    }

    // A text of this employee's own (ID, badge), kept where it is met.
    void ownText(QString EmployeeRecord::*field, QStringView value)
    {
        if (m_previous && m_previous->*field == value)
            r.*field = m_previous->*field;
        else
            r.*field = value.isEmpty() ? value.toString() : joined({value});
    }

    // The parts one after another, laid out in the read's blocks when it has them.
    QString joined(std::initializer_list<QStringView> parts)
    {
        qsizetype size = 0;
        for (const QStringView part : parts)
            size += part.size();
        QString made;
        char16_t* to;
        if (m_blocks) {
            to = m_blocks->texts.room(size);
        } else {
            made = QString(size, Qt::Uninitialized);
            to = reinterpret_cast<char16_t*>(made.data());
        }
        for (const QStringView part : parts) {
            if (!part.isEmpty())
                std::memcpy(to, part.utf16(), size_t(part.size()) * sizeof(char16_t));
            to += part.size();
        }
        return m_blocks ? m_blocks->texts.keep(size) : made;
    }

    // A leave calendar, kept as Latin-1 bytes; false, and nothing kept, for one beyond Latin-1.
    // One that the employee had before or that is `usual` shares that one's storage.
    bool calendar(QStringView value, const QByteArray& usual)
    {
        Q_ASSERT(value.size() == AttendanceLength);
        // Made where a calendar of its own is to be kept, and kept only when it is one.
        std::array<char, AttendanceLength> scratch;
        char* const to = m_blocks ? m_blocks->calendars.room(value.size()) : scratch.data();
        if (!narrowToLatin1(value, to))
            return false;
        const QByteArrayView made(to, value.size());
        if (m_previous && made == m_previous->EmpAttendance)
            r.EmpAttendance = m_previous->EmpAttendance;
        else if (made == usual)
            r.EmpAttendance = usual;
        else
            r.EmpAttendance = m_blocks ? m_blocks->calendars.keep(value.size()) : made.toByteArray();
        return true;
    }

    void id(QStringView written, const QString& workGroupDefaultId)
    {
        QString keyed;
        const WrittenId split = splitWrittenId(keyedWrittenId(written, keyed));
        if (split.groupAndDash || split.group) {
            r.EmpId = joined({workGroupDefaultId, split.groupAndDash ? u"-" : QStringView(), split.id});
        } else {
            ownText(&EmployeeRecord::EmpId, split.id);
        }
        if (m_previous && m_previous->EmpBadge == split.badge)
            r.EmpBadge = m_previous->EmpBadge;
        else if (!split.badge.isEmpty() && QStringView(r.EmpId).endsWith(split.badge))
            r.EmpBadge = endOf(r.EmpId, split.badge.size());
        else
            r.EmpBadge = split.badge.isEmpty() ? split.badge.toString() : joined({split.badge});
    }

    void fullName()
    {
        const QString& last = r.EmpLastName;
        const QString& first = r.EmpFirstName;
        if (m_previous) {
            const QStringView full = m_previous->EmpFullName;
            if (full.size() == last.size() + 2 + first.size() && full.startsWith(last)
                && full.sliced(last.size(), 2) == u", " && full.endsWith(first)) {
                r.EmpFullName = m_previous->EmpFullName;
                return;
            }
        }
        r.EmpFullName = joined({last, u", ", first});
    }

    EmployeeRecord& r;

private:
    const EmployeeRecord* m_previous;
    SharedTexts* m_texts;
    RecordBlocks* m_blocks;
};

// What storing one field did to the line.
enum class Step { Next, EndLine, TooLarge };

// A line's last field holds a number only when the whole text is one; a field with further
// fields after it is the number it starts with.
Step storeLimit(QStringView text, bool last, float& into)
{
    if (text.isEmpty() || (last && !isNumberText(text)))
        return Step::EndLine;
    const double value = leadingNumber(text);
    if (!(std::abs(value) <= double(FLT_MAX)))
        return Step::TooLarge;
    into = float(value);
    return Step::Next;
}

Step storeWhole(QStringView text, qint16& into)
{
    const double value = RoundHalfEven(leadingNumber(text));
    if (!(value >= -32768 && value <= 32767))
        return Step::TooLarge;
    into = qint16(value);
    return Step::Next;
}

Step storeFlag(QStringView text, bool last, Flag& into)
{
    if (text.isEmpty() || (last && !isNumberText(text)))
        return Step::EndLine;
    return storeWhole(text, into);
}

Step storeDate(QStringView text, int currentYear, QDate& into)
{
    if (text == NoDateText) {
        into = QDate();
        return Step::Next;
    }
    if (plainDate(text, into))
        return Step::Next;
    if (text.isEmpty())
        return Step::EndLine;
    // A date that does not read is no date; the fields after it are read as usual.
    into = ParseDateMdy(text, currentYear);
    return Step::Next;
}

// Stores field `field` (2 to 18) of a line. `last` tells whether it is the line's last field,
// `following` is the text after its comma otherwise; field 3 is kept as written in `writtenId`.
Step storeField(int field, QStringView text, bool last, QStringView following, const NamesLineDefaults& defaults,
                RecordBuilder& b, QStringView& writtenId)
{
    EmployeeRecord& r = b.r;
    const int currentYear = defaults.currentYear;
    auto storeText = [&](QString EmployeeRecord::*into) {
        if (text.isEmpty())
            return Step::EndLine;
        b.text(into, text);
        return Step::Next;
    };
    switch (field) {
    case 2:
        return storeText(&EmployeeRecord::EmpFirstName);
    case 3:
        if (text.isEmpty())
            return Step::EndLine;
        writtenId = text;
        return Step::Next;
    case 4:
        return storeLimit(text, last, r.EmpWristMin);
    case 5:
        return storeLimit(text, last, r.EmpWristMax);
    case 6:
        return storeLimit(text, last, r.EmpFootMin);
    case 7:
        return storeLimit(text, last, r.EmpFootMax);
    case 8:
        return storeFlag(text, last, r.EmpWristRequired);
    case 9:
        return storeFlag(text, last, r.EmpFootRequired);
    case 10:
        return storeText(&EmployeeRecord::EmpStatus);
    case 11:
        return storeDate(text, currentYear, r.EmpStatusStart);
    case 12:
        return storeDate(text, currentYear, r.EmpStatusStop);
    case 13:
        return storeText(&EmployeeRecord::EmpCertType);
    case 14:
        return storeDate(text, currentYear, r.EmpCertExpires);
    case 15:
        // The calendar is kept one byte a day: one with a letter beyond Latin-1 does not read.
        if (text.size() != AttendanceLength)
            return Step::EndLine;
        return b.calendar(text, defaults.attendance) ? Step::Next : Step::EndLine;
    case 16:
        // With further fields but nothing after its comma, the warning is not taken.
        if (last ? text.isEmpty() : following.isEmpty())
            return Step::EndLine;
        return storeWhole(text, r.EmpCertWarning);
    case 17:
        if (last ? text.isEmpty() : following.isEmpty())
            return Step::EndLine;
        b.text(&EmployeeRecord::EmpPassword, text);
        return Step::Next;
    case 18:
        if (!text.isEmpty())
            r.EmpUpdateFlag = toFlag(leadingNumber(text) != 0);
        return Step::EndLine;  // anything after the update flag is ignored
    }
    return Step::EndLine;
}

// Where a last name starts once the characters that would make its line a comment, or that a
// read trims away, are passed over.
qsizetype lastNameStart(QStringView name)
{
    qsizetype start = 0;
    while (start < name.size()
           && (name[start].isSpace() || isCommentStart(name[start]) || BreaksField(name[start].unicode())))
        ++start;
    return start;
}

// Writes a names line straight into text storage that is large enough for it.
class LineWriter {
public:
    // Room a line needs besides its texts: padding, separators, numbers and dates.
    static constexpr qsizetype Overhead = 400;

    explicit LineWriter(char16_t* start)
        : m_start(start)
        , m_at(start)
    {
    }

    char16_t* at() const { return m_at; }

    // True once a text had a character that would break the line (or a key).
    bool cleaned() const { return m_cleaned; }
    void noteCleaned() { m_cleaned = true; }

    // A text with the characters that would break the line turned into blanks.
    void text(QStringView value)
    {
        const char16_t* from = value.utf16();
        const qsizetype size = value.size();
        if (size == 0)
            return;
        // Texts almost never need cleaning, and the characters to clean lie at or below the
        // comma or above the printable ASCII range: the lowest and highest characters tell
        // whether to look closer, a copy does the rest. (Flipping the top bit makes the
        // comparisons signed ones, which every x86-64 has.)
        qint16 lowest = 0x7FFF;
        qint16 highest = -0x8000;
        for (qsizetype i = 0; i < size; ++i) {
            const qint16 flipped = qint16(from[i] ^ 0x8000);
            lowest = std::min(lowest, flipped);
            highest = std::max(highest, flipped);
        }
        std::memcpy(m_at, from, size_t(size) * sizeof(char16_t));
        if (char16_t(lowest ^ 0x8000) <= u',' || char16_t(highest ^ 0x8000) >= 0x7f) {
            for (qsizetype i = 0; i < size; ++i) {
                if (BreaksField(m_at[i])) {
                    m_at[i] = u' ';
                    m_cleaned = true;
                }
            }
        }
        m_at += size;
    }

    // A Latin-1 text, cleaned as text() cleans.
    void latin1(QLatin1StringView value)
    {
        for (const char c : value) {
            const char16_t u = static_cast<unsigned char>(c);
            const bool breaks = BreaksField(u);
            m_cleaned = m_cleaned || breaks;
            *m_at++ = breaks ? u' ' : u;
        }
    }

    // An ID or badge without the characters that a key is kept without.
    void key(QStringView value)
    {
        for (const QChar c : value) {
            if (BreaksKey(c.unicode()))
                m_cleaned = true;
            else
                *m_at++ = c.unicode();
        }
    }

    void copy(QStringView value)
    {
        if (value.isEmpty())
            return;
        std::memcpy(m_at, value.utf16(), size_t(value.size()) * sizeof(char16_t));
        m_at += value.size();
    }

    void character(char16_t c) { *m_at++ = c; }

    void separator()
    {
        *m_at++ = u',';
        *m_at++ = u' ';
    }

    void padTo(qsizetype length)
    {
        while (m_at - m_start < length)
            *m_at++ = u' ';
    }

    void digits(quint64 n, int width)
    {
        char16_t reversed[24];
        int count = 0;
        do {
            reversed[count++] = char16_t(u'0' + n % 10);
            n /= 10;
        } while (n != 0);
        for (; count < width; ++count)
            reversed[count] = u'0';
        while (count > 0)
            *m_at++ = reversed[--count];
    }

    void signedNumber(qint32 n, bool blankWhenPositive)
    {
        if (n < 0)
            *m_at++ = u'-';
        else if (blankWhenPositive)
            *m_at++ = u' ';
        digits(quint64(n < 0 ? -qint64(n) : qint64(n)), 1);
    }

    // As FormatTwoDecimals and FormatThreeDecimals write it: at least three digits before the
    // point. The common sizes are written here; the rest by the helper itself.
    void decimals(float x, int places, QString (*format)(float))
    {
        static constexpr double scale[] = {1, 10, 100, 1000};
        if (x > 0 && !std::isinf(x)) {
            const double scaled = RoundHalfEven(double(x) * scale[places]);
            if (scaled < 1e15) {
                const auto n = quint64(scaled);
                const quint64 unit = quint64(scale[places]);
                digits(n / unit, 3);
                *m_at++ = u'.';
                digits(n % unit, places);
                return;
            }
        }
        copy(format(x));
    }

    void date(QDate date)
    {
        int year = 0;
        int month = 0;
        int day = 0;
        date.getDate(&year, &month, &day);
        if (!date.isValid() || year < 0 || year > 9999) {
            copy(FormatDateMMDDYYYY(date));
            return;
        }
        digits(quint64(month), 2);
        *m_at++ = u'/';
        digits(quint64(day), 2);
        *m_at++ = u'/';
        digits(quint64(year), 4);
    }

private:
    char16_t* m_start;
    char16_t* m_at;
    bool m_cleaned = false;
};

}  // namespace

QString SharedTexts::get(QStringView text)
{
    if (text.size() > MaxLength)
        return text.toString();
    if (text.size() <= 1)
        return sharedText(text);
    // FNV-1a: on texts this short it is quicker than a general hash.
    quint32 hash = 2166136261u;
    for (const QChar c : text)
        hash = (hash ^ c.unicode()) * 16777619u;
    // Each thread first looks among the texts it met last, which takes no lock: the threads
    // that parse at once meet the same common names and would all wait for their shard. (A
    // text found there may come from an earlier read; it is the same text all the same.)
    struct Recent {
        std::array<QString, 256> texts;
        std::array<quint32, 256> hashes{};
    };
    thread_local Recent recent;
    const size_t near = (hash >> 8) % recent.texts.size();
    if (recent.hashes[near] == hash && recent.texts[near] == text)
        return recent.texts[near];

    Shard& shard = m_shards[hash % ShardCount];
    const std::lock_guard hold(shard.lock);
    if (2 * (shard.used + 1) > shard.texts.size())
        shard.grow();
    QString& slot = shard.slotFor(text, hash);
    if (slot.isNull()) {
        slot = text.toString();
        ++shard.used;
    }
    recent.texts[near] = slot;
    recent.hashes[near] = hash;
    return slot;
}

QString& SharedTexts::Shard::slotFor(QStringView text, quint32 hash)
{
    const size_t mask = texts.size() - 1;
    for (size_t at = (hash / ShardCount) & mask;; at = (at + 1) & mask) {
        QString& slot = texts[at];
        if (slot.isNull()) {
            hashes[at] = hash;
            return slot;
        }
        if (hashes[at] == hash && slot == text)
            return slot;
    }
}

void SharedTexts::Shard::grow()
{
    std::vector<QString> kept = std::move(texts);
    const std::vector<quint32> keptHashes = std::move(hashes);
    texts = std::vector<QString>(std::max<size_t>(16, 2 * kept.size()));
    hashes.assign(texts.size(), 0);
    for (size_t i = 0; i < kept.size(); ++i) {
        if (!kept[i].isNull())
            slotFor(kept[i], keptHashes[i]) = std::move(kept[i]);
    }
}

const EmployeeRecord* PreviousEmployees::find(qint32 position, QStringView id) const
{
    const EmployeeRecord* here =
        position >= 0 && size_t(position) < m_records.size() ? &m_records[size_t(position)] : nullptr;
    if (id.isEmpty() || m_records.empty() || (here && here->EmpId == id))
        return here;
    // A compact index, built the first time an employee is not at its old position.
    std::call_once(m_indexed, [this] {
        m_byId.reserve(m_records.size());
        for (size_t i = 0; i < m_records.size(); ++i)
            m_byId.emplace_back(quint32(qHash(QStringView(m_records[i].EmpId))), qint32(i));
        std::sort(m_byId.begin(), m_byId.end());
    });
    const auto hash = quint32(qHash(id));
    auto at = std::lower_bound(m_byId.begin(), m_byId.end(), std::pair<quint32, qint32>(hash, 0));
    for (; at != m_byId.end() && at->first == hash; ++at) {
        if (m_records[size_t(at->second)].EmpId == id)
            return &m_records[size_t(at->second)];
    }
    return here;
}

bool IsNamesCommentLine(QStringView line)
{
    line = line.trimmed();
    return !line.isEmpty() && isCommentStart(line.front());
}

bool IsNamesRecordLine(QStringView line)
{
    return isRecordLine(line);
}

bool IsNamesRecordLine(QLatin1StringView line)
{
    return isRecordLine(line);
}

NamesLineDefaults::NamesLineDefaults(const Settings& settings, QDate readOn)
    : WristMin(settings.WristRMinDefault)
    , WristMax(settings.WristRMaxDefault)
    , FootMin(settings.FootRMinDefault)
    , FootMax(settings.FootRMaxDefault)
    , WristRequired(settings.WristRequiredDefault)
    , FootRequired(settings.FootRequiredDefault)
    , WorkGroupDefaultId(CleanWorkGroupText(settings.WorkGroupDefaultId))
    , today(readOn)
    , currentYear(readOn.year())
    , attendance(AttendanceLength, 'A')
{
}

NamesLineParse ParseNamesLine(QStringView line, qint32 position, const NamesLineDefaults& defaults,
                              EmployeeRecord& r, const PreviousEmployees* previous, qint32* previousPosition,
                              RecordBlocks* blocks)
{
    if (previousPosition)
        *previousPosition = -1;
    line = trimmedText(line);
    QStringView lastName = lastNameOf(line);
    if (lastName.isEmpty())
        return NamesLineParse::NoRecord;
    QStringView rest = line.sliced(firstComma(line) + 1);

    // What is read is cleaned as the writer cleans it, so that a written line reads back as it
    // was read: a control character is a blank, and a last name keeps no leading comment mark.
    QString cleanedLastName;
    bool nameless = false;
    if (mayBreakLine(lastName) && HoldsLineBreaks(lastName)) {
        cleanedLastName = LastNameAsRead(lastName.toString(), nameless);
        lastName = cleanedLastName;
    }
    QString cleanedRest;
    if (mayBreakLine(rest) && HoldsLineBreaks(rest)) {
        cleanedRest = CleanLineText(rest.toString());
        rest = cleanedRest;
    }

    const EmployeeRecord* before = nullptr;
    if (previous) {
        QString keyed;
        const WrittenId written = splitWrittenId(keyedWrittenId(writtenIdOf(rest), keyed));
        before = previous->find(position, written.groupAndDash || written.group ? QStringView() : written.id);
        if (before && previousPosition)
            *previousPosition = previous->positionOf(*before);
    }
    RecordBuilder b(r, before, previous ? &previous->texts() : nullptr, blocks);
    b.text(&EmployeeRecord::EmpLastName, lastName);
    r.EmpFirstName = QStringLiteral("zzz");
    r.EmpWristMin = defaults.WristMin;
    r.EmpWristMax = defaults.WristMax;
    r.EmpFootMin = defaults.FootMin;
    r.EmpFootMax = defaults.FootMax;
    r.EmpWristRequired = defaults.WristRequired;
    r.EmpFootRequired = defaults.FootRequired;
    r.EmpStatus = QStringLiteral("E");
    r.EmpStatusStart = defaults.today;
    r.EmpStatusStop = defaults.today;
    r.EmpCertType = QStringLiteral("1");
    r.EmpCertExpires = defaults.today;
    r.EmpCertWarning = 0;
    r.EmpPassword.clear();
    r.EmpUpdateFlag = 0;

    QStringView writtenId;
    // The default calendar is given only to a line without one: every parsing thread taking
    // and dropping a reference to it would contend for it.
    bool calendarRead = false;
    QString withoutCommas;  // the last field's text, which `writtenId` may keep
    for (int field = 2; field <= 18; ++field) {
        const qsizetype comma = firstComma(rest);
        const bool last = comma <= 0;
        QStringView text = trimmedText(last ? rest : rest.first(comma));
        // A last field that follows a comma at once holds the commas after it, which the
        // writer writes as blanks.
        if (last && text.contains(u',')) {
            withoutCommas = CleanFieldText(text.toString());
            text = trimmedText(QStringView(withoutCommas));
        }
        const QStringView following = last ? QStringView() : rest.sliced(comma + 1);
        const Step step = storeField(field, text, last, following, defaults, b, writtenId);
        if (step == Step::TooLarge)
            return NamesLineParse::NumberTooLarge;
        calendarRead = calendarRead || (field == 15 && step == Step::Next);
        if (last || step == Step::EndLine)
            break;
        rest = following;
    }
    if (!calendarRead)
        r.EmpAttendance = defaults.attendance;
    // A line without an ID has its position for one (a key holds no blank).
    if (writtenId.isEmpty())
        b.id(QString::number(position), defaults.WorkGroupDefaultId);
    else
        b.id(writtenId, defaults.WorkGroupDefaultId);
    b.fullName();
    return nameless ? NamesLineParse::RecordWithoutLastName : NamesLineParse::Record;
}

QString CleanWrittenIdText(const QString& written)
{
    QString keyed;
    const QStringView kept = keyedWrittenId(written, keyed);
    return kept.data() == written.data() ? written : keyed;
}

QString CleanLastName(const QString& text)
{
    return CleanFieldText(text.sliced(lastNameStart(text)));
}

QString LastNameAsRead(const QString& text, bool& missing)
{
    const QString cleaned = CleanLastName(text).trimmed();
    missing = cleaned.isEmpty();
    return missing ? QString(MissingLastName) : cleaned;
}

bool AppendNamesLine(QString& out, const EmployeeRecord& r)
{
    const qsizetype lastNameFrom = lastNameStart(r.EmpLastName);
    const QStringView lastName = QStringView(r.EmpLastName).sliced(lastNameFrom);
    // Blanks before a last name go unremarked, as a read trims them anyway.
    const QStringView cut = QStringView(r.EmpLastName).first(lastNameFrom);
    const bool lastNameCut = std::any_of(cut.cbegin(), cut.cend(), [](QChar c) { return c != u' '; });
    const qsizetype texts = lastName.size() + r.EmpFirstName.size() + r.EmpId.size() + r.EmpBadge.size()
                            + r.EmpStatus.size() + r.EmpCertType.size() + r.EmpAttendance.size()
                            + r.EmpPassword.size();
    const qsizetype start = out.size();
    out.resize(start + texts + LineWriter::Overhead);
    char16_t* const base = reinterpret_cast<char16_t*>(out.data());
    LineWriter w(base + start);

    w.text(lastName);
    w.separator();
    w.text(r.EmpFirstName);
    w.separator();
    w.padTo(21);

    char16_t* const id = w.at();
    w.key(r.EmpId);
    // The badge is written only when the number after the work group does not give it.
    const QStringView writtenId(id, w.at() - id);
    const qsizetype dash = writtenId.indexOf(u'-');
    const QStringView number = dash < 0 ? writtenId : writtenId.sliced(dash + 1);
    const QString badge = CleanKeyText(r.EmpBadge);
    if (badge.size() != r.EmpBadge.size())
        w.noteCleaned();
    if (number != badge) {
        w.character(u':');
        w.copy(badge);
    }
    w.separator();
    w.padTo(43);

    w.decimals(r.EmpWristMin, 3, FormatThreeDecimals);
    w.separator();
    w.decimals(r.EmpWristMax, 2, FormatTwoDecimals);
    w.separator();
    w.decimals(r.EmpFootMin, 3, FormatThreeDecimals);
    w.separator();
    w.decimals(r.EmpFootMax, 2, FormatTwoDecimals);
    w.separator();
    w.signedNumber(r.EmpWristRequired, true);
    w.separator();
    w.signedNumber(r.EmpFootRequired, true);
    w.separator();
    w.text(r.EmpStatus);
    w.separator();
    w.date(r.EmpStatusStart);
    w.separator();
    w.date(r.EmpStatusStop);
    w.separator();
    w.text(r.EmpCertType);
    w.separator();
    w.date(r.EmpCertExpires);
    w.separator();
    w.latin1(QLatin1StringView(r.EmpAttendance));
    w.separator();
    w.signedNumber(r.EmpCertWarning, false);
    w.separator();
    w.text(r.EmpPassword);
    w.separator();
    w.character(r.EmpUpdateFlag != 0 ? u'1' : u'0');
    out.truncate(w.at() - base);
    return lastNameCut || w.cleaned();
}

QString FormatNamesLine(const EmployeeRecord& record)
{
    QString line;
    line.reserve(512);
    AppendNamesLine(line, record);
    return line;
}

}  // namespace korvale
