#include "mail/SendmailTransport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>

namespace korvale {

namespace {

constexpr int SendmailLimitMs = 5 * 60 * 1000;

}  // namespace

SendmailTransport::SendmailTransport(QString program)
    : m_program(std::move(program))
{
}

bool SendmailTransport::available() const
{
    const QFileInfo info(m_program);
    return info.isFile() && info.isExecutable();
}

SendResult SendmailTransport::send(const MailForm& form, const QStringList& recipients, const MailMessage& message)
{
    QString error;
    const std::optional<QByteArray> bytes =
        ComposedMessage(form, recipients, message, QDateTime::currentDateTime(), &error);
    if (!bytes)
        return SendResult::failed(error);

    QString output;
    int exitCode = -1;
    bool started = false;
    // The process lives on the thread that waits for it.
    RunOffEventLoop([&] {
        QProcess process;
        process.start(m_program, {QStringLiteral("-t"), QStringLiteral("-oi")});
        started = process.waitForStarted(-1);
        if (!started) {
            output = process.errorString();
            return;
        }
        process.write(*bytes);
        process.closeWriteChannel();
        // A mail transfer agent that hangs must not hold the scheduler for good.
        if (!process.waitForFinished(SendmailLimitMs)) {
            process.kill();
            process.waitForFinished(-1);
            output = QStringLiteral("sendmail did not finish");
            return;
        }
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        output = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    });
    if (!started)
        return SendResult::failed(output);
    if (exitCode != 0) {
        return SendResult::failed(output.isEmpty() ? QStringLiteral("sendmail ended with code ") + QString::number(exitCode)
                                                   : output);
    }
    return SendResult::sent();
}

}  // namespace korvale
