// lanmirk's window: which address "Yes" opens from the command line, that it opens it once and
// web pages only, and that "No" and the close box open nothing.
#include "common/EditionConstants.h"
#include "launcher/LauncherAddress.h"
#include "launcher/OpenBrowserForm.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace korvale {
namespace {

// The window over a browser that records what it was asked to open.
struct Launcher {
    // The form gets the joined command line and two callbacks. The first records each address it
    // is asked to open and returns `browserStarts` as whether a browser started; the second
    // records each message shown. Both capture `this`, and `form` is declared after the vectors,
    // so the vectors exist before `form` is built and are still alive while it is destroyed.
    explicit Launcher(const QStringList& arguments, bool browserStarts = true)
        : form(CommandLineText(arguments),
               {[this, browserStarts](const QUrl& url) {
                    opened.push_back(url.toString());
                    return browserStarts;
                },
                [this](const QString& text) { told.push_back(text); }})
    {
        // Shown at once, so each test can check that the button it clicks hides the form.
        form.show();
    }

    // Every address passed to the browser callback, in order.
    std::vector<QString> opened;
    // Every message the form shows, in order.
    std::vector<QString> told;
    OpenBrowserForm form;
};

// The program name, which is not part of the address; tests append their arguments after it.
const QStringList Program{QStringLiteral("lanmirk")};

TEST(Launcher, YesOpensTheAddressOfTheCommandLineOnceOrTheDefaultWhenItIsTooShort)
{
    const struct {
        const char* name;
        QStringList arguments;
        QString opened;
    } cases[] = {
        {"no argument", Program, LauncherDefaultAddress},
        {"four characters", Program + QStringList{QStringLiteral("a.bc")}, LauncherDefaultAddress},
        {"five characters", Program + QStringList{QStringLiteral("ab.cd")}, QStringLiteral("https://ab.cd")},
        {"an address", Program + QStringList{QStringLiteral("http://www.vanteo.example/new")},
         QStringLiteral("http://www.vanteo.example/new")},
        // Words split by the shell are one address again, as the whole command line is.
        {"split words", Program + QStringList{QStringLiteral("ab"), QStringLiteral("cd")}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launcher launcher(c.arguments);
        launcher.form.YesBut->click();

        // An empty `opened` marks the case where nothing may open; instead exactly one message
        // must quote "ab cd", the arguments joined by a space.
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(launcher.opened.empty());
            ASSERT_EQ(launcher.told.size(), 1u);
            EXPECT_TRUE(launcher.told[0].endsWith(QStringLiteral(": ab cd")));
        } else {
            EXPECT_EQ(launcher.opened, std::vector<QString>{c.opened});
            EXPECT_TRUE(launcher.told.empty());
        }
        EXPECT_FALSE(launcher.form.isVisible());
        // Yes always accepts the form, even when the address was refused or nothing opened.
        EXPECT_EQ(launcher.form.result(), QDialog::Accepted);
    }
}

TEST(Launcher, AnAddressThatIsNoWebPageIsRefusedWithTheReason)
{
    // A file URL, a Unix path and a Windows path: none reaches the browser callback, and each gets
    // exactly one message quoting it.
    for (const char* address : {"file:///usr/bin/xterm", "/usr/bin/xterm", "C:\\Windows\\regedit.exe"}) {
        SCOPED_TRACE(address);
        Launcher launcher(Program + QStringList{QString::fromLatin1(address)});
        launcher.form.YesBut->click();

        EXPECT_TRUE(launcher.opened.empty());
        EXPECT_EQ(launcher.told,
                  std::vector<QString>{QStringLiteral("Only web pages (addresses beginning with http:// or https://) "
                                                      "are opened, so this was not: ")
                                       + QString::fromLatin1(address)});
        EXPECT_FALSE(launcher.form.isVisible());
    }
}

TEST(Launcher, ABrowserThatCannotStartIsReportedWithTheAddress)
{
    Launcher launcher(Program + QStringList{QStringLiteral("www.vanteo.example")}, false);
    launcher.form.YesBut->click();

    // The browser is still asked for the completed address; only its failure brings the message.
    EXPECT_EQ(launcher.opened, std::vector<QString>{QStringLiteral("https://www.vanteo.example")});
    EXPECT_EQ(launcher.told, std::vector<QString>{QStringLiteral("Could not open a web browser, please go to "
                                                                 "www.vanteo.example")});
    EXPECT_FALSE(launcher.form.isVisible());
}

// The launcher is delivered with the edition 5 build, whose update page it opens by default.
TEST(Launcher, TheDefaultAddressIsTheUpdatePageOfTheEdition)
{
    EditionConstants edition;
    SetEditionConstants(edition, QStringLiteral("/opt/korvale/"));
    // `LauncherDefaultAddress` must agree with the update address that `SetEditionConstants` sets,
    // so a change to one shows here.
    EXPECT_EQ(LauncherDefaultAddress, edition.DistributorUpdateAddress);
}

TEST(Launcher, NoAndTheCloseBoxEndWithoutOpeningAnything)
{
    {
        Launcher launcher(Program + QStringList{QStringLiteral("www.vanteo.example")});
        // No hides the form without asking the browser.
        launcher.form.NoBut->click();
        EXPECT_FALSE(launcher.form.isVisible());
        EXPECT_TRUE(launcher.opened.empty());
    }
    {
        Launcher launcher(Program);
        // Closing with the close box opens nothing and shows no message.
        launcher.form.close();
        EXPECT_FALSE(launcher.form.isVisible());
        EXPECT_TRUE(launcher.opened.empty());
        EXPECT_TRUE(launcher.told.empty());
    }
}

}  // namespace
}  // namespace korvale
