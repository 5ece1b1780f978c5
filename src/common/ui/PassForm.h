#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvale {

class UserInteraction;

// The password prompt: a question, a masked edit and OK and Cancel. Enter in the edit acts as
// OK. An entry with a comma is refused with a message and the prompt stays open.
class PassForm : public QDialog {
    Q_OBJECT

public:
    // `ui` shows the refusal message.
    explicit PassForm(UserInteraction& ui, QWidget* parent = nullptr);

    // What OK took; nothing after Cancel.
    const std::optional<QString>& enteredPassword() const { return m_entered; }

    void PassOKBut_Click();
    void PassCancelBut_Click();

    QLabel* PassFormLabel = nullptr;
    QLineEdit* PassEdit = nullptr;
    QPushButton* PassOKBut = nullptr;
    QPushButton* PassCancelBut = nullptr;

    // Escape cancels, as Cancel does.
    void reject() override;

private:
    UserInteraction& m_ui;
    std::optional<QString> m_entered;
};

}  // namespace korvale
