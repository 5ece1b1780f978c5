#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace korvale {

struct MessageCentre;
struct Settings;

// A message a setup window shows while it stores: a box with OK, or the message window for
// a number of seconds (the notice of a text whose commas were removed). A refusal names the
// box, by the label the window shows it with, whose text can not be taken at all and is asked
// for again.
struct SetupMessage {
    bool box = true;
    QString text;
    int seconds = 0;
    QString refusedBox;

    static SetupMessage inBox(const QString& text) { return {true, text, 0, {}}; }
    static SetupMessage timed(const QString& text, int seconds) { return {false, text, seconds, {}}; }
    static SetupMessage refusal(const QString& text, const QString& box) { return {true, text, 0, box}; }

    friend bool operator==(const SetupMessage&, const SetupMessage&) = default;
};
using SetupMessages = QList<SetupMessage>;

// Shows the messages one after the other: boxes with OK, the others in the message window.
void ShowSetupMessages(const MessageCentre& messages, const SetupMessages& shown);

// OK of a setup window as a whole: `store` takes the window's boxes into `settings` and says
// what it has to say. When it refuses a box, `settings` is left as it was and only the
// refusals are returned: the window stays open for the box to be typed again, so it stores
// nothing until its OK succeeds, and the other messages would speak of what was not stored.
SetupMessages StoreUnlessRefused(Settings& settings, const std::function<SetupMessages()>& store);

// The first refusal among `messages`, if any.
const SetupMessage* FirstRefusal(const SetupMessages& messages);

// The number a box holds when its whole text, blanks aside, is one plain number ("12",
// "-3", "7.5", "1E+2"); none for empty or other text.
std::optional<double> NumberInBox(QStringView text);

// That number rounded to a whole number, halves to the even one; none when it does not fit
// the 16 bits the settings keep.
std::optional<qint16> WholeNumberInBox(QStringView text);

// That number as a single; none when it is beyond a single's range.
std::optional<float> SingleInBox(QStringView text);

// A number box whose setting has a meaning for 0 (none, never, no limit): an empty box gives
// 0. Text that is no number the setting can hold gives none, with a box that names the box
// `label`: the setting then keeps its value, since the user meant something else than 0.
std::optional<qint16> WholeNumberOfBox(QStringView text, const QString& label, SetupMessages& messages);
std::optional<float> SingleOfBox(QStringView text, const QString& label, SetupMessages& messages);

// The same for a box whose setting keeps its value when the box is emptied.
std::optional<qint16> WholeNumberOrKept(QStringView text, const QString& label, SetupMessages& messages);
std::optional<float> SingleOrKept(QStringView text, const QString& label, SetupMessages& messages);

// A text as the settings file can hold it: a blank in place of each comma, which would
// split the line, and of each control character, which would break it. True in `hadComma`
// when there was a comma, so the caller can say so.
QString SettingText(const QString& text, bool* hadComma = nullptr);

// SettingText with the notice of removed commas that names the text.
QString SettingTextWithNotice(const QString& text, SetupMessages& messages);

// SettingText with a box naming the field ("Sorry, commas are not allowed in the <field>.")
// when there was a comma.
QString SettingTextOfField(const QString& text, const QString& field, SetupMessages& messages);

// The text of a box that holds a folder or file path, trimmed, when it holds no control
// character (a tab, a line break within it): with blanks in their place it would name another
// file or folder, which would be created or looked for without a word. None, with a box that
// names the box `label`, when it does (a refusal of that box).
std::optional<QString> PathInBox(const QString& text, const QString& label, SetupMessages& messages);

}  // namespace korvale
