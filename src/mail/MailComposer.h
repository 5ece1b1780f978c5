#pragma once

#include "mail/ReportMail.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvale {

struct Settings;

// What every message of a mailing carries besides its subject, body and files, taken from
// the settings at the start of the mailing.
struct MailForm {
    QString senderAddress;
    QString senderName;
    bool html = false;
    bool uuencode = false;  // files inline, uuencoded, instead of MIME parts
    int priority = 3;       // the X-Priority value: 3 normal, 1 high, 5 low
    bool receipt = false;
};

MailForm MailFormOf(const Settings& settings);

// The header lines of a message to `recipients` (without the MIME lines), each without its
// line break; none when a field would break the header (a line break or other control
// character in an address, the sender's name or the subject).
std::optional<QList<QByteArray>> MailHeaders(const MailForm& form, const QStringList& recipients,
                                             const QString& subject, const QDateTime& date);

// A file uuencoded as a block of its own: "begin 644 <name>", the lines, "end".
QByteArray Uuencoded(const QString& fileName, const QByteArray& contents);

// The whole message as a mail transfer agent takes it, lines ended by CR LF: the headers, then
// the body and the files, uuencoded in the body or as base64 MIME parts. None when a header
// would break (MailHeaders) or a file cannot be read; `error` says which.
std::optional<QByteArray> ComposedMessage(const MailForm& form, const QStringList& recipients,
                                          const MailMessage& message, const QDateTime& date, QString* error);

// The body with the uuencoded files after it, for the uuencode form.
std::optional<QByteArray> UuencodedBody(const MailMessage& message, QString* error);

}  // namespace korvale
