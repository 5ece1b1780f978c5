/*
 * Carries out the program's user interaction with Qt windows, each run modally over the active
 * window through RunModal. At most one message window is tracked in m_showing. A request that
 * comes while one is open updates the open window and tells its events retimed, instead of opening
 * another. A window shown without waiting is also kept in m_lasting, so the destructor can delete
 * it if it is still open. setBusy counts nested calls, so the wait cursor is set once and restored
 * once.
 */
#include "common/ui/QtUserInteraction.h"

#include "common/ui/ErrMsgFrm.h"
#include "common/ui/InputPrompt.h"
#include "common/ui/MessageBox.h"
#include "common/ui/ModalDialog.h"
#include "common/ui/PassForm.h"
#include "platform/Diagnostics.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace korvale {

void QtUserInteraction::showMessageWindow(const MessageWindowRequest& request, MessageWindowEvents& events)
{
    if (m_showing) {
        m_showing->applyRequest(request);
        events.retimed(request);
        return;
    }
    ErrMsgFrm form(events, request);
    m_showing = &form;
    qCDebug(lcSteps, "message window shown");
    // m_showing is cleared when the form finishes as well as after exec returns, so it never
    // points at this stack form once the form is gone.
    QObject::connect(&form, &QDialog::finished, &form, [this, &form] {
        if (m_showing == &form)
            m_showing = nullptr;
    });
    RunModal(form, QApplication::activeWindow());
    if (m_showing == &form)
        m_showing = nullptr;
}

void QtUserInteraction::showMessageWindowWithoutWaiting(const MessageWindowRequest& request,
                                                        std::unique_ptr<MessageWindowEvents> events)
{
    if (m_showing) {
        m_showing->applyRequest(request);
        events->retimed(request);
        return;
    }
    auto* form = new ErrMsgFrm(std::move(events), request);
    m_showing = form;
    m_lasting = form;
    QObject::connect(form, &QDialog::finished, form, [this, form] {
        if (m_showing == form)
            m_showing = nullptr;
    });
    form->show();
    qCDebug(lcSteps, "message window shown");
}

QtUserInteraction::~QtUserInteraction()
{
    // Closed by the program's end (which logs it); one still open at the end of a test goes with it.
    delete m_lasting.data();
}

void QtUserInteraction::closeMessageWindow()
{
    if (ErrMsgFrm* form = m_showing) {
        // Cleared before done(), so a request made while the window finishes opens a new window
        // rather than updating this one.
        m_showing = nullptr;
        form->done(QDialog::Accepted);
    }
}

BoxAnswer QtUserInteraction::messageBox(const QString& text, BoxButtons buttons, BoxIcon icon, const QString& title)
{
    QMessageBox box;
    PrepareMessageBox(box, text, buttons, icon, title);
    qCDebug(lcSteps, "message box shown");
    switch (RunModal(box, QApplication::activeWindow())) {
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    case QMessageBox::Ok:
        return BoxAnswer::Ok;
    // Cancel, and any other result such as a box closed without a button, reads as Cancel.
    default:
        return BoxAnswer::Cancel;
    }
}

std::optional<QString> QtUserInteraction::inputBox(const QString& prompt, const QString& title,
                                                   const QString& defaultText)
{
    QInputDialog box;
    PrepareInputPrompt(box, title.isEmpty() ? QApplication::applicationName() : title, prompt, defaultText);
    if (RunModal(box, QApplication::activeWindow()) != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

std::optional<QString> QtUserInteraction::askPassword(const QString& label)
{
    PassForm form(*this);
    form.PassFormLabel->setText(label);
    RunModal(form, QApplication::activeWindow());
    return form.enteredPassword();
}

void QtUserInteraction::setBusy(bool busy)
{
    if (busy) {
        // Only the outermost call sets the cursor; a false with no busy call still open changes
        // nothing.
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0 && --m_busyDepth == 0) {
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace korvale
