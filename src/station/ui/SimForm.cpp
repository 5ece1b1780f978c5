#include "station/ui/SimForm.h"

#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"
#include "station/ui/RS232Form.h"

#include "common/EmployeeTable.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "station/ui/FormLook.h"
#include "station/ui/MeterPort.h"
#include "station/ui/VirtualKey.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korvale {

namespace {

constexpr float TopReading = 99.98f;  // anything above is out of the meter's range
constexpr int EscKey = 27;

// The meter's own limits, set by the switches in it.
constexpr float MeterWristLo = 0.5f;
constexpr float MeterWristHi = 10.0f;
constexpr float MeterFootLo = 0.75f;
constexpr float MeterFootHi = 50.0f;

float readingOf(const QString& text)
{
    return float(LeadingNumber(text));
}

// The meter's five-character number: at least two digits before the point, two after.
QString meterNumber(float value)
{
    QString text = QString::number(std::fabs(double(value)), 'f', 2);
    if (text.indexOf(QLatin1Char('.')) < 2)
        text.prepend(QLatin1Char('0'));
    if (value < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

// The meter's verdict on a strap it judges at this rocker position; a foot reading out of
// the meter's range is high whatever the limit.
QString verdict(bool judged, float reading, float low, float high, bool outOfRangeIsHigh)
{
    if (!judged)
        return QStringLiteral("--, ");
    if (reading < low)
        return QStringLiteral("LO, ");
    if ((outOfRangeIsHigh && reading > TopReading) || reading > high)
        return QStringLiteral("HI, ");
    return QStringLiteral("OK, ");
}

}  // namespace

QString CappedReadingText(const QString& text)
{
    return readingOf(text) > TopReading ? QStringLiteral("99.99") : text;
}

SimulatedReply SimulateMeterReply(const QString& wristText, const QString& leftText, const QString& rightText,
                                  bool comFail, RockerPosition position, const EmployeeRecord* employee)
{
    SimulatedReply reply;
    reply.WristLimitLo = MeterWristLo;
    reply.WristLimitHi = MeterWristHi;
    reply.FootLimitLo = MeterFootLo;
    reply.FootLimitHi = MeterFootHi;
    if (employee) {
        // A negative limit is automatic: the meter's own applies. So is a high limit of 0,
        // which would otherwise judge every reading high.
        if (employee->EmpWristMin >= 0)
            reply.WristLimitLo = employee->EmpWristMin;
        if (employee->EmpWristMax > 0)
            reply.WristLimitHi = employee->EmpWristMax;
        if (employee->EmpFootMin >= 0)
            reply.FootLimitLo = employee->EmpFootMin;
        if (employee->EmpFootMax > 0)
            reply.FootLimitHi = employee->EmpFootMax;
    }

    const float wrist = readingOf(CappedReadingText(wristText));
    const float left = readingOf(CappedReadingText(leftText));
    const float right = readingOf(CappedReadingText(rightText));
    const bool wristJudged = position == RockerPosition::Wrist;
    const bool feetJudged = position == RockerPosition::Foot;

    QString& m = reply.MeterInput;
    m = comFail ? QStringLiteral("X=") : QStringLiteral("W=");
    m += meterNumber(wrist) + QStringLiteral("M=")
         + verdict(wristJudged, wrist, reply.WristLimitLo, reply.WristLimitHi, false);
    if (reply.FootLimitHi > TopReading)
        reply.FootLimitHi = TopReading;
    m += QStringLiteral("L=") + meterNumber(left) + QStringLiteral("M=")
         + verdict(feetJudged, left, reply.FootLimitLo, reply.FootLimitHi, true);
    m += QStringLiteral("R=") + meterNumber(right) + QStringLiteral("M=")
         + verdict(feetJudged, right, reply.FootLimitLo, reply.FootLimitHi, true);
    // An exempt employee's wrist limit (9999) does not fit the meter's field; the meter's
    // largest limit stands for it, and the employee's own limit still decides.
    const float wristHigh = std::min(reply.WristLimitHi, TopReading);
    m += meterNumber(reply.WristLimitLo) + QStringLiteral("M<W<") + meterNumber(wristHigh) + QStringLiteral("M, ");
    m += meterNumber(reply.FootLimitLo) + QStringLiteral("M<F<") + meterNumber(reply.FootLimitHi) + QStringLiteral("M");
    return reply;
}

SimForm::SimForm(Program& program, MeterPort& meter)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_program(program)
    , m_meter(meter)
{
    setWindowTitle(QStringLiteral("Simulate Test Button Press"));
    setDesignFont(this);

    Frame2 = new QGroupBox(QStringLiteral("Results (megohms) to simulate"));
    auto* readings = new QGridLayout(Frame2);
    const auto addReading = [readings](int row, QLabel*& label, QLineEdit*& box, const char* caption,
                                       const char* value) {
        label = new PlainLabel(QString::fromLatin1(caption));
        box = new QLineEdit(QString::fromLatin1(value));
        readings->addWidget(label, row, 0);
        readings->addWidget(box, row, 1);
    };
    addReading(0, Label1, WristText, "Wrist :", "5.67");
    addReading(1, Label2, LeftText, "Left:", "30.12");
    addReading(2, Label3, RightText, "Right:", "50.45");

    ComFailCheck1 = new QCheckBox(QStringLiteral("Com Fail"));
    Frame1 = new QGroupBox(QStringLiteral("Rocker switch position"));
    auto* rocker = new QVBoxLayout(Frame1);
    WristOption1 = new QRadioButton(QStringLiteral("wrist"));
    MidOption1 = new QRadioButton(QStringLiteral("mid"));
    FootOption1 = new QRadioButton(QStringLiteral("foot"));
    for (QRadioButton* option : {WristOption1, MidOption1, FootOption1})
        rocker->addWidget(option);

    SimulateBut = new QPushButton(QStringLiteral("Simulate"));
    SimulateBut->setDefault(true);
    SimulateBut->installEventFilter(this);
    connect(SimulateBut, &QPushButton::clicked, this, &SimForm::SimulateBut_Click);

    auto* side = new QVBoxLayout;
    side->addWidget(ComFailCheck1);
    side->addWidget(SimulateBut);
    side->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(Frame2);
    row->addWidget(Frame1);
    row->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);

    resize(twips(DesignWidth), twips(DesignHeight));
    move(twips(DesignLeft), twips(DesignTop));
    FitToDesktop(this);
    layout->activate();
    if (RS232Form* test = m_meter.testWindow()) {
        m_testWindow = test;
        placeBesideTestWindow();
        // The test window takes what changed in it (the instruction of a failed test) when its
        // layout next runs, which may be after this window was placed: it is placed again.
        test->installEventFilter(this);
    }
}

// Below the test window, or beside it where the screen ends first, so that neither covers the
// other's buttons. Where neither has room (a small screen, large fonts), the test window moves
// up as far as the screen lets it, and the simulator stands below it in the height left and
// scrolls.
void SimForm::placeBesideTestWindow()
{
    QWidget* test = m_testWindow;
    if (!test)
        return;
    QRect beside = FrameWithTitleBar(test);
    const QRect room = ScreenRoom(this);
    const QRect free = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // The client area's room when the frame's top left corner stands at the test window's
    // bottom left or top right corner.
    const auto heightBelow = [&] { return room.bottom() + 1 - (beside.bottom() + 1 + room.top() - free.top()); };
    const int widthBeside = room.right() + 1 - (beside.right() + 1 + room.left() - free.left());
    const QSize shown = size().expandedTo(sizeHint());  // as it grows to its layout when shown
    if (shown.height() <= heightBelow()) {
        move(beside.left(), beside.bottom() + 1);
    } else if (shown.width() <= widthBeside) {
        move(beside.right() + 1, beside.top());
    } else {
        const int lift = std::min(beside.top() - free.top(), shown.height() - heightBelow());
        if (lift > 0) {
            test->move(test->x(), test->y() - lift);
            beside.translate(0, -lift);
        }
        // At least a few lines to scroll, should the test window leave less.
        const QSize below(room.width(), std::max(heightBelow(), 3 * fontMetrics().height()));
        ScrollWithin(this, below);
        setMaximumSize(below);  // not grown past the room when shown
        move(beside.left(), beside.bottom() + 1);
    }
}

SimForm::~SimForm() = default;

RockerPosition SimForm::rockerPosition() const
{
    if (WristOption1->isChecked())
        return RockerPosition::Wrist;
    if (MidOption1->isChecked())
        return RockerPosition::Mid;
    if (FootOption1->isChecked())
        return RockerPosition::Foot;
    return RockerPosition::None;
}

void SimForm::SimulateBut_Click()
{
    for (QLineEdit* box : {WristText, LeftText, RightText})
        box->setText(CappedReadingText(box->text()));
    const SimulatedReply reply = SimulateMeterReply(WristText->text(), LeftText->text(), RightText->text(),
                                                    ComFailCheck1->isChecked(), rockerPosition(),
                                                    m_meter.testEmployee());
    // The evaluation reads the limits from the reply (or the employee) itself.
    m_meter.reply().setText(reply.MeterInput);
    m_meter.CheckReadings();
}

void SimForm::SimulateBut_KeyDown(int keyCode)
{
    if (keyCode == EscKey)
        m_meter.requestTestWindowClose();
}

void SimForm::keyPressEvent(QKeyEvent* event)
{
    if (VirtualKeyCode(*event) == EscKey && event->modifiers() == Qt::NoModifier) {
        SimulateBut_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SimForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_testWindow) {
        placeBesideTestWindow();
        return false;
    }
    if (watched == SimulateBut && event->type() == QEvent::KeyPress
        && VirtualKeyCode(*static_cast<QKeyEvent*>(event)) == EscKey) {
        SimulateBut_KeyDown(EscKey);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

MeterSimulator::MeterSimulator(Program& program, MeterPort& meter)
    : QObject(&meter)
    , m_program(program)
    , m_meter(meter)
{
    meter.hooks.showSimForm = [this] { show(); };
    meter.hooks.closeSimForm = [this] { close(); };
}

MeterSimulator::~MeterSimulator()
{
    delete m_window;
}

void MeterSimulator::show()
{
    if (!m_window)
        m_window = new SimForm(m_program, m_meter);
    m_window->show();
    m_window->raise();
}

void MeterSimulator::close()
{
    // The evaluation closes the window from inside its own Simulate click.
    if (SimForm* window = m_window.data()) {
        m_window.clear();
        window->hide();
        window->deleteLater();
    }
}

}  // namespace korvale
