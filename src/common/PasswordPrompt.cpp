/*
 * AcceptedPassword turns the old cancel mark into empty text and refuses any text with a comma.
 * PromptForPassword asks again after each refusal and returns nothing only when askPassword does.
 */
#include "common/PasswordPrompt.h"

#include "platform/UserInteraction.h"

namespace korvale {

std::optional<QString> AcceptedPassword(const QString& typed)
{
    if (typed == PasswordCancelMark)
        return QString();
    if (typed.contains(QLatin1Char(',')))
        return std::nullopt;
    return typed;
}

std::optional<QString> PromptForPassword(UserInteraction& ui, const QString& label)
{
    for (;;) {
        const std::optional<QString> answer = ui.askPassword(label);
        if (!answer)
            return std::nullopt;
        if (std::optional<QString> accepted = AcceptedPassword(*answer))
            return accepted;
        ui.messageBox(PasswordCommaRefusal, BoxButtons::Ok);
    }
}

}  // namespace korvale
