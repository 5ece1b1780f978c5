#pragma once

#include "platform/UserInteraction.h"

#include <QPointer>

namespace korvale {

class ErrMsgFrm;

// The user interaction of the running program: the message window, Qt's message and input
// boxes, the password prompt and the hourglass pointer.
class QtUserInteraction final : public UserInteraction {
public:
    void showMessageWindow(const MessageWindowRequest& request, MessageWindowEvents& events) override;
    void closeMessageWindow() override;
    BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon icon, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> askPassword(const QString& label) override;
    void setBusy(bool busy) override;

private:
    QPointer<ErrMsgFrm> m_showing;
    int m_busyDepth = 0;
};

}  // namespace korvale
