#include "launcher/OpenBrowserForm.h"

#include "launcher/LauncherAddress.h"
#include "platform/DesktopOpener.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>

#include <algorithm>

namespace korvale {

OpenBrowserForm::OpenBrowserForm(QString commandLine, LauncherServices services, QWidget* parent)
    : QDialog(parent)
    , m_commandLine(std::move(commandLine))
    , m_services(std::move(services))
{
    if (!m_services.open) {
        m_services.open = [](const QUrl& url) {
            return QDesktopServices::openUrl(url) || StartDesktopOpener(url);
        };
    }
    if (!m_services.tell) {
        m_services.tell = [this](const QString& text) {
            // The address in the text is shown as written: the message box's own function offers
            // no plain format, so the text goes to it escaped.
            QMessageBox::information(this, windowTitle(), Qt::convertFromPlainText(text), QMessageBox::Ok);
        };
    }

    setWindowTitle(QStringLiteral("Check for updates"));
    QFont look = font();
    look.setPointSize(12);
    setFont(look);
    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(QStringLiteral("Would you like to check the Korvale website for program updates"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // The design's twips at 15 to the pixel; where the desktop's font needs more lines for the
    // question, the label grows down and the buttons and the window with it.
    const int grown = std::max(0, Label1->heightForWidth(297) - 81);
    Label1->setGeometry(8, 16, 297, 81 + grown);
    YesBut = new QPushButton(QStringLiteral("Yes"), this);
    YesBut->setObjectName(QStringLiteral("YesBut"));
    YesBut->setGeometry(24, 136 + grown, 97, 41);
    NoBut = new QPushButton(QStringLiteral("No"), this);
    NoBut->setObjectName(QStringLiteral("NoBut"));
    NoBut->setGeometry(176, 136 + grown, 97, 41);
    setFixedSize(312, 213 + grown);

    connect(YesBut, &QPushButton::clicked, this, &OpenBrowserForm::YesBut_Click);
    connect(NoBut, &QPushButton::clicked, this, &OpenBrowserForm::NoBut_Click);
}

void OpenBrowserForm::YesBut_Click()
{
    const QString address = LauncherAddress(m_commandLine);
    const QUrl url = WebAddressUrl(address);
    if (url.isEmpty()) {
        m_services.tell(QStringLiteral("Only web pages (addresses beginning with http:// or https://) are opened, so "
                                       "this was not: ")
                        + address);
    } else if (!m_services.open(url)) {
        m_services.tell(QStringLiteral("Could not open a web browser, please go to ") + address);
    }
    accept();
}

void OpenBrowserForm::NoBut_Click()
{
    reject();
}

}  // namespace korvale
