/*
 * Stands in for the windowed user interaction in command-line runs: each message or question is
 * written as one line to the output stream, and every question gets a declining answer. A message
 * window fires its loaded and unloaded events around the write, so its listeners behave as if it
 * had been shown and closed.
 */
#include "common/ConsoleUserInteraction.h"

namespace korvale {

void ConsoleUserInteraction::write(const QString& caption, const QString& text)
{
    const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
    // simplified() folds newlines and runs of blanks, so each message takes exactly one line. The
    // stream is flushed so the line appears before the run goes on.
    std::fprintf(m_out, "%s\n", line.simplified().toLocal8Bit().constData());
    std::fflush(m_out);
}

void ConsoleUserInteraction::showMessageWindow(const MessageWindowRequest& request, MessageWindowEvents& events)
{
    // Loaded and unloaded at once, so what the message logs when it closes is logged as ever.
    events.loaded(request);
    write(request.caption, request.text);
    events.unloaded(request.caption, request.text);
}

BoxAnswer ConsoleUserInteraction::messageBox(const QString& text, BoxButtons buttons, BoxIcon, const QString& title)
{
    write(title, text);
    // OK-only boxes are acknowledged, yes/no boxes answer No, and every other box answers Cancel.
    switch (buttons) {
    case BoxButtons::Ok:
        return BoxAnswer::Ok;
    case BoxButtons::YesNo:
    case BoxButtons::YesNoDefaultNo:
        return BoxAnswer::No;
    case BoxButtons::OkCancel:
    case BoxButtons::YesNoCancel:
        break;
    }
    return BoxAnswer::Cancel;
}

std::optional<QString> ConsoleUserInteraction::inputBox(const QString& prompt, const QString& title, const QString&)
{
    write(title, prompt);
    // No answer, as a cancelled input box would give.
    return std::nullopt;
}

std::optional<QString> ConsoleUserInteraction::askPassword(const QString& label)
{
    write({}, label);
    return std::nullopt;
}

}  // namespace korvale
