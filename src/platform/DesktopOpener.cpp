/*
 * Starts the desktop's opener on a file or web address, explains in a sentence why it would not
 * start, and turns typed text into an http or https address, or an empty one when the text is
 * anything else.
 */
#include "platform/DesktopOpener.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace korvale {

bool StartDesktopOpener(const QUrl& url)
{
    // A local file is passed as a plain path; any other address is passed fully percent-encoded.
    const QString argument = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    return QProcess::startDetached(QString(DesktopOpenerProgram), {argument});
}

QString DesktopOpenerProblem()
{
    // An empty result means the opener is not found on the search path.
    if (QStandardPaths::findExecutable(QString(DesktopOpenerProgram)).isEmpty()) {
        return QStringLiteral("The desktop's opener ") + DesktopOpenerProgram
               + QStringLiteral(", which hands files and web pages to their programs, is not installed on this PC "
                                "(the package xdg-utils holds it).");
    }
    return QStringLiteral("The desktop's opener ") + DesktopOpenerProgram + QStringLiteral(" could not be started.");
}

QUrl WebAddressUrl(const QString& address)
{
    const QString text = address.trimmed();
    // A scheme ("mailto:", "file:", "C:" of a Windows path) not followed by a port number: the
    // text is no bare host.
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9]+(/|$))"));
    QUrl url;
    if (text.contains(QStringLiteral("://")))
        url = QUrl(text, QUrl::StrictMode);
    else if (!otherScheme.match(text).hasMatch())
        url = QUrl(QStringLiteral("https://") + text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1StringView("http") && scheme != QLatin1StringView("https"))
        || url.host().isEmpty())
        return {};
    return url;
}

}  // namespace korvale
