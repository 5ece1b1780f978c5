#include "launcher/LauncherAddress.h"

namespace korvale {

QString CommandLineText(const QStringList& arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString LauncherAddress(const QString& commandLine)
{
    // Shorter texts are left from a shortcut or script that meant no address.
    return commandLine.size() >= 5 ? commandLine : LauncherDefaultAddress;
}

}  // namespace korvale
