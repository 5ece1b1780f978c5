/*
 * Provides the Help menu commands. HelpMenu is parented to the main window and is reached by the
 * lambdas InstallHelpMenu puts on its items. HelpPagesOf picks the manual and the web pages by
 * edition. Each file or page goes to the OpenInDesktop function, OpenWithDesktop by default. The
 * manual, update and product commands ask for the administrator password first; help text and
 * About do not.
 */
#include "setup/ui/HelpMenu.h"

#include "common/AdminGate.h"
#include "common/Program.h"
#include "platform/DesktopOpener.h"
#include "platform/FileBounds.h"
#include "platform/FolderLookup.h"
#include "platform/PrivateCopy.h"
#include "platform/SharedFile.h"
#include "platform/UserInteraction.h"
#include "setup/ui/HelpForm.h"
#include "setup/ui/TitleWindows.h"
#include "station/ui/NameForm.h"

#include <QAction>
#include <QDesktopServices>

namespace korvale {

bool OpenWithDesktop(const QUrl& url, QString& why)
{
    // The opener program is tried only when the desktop service fails, and why is set only when
    // both fail.
    if (QDesktopServices::openUrl(url) || StartDesktopOpener(url))
        return true;
    why = DesktopOpenerProblem();
    return false;
}

HelpPages HelpPagesOf(const EditionConstants& e)
{
    // Edition 5 gets the distributor's manual and pages; any other edition gets the maker's.
    if (e.Edition == 5)
        return {e.DistributorManualPath, e.DistributorUpdateAddress, e.DistributorProductsAddress};
    return {e.MeterManualPath, e.UpdateAddress, e.ProductsAddress};
}

HelpMenu::HelpMenu(NameForm& form, Program& program, OpenInDesktop open)
    : QObject(&form)
    , m_form(form)
    , m_program(program)
    , m_open(std::move(open))
{
}

void HelpMenu::mnuSimpleHelp_Click()
{
    // The QPointer becomes null once the help window deletes itself on close, so the next click
    // makes a new window that reads the file again.
    if (m_helpForm) {
        m_helpForm->raise();
        m_helpForm->activateWindow();
        return;
    }
    m_helpForm = new HelpForm(m_program, &m_form);
    m_helpForm->show();
    // The file is read only after the window is shown.
    m_helpForm->Form_Load();
}

void HelpMenu::mnuUserManual_Click()
{
    if (!CheckPassWord(m_program.adminSession()))
        return;
    const EditionConstants& e = m_program.edition;
    const QString manual = HelpPagesOf(e).manual;
    const QString found = resolveFilePath(manual);
    // The desktop's opener would follow a link under the manual's name, or wait on a pipe: the
    // reader is given a private copy made through the file gate.
    int error = 0;
    const QString copy = privateCopy(found, OutsideViewerCopyBound, error);
    // A missing file or folder gets the could-not-locate message; any other failure gets the file
    // name and the error text.
    if (copy.isEmpty() && (error == ENOENT || error == ENOTDIR)) {
        // In edition 5 the message names the distributor's manual file, in other editions the
        // manual path.
        QString text = QStringLiteral("Could not locate the file ") + (e.Edition == 5 ? e.DistributorManualFile : e.MeterManualPath);
        // Both places are named only when they are two.
        if (e.Edition == 5 && e.DistributorManualPath != e.DistributorManualFile)
            text += QStringLiteral(" nor ") + e.DistributorManualPath;
        m_program.ui.messageBox(text, BoxButtons::Ok);
        return;
    }
    if (copy.isEmpty()) {
        m_program.ui.messageBox(QStringLiteral(" Error opening ") + found + QStringLiteral(": ") + sharedFileError(error),
                                BoxButtons::Ok);
        return;
    }
    // The opener is given the private copy, not the manual itself.
    if (QString why; !m_open(QUrl::fromLocalFile(copy), why)) {
        m_program.ui.messageBox(QStringLiteral("Could not automaticaly open Adobe Acrobat.  Please open it manually to "
                                               "read ")
                                    + manual + QStringLiteral(".  ") + why,
                                BoxButtons::Ok);
    }
}

void HelpMenu::mnuCheckUpdates_Click()
{
    if (!CheckPassWord(m_program.adminSession()))
        return;
    const QString address = HelpPagesOf(m_program.edition).updates;
    m_program.ui.messageBox(QStringLiteral("This is Korvale version ") + m_program.edition.VersionText
                                + QStringLiteral(".\nPlease close this Korvale program before installing any updates.\n"
                                                 "If your web browser does not automatically open, then go to \n ")
                                + address,
                            BoxButtons::Ok);
    openWebPage(address);
}

void HelpMenu::mnuNewProducts_Click()
{
    if (!CheckPassWord(m_program.adminSession()))
        return;
    openWebPage(HelpPagesOf(m_program.edition).products);
}

void HelpMenu::mnuAbout_Click()
{
    ShowAboutTitleWindow(m_program, &m_form);
}

void HelpMenu::openWebPage(const QString& address)
{
    const QUrl url = WebAddressUrl(address);
    QString why;
    // An empty URL counts as a failure without calling the opener. why then stays empty, and the
    // message gives only the address.
    if (url.isEmpty() || !m_open(url, why)) {
        m_program.ui.messageBox(
            QStringLiteral("Could not open browser. Please open your web browser manually and go to ") + address
                + (why.isEmpty() ? QString() : QStringLiteral(".  ") + why),
            BoxButtons::Ok);
    }
}

HelpMenu& InstallHelpMenu(NameForm& form, Program& program, OpenInDesktop open)
{
    // The menu's parent is the form, so the raw pointer in each lambda stays valid as long as the
    // form's items exist.
    auto* menu = new HelpMenu(form, program, std::move(open));
    form.setMenuCommand(form.mnuSimpleHelp, [menu] { menu->mnuSimpleHelp_Click(); });
    form.setMenuCommand(form.mnuUserManual, [menu] { menu->mnuUserManual_Click(); });
    form.setMenuCommand(form.mnuCheckUpdates, [menu] { menu->mnuCheckUpdates_Click(); });
    form.setMenuCommand(form.mnuNewProducts, [menu] { menu->mnuNewProducts_Click(); });
    form.setMenuCommand(form.mnuAbout, [menu] { menu->mnuAbout_Click(); });
    return *menu;
}

}  // namespace korvale
