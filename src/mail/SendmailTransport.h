#pragma once

#include "mail/MailTransport.h"

#include <QString>

namespace korvale {

inline constexpr char DefaultSendmailPath[] = "/usr/sbin/sendmail";

// Stands in for the PC's mail client: hands each message, whole, to the local mail transfer
// agent ("sendmail -t -oi", which takes the recipients from the To line), without a shell.
class SendmailTransport final : public MailTransport {
public:
    explicit SendmailTransport(QString program = QString::fromLatin1(DefaultSendmailPath));

    // The mail transfer agent is installed; without it no mail can be handed over.
    bool available() const;

    SendResult send(const MailForm& form, const QStringList& recipients, const MailMessage& message) override;

private:
    QString m_program;
};

}  // namespace korvale
