#include "launcher/LauncherAddress.h"
#include "launcher/OpenBrowserForm.h"

#include <QApplication>

// lanmirk [web address]: offers to open the update page in the browser.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lanmirk"));
    korvale::OpenBrowserForm form(korvale::CommandLineText(QApplication::arguments()));
    form.exec();
    return 0;
}
