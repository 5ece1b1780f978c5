// The desktop's opener: the web addresses it is given (web pages only, bare hosts made whole)
// and the opener program started on one.
#include "platform/DesktopOpener.h"

#include "EventWait.h"
#include "ProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(DesktopOpener, WebPagesPassAndBareHostsGetASecureScheme)
{
    const struct {
        const char* address;
        const char* url;
    } cases[] = {
        {"https://www.vanteo.example/korvale/update/", "https://www.vanteo.example/korvale/update/"},
        {"http://www.vanteo.example", "http://www.vanteo.example"},
        {"HTTPS://WWW.VANTEO.EXAMPLE/Update", "https://www.vanteo.example/Update"},
        {"www.vanteo.example", "https://www.vanteo.example"},
        {"  www.vanteo.example/update?from=10.63  ", "https://www.vanteo.example/update?from=10.63"},
        {"localhost:8080/update", "https://localhost:8080/update"},
        {"vanteo", "https://vanteo"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE puts the address into the output of any failing expectation, so a broken
        // case can be told from the others.
        SCOPED_TRACE(c.address);
        EXPECT_EQ(WebAddressUrl(QString::fromLatin1(c.address)).toString(), QString::fromLatin1(c.url));
    }
}

TEST(DesktopOpener, AnythingButAWebPageIsRefused)
{
    // Empty or blank text, a scheme without a host, local or network paths, schemes other than
    // http and https, and text with a blank inside must each give an empty QUrl.
    for (const char* address :
         {"", "   ", "https://", "file:///usr/bin/xterm", "file:/etc/passwd", "/usr/bin/xterm",
          "C:\\Windows\\notepad.exe", "\\\\server\\share\\setup.exe", "javascript:alert(1)",
          "mailto:sales@vanteo.example", "ftp://vanteo.example", "smb://server/share",
          "www.vanteo.example extra words"}) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(WebAddressUrl(QString::fromLatin1(address)).isEmpty());
    }
}

// No shell comes between: the characters of a shell line reach the opener as they are.
TEST(DesktopOpener, TheOpenerProgramGetsTheAddressAsItsOneArgument)
{
    test::ProgramFolder bin;
    const QString out = bin.filePath(QStringLiteral("opened.txt"));
    // The script prints its argument count, then each argument on a line, into a .tmp file that it
    // then moves onto the output name, so the output appears only when complete.
    bin.write(QStringLiteral("xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + QFile::encodeName(out)
                                              + ".tmp\" && mv \"" + QFile::encodeName(out) + ".tmp\" \""
                                              + QFile::encodeName(out) + "\"\n");
    // Read and execute for the owner are enough for the shell to run it.
    QFile::setPermissions(bin.filePath(QStringLiteral("xdg-open")), QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The folder comes first on PATH, so this xdg-open is found before any installed one.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    const bool started =
        StartDesktopOpener(WebAddressUrl(QStringLiteral("www.vanteo.example/update?from=1;rm$(id)&to=2")));
    // PATH is put back before any ASSERT can end the test early, so later tests see the old one.
    qputenv("PATH", path);
    ASSERT_TRUE(started);
    // The program may still be running when StartDesktopOpener returns, so the file is polled for.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(out); }));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The "1" is $#: one argument, the whole URL with its ;, $( ) and & untouched, so nothing
    // split or expanded it.
    EXPECT_EQ(file.readAll(), "1\nhttps://www.vanteo.example/update?from=1;rm$(id)&to=2\n");
}

// Where the opener cannot be started, the message says whether it is missing.
TEST(DesktopOpener, AnOpenerThatCannotStartIsSaidMissingWhenItIsNotInstalled)
{
    test::ProgramFolder bin;
    const QByteArray path = qgetenv("PATH");
    // PATH holds only the empty folder, so no xdg-open can be found.
    qputenv("PATH", QFile::encodeName(bin.path()));
    const bool started = StartDesktopOpener(QUrl(QStringLiteral("https://www.vanteo.example/")));
    const QString missing = DesktopOpenerProblem();
    // With an xdg-open now present the same question gives the other message, so
    // DesktopOpenerProblem checks for the program each time it is asked.
    bin.write(QStringLiteral("xdg-open"), "#!/bin/sh\n");
    QFile::setPermissions(bin.filePath(QStringLiteral("xdg-open")), QFile::ReadOwner | QFile::ExeOwner);
    const QString there = DesktopOpenerProblem();
    qputenv("PATH", path);
    EXPECT_FALSE(started);
    EXPECT_EQ(missing, QStringLiteral("The desktop's opener xdg-open, which hands files and web pages to their "
                                      "programs, is not installed on this PC (the package xdg-utils holds it)."));
    EXPECT_EQ(there, QStringLiteral("The desktop's opener xdg-open could not be started."));
}

}  // namespace
}  // namespace korvale
