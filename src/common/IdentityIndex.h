#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace korvale {

struct EmployeeRecord;

// The positions of the employees by ID and badge, compared ignoring case as
// QString::compare(Qt::CaseInsensitive) compares them, so that an employee is found again in
// constant time whatever the size of the table. The records themselves stay with the caller;
// the index holds only positions, chained per bucket, and the hash each position is filed
// under.
class IdentityIndex {
public:
    // What the positions are filed under: a badge reader knows the badge alone.
    enum class Key { IdAndBadge, Badge };
    explicit IdentityIndex(Key key = Key::IdAndBadge)
        : m_key(key)
    {
    }

    void rebuild(const std::vector<EmployeeRecord>& records);

    // Files the record at `position` again after its ID or badge may have changed; a position
    // just past the last one filed is added.
    void refile(const std::vector<EmployeeRecord>& records, qint32 position);

    // The first position filed under this ID and badge whose record has them, or -1; an index
    // by badge passes the ID over.
    qint32 find(const std::vector<EmployeeRecord>& records, QStringView id, QStringView badge) const;

    // The first position whose record has this ID and badge, or -1, read from the records
    // themselves: what the index answers when every record is filed as it is now.
    qint32 scan(const std::vector<EmployeeRecord>& records, QStringView id, QStringView badge) const;

    // True when one more position would make the chains long.
    bool full() const { return 2 * m_next.size() >= m_heads.size(); }
    qsizetype filed() const { return qsizetype(m_next.size()); }

private:
    size_t bucketOf(quint32 hash) const { return hash & (m_heads.size() - 1); }
    void link(qint32 position, quint32 hash);
    void unlink(qint32 position);
    quint32 hashOf(QStringView id, QStringView badge) const;
    bool matches(const EmployeeRecord& record, QStringView id, QStringView badge) const;

    Key m_key;

    std::vector<qint32> m_heads;   // per bucket: the last position filed there, or -1
    std::vector<qint32> m_next;    // per position: the next one in its bucket, or -1
    std::vector<quint32> m_hashes; // per position: the hash of its ID and badge
};

}  // namespace korvale
