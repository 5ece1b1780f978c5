#pragma once

#include "setup/ui/HelpForm.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace korvale {

class NameForm;
class Program;
struct EditionConstants;

// Hands a file or a web address to the program the desktop picks for it; false, with `why`
// set to a sentence that says why, when nothing could be started.
using OpenInDesktop = std::function<bool(const QUrl&, QString& why)>;

// The desktop's opener: the desktop's own service, else the opener program.
bool OpenWithDesktop(const QUrl& url, QString& why);

// The manual and the web pages of the Help menu: the distributor's in edition 5, the maker's
// in every other edition.
struct HelpPages {
    QString manual;
    QString updates;
    QString products;
};
HelpPages HelpPagesOf(const EditionConstants& edition);

// The commands of the Help menu: the help text, the tester's manual, the update and product
// pages, and the About box.
class HelpMenu : public QObject {
    Q_OBJECT

public:
    HelpMenu(NameForm& form, Program& program, OpenInDesktop open = OpenWithDesktop);

    // The help text window, modeless; a second click brings the open one forward.
    void mnuSimpleHelp_Click();
    void mnuUserManual_Click();
    // Tells the version and the update page's address, then opens the page.
    void mnuCheckUpdates_Click();
    void mnuNewProducts_Click();
    void mnuAbout_Click();

private:
    // Opens a web page; a page that cannot be opened is said with its address.
    void openWebPage(const QString& address);

    NameForm& m_form;
    Program& m_program;
    OpenInDesktop m_open;
    QPointer<HelpForm> m_helpForm;
};

// Puts the Help menu commands on the main window's items.
HelpMenu& InstallHelpMenu(NameForm& form, Program& program, OpenInDesktop open = OpenWithDesktop);

}  // namespace korvale
