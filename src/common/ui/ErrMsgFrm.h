#pragma once

#include "platform/UserInteraction.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

namespace korvale {

// The message window: a text and an OK button, closed by its own timer when the logic says
// so. It forwards its load, ticks and unload to `events`.
class ErrMsgFrm : public QDialog {
    Q_OBJECT

public:
    ErrMsgFrm(MessageWindowEvents& events, const MessageWindowRequest& request, QWidget* parent = nullptr);
    // The window of a message shown without waiting for it (one that only OK closes, or one that
    // closes by itself without holding the menus): it owns its logic and deletes itself once
    // closed, stays above the program's other windows, and leaves the keyboard to them, so a
    // keyboard badge reader still reaches the main window.
    ErrMsgFrm(std::unique_ptr<MessageWindowEvents> events, const MessageWindowRequest& request);
    ~ErrMsgFrm() override;

    // New texts and look for the window on screen.
    void applyRequest(const MessageWindowRequest& request);

    void Timer1_Timer();
    void OKBut_Click();

    QScrollArea* TextArea = nullptr;  // LabelText scrolls in it
    QLabel* LabelText = nullptr;
    QPushButton* OKBut = nullptr;
    QTimer* Timer1 = nullptr;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void unload();

    std::unique_ptr<MessageWindowEvents> m_ownedEvents;
    MessageWindowEvents& m_events;
    bool m_takesKeyboard = true;
    QString m_caption;
    bool m_unloaded = false;
};

}  // namespace korvale
