// A report written off the event loop: the stations are served meanwhile, and a progress
// dialog tells how far the writing has got.
#include "reports/ui/ReportWorker.h"

#include "../../station/ui/MeterStation.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>

namespace korvale {
namespace {

using namespace std::chrono_literals;

// A status with only written set, which the tests expect ok() to accept.
ReportStatus written()
{
    ReportStatus status;
    status.written = true;
    return status;
}

QProgressDialog* progressDialog()
{
    // Only a visible dialog counts, so this returns null both before one appears and once the run
    // has hidden it.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

TEST(ReportWorker, AMeterReplyIsAnsweredWhileAReportIsBeingWritten)
{
    test::MeterStation station;
    station.startTest();
    std::promise<void> answered;
    // This runs from the event loop, which turns only while RunReportWithProgress waits on the
    // work. The work blocks on the promise, so the run can end only if the loop served the station
    // in the meantime.
    QTimer::singleShot(0, [&] {
        station.port->inject(test::ExampleReply);
        EXPECT_EQ(station.port->written(), QByteArray("\xFF\x7E"));
        answered.set_value();
    });

    // The report cannot end before the meter has had its answer.
    const std::optional<ReportStatus> status = RunReportWithProgress(
        nullptr, QStringLiteral("Writing the monthly report"),
        [future = answered.get_future().share()](const ReportProgress&) {
            future.wait();
            return written();
        },
        1h);

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->ok());
    EXPECT_EQ(station.logLines().size(), 1);
}

TEST(ReportWorker, AProgressDialogTellsHowMuchOfTheLogHasBeenRead)
{
    std::promise<QString> seen;
    QTimer poll;
    poll.setInterval(0);
    // Polled on every loop pass until the dialog shows 50; the label read at that moment is handed
    // to the work, which waits for it before it finishes.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QProgressDialog* dialog = progressDialog();
        if (dialog && dialog->value() == 50) {
            poll.stop();
            seen.set_value(dialog->labelText());
        }
    });
    poll.start();
    std::future<QString> label = seen.get_future();

    const std::optional<ReportStatus> status = RunReportWithProgress(
        nullptr, QStringLiteral("Writing the monthly report"),
        [&label](const ReportProgress& progress) {
            // 51200 of 102400 bytes: the dialog's value becomes 50, and its label adds "50 of 100
            // KB" under the title.
            progress(50 * 1024, 100 * 1024);
            label.wait();
            return written();
        },
        0ms);

    ASSERT_TRUE(status);
    EXPECT_TRUE(status->ok());
    EXPECT_EQ(label.get(), QStringLiteral("Writing the monthly report\n50 of 100 KB of the test log read"));
    // Once the run has returned, no visible progress dialog remains.
    EXPECT_EQ(progressDialog(), nullptr);
}

}  // namespace
}  // namespace korvale
