/*
 * Shared helpers the setup windows use to read their boxes and collect messages. Numbers are
 * parsed by NumberOfText, then rounded and range-checked for qint16 or float settings. The *OfBox
 * and *OrKept readers differ only for an empty box: 0 or no value. Messages build up in order and
 * are shown later by ShowSetupMessages. Messages carrying a refusedBox let StoreUnlessRefused undo
 * a whole store.
 */
#include "setup/SetupInput.h"

#include "common/FieldText.h"
#include "common/MessageWindow.h"
#include "common/NumberText.h"
#include "common/Outcome.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"

#include <cmath>
#include <limits>

namespace korvale {

// Shown in list order: box messages wait for Ok, the others are shown for their seconds.
void ShowSetupMessages(const MessageCentre& messages, const SetupMessages& shown)
{
    for (const SetupMessage& message : shown) {
        if (message.box)
            messages.ui.messageBox(message.text, BoxButtons::Ok);
        else
            ShowMessage(messages, message.text, message.seconds);
    }
}

// Snapshots all settings. On any refusal it restores them and returns only the refusals, dropping
// the messages about changes that were undone.
SetupMessages StoreUnlessRefused(Settings& settings, const std::function<SetupMessages()>& store)
{
    const Settings before = settings;
    const SetupMessages messages = store();
    if (!FirstRefusal(messages))
        return messages;
    settings = before;
    SetupMessages refusals;
    for (const SetupMessage& message : messages) {
        if (!message.refusedBox.isEmpty())
            refusals.append(message);
    }
    return refusals;
}

// Points into messages, so it stays valid only while that list is unchanged.
const SetupMessage* FirstRefusal(const SetupMessages& messages)
{
    for (const SetupMessage& message : messages) {
        if (!message.refusedBox.isEmpty())
            return &message;
    }
    return nullptr;
}

std::optional<double> NumberInBox(QStringView text)
{
    return NumberOfText(text);
}

std::optional<qint16> WholeNumberInBox(QStringView text)
{
    const std::optional<double> number = NumberInBox(text);
    if (!number)
        return std::nullopt;
    // Rounded before the range check: 2.5 gives 2, 3.5 gives 4, and 32767.5 gives 32768, which is
    // refused.
    const double whole = RoundHalfEven(*number);
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(whole);
}

std::optional<float> SingleInBox(QStringView text)
{
    const std::optional<double> number = NumberInBox(text);
    // Magnitudes above the largest float are refused: 1e39 gives no value.
    if (!number || std::abs(*number) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*number);
}

namespace {

template <typename Number>
std::optional<Number> numberOfBox(QStringView text, const QString& label, SetupMessages& messages,
                                  std::optional<Number> (*read)(QStringView), std::optional<Number> empty)
{
    // Whitespace alone counts as empty and gets no message.
    if (text.trimmed().isEmpty())
        return empty;
    const std::optional<Number> number = read(text);
    // The message quotes the box as typed, untrimmed.
    if (!number) {
        messages.append(SetupMessage::inBox(QStringLiteral("The box \"") + label + QStringLiteral("\" holds \"")
                                            + text.toString()
                                            + QStringLiteral("\", which is no number it can take, so the setting "
                                                             "keeps its value.")));
    }
    return number;
}

}  // namespace

std::optional<qint16> WholeNumberOfBox(QStringView text, const QString& label, SetupMessages& messages)
{
    // Empty box: 0 is stored.
    return numberOfBox<qint16>(text, label, messages, WholeNumberInBox, qint16(0));
}

std::optional<float> SingleOfBox(QStringView text, const QString& label, SetupMessages& messages)
{
    return numberOfBox<float>(text, label, messages, SingleInBox, 0.0f);
}

std::optional<qint16> WholeNumberOrKept(QStringView text, const QString& label, SetupMessages& messages)
{
    // Empty box: no value and no message, so the caller keeps its setting.
    return numberOfBox<qint16>(text, label, messages, WholeNumberInBox, std::nullopt);
}

std::optional<float> SingleOrKept(QStringView text, const QString& label, SetupMessages& messages)
{
    return numberOfBox<float>(text, label, messages, SingleInBox, std::nullopt);
}

// The comma is looked for in the raw text, before CleanFieldText runs.
QString SettingText(const QString& text, bool* hadComma)
{
    if (hadComma)
        *hadComma = text.contains(u',');
    return CleanFieldText(text);
}

QString SettingTextWithNotice(const QString& text, SetupMessages& messages)
{
    Outcome outcome;
    // Each notice from WithoutCommas becomes a timed message, in the same order.
    const QString cleaned = WithoutCommas(text, outcome);
    for (const Notice& notice : outcome.notices)
        messages.append(SetupMessage::timed(notice.text, notice.seconds));
    return cleaned;
}

std::optional<QString> PathInBox(const QString& text, const QString& label, SetupMessages& messages)
{
    // The trimmed path is returned when HoldsLineBreaks finds nothing in it.
    const QString path = text.trimmed();
    if (!HoldsLineBreaks(path))
        return path;
    // The refusal carries the label as refusedBox, which makes StoreUnlessRefused restore all
    // settings.
    messages.append(SetupMessage::refusal(QStringLiteral("The path in the box \"") + label
                                              + QStringLiteral("\" holds a tab, a line break or another control "
                                                               "character, which no file or folder name may hold, so "
                                                               "the setting was not changed.  Please type the path "
                                                               "again."),
                                          label));
    return std::nullopt;
}

QString SettingTextOfField(const QString& text, const QString& field, SetupMessages& messages)
{
    bool hadComma = false;
    const QString cleaned = SettingText(text, &hadComma);
    if (hadComma)
        messages.append(SetupMessage::inBox(QStringLiteral("Sorry, commas are not allowed in the ") + field + u'.'));
    return cleaned;
}

}  // namespace korvale
