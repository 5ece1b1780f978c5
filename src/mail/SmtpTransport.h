#pragma once

#include "mail/MailTransport.h"

#include <QString>

namespace korvale {

struct Settings;

// Where and how the SMTP server is reached.
struct SmtpOptions {
    QString server;
    int port = 0;  // 0: 25
    bool implicitTls = false;  // TLS from the start (port 465) instead of STARTTLS
    bool login = false;
    bool popLogin = false;  // POP3 log-in before sending
    QString popServer;
    QString userName;
    QString password;
    // A site's internal relay may take a password without TLS; otherwise a password goes
    // only over an encrypted connection.
    bool allowLoginWithoutTls = false;
    // Certificates to trust instead of the system's (a test's own authority).
    QString certificateAuthorities;
};

// The spare line of the mail settings allows a log-in without TLS when it holds 1.
SmtpOptions SmtpOptionsOf(const Settings& settings);

// Sends over SMTP with libcurl: STARTTLS whenever the server offers it, TLS from the start
// on port 465, server certificates verified. Each message goes to all its recipients at once.
class SmtpTransport final : public MailTransport {
public:
    SmtpTransport(SmtpOptions options, MailStatusSink status = {});

    SendResult send(const MailForm& form, const QStringList& recipients, const MailMessage& message) override;

private:
    SmtpOptions m_options;
    MailStatusSink m_status;
};

}  // namespace korvale
