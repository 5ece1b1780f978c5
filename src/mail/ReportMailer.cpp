/*
 * Turns a report file or a one-line task text into messages, mails them, and sums up what happened
 * as a MailingOutcome of notices and two flags. Both public calls return an empty outcome when
 * there is nothing to mail; otherwise they pass their messages to send, which uses SMTP or the
 * local mail transfer agent. The helpers in the unnamed namespace shape each notice and append
 * which subjects did not reach which addresses.
 */
#include "mail/ReportMailer.h"

#include "common/Settings.h"
#include "mail/SmtpTransport.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "platform/SharedFile.h"

namespace korvale {

namespace {

// Builds an outcome that stops the scheduler: one notice, the text and the detail joined by two
// blanks, shown for MailFailureSeconds.
MailingOutcome stopped(const QString& text, const QString& detail)
{
    return {true, false, {{text + QStringLiteral("  ") + detail, MailFailureSeconds}}};
}

// Said after why a message did not go: the operations log tells what did not reach whom, to
// send it by hand when it is needed before the scheduler runs its entry again.
QString notSent(const QString& what, const QString& addresses)
{
    return QStringLiteral("  Not sent: ") + what + QStringLiteral(" to ") + addresses;
}

QString quoted(const MailMessage& message)
{
    return QLatin1Char('"') + message.subject + QLatin1Char('"');
}

QString notSent(const MailMessage& message, const QString& addresses)
{
    return notSent(quoted(message), addresses);
}

QString notSent(const std::vector<MailMessage>& messages, const QString& addresses)
{
    QStringList subjects;
    for (const MailMessage& message : messages)
        subjects.append(quoted(message));
    return notSent(subjects.join(QStringLiteral(", ")), addresses);
}

// Mail that may go later: the rest of this mailing is not tried, and the scheduler runs the
// entry again, whose last run stays as it was.
MailingOutcome deferred(const QString& explanation, const std::vector<MailMessage>& messages, const QString& addresses)
{
    return {false,
            true,
            {{explanation + notSent(messages, addresses)
                  + QStringLiteral(".  The entry keeps its last run and is tried again in %1 minutes")
                        .arg(MailRetryMinutes),
              MailFailureSeconds}}};
}

}  // namespace

ReportMailer::ReportMailer(const Settings& settings, Clock& clock, const LocaleFormats& formats,
                           MailStatusSink status)
    : m_settings(settings), m_clock(clock), m_formats(formats), m_status(std::move(status))
{
}

QString ReportMailer::today() const
{
    return m_formats.shortDate(m_clock.today());
}

MailingOutcome ReportMailer::SendEmailTo(const QString& addressList, const QString& txtPath, const QString& csvPath,
                                         CodePage codePage)
{
    // An address list like "no ", or a report without either path, is not an error: the empty
    // outcome shows nothing and sets neither flag.
    if (MailsNothing(addressList) || (txtPath.isEmpty() && csvPath.isEmpty()))
        return {};
    // A failed read stops the scheduler before any message is built, so nothing of the report goes
    // and the notice names the report as a whole.
    const SharedFileRead file = readSharedFile(txtPath, ShownFileBound);
    if (!file.bytes)
        return stopped(QStringLiteral(" Error opening (while sending email) the file ") + txtPath,
                       file.error + notSent(QStringLiteral("the report"), addressList));
    const QString text = decodeText(*file.bytes, codePage);
    // The attachment bits are taken from the settings at this call; true selects the report
    // wording of the error texts in send.
    return send(addressList, ReportMessages(m_settings.EmailAttachments, text, txtPath, csvPath, today()), true);
}

MailingOutcome ReportMailer::SendEmailMsgTo(const QString& addressList, const QString& text)
{
    if (MailsNothing(addressList) || text.isEmpty())
        return {};
    return send(addressList, {TaskMessage(text, today())}, false);
}

MailingOutcome ReportMailer::send(const QString& addressList, const std::vector<MailMessage>& messages, bool report)
{
    const MailForm form = MailFormOf(m_settings);
    MailingOutcome outcome;
    // Bit 1 of EmailMethod chooses SMTP; with it clear, the mail goes through the program at
    // sendmailProgram.
    if (m_settings.EmailMethod & 1) {
        SmtpOptions options = SmtpOptionsOf(m_settings);
        // The mailer's own certificateAuthorities replaces whatever SmtpOptionsOf put in this
        // field.
        options.certificateAuthorities = certificateAuthorities;
        SmtpTransport smtp(options, m_status);
        // Over SMTP each message goes once to all recipients together, not to each address apart.
        const QStringList recipients = MailAddresses(addressList);
        for (auto message = messages.begin(); message != messages.end(); ++message) {
            const SendResult result = smtp.send(form, recipients, *message);
            if (result.kind == SendResult::Kind::Deferred) {
                // The deferred message and every message after it are named as not sent. Example:
                // of three messages the second is deferred, so the notice lists the second and the
                // third, after any earlier refusal notices.
                const MailingOutcome later = deferred(result.explanation, std::vector<MailMessage>(message, messages.end()), addressList);
                outcome.notices.append(later.notices);
                outcome.tryAgain = true;
                return outcome;
            }
            if (result.kind == SendResult::Kind::Refused) {
                // A refusal costs only this message: its notice shows for MailRefusalSeconds, and
                // the loop goes on to the next message.
                outcome.notices.append({result.explanation + notSent(*message, addressList), MailRefusalSeconds});
            } else if (result.kind == SendResult::Kind::Failed) {
                // A failure ends the mailing with the scheduler stopped; later messages are not
                // tried and are not named in the notice.
                const MailingOutcome failed = stopped(
                    (report ? QStringLiteral(" Error4 sending email to ")
                            : QStringLiteral(" Error3 sending message to email address "))
                        + addressList,
                    result.explanation + notSent(*message, addressList));
                outcome.notices.append(failed.notices);
                outcome.stopsScheduler = true;
                return outcome;
            }
        }
        return outcome;
    }

    SendmailTransport sendmail(sendmailProgram);
    if (!sendmail.available()) {
        // What is missing on this PC and its remedy come first: the status line of the
        // scheduler shows them.
        return stopped(QStringLiteral(" The mail transfer agent ") + sendmailProgram
                           + QStringLiteral(" is missing: install a mail transfer program (on Debian the package "
                                            "msmtp-mta, set up for the site's mail server) or choose SMTP in Setup "
                                            "email (Error2b)"),
                       notSent(messages, addressList).trimmed());
    }
    // Each address gets its own messages; a failure leaves the earlier addresses' mail sent.
    const QStringList addresses = MailAddresses(addressList);
    for (qsizetype a = 0; a < addresses.size(); ++a) {
        for (const MailMessage& message : messages) {
            const SendResult result = sendmail.send(form, {addresses[a]}, message);
            if (result.kind == SendResult::Kind::Deferred)
                return deferred(result.explanation, messages, addresses.sliced(a).join(u';'));
            // Unlike over SMTP, a refusal stops the mailing here just as a failure does.
            if (result.kind != SendResult::Kind::Sent) {
                return stopped((report ? QStringLiteral(" Error1 sending email to ")
                                       : QStringLiteral(" Error2 sending message to email address "))
                                   + addresses[a],
                               result.explanation + notSent(message, addresses.sliced(a).join(u';')));
            }
        }
    }
    // Reached when no send returned anything but Sent, so the outcome is still empty.
    return outcome;
}

}  // namespace korvale
