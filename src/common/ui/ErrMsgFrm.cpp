#include "common/ui/ErrMsgFrm.h"

#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>

namespace korvale {

namespace {

// The window as designed, in twips (15 to a pixel on a 96 dpi screen).
constexpr int TwipsPerPixel = 15;
constexpr int DesignWidth = 5265;
constexpr int DesignHeight = 3390;
constexpr int TextMargin = 240;
constexpr int ButtonLeft = 1560;
constexpr int ButtonWidth = 1695;
constexpr int ButtonHeight = 615;
constexpr int ButtonBottomMargin = 255;

int px(double twips)
{
    return int(twips / TwipsPerPixel + 0.5);
}

}  // namespace

ErrMsgFrm::ErrMsgFrm(MessageWindowEvents& events, const MessageWindowRequest& request, QWidget* parent)
    : QDialog(parent)
    , m_events(events)
{
    setObjectName(QStringLiteral("ErrMsgFrm"));
    setWindowTitle(QStringLiteral("Error"));
    setModal(true);
    setAutoFillBackground(true);

    // The text scrolls in its place, so a text of any length leaves OK in sight.
    TextArea = new QScrollArea(this);
    TextArea->setFrameShape(QFrame::NoFrame);
    TextArea->setWidgetResizable(true);
    TextArea->viewport()->setAutoFillBackground(false);
    LabelText = new PlainLabel(QStringLiteral("Label1"));
    LabelText->setObjectName(QStringLiteral("LabelText"));
    LabelText->setWordWrap(true);
    LabelText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelText->setAutoFillBackground(true);
    QFont font(QStringLiteral("Arial"), 12);
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    LabelText->setFont(font);
    TextArea->setWidget(LabelText);

    OKBut = new QPushButton(QStringLiteral("OK"), this);
    OKBut->setObjectName(QStringLiteral("OKBut"));
    OKBut->setMinimumSize(px(ButtonWidth), px(ButtonHeight));
    connect(OKBut, &QPushButton::clicked, this, &ErrMsgFrm::OKBut_Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(TextMargin), px(TextMargin), px(TextMargin), px(ButtonBottomMargin));
    layout->addWidget(TextArea, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addSpacing(px(ButtonLeft - TextMargin));
    buttonRow->addWidget(OKBut);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);

    FitToDesktop(this);

    Timer1 = new QTimer(this);
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, &ErrMsgFrm::Timer1_Timer);

    m_events.loaded(request);
    applyRequest(request);
    if (!m_events.okButtonShown()) {
        OKBut->hide();
        OKBut->setEnabled(false);
    }
    Timer1->start();
}

ErrMsgFrm::ErrMsgFrm(std::unique_ptr<MessageWindowEvents> events, const MessageWindowRequest& request)
    : ErrMsgFrm(*events, request)
{
    m_ownedEvents = std::move(events);
    m_takesKeyboard = false;
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

ErrMsgFrm::~ErrMsgFrm()
{
    unload();
}

void ErrMsgFrm::applyRequest(const MessageWindowRequest& request)
{
    m_caption = request.caption;
    // A message without a caption of its own is logged without one, yet its window is named
    // after the program rather than left for the desktop to call "Untitled".
    setWindowTitle(m_caption.isEmpty() ? QApplication::applicationName() : m_caption);
    LabelText->setText(request.text);

    QPalette palette = this->palette();
    if (request.designColours) {
        palette.setColor(QPalette::Window, Qt::red);
        palette.setColor(QPalette::WindowText, Qt::white);
    } else {
        palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
        palette.setColor(QPalette::WindowText, Qt::black);
    }
    setPalette(palette);
    LabelText->setPalette(palette);

    // Long texts get a larger window, as large as the screen allows; beyond that they scroll.
    const QRect room = ScreenRoom(this);
    const QSize wanted(px(DesignWidth * request.sizeFactor), px(DesignHeight * request.sizeFactor));
    const QSize least = layout()->minimumSize().expandedTo(QSize(CaptionWidth(this), 0));
    setFixedSize(wanted.expandedTo(least).boundedTo(room.size()));
    // A message that grows as others are added beneath it grows from its corner: it moves back
    // into the screen, so its OK stays in reach.
    if (isVisible())
        KeepOnScreen(this);
}

void ErrMsgFrm::Timer1_Timer()
{
    if (m_takesKeyboard)
        activateWindow();
    const MessageWindowEvents::Tick tick = m_events.ticked();
    if (tick.beep)
        QApplication::beep();
    if (tick.close) {
        Timer1->stop();
        done(QDialog::Accepted);
    }
}

void ErrMsgFrm::OKBut_Click()
{
    Timer1->stop();
    done(QDialog::Accepted);
}

void ErrMsgFrm::keyPressEvent(QKeyEvent* event)
{
    // Escape does not dismiss a message that must be read or timed out.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ErrMsgFrm::done(int result)
{
    unload();
    QDialog::done(result);
}

void ErrMsgFrm::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1->stop();
    m_events.unloaded(m_caption, LabelText->text());
}

}  // namespace korvale
