#pragma once

#include "common/Outcome.h"
#include "platform/Odbc.h"

#include <QDate>
#include <QString>

#include <chrono>
#include <optional>

namespace korvale {

struct LoginState;
struct Settings;

// Where a certification expiry goes in the remote employee database, taken from the settings
// at the start of a run.
struct CertificationTarget {
    QString connectString;
    QString writePrefix;  // its last word is the table
    QString idField;
    QString certExpField;
    qint32 namesDbUsage = 0;
    bool adminUnlocked = false;  // the statement is shown to the administrator only
    std::chrono::seconds timeout{5};
};

CertificationTarget CertificationTargetOf(const Settings& settings, const LoginState& login);

// Sets the certification expiry of remote employees, one at a time, over one connection kept
// for the whole run: a training run sends one update per passed training.
class RemoteCertificationUpdater {
public:
    explicit RemoteCertificationUpdater(CertificationTarget target);

    // UpdateRemoteCertification: the expiry of the remote row whose ID column holds `id`
    // becomes `date` where the stored date is earlier; when the data base refuses that
    // comparison, whatever was stored. Done when a statement ran (also when it changed no
    // row). Failed without a word when the remote employee database is not set up for it;
    // with the messages to show when it cannot be reached or refuses the change. The date
    // travels as a date, never as text. A data base that could not be opened is not tried
    // again within the run: its failure has been told once.
    Outcome update(const QString& id, QDate date);

private:
    CertificationTarget m_target;
    std::optional<odbc::Connection> m_connection;
    bool m_unreachable = false;
};

}  // namespace korvale
