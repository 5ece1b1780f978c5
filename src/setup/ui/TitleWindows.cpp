/*
 * Chooses which title window to show and shows it modally. StartUpTitleWindow and AboutTitleWindow
 * map the edition, the station language and a setting to a TitleWindow. ShowTitleWindow builds
 * that window on the stack, loads it and runs it until it closes, and the two Show functions join
 * both steps using the values held in Program.
 */
#include "setup/ui/TitleWindows.h"

#include "common/Program.h"
#include "common/ui/ModalDialog.h"
#include "setup/ui/TitleForm.h"
#include "setup/ui/TitleMorvena.h"
#include "setup/ui/TitleOther.h"
#include "setup/ui/TitleVanteo.h"

namespace korvale {

namespace {

template <typename Window>
void showModal(Program& program, QWidget* parent)
{
    // The window lives in this stack frame, so it is destroyed once RunModal returns; any result
    // of Form_Load is not used.
    Window window(program);
    window.Form_Load();
    RunModal(window, parent);
}

}  // namespace

TitleWindow StartUpTitleWindow(qint16 edition, qint16 languageOffset, qint16 showTitleFormOnBoot)
{
    // The edition is tested first, so editions 5 and 6 win over a non-English language. Example:
    // edition 2 with LanguageOffset 3 gives TitleOther; with offset 0 and the flag 0 it gives
    // None.
    if (edition == 5)
        return TitleWindow::TitleVanteo;
    if (edition == 6)
        return TitleWindow::TitleMorvena;
    if (languageOffset != 0)
        return TitleWindow::TitleOther;
    return showTitleFormOnBoot != 0 ? TitleWindow::TitleForm : TitleWindow::None;
}

TitleWindow AboutTitleWindow(qint16 edition)
{
    if (edition == 5)
        return TitleWindow::TitleVanteo;
    if (edition == 6)
        return TitleWindow::TitleMorvena;
    // Unlike the start-up choice, the About choice never yields None.
    return TitleWindow::TitleForm;
}

QString TitleFormLetter(qint16 edition)
{
    static const char* const letters[] = {"s", "b", "c", "d", "a", "e"};
    // Example: edition 3 gives letters[2], that is "c".
    if (edition < 1 || edition > 6)
        return {};
    return QString::fromLatin1(letters[edition - 1]);
}

QString RightsNotice(int year)
{
    return QStringLiteral("Copyright %1 Korvale.  All rights reserved.").arg(year);
}

void ShowTitleWindow(Program& program, TitleWindow window, QWidget* parent)
{
    switch (window) {
    case TitleWindow::None:
        return;
    case TitleWindow::TitleForm:
        showModal<TitleForm>(program, parent);
        return;
    case TitleWindow::TitleOther: {
        TitleOther other(program);
        // When the picture fails to load, TitleForm is shown instead, and the TitleOther that was
        // never run is destroyed on return.
        if (other.Form_Load())
            RunModal(other, parent);
        else
            showModal<TitleForm>(program, parent);
        return;
    }
    case TitleWindow::TitleVanteo:
        showModal<TitleVanteo>(program, parent);
        return;
    case TitleWindow::TitleMorvena:
        showModal<TitleMorvena>(program, parent);
        return;
    }
}

void ShowStartUpTitleWindow(Program& program, QWidget* parent)
{
    ShowTitleWindow(program,
                    StartUpTitleWindow(program.edition.Edition, program.language.LanguageOffset,
                                       program.settings.ShowTitleFormOnBoot),
                    parent);
}

void ShowAboutTitleWindow(Program& program, QWidget* parent)
{
    ShowTitleWindow(program, AboutTitleWindow(program.edition.Edition), parent);
}

}  // namespace korvale
