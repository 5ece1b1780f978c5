/*
 * Turns the settings and one message into the bytes handed to a mail transfer agent. MailFormOf
 * fixes the per-mailing fields once. ComposedMessage calls MailHeaders, which rejects control
 * characters and builds the header lines. It then appends MIME-Version and either one 8bit text
 * part with uuencoded files or a multipart/mixed body of base64 parts. Files are read whole while
 * composing. A rejected header or the first unreadable file drops the whole message, and `error`,
 * when given, says why.
 */
#include "mail/MailComposer.h"

#include "common/Settings.h"
#include "platform/SharedFile.h"

#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <cstdlib>

namespace korvale {

namespace {

bool breaksHeader(const QString& text)
{
    for (const QChar c : text) {
        // Any C0 control character (CR, LF and tab included) or DEL counts, so no value can end a
        // header line or start a new one.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// Non-ASCII text as an encoded word, so that the header stays 7-bit.
QByteArray headerText(const QString& text)
{
    if (isAscii(text))
        return text.toLatin1();
    // For example "Tür" becomes "=?UTF-8?B?VMO8cg==?=".
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// The sender's name as a phrase that mail readers never take for addresses, a group or a
// comment: a quoted string when it is ASCII, an encoded word when it is not.
QByteArray displayName(const QString& name)
{
    if (!isAscii(name))
        return headerText(name);
    // Quotes and backslashes get a backslash, so a"b becomes "a\"b"; commas and angle brackets
    // stay inside the quotes.
    QByteArray quoted = "\"";
    for (const char c : name.toLatin1()) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

QByteArray crlfLines(const QString& text)
{
    QString lines = text;
    // CR LF is first made LF, so existing pairs are not doubled when every LF becomes CR LF.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\n', QStringLiteral("\r\n"));
    return lines.toUtf8();
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    // 76-character lines: 100 bytes encode to 136 characters, giving a 76- and a 60-character
    // line.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        lines += encoded.mid(i, 76) + "\r\n";
    return lines;
}

std::optional<QByteArray> readFile(const QString& path, QString* error)
{
    SharedFileRead file = readSharedFile(path, ShownFileBound);
    // The error is written only when the caller passed somewhere to write it.
    if (!file.bytes && error)
        *error = QStringLiteral("Cannot read ") + path + QStringLiteral("  ") + file.error;
    return std::move(file.bytes);
}

QByteArray bodyContentType(const MailForm& form)
{
    return form.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8";
}

}  // namespace

MailForm MailFormOf(const Settings& settings)
{
    MailForm form;
    form.senderAddress = settings.SmtpSenderAddress.trimmed();
    form.senderName = settings.SmtpSenderName.trimmed();
    // Only the lowest bit of each flag setting counts, so any odd value turns it on.
    form.html = settings.SmtpHtml & 1;
    form.uuencode = settings.SmtpUuencode & 1;
    // Any priority other than High or Low gives the normal 3.
    form.priority = settings.EmailPriority == MailPriority::High  ? 1
                    : settings.EmailPriority == MailPriority::Low ? 5
                                                                  : 3;
    form.receipt = settings.SmtpReceipt & 1;
    return form;
}

std::optional<QList<QByteArray>> MailHeaders(const MailForm& form, const QStringList& recipients,
                                             const QString& subject, const QDateTime& date)
{
    if (breaksHeader(form.senderAddress) || breaksHeader(form.senderName) || breaksHeader(subject))
        return std::nullopt;
    QList<QByteArray> to;
    for (const QString& recipient : recipients) {
        // Recipients go in raw as Latin-1, so they must be ASCII; one bad recipient rejects every
        // header.
        if (breaksHeader(recipient) || !isAscii(recipient))
            return std::nullopt;
        to.append(recipient.toLatin1());
    }
    const QByteArray sender = "<" + form.senderAddress.toLatin1() + ">";
    QList<QByteArray> headers;
    headers.append("From: " + (form.senderName.isEmpty() ? sender : displayName(form.senderName) + " " + sender));
    headers.append("To: " + to.join(", "));
    headers.append("Subject: " + headerText(subject));
    // For example, UTC+05:30 gives 330 and " +0530", and UTC−3 gives −180 and " -0300". The C
    // locale keeps day and month names English.
    const int offset = date.offsetFromUtc() / 60;
    headers.append("Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
                   + (offset < 0 ? " -" : " +")
                   + QStringLiteral("%1%2").arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                         .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0')).toLatin1());
    // A new UUID on each call, so composing the same mail twice gives two Message-IDs.
    headers.append("Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@korvale>");
    headers.append("X-Priority: " + QByteArray::number(form.priority));
    if (form.receipt)
        headers.append("Disposition-Notification-To: " + sender);
    return headers;
}

QByteArray Uuencoded(const QString& fileName, const QByteArray& contents)
{
    // A six-bit 0 is written as a backquote rather than a blank; other values map to value + 32.
    auto character = [](int sixBits) { return char(sixBits == 0 ? '`' : sixBits + 32); };
    QByteArray block = "begin 644 " + fileName.toUtf8() + "\r\n";
    for (qsizetype start = 0; start < contents.size(); start += 45) {
        const QByteArray chunk = contents.mid(start, 45);
        // The length character comes first: a full 45-byte line starts with 'M' (45 + 32 = 77).
        block += character(int(chunk.size()));
        for (qsizetype i = 0; i < chunk.size(); i += 3) {
            const uchar a = uchar(chunk[i]);
            // A short last chunk is padded with zeros to a group of three; the length character
            // still tells how many bytes are real.
            const uchar b = i + 1 < chunk.size() ? uchar(chunk[i + 1]) : 0;
            const uchar c = i + 2 < chunk.size() ? uchar(chunk[i + 2]) : 0;
            block += character(a >> 2);
            block += character(((a & 3) << 4) | (b >> 4));
            block += character(((b & 0xF) << 2) | (c >> 6));
            block += character(c & 0x3F);
        }
        block += "\r\n";
    }
    // A zero-length line, a lone backquote, ends the data before "end".
    return block + "`\r\nend\r\n";
}

std::optional<QByteArray> UuencodedBody(const MailMessage& message, QString* error)
{
    // A blank line follows the body, and one more comes before each file's block.
    QByteArray body = crlfLines(message.body) + "\r\n";
    for (const QString& path : message.attachments) {
        const std::optional<QByteArray> contents = readFile(path, error);
        if (!contents)
            return std::nullopt;
        body += "\r\n" + Uuencoded(QFileInfo(path).fileName(), *contents);
    }
    return body;
}

std::optional<QByteArray> ComposedMessage(const MailForm& form, const QStringList& recipients,
                                          const MailMessage& message, const QDateTime& date, QString* error)
{
    const std::optional<QList<QByteArray>> headers = MailHeaders(form, recipients, message.subject, date);
    if (!headers) {
        if (error)
            *error = QStringLiteral("An address, the sender or the subject holds a line break");
        return std::nullopt;
    }
    QByteArray text = headers->join("\r\n") + "\r\nMIME-Version: 1.0\r\n";
    if (form.uuencode) {
        const std::optional<QByteArray> body = UuencodedBody(message, error);
        if (!body)
            return std::nullopt;
        // The body here is raw UTF-8 text, hence 8bit and no further encoding.
        return text + "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + *body;
    }
    // Base64 never holds '-', so no encoded part can contain "--korvale-...".
    const QByteArray boundary = "korvale-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\nContent-Type: " + bodyContentType(form)
            + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Lines(crlfLines(message.body));
    for (const QString& path : message.attachments) {
        const std::optional<QByteArray> contents = readFile(path, error);
        if (!contents)
            return std::nullopt;
        // The same name, as an encoded word when not ASCII, is used in both name and filename.
        const QByteArray name = headerText(QFileInfo(path).fileName());
        text += "--" + boundary + "\r\nContent-Type: application/octet-stream; name=\"" + name
                + "\"\r\nContent-Disposition: attachment; filename=\"" + name
                + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Lines(*contents);
    }
    // The trailing "--" marks the last boundary and closes the multipart body.
    return text + "--" + boundary + "--\r\n";
}

}  // namespace korvale
