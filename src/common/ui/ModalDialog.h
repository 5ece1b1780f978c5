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
// Every modal window and every progress window is placed here. A window is never placed over
// itself or over a window that already stands over it (its own, such as the progress of a
// transfer asked from it): an owner chain that loops makes the next modal window's start walk
// it for ever. Such a window keeps where it was, already below the one it would have followed;
// whether it was placed.
bool PlaceOver(QWidget& dialog, QWidget* over);

// Runs `dialog` modally over `over` (see PlaceOver), and over each window that opens while it
// runs, as an open question (platform/OpenWaits.h), and returns its result.
int RunModal(QDialog& dialog, QWidget* over);

}  // namespace korvale
