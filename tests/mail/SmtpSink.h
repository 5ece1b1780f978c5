#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace korvale::test {

// A real SMTP server on loopback (tests/support/SmtpSink.py), started for one test and
// stopped with it. Ready once it has said which port it took.
class SmtpSink {
public:
    explicit SmtpSink(const QStringList& options = {});
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    int port() const { return m_port; }
    // The POP3 server's port, when started with --pop3.
    int popPort() const { return m_popPort; }
    // The users who logged in to the POP3 server, in order.
    QStringList popLogins() const;

    struct Received {
        QStringList envelopeTo;
        bool tls = false;
        QString login;  // empty: no log-in
        QString subject;
        QString from;
        // The From header's addresses as a mail reader parses them: display name, address.
        std::vector<std::pair<QString, QString>> senders;
        QString bodyType;
        QString body;
        QString priority;
        QString receipt;
        bool hasDate = false;
        bool hasMessageId = false;
        std::vector<std::pair<QString, QByteArray>> files;  // name, contents
    };
    // The messages received so far, in order.
    std::vector<Received> received() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QByteArray readLine();

    int m_port = 0;
    int m_popPort = 0;
};

// A certificate for 127.0.0.1 and localhost and its key, made by openssl for the test.
struct TestCertificate {
    TestCertificate();
    QTemporaryDir folder;
    QString certificate;
    QString key;
};

}  // namespace korvale::test
