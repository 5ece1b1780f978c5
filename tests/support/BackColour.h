#pragma once

#include "station/ui/FormLook.h"

#include <QPalette>
#include <QWidget>

namespace korvale::test {

// A widget's own background, as setBackColour set it.
inline qint32 backColourOf(const QWidget* widget)
{
    return bgrFromColour(widget->palette().color(QPalette::Window));
}

}  // namespace korvale::test
