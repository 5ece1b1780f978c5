/*
 * Runs report work through RunReportJob and shows its progress while the event loop goes on. The
 * progress callback does nothing until dialogDelay has passed. Then it builds the modal dialog
 * once, and on each later call it updates the label and the percentage.
 */
#include "reports/ui/ReportWorker.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QPointer>
#include <QProgressDialog>

#include <memory>

namespace korvale {

namespace {

QString progressText(const QString& label, qint64 read, qint64 total)
{
    const QLocale locale;
    return label + QStringLiteral("\n%1 of %2 KB of the test log read")
                       .arg(locale.toString(read / 1024), locale.toString(total / 1024));
}

}  // namespace

std::optional<ReportStatus> RunReportWithProgress(QWidget* parent, const QString& label, ReportWork work,
                                                  std::chrono::milliseconds dialogDelay)
{
    std::unique_ptr<QProgressDialog> dialog;
    const QPointer<QWidget> over = parent;
    // The deadline starts when the call does, so a report that finishes within dialogDelay never
    // shows a dialog.
    const QDeadlineTimer showDialog(dialogDelay);
    // Events are served meanwhile: serial ports, timers, the progress dialog.
    return RunReportJob(std::move(work), [&](qint64 read, qint64 total) {
        if (!dialog) {
            if (!showDialog.hasExpired())
                return;
            dialog = std::make_unique<QProgressDialog>();
            dialog->setLabel(new PlainLabel);
            dialog->setCancelButton(nullptr);
            dialog->setRange(0, 100);
            PlaceOver(*dialog, over);
            dialog->setWindowTitle(label);
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(0);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->show();
        }
        dialog->setLabelText(progressText(label, read, total));
        // Percent of bytes read: for example, 512 KB of 2048 KB gives 25. An empty log, with a
        // total of 0, shows 0 rather than dividing by zero.
        dialog->setValue(total > 0 ? int(read * 100 / total) : 0);
    });
}

}  // namespace korvale
