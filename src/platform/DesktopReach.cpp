/*
 * Tells the user the program needs a desktop when no display can be reached. DisplayNamed checks
 * the environment and the arguments for a named display. DisplayWatch swaps in a message handler
 * that turns Qt's fatal message into that explanation and exit code 1. The handler stays in place
 * from construction until displayReached puts the earlier handler back. The program name and the
 * earlier handler are kept in file-level variables that the handler reads.
 */
#include "platform/DesktopReach.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace korvale {

namespace {

// The name the fatal-message handler prints; DisplayWatch sets it.
const char* watchedProgram = "";
QtMessageHandler previousHandler = nullptr;

void endOnAFatalMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Messages that are not fatal go on to the earlier handler, or to stderr when there was none.
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    SayNeedsADesktop(watchedProgram);
    // _Exit runs no exit handlers and may leave streams unflushed, so the message is flushed
    // first.
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace

bool DisplayNamed(int argc, char* argv[])
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // "--platform" is cut to "-platform", so both spellings count.
        if (argument.starts_with("--"))
            argument.remove_prefix(1);
        if (argument == "-platform" || argument == "-display")
            return true;
    }
    return false;
}

void SayNeedsADesktop(const char* program)
{
    std::fprintf(stderr,
                 "%s needs a desktop: it could not reach a display to show its windows on. Start it in a desktop\n"
                 "session, or on a virtual display (xvfb-run -a %s). %s --help lists the options that need none.\n",
                 program, program, program);
}

DisplayWatch::DisplayWatch(const char* program)
{
    watchedProgram = program;
    previousHandler = qInstallMessageHandler(endOnAFatalMessage);
}

void DisplayWatch::displayReached()
{
    // Later calls do nothing, so the earlier handler is restored only once.
    if (!m_watching)
        return;
    m_watching = false;
    qInstallMessageHandler(previousHandler);
}

}  // namespace korvale
