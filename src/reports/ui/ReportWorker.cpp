#include "reports/ui/ReportWorker.h"

#include <QEventLoop>
#include <QLocale>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace korvale {

namespace {

constexpr int ProgressInterval = 100;  // ms between updates of the dialog

struct SharedProgress {
    std::atomic<qint64> read{0};
    std::atomic<qint64> total{0};
};

QString progressText(const QString& label, qint64 read, qint64 total)
{
    const QLocale locale;
    return label + QStringLiteral("\n%1 of %2 KB of the test log read")
                       .arg(locale.toString(read / 1024), locale.toString(total / 1024));
}

}  // namespace

ReportStatus RunReportWithProgress(QWidget* parent, const QString& label,
                                   std::function<ReportStatus(const ReportProgress&)> work,
                                   std::chrono::milliseconds dialogDelay)
{
    SharedProgress progress;
    ReportStatus status;
    QEventLoop loop;
    std::thread worker([&] {
        status = work([&progress](qint64 read, qint64 total) {
            progress.read = read;
            progress.total = total;
        });
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    std::unique_ptr<QProgressDialog> dialog;
    QTimer update;
    update.setInterval(ProgressInterval);
    QObject::connect(&update, &QTimer::timeout, [&] {
        const qint64 total = progress.total;
        const qint64 read = progress.read;
        dialog->setLabelText(progressText(label, read, total));
        dialog->setValue(total > 0 ? int(read * 100 / total) : 0);
    });
    QTimer::singleShot(dialogDelay, &loop, [&] {
        dialog = std::make_unique<QProgressDialog>(progressText(label, 0, progress.total), QString(), 0, 100, parent);
        dialog->setWindowTitle(label);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setMinimumDuration(0);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->show();
        update.start();
    });

    // Events are served meanwhile: serial ports, timers, the progress dialog.
    loop.exec();
    worker.join();
    update.stop();
    return status;
}

}  // namespace korvale
