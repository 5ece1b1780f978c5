/*
 * Runs a setup window's OK through StoreUnlessRefused, shows the messages, and on a refusal
 * focuses the refused box.
 */
#include "setup/ui/SetupWindowOk.h"

#include "common/Program.h"

#include <QLabel>
#include <QLineEdit>

namespace korvale {

bool StoreSetupWindow(QWidget& window, Program& program, const std::function<SetupMessages()>& store)
{
    const SetupMessages messages = StoreUnlessRefused(program.settings, store);
    ShowSetupMessages(program.messages(), messages);
    const SetupMessage* refusal = FirstRefusal(messages);
    if (!refusal)
        return true;
    // The refusal names a box by its label's exact text; only a label with a buddy counts, and
    // only the first match takes the focus.
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        QWidget* box = label->buddy();
        if (!box || label->text() != refusal->refusedBox)
            continue;
        box->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            edit->selectAll();
        break;
    }
    return false;
}

}  // namespace korvale
