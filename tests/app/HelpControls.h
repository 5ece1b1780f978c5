#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace korvale::test {

// The texts by which a user knows the controls of `windows`: captions of labels, buttons,
// check and option boxes, frames, menus and their items, tabs, list entries, grid headings and
// the window titles, each without its "&" and a trailing ":", blanks run together.
QStringList ControlTexts(const std::vector<QWidget*>& windows);

// What `help` quotes, between double quotes, blanks and line breaks run together.
QStringList QuotedTexts(const QString& help);

// One line for every quoted text of `help` that is neither one of `controls` nor listed in
// `notControls` (values, messages and file contents that the help quotes), and one when the
// help quotes no control at all, so an empty window or an unread help cannot pass.
QStringList HelpControlFaults(const QString& help, const QStringList& controls, const QStringList& notControls);

}  // namespace korvale::test
