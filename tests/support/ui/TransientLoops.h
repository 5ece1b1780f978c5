#pragma once

#include <QStringList>

namespace korvale::test {

// The windows, shown or not, whose chain of owners (the windows each is inside or transient
// for, as a modal window's start walks them) comes back on itself, each by its title (its
// object name when it has none). A modal window started while such a chain exists walks it for
// ever, so a window test can look after each step that this is empty.
QStringList TransientLoops();

}  // namespace korvale::test
