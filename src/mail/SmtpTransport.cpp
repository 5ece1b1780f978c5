/*
 * Sends one mail through libcurl over SMTP, optionally after a POP3 login, on a worker job so that
 * the caller's event loop keeps going. SmtpTransport::send copies its options and the message into
 * the job. There, sendMessage logs in to POP3 first when asked, builds the headers and sets up the
 * SMTP handle with TLS and cancel settings. It then uploads either a ready composed message or a
 * MIME body with attachments. resultOf sorts libcurl's code and the server's last reply into sent,
 * deferred, refused or failed, and send reports the start and the outcome to an optional status
 * sink.
 */
#include "mail/SmtpTransport.h"

#include "common/Job.h"
#include "common/Secrets.h"
#include "common/Settings.h"
#include "platform/SharedFile.h"

#include <QDateTime>
#include <QFileInfo>

#include <curl/curl.h>

#include <memory>
#include <vector>

namespace korvale {

namespace {

// One deleter type covers the three libcurl handle kinds, so CurlPtr<T> frees each with its
// matching call when it leaves scope, early returns included.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

template <class T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;

// The read position in a composed message that libcurl pulls piece by piece.
struct Upload {
    QByteArray bytes;
    qsizetype sent = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* data)
{
    auto* upload = static_cast<Upload*>(data);
    // Hands out no more than libcurl's buffer holds and no more than is left. Once sent reaches
    // the size, length is 0, which ends the upload. For example, 10000 bytes with a 4096-byte
    // buffer go as 4096, 4096, 1808, then 0.
    const size_t length = std::min(size * count, size_t(upload->bytes.size() - upload->sent));
    memcpy(buffer, upload->bytes.constData() + upload->sent, length);
    upload->sent += qsizetype(length);
    return length;
}

// Claims every byte as handled so libcurl keeps going, while the POP3 server's output is thrown
// away.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

curl_slist* append(curl_slist* list, const QByteArray& line)
{
    // curl_slist_append copies the text, so the QByteArray need not outlive the list; a null list
    // starts a new one.
    return curl_slist_append(list, line.constData());
}

// TLS settings shared by the SMTP and POP3 connections.
void secure(CURL* curl, const SmtpOptions& options, bool sendsPassword)
{
    // TLS is required when a password goes out, unless the settings allow a plain login, and it is
    // also required on the implicit-TLS port. Otherwise STARTTLS is tried and a plain connection
    // is still accepted.
    const bool tlsRequired = sendsPassword && !options.allowLoginWithoutTls;
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(tlsRequired || options.implicitTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // The certificate and the host name are checked in every case; a certificate authority file,
    // when given, only changes which authorities are trusted.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.certificateAuthorities.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, QFile::encodeName(options.certificateAuthorities).constData());
    // A dead server must not hold the scheduler: give up on a silent connection.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A transfer below 1 byte per second for 60 seconds is aborted, which ends a conversation that
    // went silent partway.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // NOSIGNAL keeps libcurl from using signals for its timeouts, because the transfer runs on a
    // worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

int abortWhenCancelled(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // Any nonzero return makes libcurl abort the transfer at that progress step.
    return static_cast<const JobControl*>(data)->cancelled() ? 1 : 0;
}

// A transfer whose caller gave up on it (the program is ending) stops at its next step.
void stopWhenCancelled(CURL* curl, JobControl& control)
{
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &control);
    // Progress callbacks are off by default; without this line the cancel check would never run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

QString explanation(CURLcode code, const char* detail)
{
    // The error buffer holds libcurl's detailed message when one was written; an empty buffer
    // falls back to the generic text for the code.
    const QString text = QString::fromUtf8(*detail ? detail : curl_easy_strerror(code));
    return maskSecrets(text);
}

// A server that cannot be reached, that falls silent or that answers "not now" (a reply of
// 4xx) may take the mail later; any other answer of the server or the connection is a
// refusal; the rest happened here.
SendResult resultOf(CURL* curl, CURLcode code, const char* detail)
{
    long reply = 0;
    // The reply code stays 0 when the server never answered.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    switch (code) {
    case CURLE_OK:
        return SendResult::sent();
    case CURLE_READ_ERROR:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_UNKNOWN_OPTION:
        return SendResult::failed(explanation(code, detail));
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
        return SendResult::deferred(explanation(code, detail));
    default:
        // A 421 or 451 reply defers the mail, while a 550 reply refuses it.
        if (reply >= 400 && reply < 500)
            return SendResult::deferred(explanation(code, detail));
        return SendResult::refused(explanation(code, detail));
    }
}

QByteArray serverUrl(const char* scheme, const QString& server, int port)
{
    // A port of 0 or less leaves the scheme's default port, and spaces around the server name are
    // dropped.
    QByteArray url = QByteArray(scheme) + "://" + server.trimmed().toUtf8();
    if (port > 0)
        url += ":" + QByteArray::number(port);
    return url;
}

}  // namespace

SmtpOptions SmtpOptionsOf(const Settings& settings)
{
    SmtpOptions options;
    options.server = settings.SmtpServer;
    options.port = settings.SmtpPort;
    // Port 465 is treated as TLS from the first byte; on any other port the connection starts
    // plain and may upgrade through STARTTLS.
    options.implicitTls = settings.SmtpPort == 465;
    // Only bit 0 of the login settings counts.
    options.login = settings.SmtpLogin & 1;
    options.popLogin = settings.PopLogin & 1;
    options.popServer = settings.PopServer;
    options.userName = settings.SmtpUserName;
    options.password = settings.SmtpPassword;
    // A login without TLS is allowed only when the spare parameter is exactly "1" after trimming.
    options.allowLoginWithoutTls = settings.SmtpSpareParam2.trimmed() == QLatin1StringView("1");
    return options;
}

namespace {

SendResult popLogIn(const SmtpOptions& options, JobControl& control)
{
    CurlPtr<CURL> curl(curl_easy_init());
    if (!curl)
        return SendResult::failed(QStringLiteral("The mail library cannot start"));
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, detail);
    // The POP3 connection uses its scheme's default port and follows the SMTP port's implicit-TLS
    // choice.
    curl_easy_setopt(curl.get(), CURLOPT_URL, serverUrl(options.implicitTls ? "pop3s" : "pop3", options.popServer, 0).constData());
    // libcurl copies string options, so the temporary byte arrays may end with the statement.
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, options.userName.toUtf8().constData());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, options.password.toUtf8().constData());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, discard);
    // The POP3 login sends the password every time, so it requires TLS unless a plain login is
    // allowed.
    secure(curl.get(), options, true);
    stopWhenCancelled(curl.get(), control);
    const CURLcode code = curl_easy_perform(curl.get());
    return resultOf(curl.get(), code, detail);
}

// The whole conversation with the servers, on the job's worker.
SendResult sendMessage(const SmtpOptions& options, const MailForm& form, const QStringList& recipients,
                       const MailMessage& message, JobControl& control)
{
    if (options.popLogin) {
        const SendResult pop = popLogIn(options, control);
        // A POP3 result other than sent is returned as it stands, so an unreachable POP3 server
        // also defers the mail.
        if (pop.kind != SendResult::Kind::Sent)
            return pop;
    }
    const std::optional<QList<QByteArray>> headers =
        MailHeaders(form, recipients, message.subject, QDateTime::currentDateTime());
    if (!headers)
        return SendResult::failed(QStringLiteral("An address, the sender or the subject holds a line break"));

    CurlPtr<CURL> curl(curl_easy_init());
    if (!curl)
        return SendResult::failed(QStringLiteral("The mail library cannot start"));
    CURL* handle = curl.get();
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    const QByteArray url = serverUrl(options.implicitTls ? "smtps" : "smtp", options.server, options.port);
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    // Addresses go in angle brackets for the SMTP envelope; toLatin1 turns any character outside
    // Latin-1 into a question mark.
    const QByteArray from = "<" + form.senderAddress.toLatin1() + ">";
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData());
    CurlPtr<curl_slist> rcpt;
    for (const QString& recipient : recipients)
        rcpt.reset(append(rcpt.release(), "<" + recipient.toLatin1() + ">"));
    // rcpt must outlive curl_easy_perform, because libcurl keeps the list pointer rather than a
    // copy of the list.
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, rcpt.get());
    const bool sendsPassword = options.login;
    if (sendsPassword) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, options.userName.toUtf8().constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, options.password.toUtf8().constData());
    }
    secure(handle, options, sendsPassword);

    CurlPtr<curl_slist> headerList;
    for (const QByteArray& header : *headers)
        headerList.reset(append(headerList.release(), header));
    CurlPtr<curl_mime> mime;
    Upload upload;
    // A uuencoded mail is composed whole by ComposedMessage and streamed as it stands through
    // readUpload.
    if (form.uuencode) {
        QString error;
        const std::optional<QByteArray> composed =
            ComposedMessage(form, recipients, message, QDateTime::currentDateTime(), &error);
        if (!composed)
            return SendResult::failed(error);
        upload.bytes = *composed;
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, readUpload);
        curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
        // UPLOAD makes libcurl pull the message from the read callback, so upload must stay alive
        // until perform returns.
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    } else {
        std::vector<QByteArray> attachments;
        for (const QString& path : message.attachments) {
            // Every attachment is read before any MIME part is made, so an unreadable file fails
            // the send before any connection is opened.
            SharedFileRead read = readSharedFile(path, ShownFileBound);
            if (!read.bytes)
                return SendResult::failed(QStringLiteral("Cannot read ") + path + QStringLiteral("  ") + read.error);
            attachments.push_back(std::move(*read.bytes));
        }
        mime.reset(curl_mime_init(handle));
        curl_mimepart* text = curl_mime_addpart(mime.get());
        QString body = message.body;
        // Line ends are first made plain LF and then all made CRLF, so mixed endings come out
        // uniform without doubled CRs: "a\r\nb\nc" becomes "a\r\nb\r\nc".
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
        const QByteArray bodyBytes = body.toUtf8();
        curl_mime_data(text, bodyBytes.constData(), size_t(bodyBytes.size()));
        curl_mime_type(text, form.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
        // Quoted-printable keeps UTF-8 text within SMTP's line rules.
        curl_mime_encoder(text, "quoted-printable");
        for (size_t i = 0; i < attachments.size(); ++i) {
            const QString& path = message.attachments[qsizetype(i)];
            curl_mimepart* file = curl_mime_addpart(mime.get());
            // Attachments go as opaque binary in base64, named by the last part of their path
            // only.
            curl_mime_data(file, attachments[i].constData(), size_t(attachments[i].size()));
            curl_mime_filename(file, QFileInfo(path).fileName().toUtf8().constData());
            curl_mime_type(file, "application/octet-stream");
            curl_mime_encoder(file, "base64");
        }
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
        // In a MIME mail, libcurl takes the extra headers through CURLOPT_HTTPHEADER and places
        // them in the mail's header.
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    }

    stopWhenCancelled(handle, control);
    // perform runs the whole conversation and blocks this worker until the server finishes or a
    // cancel or timeout ends it.
    const CURLcode code = curl_easy_perform(handle);
    return resultOf(handle, code, detail);
}

}  // namespace

SmtpTransport::SmtpTransport(SmtpOptions options, MailStatusSink status)
    : m_options(std::move(options)), m_status(std::move(status))
{
}

SendResult SmtpTransport::send(const MailForm& form, const QStringList& recipients, const MailMessage& message)
{
    if (m_status)
        m_status(QStringLiteral("Sending ") + message.subject);
    // The options, form, recipients and message are copied into the job, so the worker never
    // reaches back into this object.
    const JobOutcome<SendResult> sent = RunJob(
        [options = m_options, form, recipients, message](JobControl& control) {
            return sendMessage(options, form, recipients, message, control);
        });
    const SendResult result =
        sent.finished() ? *sent.result : SendResult::failed(QStringLiteral("The program ended before the mail was sent"));
    if (m_status)
        m_status(result.kind == SendResult::Kind::Sent ? QStringLiteral("Successfull") : result.explanation);
    return result;
}

}  // namespace korvale
