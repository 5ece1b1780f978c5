#pragma once

#include <QString>
#include <QUrl>

namespace korvale {

// The desktop's opener hands a file or a web address to the program the desktop picks for it
// (a PDF reader, the web browser).
inline constexpr QLatin1StringView DesktopOpenerProgram{"xdg-open"};

// Starts the desktop's opener on `url` with an argument list, never through a shell line; false
// when it could not be started. Whether the page or file then opens is not known.
bool StartDesktopOpener(const QUrl& url);

// Why the desktop's opener could not be started, as a sentence: it is not installed, or it is
// there and would not start.
QString DesktopOpenerProblem();

// A web address as the opener may be given it: "http://" or "https://" addresses as they are, a
// bare host ("www.example.com/page") with "https://" in front. Anything else (another scheme, a
// file path, a text that is no address) gives an empty address, so that no outside text can make
// the desktop open a local program or file.
QUrl WebAddressUrl(const QString& address);

}  // namespace korvale
