/*
 * Builds, fills and reads back the e-mail setup dialog. Controls are placed at design positions in
 * twips (15 per pixel) and then grown to fit their texts. Form_Load copies the settings into the
 * controls and runs the same click handlers the user would, so that enabled, visible and
 * frame-height state follow from the loaded values. The options frame switches between two heights
 * by the login boxes, and the username and password rows show only when the tall frame holds them.
 * cmdOK_Click writes every control back into the settings; a refused port keeps the stored one,
 * and the dialog still closes accepted.
 */
#include "mail/ui/SmtpForm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/FieldText.h"
#include "common/MessageWindow.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "common/TextHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <optional>

namespace korvale {

namespace {

// Frame heights in twips: 3195/15 gives 213 px and 4395/15 gives 293 px, so only the tall frame
// reaches the username and password rows.
constexpr int ShortFrame = 3195;
constexpr int TallFrame = 4395;

// Integer division truncates each value, so twips(2100, 1080, 5280, 285) becomes (140, 72, 352,
// 19).
QRect twips(int x, int y, int width, int height)
{
    return QRect(x / 15, y / 15, width / 15, height / 15);
}

// What the port box holds: the whole part of a number typed, or why it cannot be a port.
struct PortText {
    // Set only when the text is accepted; refusal then stays empty.
    std::optional<qint32> port;
    QString refusal;
};

// The whole trimmed text must be one number, so "25abc" is refused as not numeric. If the scan
// yields 587.9, it floors to 587; a value that floors below 0 or above 65535 gets the range text
// instead.
PortText portNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    const LeadingNumberScan scan = ScanLeadingNumber(trimmed);
    if (!scan.found() || scan.length != trimmed.size())
        return {std::nullopt, QStringLiteral("The SmtpPort number must be numeric")};
    const double port = std::floor(scan.value);
    // Written negated so that a NaN, which fails every comparison, is refused too.
    if (!(port >= 0 && port <= 65535))
        return {std::nullopt, QStringLiteral("The SmtpPort number must be from 1 to 65535, or 0 for the default")};
    return {static_cast<qint32>(port), QString()};
}

}  // namespace

SmtpForm::SmtpForm(Program& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_program(program)
{
    // The controls must exist before Form_Load fills them, and the window is fitted to the desktop
    // only after fitToTexts has fixed its size.
    buildControls();
    Form_Load();
    FitToDesktop(this);
}

void SmtpForm::buildControls()
{
    setWindowTitle(QStringLiteral("Setup Email Window"));
    setModal(true);
    // 512 by 560 px at design; fitToTexts later replaces this with the fitted size and fixes it.
    resize(7680 / 15, 8400 / 15);
    // Each line puts its label at 16 px from the left and its box at 140 px, both 19 px high.
    auto line = [&](QLabel*& label, const QString& caption, QLineEdit*& edit, int y) {
        label = new PlainLabel(caption, this);
        label->setGeometry(twips(240, y, 1800, 285));
        edit = new QLineEdit(this);
        edit->setGeometry(twips(2100, y, 5280, 285));
    };
    // The road that stood for the PC's mail client is the local mail program here.
    OptionMethod0 = new QRadioButton(QStringLiteral("Sendmail (Send email via the local mail program, sendmail)"), this);
    OptionMethod0->setGeometry(twips(240, 120, 7200, 285));
    OptionMethod1 = new QRadioButton(QStringLiteral("SMTP (Send email via an SMTP email server)"), this);
    OptionMethod1->setGeometry(twips(240, 420, 7200, 285));
    ckStartMinimized = new QCheckBox(QStringLiteral("Allow startup in minimized window"), this);
    ckStartMinimized->setGeometry(twips(240, 720, 7200, 285));
    line(lblServer, QStringLiteral("SMTP Server"), txtServer, 1080);
    line(lblPopServer, QStringLiteral("POP3 Server"), txtPopServer, 1440);
    line(lblFromName, QStringLiteral("Sender Name"), txtFromName, 1800);
    line(lblFrom, QStringLiteral("Sender Email"), txtFrom, 2160);

    fraOptions = new QGroupBox(QStringLiteral("Options"), this);
    fraOptions->setGeometry(twips(240, 2580, 7200, ShortFrame));
    // Reparents into the frame so the geometry is relative to it, and returns the pointer with its
    // own type so it can be stored in the typed member.
    auto inFrame = [&](auto* widget, QRect place) {
        widget->setParent(fraOptions);
        widget->setGeometry(place);
        return widget;
    };
    optEncodeType0 = inFrame(new QRadioButton(QStringLiteral("MIME")), twips(120, 300, 1500, 285));
    SetPlainToolTip(*optEncodeType0, QStringLiteral("Use MIME encoding for Mail & Attachments."));
    optEncodeType1 = inFrame(new QRadioButton(QStringLiteral("UUEncode")), twips(120, 600, 1500, 285));
    SetPlainToolTip(*optEncodeType1, QStringLiteral("Use UU Encoding for Attachments."));
    cboPriority = inFrame(new QComboBox, twips(1800, 300, 1500, 315));
    SetPlainToolTip(*cboPriority, QStringLiteral("Sets the Prioirty of the Mail Message"));
    // Routes the combo's keys through eventFilter below.
    cboPriority->installEventFilter(this);
    lblPort = inFrame(new PlainLabel(QStringLiteral("Port: (0=default)")), twips(3600, 300, 1500, 285));
    txtPort = inFrame(new QLineEdit, twips(5160, 300, 900, 285));
    ckHtml = inFrame(new QCheckBox(QStringLiteral("Html")), twips(120, 1080, 1500, 285));
    SetPlainToolTip(*ckHtml, QStringLiteral("Mail Body is HTML / Plain Text"));
    ckReceipt = inFrame(new QCheckBox(QStringLiteral("Receipt")), twips(120, 1440, 1500, 285));
    SetPlainToolTip(*ckReceipt, QStringLiteral("Request a Return Receipt"));
    ckLogin = inFrame(new QCheckBox(QStringLiteral("Login")), twips(120, 1800, 1500, 285));
    SetPlainToolTip(*ckLogin, QStringLiteral("Use Login Authorization When Connecting to a Host"));
    ckPopLogin = inFrame(new QCheckBox(QStringLiteral("POP Login")), twips(120, 2160, 1500, 285));
    SetPlainToolTip(*ckPopLogin, ckLogin->toolTip());
    // These rows start at 3300 and 3720 twips (220 and 248 px), below the short frame's 213 px, so
    // setFrameTwips hides them until a login box is checked.
    lblUserName = inFrame(new PlainLabel(QStringLiteral("Username:")), twips(120, 3300, 1500, 285));
    txtUserName = inFrame(new QLineEdit, twips(1800, 3300, 3000, 285));
    lblPassword = inFrame(new PlainLabel(QStringLiteral("Password:")), twips(120, 3720, 1500, 285));
    txtPassword = inFrame(new QLineEdit, twips(1800, 3720, 3000, 285));
    // Shown as stars; Password mode also keeps it from being copied out.
    txtPassword->setEchoMode(QLineEdit::Password);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(twips(2400, 7440, 1200, 375));
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdExit->setGeometry(twips(4080, 7440, 1200, 375));

    // Runs after every control exists and before any handler is connected, so the fitting triggers
    // no clicks.
    fitToTexts();

    connect(OptionMethod0, &QRadioButton::clicked, this, &SmtpForm::OptionMethod_Click);
    connect(OptionMethod1, &QRadioButton::clicked, this, &SmtpForm::OptionMethod_Click);
    connect(optEncodeType0, &QRadioButton::clicked, this, &SmtpForm::optEncodeType_Click);
    connect(optEncodeType1, &QRadioButton::clicked, this, &SmtpForm::optEncodeType_Click);
    connect(ckLogin, &QCheckBox::clicked, this, &SmtpForm::ckLogin_Click);
    connect(ckPopLogin, &QCheckBox::clicked, this, &SmtpForm::ckPopLogin_Click);
    connect(cmdOK, &QPushButton::clicked, this, &SmtpForm::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &SmtpForm::cmdExit_Click);
}

void SmtpForm::fitToTexts()
{
    // Every control at its design place, as large as its text needs at the desktop's font,
    // the ones after it in its row moved right; the boxes of a column stay lined up.
    const int gap = 120 / 15;
    // boxLeft is the largest of FitRow's result minus the box width over all lines, so the line
    // needing the most room sets where every box starts.
    const auto fitLines = [gap](const std::vector<std::pair<QWidget*, QWidget*>>& lines) {
        int boxLeft = 0;
        for (const auto& [label, box] : lines)
            boxLeft = std::max(boxLeft, FitRow({label, box}, gap) - box->width());
        for (const auto& [label, box] : lines)
            box->move(boxLeft, box->y());
    };
    for (QWidget* single : std::initializer_list<QWidget*>{OptionMethod0, OptionMethod1, ckStartMinimized, optEncodeType1,
                                                          ckHtml, ckReceipt, ckLogin, ckPopLogin})
        FitRow({single}, gap);
    fitLines({{lblServer, txtServer}, {lblPopServer, txtPopServer}, {lblFromName, txtFromName}, {lblFrom, txtFrom}});
    FitRow({optEncodeType0, cboPriority, lblPort, txtPort}, gap);
    fitLines({{lblUserName, txtUserName}, {lblPassword, txtPassword}});
    // Rows grown taller than the design's line pitch push the rows below them down.
    FitColumn({{optEncodeType0, cboPriority, lblPort, txtPort}, {optEncodeType1}, {ckHtml}, {ckReceipt}, {ckLogin},
               {ckPopLogin}, {lblUserName, txtUserName}, {lblPassword, txtPassword}},
              0);
    FitColumn({{OptionMethod0}, {OptionMethod1}, {ckStartMinimized}, {lblServer, txtServer}, {lblPopServer, txtPopServer},
               {lblFromName, txtFromName}, {lblFrom, txtFrom}, {fraOptions}, {cmdOK, cmdExit}},
              0);
    // FitAroundControls would size the frame around all its children, hidden rows included. Its
    // height is therefore put back to the design one, and its minimum is cleared so setFrameTwips
    // can still shrink it to the short height.
    const int frameHeight = fraOptions->height();
    FitAroundControls(fraOptions, gap);
    fraOptions->resize(fraOptions->width(), frameHeight);
    fraOptions->setMinimumSize(0, 0);
    FitAroundControls(this, gap);
    // Fixing the size keeps the user from resizing what was laid out by hand.
    setFixedSize(size());
}

void SmtpForm::setFrameTwips(int height)
{
    // Only the height changes; the width stays as fitted.
    fraOptions->resize(fraOptions->width(), height / 15);
    // What the short frame leaves out of sight is hidden, so no half of it shows.
    for (QWidget* control : std::initializer_list<QWidget*>{lblUserName, txtUserName, lblPassword, txtPassword})
        control->setVisible(fraOptions->rect().contains(control->geometry()));
}

// The method buttons and ckStartMinimized are not in the list, so they stay usable under either
// method.
void SmtpForm::EnableSmtpControls(bool enable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             cboPriority, lblPopServer, txtPopServer, optEncodeType0, optEncodeType1, lblServer, txtServer,
             lblFromName, txtFromName, lblFrom, txtFrom, lblUserName, txtUserName, lblPassword, txtPassword, ckHtml,
             ckReceipt, ckLogin, ckPopLogin, fraOptions, lblPort, txtPort})
        control->setEnabled(enable);
}

void SmtpForm::OptionMethod_Click()
{
    EnableSmtpControls(OptionMethod1->isChecked());
}

void SmtpForm::optEncodeType_Click()
{
    // UUEncode clears and disables HTML, receipt, login and priority. ckLogin_Click is then run
    // again, so the frame shrinks unless POP login is still checked; ckPopLogin itself stays
    // enabled.
    const bool mime = optEncodeType0->isChecked();
    if (!mime) {
        ckHtml->setChecked(false);
        ckReceipt->setChecked(false);
        ckLogin->setChecked(false);
        ckLogin_Click();
    }
    for (QWidget* control : std::initializer_list<QWidget*>{cboPriority, ckHtml, ckReceipt, ckLogin})
        control->setEnabled(mime);
}

void SmtpForm::ckLogin_Click()
{
    // Either login box needs the username and password rows, so either one gives the tall frame.
    setFrameTwips(ckLogin->isChecked() || ckPopLogin->isChecked() ? TallFrame : ShortFrame);
}

void SmtpForm::ckPopLogin_Click()
{
    // The POP server line is shown only together with POP login.
    lblPopServer->setVisible(ckPopLogin->isChecked());
    txtPopServer->setVisible(ckPopLogin->isChecked());
    ckLogin_Click();
}

void SmtpForm::Form_Load()
{
    const Settings& s = m_program.settings;
    cboPriority->clear();
    cboPriority->addItems({QStringLiteral("Normal"), QStringLiteral("High"), QStringLiteral("Low")});
    // A stored priority outside 0..2, such as 5, shows as index 0, "Normal".
    cboPriority->setCurrentIndex(s.EmailPriority >= 0 && s.EmailPriority <= 2 ? s.EmailPriority : 0);
    lblPopServer->setVisible(false);
    txtPopServer->setVisible(false);
    // Starts short and without the POP line, so that the handlers below only ever open up what the
    // settings ask for.
    setFrameTwips(ShortFrame);
    (s.EmailMethod & 1 ? OptionMethod1 : OptionMethod0)->setChecked(true);
    OptionMethod_Click();
    // MIME is checked first; optEncodeType_Click runs only for UUEncode, so the MIME case keeps
    // the controls' enabled state as built.
    optEncodeType0->setChecked(true);
    if (s.SmtpUuencode & 1) {
        optEncodeType1->setChecked(true);
        optEncodeType_Click();
    }
    txtServer->setText(s.SmtpServer);
    txtPopServer->setText(s.PopServer);
    txtFromName->setText(s.SmtpSenderName);
    txtFrom->setText(s.SmtpSenderAddress);
    txtUserName->setText(s.SmtpUserName);
    txtPassword->setText(s.SmtpPassword);
    ckHtml->setChecked(s.SmtpHtml & 1);
    ckReceipt->setChecked(s.SmtpReceipt & 1);
    ckLogin->setChecked(s.SmtpLogin & 1);
    // Each box is followed by its handler, so frame height and POP line visibility match the
    // loaded values.
    ckLogin_Click();
    ckPopLogin->setChecked(s.PopLogin & 1);
    ckPopLogin_Click();
    ckStartMinimized->setChecked(s.AllowMinimizedStartup & 1);
    txtPort->setText(QString::number(s.SmtpPort));
}

void SmtpForm::cmdOK_Click()
{
    Settings& s = m_program.settings;
    const MessageCentre messages = m_program.messages();
    s.EmailMethod = toFlag(OptionMethod1->isChecked());
    s.SmtpUuencode = toFlag(optEncodeType1->isChecked());
    s.SmtpServer = RemoveCommas(messages, txtServer->text());
    s.PopServer = RemoveCommas(messages, txtPopServer->text());
    s.SmtpSenderName = RemoveCommas(messages, txtFromName->text());
    s.SmtpSenderAddress = RemoveCommas(messages, txtFrom->text());
    s.SmtpUserName = RemoveCommas(messages, txtUserName->text());
    const QString password = txtPassword->text();
    // The password gets its own notice and goes through CleanFieldText instead of RemoveCommas.
    if (password.contains(u','))
        ShowMessage(messages, QStringLiteral("Sorry, commas will be removed from: the password"), 2);
    s.SmtpPassword = CleanFieldText(password);
    s.SmtpHtml = toFlag(ckHtml->isChecked());
    s.SmtpReceipt = toFlag(ckReceipt->isChecked());
    s.SmtpLogin = toFlag(ckLogin->isChecked());
    s.PopLogin = toFlag(ckPopLogin->isChecked());
    // Stored as the list index, 0 to 2, the range Form_Load accepts back.
    s.EmailPriority = static_cast<qint16>(cboPriority->currentIndex());
    s.AllowMinimizedStartup = ckStartMinimized->isChecked() ? 1 : 0;
    // On a refusal SmtpPort keeps its old value and only the message is shown; the dialog is
    // accepted either way.
    if (const PortText port = portNumber(txtPort->text()); port.port)
        s.SmtpPort = *port.port;
    else
        m_program.ui.messageBox(port.refusal, BoxButtons::Ok);
    accept();
}

void SmtpForm::cmdExit_Click()
{
    reject();
}

bool SmtpForm::eventFilter(QObject* watched, QEvent* event)
{
    // Both event kinds are caught for any key except Up, Down, Tab and Backtab, so letters, Home
    // or Page Up cannot change the priority.
    if (watched == cboPriority && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool allowed = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        if (!allowed) {
            event->accept();
            // Accepting ShortcutOverride keeps a shortcut from taking the key, and returning false
            // lets it arrive as a KeyPress; that KeyPress is then consumed by returning true.
            return event->type() == QEvent::KeyPress;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowSmtpForm(Program& program, QWidget* parent)
{
    // Built without a parent; the parent goes only to RunModal.
    SmtpForm form(program);
    RunModal(form, parent);
}

}  // namespace korvale
