#pragma once

#include "platform/UserInteraction.h"

#include <cstdio>

namespace korvale {

// The user interaction of a command-line operation: nobody sits at a window, so every message
// goes to standard error as it is shown, and every question is declined as Cancel or No would
// decline it (an OK-only box is simply acknowledged). Nothing here needs a display.
class ConsoleUserInteraction final : public UserInteraction {
public:
    explicit ConsoleUserInteraction(std::FILE* out = stderr)
        : m_out(out)
    {
    }

    void showMessageWindow(const MessageWindowRequest& request, MessageWindowEvents& events) override;
    void closeMessageWindow() override {}
    BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon icon, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> askPassword(const QString& label) override;
    void setBusy(bool) override {}

private:
    void write(const QString& caption, const QString& text);

    std::FILE* m_out;
};

}  // namespace korvale
