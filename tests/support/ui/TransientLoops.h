#pragma once

#include <QStringList>

namespace korvale::test {

// The windows, shown or not, whose chain of transient parents comes back on itself, each by
// its title (its object name when it has none). A modal window started while such a chain
// exists walks it for ever, so every window test can look after each step that this is empty.
QStringList TransientLoops();

}  // namespace korvale::test
