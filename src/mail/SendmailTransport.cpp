#include "mail/SendmailTransport.h"

#include "common/Job.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

namespace korvale {

namespace {

constexpr int SendmailLimitMs = 5 * 60 * 1000;
constexpr int StepMs = 100;  // how soon a cancel is noticed
// The exit status of a mail transfer agent that could not hand the mail on for now (the
// server unreachable, timed out or saying to try later) and kept none of it.
constexpr int TemporaryFailure = 75;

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

    struct Run {
        bool started = false;
        int exitCode = -1;
        QString output;
    };
    // The process lives on the worker that waits for it.
    const JobOutcome<Run> ran = RunJob([program = m_program, bytes = *bytes](JobControl& control) {
        Run run;
        QProcess process;
        process.start(program, {QStringLiteral("-t"), QStringLiteral("-oi")});
        run.started = process.waitForStarted(-1);
        if (!run.started) {
            run.output = process.errorString();
            return run;
        }
        process.write(bytes);
        process.closeWriteChannel();
        // A mail transfer agent that hangs must not hold the scheduler for good, nor the
        // program's end.
        const QDeadlineTimer limit(SendmailLimitMs);
        while (!process.waitForFinished(StepMs)) {
            if (process.state() == QProcess::NotRunning)
                break;
            if (control.cancelled() || limit.hasExpired()) {
                process.kill();
                process.waitForFinished(-1);
                run.output = QStringLiteral("sendmail did not finish");
                return run;
            }
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return run;
    });
    if (!ran.finished())
        return SendResult::failed(QStringLiteral("The program ended before the mail was sent"));
    const auto& [started, exitCode, output] = *ran.result;
    if (!started)
        return SendResult::failed(output);
    if (exitCode != 0) {
        const QString why =
            output.isEmpty() ? QStringLiteral("sendmail ended with code ") + QString::number(exitCode) : output;
        return exitCode == TemporaryFailure ? SendResult::deferred(why) : SendResult::failed(why);
    }
    return SendResult::sent();
}

}  // namespace korvale
