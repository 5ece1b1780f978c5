#pragma once

#include <QString>
#include <QStringList>

namespace korvale {

// The update page opened when the command line names none: the update page of this edition.
inline const QString LauncherDefaultAddress = QStringLiteral("https://www.vanteo.example/korvale/update/");

// The command line as one text: everything after the program name, its words joined by blanks.
QString CommandLineText(const QStringList& arguments);

// The address "Yes" opens: the command line when it has 5 characters or more, else the default.
QString LauncherAddress(const QString& commandLine);

}  // namespace korvale
