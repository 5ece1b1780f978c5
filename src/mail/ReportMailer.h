#pragma once

#include "common/Outcome.h"
#include "mail/MailTransport.h"
#include "mail/SendmailTransport.h"
#include "platform/CodePage.h"

#include <QString>

namespace korvale {

class Clock;
class LocaleFormats;
struct Settings;

// How long a mail failure shows: the scheduler runs unattended and never waits for a key.
inline constexpr int MailFailureSeconds = 10;
// A server's refusal shows briefly and mailing goes on.
inline constexpr int MailRefusalSeconds = 2;
// How long after a mail that may go later (its server unreachable, silent or saying "not now")
// the scheduler runs its entry again.
inline constexpr int MailRetryMinutes = 5;

// What a mailing did: the notices to show in order, and whether it failed in a way that
// stops the scheduler or that a later try may mend. A notice of a message that did not go
// names its subject and the addresses it did not reach.
struct MailingOutcome {
    bool stopsScheduler = false;
    bool tryAgain = false;
    QList<Notice> notices;
};

// Mails reports and one-line messages of the scheduler, by SMTP or through the local mail
// transfer agent as the settings say, reading the settings at every call.
class ReportMailer {
public:
    ReportMailer(const Settings& settings, Clock& clock, const LocaleFormats& formats, MailStatusSink status = {});

    // A report's text file and its comma-separated twin (empty when it has none).
    MailingOutcome SendEmailTo(const QString& addressList, const QString& txtPath, const QString& csvPath,
                               CodePage codePage);
    MailingOutcome SendEmailMsgTo(const QString& addressList, const QString& text);

    // Where the stand-in for the PC's mail client finds the mail transfer agent.
    QString sendmailProgram = QString::fromLatin1(DefaultSendmailPath);
    // Certificates to trust instead of the system's (a test's own authority).
    QString certificateAuthorities;

private:
    MailingOutcome send(const QString& addressList, const std::vector<MailMessage>& messages, bool report);
    QString today() const;

    const Settings& m_settings;
    Clock& m_clock;
    const LocaleFormats& m_formats;
    MailStatusSink m_status;
};

}  // namespace korvale
