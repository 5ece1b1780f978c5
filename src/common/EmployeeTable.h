#pragma once

#include "common/IdentityIndex.h"
#include "platform/FileBounds.h"
#include "platform/Flag.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace korvale {

struct Settings;

inline constexpr int AttendanceLength = 372;  // leave letter of day n of the year at n - 1; 6 spare

struct EmployeeRecord {
    // The fields stand largest first, so that a table of many records holds no padding.
    QString EmpLastName;
    QString EmpFirstName;    // may hold a middle name after a blank
    QString EmpFullName;     // last name, ", ", first name; not stored in the names file
    QString EmpId;           // work group, "-", number (no badge part in memory)
    QString EmpBadge;
    QString EmpStatus;       // leave status letter
    QString EmpCertType;
    QString EmpPassword;
    QByteArray EmpAttendance;  // AttendanceLength leave letters, one Latin-1 byte a day
    QDate EmpStatusStart;
    QDate EmpStatusStop;
    QDate EmpCertExpires;
    float EmpWristMin = 0;   // limits in megohms; 0 or less: the meter's own limit
    float EmpWristMax = 0;   // 9999: exempt
    float EmpFootMin = 0;
    float EmpFootMax = 0;
    Flag EmpWristRequired = 0;
    Flag EmpFootRequired = 0;
    qint16 EmpCertWarning = 0;
    Flag EmpUpdateFlag = 0;  // changed at this station; wins when stations' names files are combined

    void rebuildFullName() { EmpFullName = EmpLastName + QStringLiteral(", ") + EmpFirstName; }

    bool operator==(const EmployeeRecord&) const = default;
};

// The employees, addressed by position. Positions change whenever an employee is deleted or
// the names file is read again, so whoever keeps an employee across a re-read keeps its ID
// and badge and finds the position again (findByIdentity).
//
// findByIdentity answers from an index by ID and badge, findByBadge from one by badge. Every way to change a record goes
// through a mutable accessor, and each tells the index what may have changed: a record handed
// out by operator[] or current() is filed again at every look-up until the index is next built,
// and the vector handed out by records() has the index built again at the next look-up. The
// index is built again too after removeAt and clear, and when very many records have been
// handed out. A change made through a reference kept across such a rebuild is not filed, so
// the index's answer is never taken on trust: a hit is checked against the record, and a miss
// is confirmed by a scan of the table (which has the index built again when it finds the
// employee). The same holds for the index by badge. Not for use from several threads at once.
class EmployeeTable {
public:
    // The employees an addition (the editor, an enrolment, an import) stops at; a names file
    // read fills the last position too.
    static constexpr qint32 Capacity = NamesFileRecords - 1;

    qint32 MaxUsers = 0;          // the limit of EmployeeCount once GrowEmployeeArrays has run
    qint32 CurrentEmployee = -1;  // -1 none, -2 the remote employee database is offline
    QString NamesFileTime;        // date-time of the names file at its last successful read
    // The names file as it was when a read refused it, with the time of its last change of
    // status (empty: none), so that the check reads it again, and tells of it, once it changes.
    QString NamesFileRefused;
    // The names file as it was when a read found its last line without a line end (empty: none):
    // found so again at the next check, it is told.
    QString NamesFileCut;
    // The names files told of that differ from each other in letter case alone.
    QStringList NamesFileTwins;

    qint32 EmployeeCount() const { return qint32(m_records.size()); }
    bool isEmpty() const { return m_records.empty(); }
    bool isValidPosition(qint32 position) const { return position >= 0 && position < EmployeeCount(); }

    EmployeeRecord& operator[](qint32 position);
    const EmployeeRecord& operator[](qint32 position) const { return m_records[size_t(position)]; }
    EmployeeRecord* current() { return isValidPosition(CurrentEmployee) ? &(*this)[CurrentEmployee] : nullptr; }
    const EmployeeRecord* current() const
    {
        return isValidPosition(CurrentEmployee) ? &(*this)[CurrentEmployee] : nullptr;
    }

    std::vector<EmployeeRecord>& records();
    const std::vector<EmployeeRecord>& records() const { return m_records; }

    // Raises MaxUsers to the capacity; contents stay.
    void GrowEmployeeArrays();

    // Appends a record; false (and nothing added) when the table is full.
    bool append(EmployeeRecord record);

    // Every record after `position` moves down by one; CurrentEmployee is not touched.
    void removeAt(qint32 position);

    void clear();

    // The position of the employee with this ID and badge (compared ignoring case), or -1;
    // the first one when several have them.
    qint32 findByIdentity(const QString& id, const QString& badge) const;
    // The position of the first employee with this badge (compared ignoring case), or -1.
    qint32 findByBadge(const QString& badge) const;

private:
    void bringIndexUpToDate() const;

    std::vector<EmployeeRecord> m_records;
    mutable IdentityIndex m_index;
    mutable IdentityIndex m_badgeIndex{IdentityIndex::Key::Badge};
    mutable bool m_indexStale = true;
    // The positions handed out for change since the index was built, each once.
    mutable std::vector<qint32> m_handedOut;
    mutable std::vector<bool> m_isHandedOut;
};

// Where the employee with this ID and badge, last seen at `wasAt`, stands now: there when it
// still has them (of two employees with the same ID and badge, the one seen), else where it
// went; -1 when it is gone.
qint32 PositionNow(const EmployeeTable& employees, qint32 wasAt, const QString& id, const QString& badge);

// Gives a record whose names are set the values of a new employee.
void SetNewEmployeeDefaults(EmployeeRecord& record, const Settings& settings, QDate today);

// ID text: work group, "-", number, optionally ":" and the badge number.
QString GetWorkGroup(const QString& idText);
QString GetIdNumber(const QString& idText);

}  // namespace korvale
