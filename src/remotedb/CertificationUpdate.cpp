/*
 * Writes certification expiry dates to the remote employee database. CertificationTargetOf copies
 * the needed settings once, and RemoteCertificationUpdater::update checks them and the column and
 * table names. It then opens a connection on first use and reuses it across calls until a
 * statement fails or the connection reports dead. A failed open sets a flag that makes every later
 * call fail silently, so that error is told only once per updater.
 */
#include "remotedb/CertificationUpdate.h"

#include "common/ErrorDetail.h"
#include "common/Login.h"
#include "common/Settings.h"
#include "remotedb/RemoteSql.h"

#include <QDateTime>

namespace korvale {

namespace {

Outcome& tellErrorDetail(Outcome& outcome, const odbc::Error& error)
{
    return outcome.tell(ErrorDetailText(RemoteErrorInfo(error)), 4);
}

bool setUp(const CertificationTarget& t, const QString& id)
{
    // Strings shorter than 3 characters count as unset. A namesDbUsage outside DatabaseWhenMissing
    // to DatabaseFirst means no remote update.
    return t.connectString.size() >= 3 && t.writePrefix.size() >= 3 && t.namesDbUsage >= NamesUsage::DatabaseWhenMissing
           && t.namesDbUsage <= NamesUsage::DatabaseFirst && !t.certExpField.isEmpty() && !t.idField.isEmpty()
           && !id.isEmpty();
}

}  // namespace

CertificationTarget CertificationTargetOf(const Settings& settings, const LoginState& login)
{
    CertificationTarget target;
    target.connectString = settings.RemoteDbNamesConnectString;
    target.writePrefix = settings.RemoteDbNamesSqlWritePrefix;
    target.idField = settings.RemoteDbNamesIdField;
    target.certExpField = settings.RemoteDbNamesCertExpField;
    target.namesDbUsage = settings.NamesDbUsage;
    target.adminUnlocked = login.AdminUnlocked != 0;
    // At least one second, so a zero or negative setting still gives a usable timeout.
    target.timeout = std::chrono::seconds(qMax(settings.DbLoginTimeout, 1));
    return target;
}

RemoteCertificationUpdater::RemoteCertificationUpdater(CertificationTarget target)
    : m_target(std::move(target))
{
}

Outcome RemoteCertificationUpdater::update(const QString& id, QDate date)
{
    const CertificationTarget& t = m_target;
    if (!setUp(t, id) || m_unreachable)
        return Outcome::failedSilently();

    // The table is the last space-separated word of the trimmed write prefix: "INSERT INTO staff"
    // gives "staff".
    const QString table = t.writePrefix.trimmed().section(u' ', -1);
    // Names from the settings go into the statement as text, so only plain names may.
    for (const QString& column : {t.certExpField, t.idField}) {
        if (!odbc::isSqlIdentifier(column)) {
            return Outcome::failed(QStringLiteral("The remote employee column name %1 is not a plain name, so no "
                                                  "certification date goes to that data base.")
                                       .arg(column),
                                   2);
        }
    }
    if (!odbc::isSqlTableName(table)) {
        return Outcome::failed(QStringLiteral("The remote employee table name %1 is not a plain name, so no "
                                              "certification date goes to that data base.")
                                   .arg(table),
                               2);
    }

    // A connection that reports dead is dropped and reopened here, within the same call.
    if (!m_connection || m_connection->isDead()) {
        m_connection.reset();
        odbc::Result<odbc::Connection> db = odbc::Connection::open(t.connectString, t.timeout);
        if (!db.ok()) {
            m_unreachable = true;
            Outcome failed = Outcome::failedSilently();
            return tellErrorDetail(failed, db.error()).tell(QStringLiteral("Error opening Remote Names data base"), 2);
        }
        m_connection.emplace(std::move(db.value()));
        m_connection->setStatementTimeout(t.timeout);
    }

    const QDateTime expires(date, QTime(0, 0));
    const QString plain = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, t.certExpField, t.idField);
    // For example "UPDATE staff SET CertExp = ? WHERE Id = ? AND CertExp < ?", which keeps a later
    // stored date. If this statement fails for any reason, the plain form overwrites the date
    // unconditionally.
    const QString conditional = plain + QStringLiteral(" AND %1 < ?").arg(t.certExpField);
    if (m_connection->execute(conditional, {expires, id, expires}).ok())
        return Outcome::done();
    const odbc::Result<qint64> replaced = m_connection->execute(plain, {expires, id});
    if (replaced.ok())
        return Outcome::done();

    Outcome failed = Outcome::failedSilently();
    tellErrorDetail(failed, replaced.error());
    // The connection is dropped after a failed update, so the next call opens a fresh one instead
    // of reusing it.
    m_connection.reset();
    QString text = QStringLiteral("Error updating the certification data in the Remote Names data base.");
    if (t.adminUnlocked)
        text += QStringLiteral("\n\r SQL was: ") + plain + QStringLiteral("\n\r");
    return failed.tell(text, 10);
}

}  // namespace korvale
