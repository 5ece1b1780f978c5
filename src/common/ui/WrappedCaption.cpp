/*
 * Builds a radio button whose caption wraps. The button's own text is emptied and the caption goes
 * into a word-wrapping label beside it, in one new widget. A filter owned by the label makes a
 * click on the label press the button. The same filter keeps the label's enabled state equal to
 * the button's.
 */
#include "common/ui/WrappedCaption.h"

#include "common/ui/PlainText.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>

namespace korvale {

namespace {

// A click on the caption presses the button; the caption greys with the button.
class CaptionOfButton final : public QObject {
public:
    CaptionOfButton(QLabel* label, QRadioButton* button)
        : QObject(label)
        , m_label(label)
        , m_button(button)
    {
        // One filter watches both widgets; as the label's child it goes when the label goes.
        label->installEventFilter(this);
        button->installEventFilter(this);
        // EnabledChange only reports later changes, so the current state is copied once here.
        label->setEnabled(button->isEnabled());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a release while the button is enabled clicks it, so a greyed caption does nothing.
        // Returning false lets both widgets still handle every event.
        if (watched == m_label && event->type() == QEvent::MouseButtonRelease && m_button->isEnabled())
            m_button->click();
        else if (watched == m_button && event->type() == QEvent::EnabledChange)
            m_label->setEnabled(m_button->isEnabled());
        return false;
    }

private:
    QLabel* m_label;
    QRadioButton* m_button;
};

}  // namespace

QWidget* WithWrappedCaption(QRadioButton* button, const QString& caption)
{
    auto* choice = new QWidget;
    auto* label = new PlainLabel(caption, choice);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    new CaptionOfButton(label, button);
    button->setText(QString());
    // The cleared text stays reachable to assistive tools through the accessible name.
    button->setAccessibleName(caption);
    button->setParent(choice);
    auto* layout = new QHBoxLayout(choice);
    layout->setContentsMargins(0, 0, 0, 0);
    // The button sits at the top, beside the caption's first line; stretch 1 gives the label the
    // rest of the width to wrap in.
    layout->addWidget(button, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return choice;
}

}  // namespace korvale
