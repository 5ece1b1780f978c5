#include "remotedb/ui/TransferProgressDialog.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "platform/Diagnostics.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>

#include <memory>
#include <utility>

namespace korvale {

namespace {

// The dialog, made when first needed and kept as long as the transfers it shows, and what it
// knows of the transfer it shows now. It is no child of a window: it is placed over the window
// each transfer is asked from, as every window is (ModalDialog.h).
struct Shown {
    std::unique_ptr<QProgressDialog> dialog;
    bool showing = false;
    bool cancelChosen = false;
    bool toldShown = false;
};

// The window a transfer's dialog stands over: the modal window it was asked from (the remote
// data base's setup), whose modality would otherwise keep its Cancel from being clicked.
QWidget* ownerFor(QWidget* parent)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : parent;
}

}  // namespace

TransferProgress MakeTransferProgressDialog(QWidget* parent, TransferCancel cancel, std::function<QString()> note)
{
    auto shown = std::make_shared<Shown>();
    return [shown, parent = QPointer<QWidget>(parent), cancel, note = std::move(note)](const QString& label,
                                                                                       qint64 done, qint64 total) {
        if (total > 0 && done >= total) {
            // The next transfer starts without the Cancel chosen in this one.
            shown->showing = false;
            shown->cancelChosen = false;
            shown->toldShown = false;
            if (shown->dialog)
                shown->dialog->reset();
            return true;
        }
        if (shown->cancelChosen)
            return false;
        if (!shown->dialog) {
            shown->dialog = std::make_unique<QProgressDialog>();
            QProgressDialog* dialog = shown->dialog.get();
            // Not modal: the station's entry box keeps taking typed and scanned badges.
            dialog->setWindowModality(Qt::NonModal);
            if (cancel == TransferCancel::Offered) {
                // The dialog hides itself; the wait ends at its next look. The dialog goes with
                // what it tells, so it does not keep that alive.
                QObject::connect(dialog, &QProgressDialog::canceled, dialog,
                                 [told = shown.get()] { told->cancelChosen = true; });
            } else {
                dialog->setCancelButton(nullptr);
            }
            auto* text = new PlainLabel;
            text->setWordWrap(true);
            dialog->setLabel(text);
            dialog->setMinimumDuration(1000);
            dialog->setAutoReset(false);
            dialog->setAutoClose(true);
        }
        // A transfer starts: its dialog stands over the window it was asked from.
        if (!std::exchange(shown->showing, true))
            PlaceOver(*shown->dialog, ownerFor(parent));
        QProgressDialog& d = *shown->dialog;
        QString text = label + QStringLiteral(": %1").arg(done);
        if (const QString line = note ? note() : QString(); !line.isEmpty())
            text += QStringLiteral("\n\n") + line;
        if (d.labelText() != text)
            d.setLabelText(text);
        // Without a known total the bar only shows that work goes on.
        d.setMaximum(total > 0 ? int(qMin<qint64>(total, INT_MAX)) : 0);
        d.setValue(total > 0 ? int(qMin(done, total)) : 0);
        // The dialog shows itself once the transfer has lasted a while.
        if (d.isVisible() && !std::exchange(shown->toldShown, true))
            qCDebug(lcSteps, "progress window shown");
        return true;
    };
}

}  // namespace korvale
