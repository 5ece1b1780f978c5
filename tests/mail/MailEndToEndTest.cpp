// Report mail over loopback to a real SMTP server, and through a stand-in mail transfer agent.
#include "SmtpSink.h"
#include "TestProgram.h"
#include "mail/ReportMailer.h"
#include "mail/SmtpTransport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::SmtpSink;
using test::TestCertificate;
using test::TestProgram;

// Each test mails over SMTP to a sink on loopback, setting the port to the sink's own, and starts
// from two report files: a text report and a CSV with the same content.
class MailEndToEnd : public ::testing::Test {
protected:
    MailEndToEnd()
    {
        Settings& s = t.program.settings;
        s.EmailMethod = 1;
        s.SmtpServer = QStringLiteral("127.0.0.1");
        s.SmtpSenderAddress = QStringLiteral("reports@example.com");
        s.SmtpSenderName = QStringLiteral("Korvale Berichte Ü");
        s.EmailAttachments = 3;
        // Both files have CRLF line ends; the body that arrives has plain LF line ends and no
        // final line break.
        t.folder.write(QStringLiteral("EXCEPT.TXT"), "Exceptions\r\nDoe, John  12:00\r\n");
        t.folder.write(QStringLiteral("EXCEPT.CSV"), "Doe,John,12:00\r\n");
    }

    // Sends the text file and the CSV as one report, decoded as Windows-1252, by default to two
    // addresses separated by a semicolon.
    MailingOutcome mailReport(const QString& addresses = QStringLiteral("boss@example.com;qa@example.com"))
    {
        return mailer.SendEmailTo(addresses, t.folder.filePath(QStringLiteral("EXCEPT.TXT")),
                                  t.folder.filePath(QStringLiteral("EXCEPT.CSV")), CodePage::Windows1252);
    }

    // The settings of a log-in as u1 to the sink.
    Settings& logInTo(const SmtpSink& sink)
    {
        Settings& s = t.program.settings;
        // User and password match what the sink is started with in the tests that use this, so the
        // log-in succeeds unless a test changes them.
        s.SmtpPort = static_cast<qint16>(sink.port());
        s.SmtpLogin = 1;
        s.SmtpUserName = QStringLiteral("u1");
        s.SmtpPassword = QStringLiteral("s3cret");
        return s;
    }

    TestProgram t;
    // Declared after `t`, so the mailer is built from `t`'s settings, clock and formats once they
    // exist, and it sees later changes to those settings.
    ReportMailer mailer{t.program.settings, t.clock, t.formats};
};

TEST_F(MailEndToEnd, PlainSmtpCarriesBodyAttachmentAndHeaders)
{
    SmtpSink sink;
    t.program.settings.SmtpPort = static_cast<qint16>(sink.port());
    t.program.settings.EmailPriority = MailPriority::High;
    t.program.settings.SmtpReceipt = 1;
    // `value(0)` gives an empty notice on an empty list, so the streamed text never goes past the
    // end of `notices`.
    const MailingOutcome outcome = mailReport();
    EXPECT_FALSE(outcome.stopsScheduler);
    EXPECT_TRUE(outcome.notices.isEmpty()) << outcome.notices.value(0).text.toStdString();

    const auto received = sink.received();
    ASSERT_EQ(received.size(), 1u);
    const SmtpSink::Received& m = received[0];
    // One message carries both semicolon-separated addresses as envelope recipients.
    EXPECT_EQ(m.envelopeTo, (QStringList{QStringLiteral("boss@example.com"), QStringLiteral("qa@example.com")}));
    EXPECT_FALSE(m.tls);
    EXPECT_EQ(m.subject, t.folder.filePath(QStringLiteral("EXCEPT.CSV")) + QStringLiteral(" for 3/15/2026 is attached"));
    EXPECT_EQ(m.from, QStringLiteral("Korvale Berichte Ü <reports@example.com>"));
    EXPECT_EQ(m.bodyType, QStringLiteral("text/plain"));
    EXPECT_EQ(m.body, QStringLiteral("Exceptions\nDoe, John  12:00"));
    // High priority arrives as the header value "1".
    EXPECT_EQ(m.priority, QStringLiteral("1"));
    // `SmtpReceipt` asks for a read receipt to the sender address, in angle brackets.
    EXPECT_EQ(m.receipt, QStringLiteral("<reports@example.com>"));
    EXPECT_TRUE(m.hasDate);
    EXPECT_TRUE(m.hasMessageId);
    // The CSV is the only attachment; the text report travels as the body.
    ASSERT_EQ(m.files.size(), 1u);
    EXPECT_EQ(m.files[0].first, QStringLiteral("EXCEPT.CSV"));
    EXPECT_EQ(m.files[0].second, QByteArray("Doe,John,12:00\r\n"));
}

// The sender's name is a display name, whatever it holds: mail readers find one sender, the
// address of the settings, and the name as it was set.
TEST_F(MailEndToEnd, TheSenderNameIsQuotedAsADisplayName)
{
    SmtpSink sink;
    t.program.settings.SmtpPort = static_cast<qint16>(sink.port());
    const char* const names[] = {
        "Werk 2: QA <boss@corp.example>",        // a group and an address, unquoted
        "Korvale report generator (no reply)",  // a comment, unquoted
        "Say \"hi\", \\ then go",                // a quote and a backslash
        "Werk 2; Qualit\xc3\xa4t",                 // not ASCII
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        t.program.settings.SmtpSenderName = QString::fromUtf8(name);
        // With each name, the sink must parse exactly one sender: the whole name as the display
        // name and the settings' address, so nothing in the name is read as a further address,
        // group or comment.
        ASSERT_TRUE(mailer.SendEmailMsgTo(QStringLiteral("qa@example.com"), QStringLiteral("LogSort was run"))
                        .notices.isEmpty());
        const auto received = sink.received();
        ASSERT_FALSE(received.empty());
        const auto expected = std::vector<std::pair<QString, QString>>{
            {QString::fromUtf8(name), QStringLiteral("reports@example.com")}};
        EXPECT_EQ(received.back().senders, expected) << received.back().from.toStdString();
    }
}

// Only the header building is tested here, with no connection. The name is put in double quotes,
// and each quote and backslash in it gets a backslash. The angle brackets and colon stay inside
// the quotes.
TEST(MailHeaders, TheSenderNameIsAQuotedPhrase)
{
    MailForm form;
    form.senderAddress = QStringLiteral("korvale-reports@example.com");
    form.senderName = QStringLiteral("Werk 2: QA \"<boss@corp.example>\" \\");
    const std::optional<QList<QByteArray>> headers =
        MailHeaders(form, {QStringLiteral("qa@example.com")}, QStringLiteral("s"), QDateTime::currentDateTime());
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->front(),
              QByteArray(R"(From: "Werk 2: QA \"<boss@corp.example>\" \\" <korvale-reports@example.com>)"));
}

// With `EmailAttachments` at 7 and a 400000-byte text report, three messages arrive. The first
// carries the text as its body, with no file. The second has the CSV and a short body. The third
// carries the text report as an attached file.
TEST_F(MailEndToEnd, SizeCasesSendOneMessageEach)
{
    SmtpSink sink;
    t.program.settings.SmtpPort = static_cast<qint16>(sink.port());
    t.program.settings.EmailAttachments = 7;
    const QByteArray big(400000, 'x');
    t.folder.write(QStringLiteral("EXCEPT.TXT"), big);
    EXPECT_FALSE(mailReport().stopsScheduler);
    const auto received = sink.received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].body.size(), 400000);
    EXPECT_TRUE(received[0].files.empty());
    ASSERT_EQ(received[1].files.size(), 1u);
    EXPECT_EQ(received[1].files[0].first, QStringLiteral("EXCEPT.CSV"));
    EXPECT_EQ(received[1].body, QStringLiteral("See attached .csv file"));
    ASSERT_EQ(received[2].files.size(), 1u);
    EXPECT_EQ(received[2].files[0].second, big);
}

TEST_F(MailEndToEnd, UuencodedFilesTravelInTheBody)
{
    SmtpSink sink;
    t.program.settings.SmtpPort = static_cast<qint16>(sink.port());
    t.program.settings.SmtpUuencode = 1;
    t.program.settings.EmailAttachments = 6;
    QByteArray binary;
    // `i * 7` converted to `char` runs through many byte values, not only text, so the check shows
    // the file survives uuencoding byte for byte.
    for (int i = 0; i < 1000; ++i)
        binary += char(i * 7);
    t.folder.write(QStringLiteral("EXCEPT.CSV"), binary);
    EXPECT_FALSE(mailReport().stopsScheduler);
    const auto received = sink.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body.trimmed(), QStringLiteral("See attached files"));
    ASSERT_EQ(received[0].files.size(), 2u);
    // The sink decodes the uuencoded parts from the body; the CSV comes first and the text report
    // second.
    EXPECT_EQ(received[0].files[0].second, binary);
    EXPECT_EQ(received[0].files[1].first, QStringLiteral("EXCEPT.TXT"));
}

TEST_F(MailEndToEnd, StartTlsWithLogInAndAVerifiedCertificate)
{
    const TestCertificate certificate;
    SmtpSink sink({QStringLiteral("--starttls"), certificate.certificate, certificate.key, QStringLiteral("--auth"),
                   QStringLiteral("u1"), QStringLiteral("s3cret")});
    Settings& s = logInTo(sink);

    // The test's own certificate is not trusted by the system: refused, and mailing goes on.
    MailingOutcome outcome = mailer.SendEmailMsgTo(QStringLiteral("qa@example.com"), QStringLiteral("LogSort was run"));
    EXPECT_FALSE(outcome.stopsScheduler);
    ASSERT_EQ(outcome.notices.size(), 1);
    EXPECT_EQ(outcome.notices[0].seconds, MailRefusalSeconds);
    EXPECT_TRUE(sink.received().empty());

    // Trusting the test certificate alone lets the same mailing through over STARTTLS with the u1
    // log-in.
    mailer.certificateAuthorities = certificate.certificate;
    outcome = mailer.SendEmailMsgTo(QStringLiteral("qa@example.com"), QStringLiteral("LogSort was run"));
    EXPECT_TRUE(outcome.notices.isEmpty());
    const auto received = sink.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].tls);
    EXPECT_EQ(received[0].login, QStringLiteral("u1"));
    EXPECT_EQ(received[0].subject, QStringLiteral("LogSort was run on 3/15/2026"));

    // A wrong password is a refusal whose text never holds the password.
    s.SmtpPassword = QStringLiteral("wrong-one");
    outcome = mailer.SendEmailMsgTo(QStringLiteral("qa@example.com"), QStringLiteral("LogSort was run"));
    ASSERT_EQ(outcome.notices.size(), 1);
    EXPECT_FALSE(outcome.notices[0].text.contains(QStringLiteral("wrong-one")));
    // Still one message: the refused log-in delivered nothing new.
    EXPECT_EQ(sink.received().size(), 1u);
}

TEST_F(MailEndToEnd, ImplicitTls)
{
    t.program.settings.SmtpPort = 465;
    // Port 465 alone turns on implicit TLS in the options built from the settings.
    EXPECT_TRUE(SmtpOptionsOf(t.program.settings).implicitTls);

    const TestCertificate certificate;
    SmtpSink sink({QStringLiteral("--implicit-tls"), certificate.certificate, certificate.key});
    // The sink listens on a port of its own rather than 465, so the options are built by hand and
    // the transport is used directly, without the mailer.
    SmtpOptions options;
    options.server = QStringLiteral("127.0.0.1");
    options.port = sink.port();
    options.implicitTls = true;
    options.certificateAuthorities = certificate.certificate;
    SmtpTransport smtp(options);
    const MailForm form = MailFormOf(t.program.settings);
    const SendResult result =
        smtp.send(form, {QStringLiteral("qa@example.com")}, TaskMessage(QStringLiteral("SendNames was run"), QStringLiteral("today")));
    EXPECT_EQ(result.kind, SendResult::Kind::Sent) << result.explanation.toStdString();
    const auto received = sink.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].tls);
}

TEST_F(MailEndToEnd, NoPasswordWithoutTls)
{
    // This sink offers its log-in on a connection without TLS; by default the mailer refuses to
    // send the password over it.
    SmtpSink sink({QStringLiteral("--auth"), QStringLiteral("u1"), QStringLiteral("s3cret"),
                   QStringLiteral("--auth-without-tls")});
    Settings& s = logInTo(sink);
    MailingOutcome outcome = mailer.SendEmailMsgTo(QStringLiteral("qa@example.com"), QStringLiteral("M1Task was run"));
    ASSERT_EQ(outcome.notices.size(), 1);
    // The notice goes to the screen and the operations log: it must not quote the password.
    EXPECT_FALSE(outcome.notices[0].text.contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(sink.received().empty());

    // A site's internal relay may be allowed to take it in clear.
    s.SmtpSpareParam2 = QStringLiteral("1");
    outcome = mailer.SendEmailMsgTo(QStringLiteral("qa@example.com"), QStringLiteral("M1Task was run"));
    EXPECT_TRUE(outcome.notices.isEmpty());
    const auto received = sink.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].login, QStringLiteral("u1"));
    EXPECT_FALSE(received[0].tls);
}

TEST_F(MailEndToEnd, PopLogInBeforeSending)
{
    SmtpSink sink({QStringLiteral("--pop3"), QStringLiteral("u1"), QStringLiteral("s3cret")});
    Settings& s = t.program.settings;
    s.SmtpPort = static_cast<qint16>(sink.port());
    s.PopLogin = 1;
    // The POP server is given as host and port in one string.
    s.PopServer = QStringLiteral("127.0.0.1:") + QString::number(sink.popPort());
    s.SmtpUserName = QStringLiteral("u1");
    s.SmtpPassword = QStringLiteral("s3cret");

    // The POP3 server offers no TLS: the password is not sent, and neither is the mail.
    MailingOutcome outcome = mailer.SendEmailMsgTo(QStringLiteral("qa@example.com"), QStringLiteral("M2Task was run"));
    // One notice, and no POP log-in reached the sink.
    EXPECT_EQ(outcome.notices.size(), 1);
    EXPECT_TRUE(sink.popLogins().isEmpty());
    EXPECT_TRUE(sink.received().empty());

    s.SmtpSpareParam2 = QStringLiteral("1");
    outcome = mailer.SendEmailMsgTo(QStringLiteral("qa@example.com"), QStringLiteral("M2Task was run"));
    EXPECT_TRUE(outcome.notices.isEmpty()) << qPrintable(outcome.notices.value(0).text);
    // With clear passwords allowed, the POP log-in as u1 comes first, then the mail is delivered.
    EXPECT_EQ(sink.popLogins(), QStringList{QStringLiteral("u1")});
    EXPECT_EQ(sink.received().size(), 1u);
}

TEST_F(MailEndToEnd, FailuresThatStopTheScheduler)
{
    SmtpSink sink;
    t.program.settings.SmtpPort = static_cast<qint16>(sink.port());
    // A report file that cannot be opened stops the scheduler.
    MailingOutcome outcome = mailer.SendEmailTo(QStringLiteral("qa@example.com"),
                                                t.folder.filePath(QStringLiteral("MISSING.TXT")), QString(),
                                                CodePage::Windows1252);
    EXPECT_TRUE(outcome.stopsScheduler);
    EXPECT_TRUE(outcome.notices[0].text.startsWith(QStringLiteral(" Error opening (while sending email) the file ")));

    // An address list holding a line break and a further header is refused before anything reaches
    // the sink, and also stops the scheduler.
    outcome = mailReport(QStringLiteral("qa@example.com\r\nBcc: x@evil.example"));
    EXPECT_TRUE(outcome.stopsScheduler);
    EXPECT_TRUE(outcome.notices[0].text.startsWith(QStringLiteral(" Error4 sending email to ")));
    EXPECT_TRUE(sink.received().empty());

    // "no " mails nothing, and nothing fails.
    EXPECT_FALSE(mailReport(QStringLiteral("no ")).stopsScheduler);
}

// The stand-in for the PC's mail client: a script in place of sendmail keeps what it is given.
class SendmailStandIn : public MailEndToEnd {
protected:
    // The script only runs when called with "-t -oi". It stores each message it reads in sent.N,
    // where N counts the sent files already there, and only after writing it fails with "refused"
    // for a To: line beginning with "fail@".
    SendmailStandIn()
    {
        t.program.settings.EmailMethod = 0;
        const QString script = t.folder.filePath(QStringLiteral("sendmail"));
        t.folder.write(QStringLiteral("sendmail"),
                       "#!/bin/sh\n"
                       "[ \"$1 $2\" = \"-t -oi\" ] || exit 64\n"
                       "n=$(ls \"$(dirname \"$0\")\"/sent.* 2>/dev/null | wc -l)\n"
                       "cat > \"$(dirname \"$0\")/sent.$n\"\n"
                       "grep -q '^To: fail@' \"$(dirname \"$0\")/sent.$n\" && { echo refused >&2; exit 1; }\n"
                       "exit 0\n");
        // The script must be executable for its owner to run in place of sendmail.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        mailer.sendmailProgram = script;
    }
};

TEST_F(SendmailStandIn, EachAddressGetsItsOwnMessages)
{
    // Each address gets a run of the script of its own: sent.0 for the first, sent.1 for the
    // second, and nothing more.
    const MailingOutcome outcome = mailReport(QStringLiteral("a@example.com; b@example.com"));
    EXPECT_FALSE(outcome.stopsScheduler);
    ASSERT_TRUE(t.folder.exists(QStringLiteral("sent.1")));
    EXPECT_FALSE(t.folder.exists(QStringLiteral("sent.2")));
    EXPECT_TRUE(t.folder.read(QStringLiteral("sent.0")).contains("\r\nTo: a@example.com\r\n"));
    const QByteArray second = t.folder.read(QStringLiteral("sent.1"));
    EXPECT_TRUE(second.contains("\r\nTo: b@example.com\r\n"));
    EXPECT_TRUE(second.contains("filename=\"EXCEPT.CSV\""));
    // The CSV attachment arrives in base64.
    EXPECT_TRUE(second.contains(QByteArray("Doe,John,12:00\r\n").toBase64()));
}

TEST_F(SendmailStandIn, AFailureLeavesEarlierAddressesServed)
{
    // The script stores the message to fail@ before failing, so sent.1 exists; c@ is never tried,
    // so sent.2 does not.
    const MailingOutcome outcome = mailReport(QStringLiteral("a@example.com;fail@example.com;c@example.com"));
    EXPECT_TRUE(outcome.stopsScheduler);
    ASSERT_EQ(outcome.notices.size(), 1);
    // The addresses that got nothing are named with the report, to send it again by hand.
    EXPECT_EQ(outcome.notices[0].text, QStringLiteral(" Error1 sending email to fail@example.com  refused  Not sent: \"")
                                           + t.folder.filePath(QStringLiteral("EXCEPT.CSV"))
                                           + QStringLiteral(" for 3/15/2026 is attached\" to fail@example.com;c@example.com"));
    EXPECT_TRUE(t.folder.exists(QStringLiteral("sent.0")));
    EXPECT_FALSE(t.folder.exists(QStringLiteral("sent.2")));
}

TEST_F(SendmailStandIn, WithoutAMailTransferAgent)
{
    // A path where no program exists.
    mailer.sendmailProgram = t.folder.filePath(QStringLiteral("no-such-sendmail"));
    // An entry that mails nothing does not fail for want of one.
    EXPECT_FALSE(mailReport(QStringLiteral("no ")).stopsScheduler);
    // The message keeps its place in the operations log: why it did not go on this PC, what to
    // do about it, and what was not sent to whom.
    const MailingOutcome outcome =
        mailer.SendEmailMsgTo(QStringLiteral("a@example.com;b@example.com"), QStringLiteral("LogSort was run"));
    EXPECT_TRUE(outcome.stopsScheduler);
    ASSERT_EQ(outcome.notices.size(), 1);
    EXPECT_EQ(outcome.notices[0].text,
              QStringLiteral(" The mail transfer agent ") + mailer.sendmailProgram
                  + QStringLiteral(" is missing: install a mail transfer program (on Debian the package msmtp-mta, "
                                   "set up for the site's mail server) or choose SMTP in Setup email (Error2b)  Not "
                                   "sent: \"LogSort was run on 3/15/2026\" to a@example.com;b@example.com"));
}

}  // namespace
}  // namespace korvale
