#pragma once

class QDialog;
class QWidget;

namespace korvale {

// Every modal window the program opens (messages, questions, prompts, its own dialogs) is
// built without a parent and run through here. A window can retire (be deleted) while a
// question over it is open, from inside the question's own event loop; a child would be
// deleted with it, under the caller that still owns it on its stack. Over a window only
// places the dialog and keeps it on top, which ends harmlessly with that window.

// Keeps `dialog` over `over`'s window, if it has one on screen, without becoming its child.
void PlaceOver(QWidget& dialog, QWidget* over);

// Runs `dialog` modally over `over` (see PlaceOver), and over each window that opens while it
// runs, as an open question (platform/OpenWaits.h), and returns its result.
int RunModal(QDialog& dialog, QWidget* over);

}  // namespace korvale
