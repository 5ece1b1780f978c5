#pragma once

#include "platform/UserInteraction.h"

#include <QPointer>

namespace korvale {

class ErrMsgFrm;

// The user interaction of the running program: the message window, Qt's message and input
// boxes, the password prompt and the hourglass pointer.
class QtUserInteraction final : public UserInteraction {
public:
    QtUserInteraction() = default;
    QtUserInteraction(const QtUserInteraction&) = delete;
    QtUserInteraction& operator=(const QtUserInteraction&) = delete;
    ~QtUserInteraction() override;

    void showMessageWindow(const MessageWindowRequest& request, MessageWindowEvents& events) override;
    void showMessageWindowWithoutWaiting(const MessageWindowRequest& request,
                                         std::unique_ptr<MessageWindowEvents> events) override;
    void closeMessageWindow() override;
    BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon icon, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> askPassword(const QString& label) override;
    void setBusy(bool busy) override;

private:
    QPointer<ErrMsgFrm> m_showing;
    // The message window shown without waiting, until it has closed and gone.
    QPointer<ErrMsgFrm> m_lasting;
    int m_busyDepth = 0;
};

}  // namespace korvale
