#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;

namespace korvale {

// What the window hands to the desktop and the user.
struct LauncherServices {
    // Opens a web address in the browser; false when no browser could be started.
    std::function<bool(const QUrl&)> open;
    // A message with OK.
    std::function<void(const QString&)> tell;
};

// The one window of lanmirk: it asks whether to look for updates on the web and, on "Yes",
// opens the address of the command line (or the default update page) in the browser, once.
// Only web pages are opened: an address of another kind is refused with the reason. Either
// button, or the close box, ends the program.
class OpenBrowserForm : public QDialog {
    Q_OBJECT

public:
    // Unset services: the desktop's browser and a message box over the window.
    explicit OpenBrowserForm(QString commandLine, LauncherServices services = {}, QWidget* parent = nullptr);

    void YesBut_Click();
    void NoBut_Click();

    QLabel* Label1 = nullptr;
    QPushButton* YesBut = nullptr;
    QPushButton* NoBut = nullptr;

private:
    QString m_commandLine;
    LauncherServices m_services;
};

}  // namespace korvale
