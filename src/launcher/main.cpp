/*
 * Entry point of lanmirk. It answers -h or --help first, then gives up with status 1 when no
 * display is named, and only then builds the QApplication. It shows the one dialog with the
 * command line and ends with 0.
 */
#include "launcher/LauncherAddress.h"
#include "launcher/OpenBrowserForm.h"
#include "platform/DesktopReach.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// lanmirk --help: answered before anything that needs a display.
int printUsage()
{
    std::fputs("Usage: lanmirk [web address]\n"
               "Offers to open the web address in the desktop's web browser: the update page of korvale\n"
               "when the address is missing or shorter than 5 characters. It needs a desktop.\n"
               "\n"
               "  -h, --help  show this text and end\n",
               stdout);
    return 0;
}

}  // namespace

// lanmirk [web address]: offers to open the update page in the browser.
int main(int argc, char* argv[])
{
    using namespace korvale;

    // Checks every argument after the program name; a help flag anywhere wins over an address.
    if (std::any_of(argv + 1, argv + argc, [](std::string_view argument) {
            return argument == "--help" || argument == "-h";
        }))
        return printUsage();
    if (!DisplayNamed(argc, argv)) {
        SayNeedsADesktop("lanmirk");
        return 1;
    }
    // The watch is made before QApplication and told after it is constructed that the display was
    // reached.
    DisplayWatch displayWatch("lanmirk");
    QApplication app(argc, argv);
    displayWatch.displayReached();
    QApplication::setApplicationName(QStringLiteral("lanmirk"));
    OpenBrowserForm form(CommandLineText(QApplication::arguments()));
    // The dialog's result is not used: Yes, No and the close box all end with status 0.
    form.exec();
    return 0;
}
