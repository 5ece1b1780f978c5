#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace korvale {

// One message of a mailing: subject, body and the files attached, in order.
struct MailMessage {
    QString subject;
    QString body;
    QStringList attachments;

    friend bool operator==(const MailMessage&, const MailMessage&) = default;
};

// Report texts longer than this are cut in the body.
inline constexpr qsizetype MailBodyLimit = 2000000;

// An address list of this many characters or fewer ("no ") mails nothing.
bool MailsNothing(const QString& addressList);

// The addresses of a list, split at ";", each trimmed; empty items are dropped.
QStringList MailAddresses(const QString& addressList);

// The messages of a report, from the attachment bits (body 1, comma-separated file 2, text
// file 4), the report's text and the two paths. Without a comma-separated file the text
// file takes its place. `date` is today's date as the subjects show it.
std::vector<MailMessage> ReportMessages(int attachmentBits, const QString& reportText, const QString& txtPath,
                                        const QString& csvPath, const QString& date);

// A task's one-line message: subject and body are the text, " on " and the date.
MailMessage TaskMessage(const QString& text, const QString& date);

}  // namespace korvale
