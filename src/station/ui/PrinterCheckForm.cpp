/*
 * Builds a small dialog with one wrapped message saying the printer is being checked. It has no
 * behaviour beyond showing that text.
 */
#include "station/ui/PrinterCheckForm.h"

#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "station/ui/FormLook.h"

#include <QLabel>

namespace korvale {

PrinterCheckForm::PrinterCheckForm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Check printer and printer driver"));
    resize(twips(4680), twips(3195));

    Label1 = new PlainLabel(QStringLiteral("Checking printer.  If there is a problem, please make sure that a printer and "
                                       "printer driver are installed."),
                        this);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    Label1->setFont(font);
    Label1->setWordWrap(true);
    // The label fills the design size less a 240-twip margin on each side. It is sized before
    // FitToDesktop, so it does not follow later resizes.
    Label1->setGeometry(twips(240), twips(240), width() - twips(480), height() - twips(480));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FitToDesktop(this);
}

}  // namespace korvale
