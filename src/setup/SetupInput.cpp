#include "setup/SetupInput.h"

#include "common/MessageWindow.h"
#include "common/NumberText.h"
#include "common/Outcome.h"
#include "common/TextHelpers.h"

#include <cmath>
#include <limits>

namespace korvale {

void ShowSetupMessages(const MessageCentre& messages, const SetupMessages& shown)
{
    for (const SetupMessage& message : shown) {
        if (message.box)
            messages.ui.messageBox(message.text, BoxButtons::Ok);
        else
            ShowMessage(messages, message.text, message.seconds);
    }
}

std::optional<double> NumberInBox(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const LeadingNumberScan scan = ScanLeadingNumber(trimmed);
    if (!scan.found() || scan.length != trimmed.size() || !std::isfinite(scan.value))
        return std::nullopt;
    return scan.value;
}

std::optional<qint16> WholeNumberInBox(QStringView text)
{
    const std::optional<double> number = NumberInBox(text);
    if (!number)
        return std::nullopt;
    const double whole = RoundHalfEven(*number);
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(whole);
}

std::optional<float> SingleInBox(QStringView text)
{
    const std::optional<double> number = NumberInBox(text);
    if (!number || std::abs(*number) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*number);
}

QString SettingText(const QString& text, bool* hadComma)
{
    if (hadComma)
        *hadComma = text.contains(u',');
    QString cleaned = text;
    for (QChar& c : cleaned) {
        if (c == u',' || c.category() == QChar::Other_Control)
            c = u' ';
    }
    return cleaned;
}

QString SettingTextWithNotice(const QString& text, SetupMessages& messages)
{
    Outcome outcome;
    WithoutCommas(text, outcome);
    for (const Notice& notice : outcome.notices)
        messages.append(SetupMessage::timed(notice.text, notice.seconds));
    return SettingText(text);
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
