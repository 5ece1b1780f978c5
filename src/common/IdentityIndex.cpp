#include "common/IdentityIndex.h"

#include "common/EmployeeTable.h"
#include "common/WorkerThreads.h"

#include <algorithm>
#include <bit>

namespace korvale {

namespace {

constexpr quint32 HashBasis = 2166136261u;
constexpr quint32 HashPrime = 16777619u;

// Hashes the text as its case-folded code points, which is what a case-insensitive compare
// sees: two texts that compare equal ignoring case get the same hash.
quint32 addFolded(quint32 hash, QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z')
                c += u'a' - u'A';
        } else {
            if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
            c = QChar::toCaseFolded(c);
        }
        hash = (hash ^ quint32(c)) * HashPrime;
    }
    return hash;
}

quint32 identityHash(QStringView id, QStringView badge)
{
    // A value no code point takes separates the two, so "ab" + "c" and "a" + "bc" differ.
    return addFolded((addFolded(HashBasis, id) ^ 0x110000u) * HashPrime, badge);
}

// Folding keeps the number of UTF-16 units, so texts of different sizes never match.
bool sameText(const QString& text, QStringView other)
{
    return text.size() == other.size() && QStringView(text).compare(other, Qt::CaseInsensitive) == 0;
}

}  // namespace

quint32 IdentityIndex::hashOf(QStringView id, QStringView badge) const
{
    return m_key == Key::Badge ? addFolded(HashBasis, badge) : identityHash(id, badge);
}

bool IdentityIndex::matches(const EmployeeRecord& record, QStringView id, QStringView badge) const
{
    return (m_key == Key::Badge || sameText(record.EmpId, id)) && sameText(record.EmpBadge, badge);
}

void IdentityIndex::rebuild(const std::vector<EmployeeRecord>& records)
{
    const size_t count = records.size();
    const size_t buckets = std::bit_ceil(std::max<size_t>(16, 2 * count + 2));
    m_heads.assign(buckets, -1);
    m_next.assign(count, -1);
    m_next.reserve(buckets / 2);
    m_hashes.resize(count);
    m_hashes.reserve(buckets / 2);
    // Reading the texts of every record is most of the work, and it is shared out; filing the
    // hashes is quick.
    constexpr size_t Slice = 8192;
    {
        WorkerThreads hashers(count > 2 * Slice ? WorkerThreads::forBulkWork() : 0);
        for (size_t from = 0; from < count; from += Slice) {
            hashers.add([this, &records, from, to = std::min(count, from + Slice)] {
                for (size_t i = from; i < to; ++i)
                    m_hashes[i] = hashOf(records[i].EmpId, records[i].EmpBadge);
            });
        }
    }
    for (size_t i = 0; i < count; ++i)
        link(qint32(i), m_hashes[i]);
}

void IdentityIndex::link(qint32 position, quint32 hash)
{
    const size_t bucket = bucketOf(hash);
    m_next[size_t(position)] = m_heads[bucket];
    m_heads[bucket] = position;
    m_hashes[size_t(position)] = hash;
}

void IdentityIndex::unlink(qint32 position)
{
    qint32* at = &m_heads[bucketOf(m_hashes[size_t(position)])];
    while (*at != position)
        at = &m_next[size_t(*at)];
    *at = m_next[size_t(position)];
}

void IdentityIndex::refile(const std::vector<EmployeeRecord>& records, qint32 position)
{
    const EmployeeRecord& record = records[size_t(position)];
    const quint32 hash = hashOf(record.EmpId, record.EmpBadge);
    if (size_t(position) == m_next.size()) {
        m_next.push_back(-1);
        m_hashes.push_back(hash);
    } else if (m_hashes[size_t(position)] == hash) {
        return;
    } else {
        unlink(position);
    }
    link(position, hash);
}

qint32 IdentityIndex::find(const std::vector<EmployeeRecord>& records, QStringView id, QStringView badge) const
{
    if (m_heads.empty())
        return -1;
    const quint32 hash = hashOf(id, badge);
    // A bucket's chain runs from the last position filed; the first match in the table is the
    // lowest one.
    qint32 found = -1;
    for (qint32 at = m_heads[bucketOf(hash)]; at >= 0; at = m_next[size_t(at)]) {
        if (m_hashes[size_t(at)] == hash && (found < 0 || at < found) && matches(records[size_t(at)], id, badge))
            found = at;
    }
    return found;
}

qint32 IdentityIndex::scan(const std::vector<EmployeeRecord>& records, QStringView id, QStringView badge) const
{
    for (size_t i = 0; i < records.size(); ++i) {
        if (matches(records[i], id, badge))
            return qint32(i);
    }
    return -1;
}

}  // namespace korvale
