/*
 * Builds the results dialog with the person and foot pictures, and makes the pictures of failing
 * straps blink. The constructor places nine labels, three per strap (OK, LO, HI), with only the OK
 * ones visible, and sets up a 500 ms timer. Form_Load resets the counter, moves the window next to
 * the press-button or test window, and starts the timer. showStrapResults stores the three status
 * strings that every tick reads. Odd ticks show all OK pictures; even ticks swap a failing strap
 * to its LO or HI picture, so failing straps alternate once a second.
 */
#include "station/ui/CartoonForm.h"

#include "common/TestOutcome.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"
#include "station/ui/FormLook.h"
#include "station/ui/MeterPort.h"
#include "station/ui/PressForm.h"
#include "station/ui/RS232Form.h"
#include "station/ui/StationPictures.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

namespace korvale {

namespace {

// Screens at least this wide in twips put the window below the press-button window; at 96 dpi,
// 12000 twips is 800 pixels.
constexpr int WideScreenTwips = 12000;

// The label is parented to the form, so Qt deletes it with the form; the caller keeps only the raw
// pointer.
QLabel* picture(QWidget* parent, const QPixmap& pixmap, const QRect& place, bool visible)
{
    auto* label = new PlainLabel(parent);
    label->setGeometry(place);
    label->setPixmap(pixmap);
    label->setVisible(visible);
    return label;
}

}  // namespace

CartoonForm::CartoonForm(MeterPort& meter)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_meter(meter)
{
    setWindowTitle(QStringLiteral("Results"));
    setBackColour(this, QColor(Qt::white));
    // Design sizes are in twips and twips() divides by 15, so 2565 x 4980 becomes a fixed 171 x
    // 332 pixels.
    setFixedSize(twips(DesignWidth), twips(DesignHeight));
    move(twips(DesignLeft), twips(DesignTop));

    // The person picture fills the top, and the two feet share the row beneath it, which overlaps
    // the person's last 60 twips (4080 against 4140).
    const QRect person = twipsRect(0, 0, 2505, 4140);
    const QRect left = twipsRect(0, 4080, 1065, 900);
    const QRect right = twipsRect(1072, 4080, 1425, 900);
    // Each picture is scaled to the size of its place before it is set.
    ImageWOK = picture(this, PersonPicture(StrapPicture::Ok, person.size()), person, true);
    ImageWLO = picture(this, PersonPicture(StrapPicture::Low, person.size()), person, false);
    ImageWHI = picture(this, PersonPicture(StrapPicture::High, person.size()), person, false);
    ImageLOK = picture(this, FootPicture(FootSide::Left, StrapPicture::Ok, left.size()), left, true);
    ImageLLO = picture(this, FootPicture(FootSide::Left, StrapPicture::Low, left.size()), left, false);
    ImageLHI = picture(this, FootPicture(FootSide::Left, StrapPicture::High, left.size()), left, false);
    ImageROK = picture(this, FootPicture(FootSide::Right, StrapPicture::Ok, right.size()), right, true);
    ImageRLO = picture(this, FootPicture(FootSide::Right, StrapPicture::Low, right.size()), right, false);
    ImageRHI = picture(this, FootPicture(FootSide::Right, StrapPicture::High, right.size()), right, false);

    // Two ticks make one blink cycle, and the timer runs only once Form_Load has started it.
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &CartoonForm::Timer1_Timer);
    FitToDesktop(this);
}

CartoonForm::~CartoonForm() = default;

void CartoonForm::Form_Load()
{
    // Starting at 1 makes the first tick show every OK picture.
    m_counter = 1;
    // Below the press-button window on a wide screen, else level with the test window's
    // bottom edge. A window that is not open stands at its design place.
    int top = 0;
    if (screenWidthTwips(this) >= WideScreenTwips) {
        top = m_meter.pressFormLoaded() ? FrameWithTitleBar(&m_meter.pressForm()).bottom() + 1
                                        : twips(PressForm::DesignTop + PressForm::DesignHeight);
    } else {
        // The two bottom edges line up: this form's top is the test window's bottom plus one, less
        // this form's height including its frame.
        const int testBottom = m_meter.testWindow() ? FrameWithTitleBar(m_meter.testWindow()).bottom() + 1
                                                    : twips(RS232Form::DesignTop + RS232Form::DesignHeight);
        top = testBottom - FrameWithTitleBar(this).height();
    }
    move(x(), top);
    Timer1->start();
}

void CartoonForm::showStrapResults(const TestOutcome& outcome)
{
    m_wristStatus = outcome.WristStatus;
    m_leftStatus = outcome.LeftStatus;
    m_rightStatus = outcome.RightStatus;
}

void CartoonForm::Timer1_Timer()
{
    // On odd counts every strap shows OK; on even counts only failing straps change, so a passing
    // strap stays on its OK picture throughout.
    if (m_counter % 2 == 1) {
        for (QLabel* ok : {ImageWOK, ImageLOK, ImageROK})
            ok->show();
        for (QLabel* failed : {ImageWLO, ImageWHI, ImageLLO, ImageLHI, ImageRLO, ImageRHI})
            failed->hide();
    } else {
        // A status that matches neither code leaves the OK picture as the odd tick left it.
        const auto blink = [](const QString& status, const QString& low, const QString& high, QLabel* ok,
                              QLabel* lowPicture, QLabel* highPicture) {
            if (status == low) {
                ok->hide();
                lowPicture->show();
            } else if (status == high) {
                ok->hide();
                highPicture->show();
            }
        };
        blink(m_wristStatus, QStringLiteral("Wlo"), QStringLiteral("Whi"), ImageWOK, ImageWLO, ImageWHI);
        blink(m_rightStatus, QStringLiteral("Rlo"), QStringLiteral("Rhi"), ImageROK, ImageRLO, ImageRHI);
        blink(m_leftStatus, QStringLiteral("Llo"), QStringLiteral("Lhi"), ImageLOK, ImageLLO, ImageLHI);
    }
    // After 65535, which is odd, the count wraps to 0, which is even, so the alternation carries
    // on unbroken.
    ++m_counter;
}

void CartoonForm::closeEvent(QCloseEvent* event)
{
    // Only the test closes this window.
    event->ignore();
}

}  // namespace korvale
