#pragma once

#include "mail/MailComposer.h"
#include "mail/ReportMail.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace korvale {

// How one message went.
struct SendResult {
    enum class Kind {
        Sent,
        Refused,   // the server or the connection said no: told, and mailing goes on
        Deferred,  // the server could not be reached, timed out or said to try later: it may go later
        Failed,    // the message could not be made or handed over here: mailing stops
    };
    Kind kind = Kind::Sent;
    QString explanation;  // never holds a password

    static SendResult sent() { return {}; }
    static SendResult refused(const QString& text) { return {Kind::Refused, text}; }
    static SendResult deferred(const QString& text) { return {Kind::Deferred, text}; }
    static SendResult failed(const QString& text) { return {Kind::Failed, text}; }
};

// Status texts while a message goes out, for the scheduler window's status line.
using MailStatusSink = std::function<void(const QString& status)>;

// Hands one message at a time to a mail server or the local mail transfer agent.
class MailTransport {
public:
    virtual ~MailTransport() = default;
    virtual SendResult send(const MailForm& form, const QStringList& recipients, const MailMessage& message) = 0;
};

}  // namespace korvale
