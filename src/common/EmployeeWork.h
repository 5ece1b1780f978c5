#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korvale {

// Work on the whole employee table that must not overlap: each of them reads the table (or the
// remote one), lets events run for a long while, and writes it back.
enum class EmployeeJob {
    Import,
    Export,
    Scrub,
    Combine,
    CertificationUpdate,
    Enrolment,  // of an unknown badge; several may be open at once
};

// The program's one turn for the employee work: one bulk job at a time, no import or combine
// while an enrolment is open (it would lose the new employee), and no enrolment while a bulk
// job runs. Used on the event loop only.
class EmployeeWork {
public:
    // Why `job` may not start now, naming what runs; nothing when it may.
    std::optional<QString> refusal(EmployeeJob job) const;

    // An employee that a look-up in the remote employee database found and stored. While an
    // import is out his record may be newer than what the import read (a new hire added since),
    // so the import keeps him; he is remembered by ID and badge until that import ends.
    void foundByLookUp(const QString& id, const QString& badge);
    // Those found so since the import that runs now began.
    const std::vector<std::pair<QString, QString>>& foundDuringImport() const { return m_foundDuringImport; }

private:
    friend class EmployeeTurn;

    std::optional<EmployeeJob> m_bulk;
    int m_enrolments = 0;
    std::vector<std::pair<QString, QString>> m_foundDuringImport;
};

// Holds the turn for `job` for its lifetime when it was granted.
class EmployeeTurn {
public:
    EmployeeTurn(EmployeeWork& work, EmployeeJob job);
    ~EmployeeTurn();
    EmployeeTurn(const EmployeeTurn&) = delete;
    EmployeeTurn& operator=(const EmployeeTurn&) = delete;

    bool granted() const { return !m_refusal; }
    // The message of a refused turn.
    QString refusal() const { return m_refusal.value_or(QString()); }

private:
    EmployeeWork& m_work;
    EmployeeJob m_job;
    std::optional<QString> m_refusal;
};

// The message of a transfer of employees refused because another one runs or the names file is
// being read or rewritten.
QString TransferRunningText();

}  // namespace korvale
