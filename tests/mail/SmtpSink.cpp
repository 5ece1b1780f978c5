/*
 * Runs a Python SMTP sink as a child process for one test and reads back what it stored in a
 * temporary folder. The constructor passes the script that folder plus any options, then blocks on
 * the child's stdout for a "PORT n" line and, with --pop3, a following "POP3 n" line. received()
 * pairs each stored .eml file with its same-named .json file and parses the JSON into Received
 * records. popLogins() reads pop3.log from the same folder. TestCertificate runs openssl to make a
 * self-signed certificate and key in a folder of its own.
 */
#include "SmtpSink.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace korvale::test {

SmtpSink::SmtpSink(const QStringList& options)
{
    // The child's stderr goes straight to the test's stderr, so readLine sees only stdout and the
    // port lines are not mixed with log output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's Python, which has the aiosmtpd package.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(KORVALE_SMTP_SINK), m_folder.path()} + options);
    EXPECT_TRUE(m_process.waitForStarted(-1));
    // If the first line is missing or malformed, m_port stays 0 and the check below fails; for
    // example "PORT 40123\n" gives mid(5) "40123\n", trimmed and converted to 40123.
    const QByteArray line = readLine();
    if (line.startsWith("PORT "))
        m_port = line.mid(5).trimmed().toInt();
    EXPECT_GT(m_port, 0) << "the SMTP sink did not start";
    // The POP3 port line is read only when --pop3 was passed, and must come after the SMTP line.
    if (options.contains(QStringLiteral("--pop3"))) {
        const QByteArray pop = readLine();
        if (pop.startsWith("POP3 "))
            m_popPort = pop.mid(5).trimmed().toInt();
        EXPECT_GT(m_popPort, 0) << "the POP3 server did not start";
    }
}

// One line of what the server says, once it has said it.
QByteArray SmtpSink::readLine()
{
    QByteArray line;
    // Reads one byte at a time so nothing past the newline is consumed; if the child exits
    // mid-line, the partial line, possibly empty, is returned.
    while (!line.endsWith('\n') && m_process.state() == QProcess::Running) {
        if (m_process.bytesAvailable() == 0)
            m_process.waitForReadyRead(-1);
        line += m_process.read(1);
    }
    return line;
}

QStringList SmtpSink::popLogins() const
{
    QFile file(QDir(m_folder.path()).filePath(QStringLiteral("pop3.log")));
    // No log file yet means nobody logged in, so the list is empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

SmtpSink::~SmtpSink()
{
    // Closes the child's input, then waits with no timeout, so destruction blocks until the child
    // has exited.
    m_process.closeWriteChannel();
    m_process.waitForFinished(-1);
}

std::vector<SmtpSink::Received> SmtpSink::received() const
{
    std::vector<Received> messages;
    const QDir folder(m_folder.path());
    // Names are sorted, so the order follows the file names; "0001.eml" loses its four-character
    // ".eml" and is read as "0001.json".
    for (const QString& name : folder.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name.chopped(4) + QStringLiteral(".json")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
        const QJsonObject message = info[QStringLiteral("message")].toObject();
        Received received;
        for (const QJsonValue& to : info[QStringLiteral("to")].toArray())
            received.envelopeTo.append(to.toString());
        received.tls = info[QStringLiteral("tls")].toBool();
        received.login = info[QStringLiteral("login")].toString();
        received.subject = message[QStringLiteral("subject")].toString();
        received.from = message[QStringLiteral("from")].toString();
        for (const QJsonValue& sender : message[QStringLiteral("senders")].toArray())
            received.senders.emplace_back(sender[0].toString(), sender[1].toString());
        received.bodyType = message[QStringLiteral("bodyType")].toString();
        received.body = message[QStringLiteral("body")].toString();
        received.priority = message[QStringLiteral("priority")].toString();
        received.receipt = message[QStringLiteral("receipt")].toString();
        // Only whether a date or message id was present is kept, not its value.
        received.hasDate = !message[QStringLiteral("date")].toString().isEmpty();
        received.hasMessageId = !message[QStringLiteral("messageId")].toString().isEmpty();
        for (const QJsonValue& value : message[QStringLiteral("files")].toArray()) {
            const QJsonObject f = value.toObject();
            received.files.emplace_back(f[QStringLiteral("name")].toString(),
                                        QByteArray::fromBase64(f[QStringLiteral("data")].toString().toLatin1()));
        }
        messages.push_back(received);
    }
    return messages;
}

TestCertificate::TestCertificate()
{
    certificate = folder.filePath(QStringLiteral("cert.pem"));
    key = folder.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                   QStringLiteral("-out"), certificate});
    // Waits with no timeout, and requires openssl to exit with code 0.
    EXPECT_TRUE(openssl.waitForFinished(-1));
    EXPECT_EQ(openssl.exitCode(), 0);
}

}  // namespace korvale::test
