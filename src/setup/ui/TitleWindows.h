#pragma once

#include <QString>

class QWidget;

namespace korvale {

class Program;

// The title windows: one greets the user at start-up and serves as the About box. Each shows
// the version with a letter of its edition and closes after 5 seconds or when dismissed.
enum class TitleWindow { None, TitleForm, TitleOther, TitleVanteo, TitleMorvena };

// Editions 5 and 6 always greet with their own window; the others greet with the picture
// window when the station language is not English, else with TitleForm when
// ShowTitleFormOnBoot is set.
TitleWindow StartUpTitleWindow(qint16 edition, qint16 languageOffset, qint16 showTitleFormOnBoot);
TitleWindow AboutTitleWindow(qint16 edition);

// The letter that TitleForm appends to the version: "s", "b", "c", "d", "a", "e" for the
// editions 1 to 6, none for any other edition.
QString TitleFormLetter(qint16 edition);

// The rights-notice line of the title windows.
QString RightsNotice(int year);

// Shows the window modal and returns when it has closed. TitleOther without its picture
// gives way to TitleForm.
void ShowTitleWindow(Program& program, TitleWindow window, QWidget* parent);
void ShowStartUpTitleWindow(Program& program, QWidget* parent);
void ShowAboutTitleWindow(Program& program, QWidget* parent);

}  // namespace korvale
