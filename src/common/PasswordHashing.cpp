/*
 * Hashes each employee test password still kept in clear. The names file is loaded, the clear
 * passwords are collected with each employee's ID and badge, and all of them are hashed before
 * SaveNamesFile is called. The save's callback then puts each hash in place for the employee found
 * by identity.
 */
#include "common/PasswordHashing.h"

#include "common/EmployeeTable.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/NamesStore.h"

#include <QHash>

namespace korvale {

namespace {

constexpr int MessageSeconds = 2;

// An employee's clear password, by identity: the rewrite finds the employee again by ID and
// badge and takes the hash only while the password is still the one hashed.
struct ClearPassword {
    QString id;
    QString badge;
    QString clear;
    QString hash;
};

}  // namespace

Outcome HashClearTestPasswords(const NamesStore& names, int iterations)
{
    Outcome outcome = LoadNamesFile(names);
    if (!outcome.ok())
        return outcome;
    // Only the clear passwords are collected here, so the slow hashing runs before the save
    // starts.
    std::vector<ClearPassword> passwords;
    for (const EmployeeRecord& employee : names.employees.records()) {
        if (!employee.EmpPassword.isEmpty() && !IsPasswordHash(employee.EmpPassword))
            passwords.push_back({employee.EmpId, employee.EmpBadge, employee.EmpPassword, {}});
    }
    if (passwords.empty())
        return outcome.tell(QStringLiteral("No employee test password is kept in clear."), MessageSeconds);
    for (ClearPassword& password : passwords)
        password.hash = HashPassword(password.clear, iterations);

    int hashed = 0;
    outcome.then(SaveNamesFile(
        names,
        [&passwords, &hashed](EmployeeTable& table) {
            // The count starts again each time the callback runs, so the reported number comes
            // from the last run.
            hashed = 0;
            for (const ClearPassword& password : passwords) {
                const qint32 at = table.findByIdentity(password.id, password.badge);
                // An employee who is gone, or whose password changed after the load, keeps what
                // the file now holds.
                if (at >= 0 && table[at].EmpPassword == password.clear) {
                    table[at].EmpPassword = password.hash;
                    ++hashed;
                }
            }
            return true;
        },
        [](const QString&) { return false; }));
    if (!outcome.ok())
        return outcome;
    return outcome.tell(QStringLiteral("%1 employee test password(s) hashed.").arg(hashed), MessageSeconds);
}

}  // namespace korvale
