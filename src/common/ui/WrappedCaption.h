#pragma once

class QRadioButton;
class QString;
class QWidget;

namespace korvale {

// A radio button whose long caption wraps to the width its window gives it: the caption
// stands in a label beside the button, and a click on the label presses the button. Returns
// the two together, to be placed where the button would stand.
QWidget* WithWrappedCaption(QRadioButton* button, const QString& caption);

}  // namespace korvale
