#include "remotedb/ui/TransferProgressDialog.h"

#include <QPointer>
#include <QProgressDialog>

#include <memory>

namespace korvale {

TransferProgress MakeTransferProgressDialog(QWidget* parent)
{
    // One dialog for the program's run, made when first needed.
    auto dialog = std::make_shared<QPointer<QProgressDialog>>();
    return [dialog, parent = QPointer<QWidget>(parent)](const QString& label, qint64 done, qint64 total) {
        if (total > 0 && done >= total) {
            if (*dialog)
                (*dialog)->reset();
            return;
        }
        if (!*dialog) {
            *dialog = new QProgressDialog(parent);
            // Not modal: the station's entry box keeps taking typed and scanned badges.
            (*dialog)->setWindowModality(Qt::NonModal);
            (*dialog)->setCancelButton(nullptr);
            (*dialog)->setMinimumDuration(1000);
            (*dialog)->setAutoReset(false);
            (*dialog)->setAutoClose(true);
        }
        QProgressDialog& d = **dialog;
        d.setLabelText(label + QStringLiteral(": %1").arg(done));
        // Without a known total the bar only shows that work goes on.
        d.setMaximum(total > 0 ? int(qMin<qint64>(total, INT_MAX)) : 0);
        d.setValue(total > 0 ? int(qMin(done, total)) : 0);
    };
}

}  // namespace korvale
