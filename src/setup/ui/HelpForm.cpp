#include "setup/ui/HelpForm.h"

#include "common/ui/WindowSizing.h"

#include "common/HelpFile.h"
#include "common/Program.h"
#include "platform/CodePage.h"
#include "platform/FolderLookup.h"
#include "platform/SharedFile.h"
#include "platform/UserInteraction.h"
#include "station/ui/FormLook.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace korvale {

HelpForm::HelpForm(Program& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_program(program)
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Help.txt"));
    setModal(false);
    // Closing unloads the window; the next showing reads the file again.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twips(8805), twips(5535));

    CloseBut = new QPushButton(QStringLiteral("Close"), this);
    CloseBut->setObjectName(QStringLiteral("CloseBut"));
    // As large as its caption needs at the desktop's font, and at least as designed.
    CloseBut->setGeometry(QRect(QPoint(0, 0), CloseBut->sizeHint().expandedTo(QSize(twips(1215), twips(255)))));
    CloseBut->setDefault(true);
    connect(CloseBut, &QPushButton::clicked, this, &HelpForm::CloseBut_Click);

    TextBox = new QPlainTextEdit(this);
    TextBox->setObjectName(QStringLiteral("TextBox"));
    TextBox->setReadOnly(true);
    TextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The help text lines up its columns with blanks.
    TextBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    TextBox->move(0, CloseBut->height());
    FitToDesktop(this);
}

void HelpForm::Form_Load()
{
    const SharedFileRead file = readSharedFile(resolveFilePath(m_program.files.HelpFilePath), HelpFileBound);
    if (!file.bytes) {
        m_program.ui.messageBox(QStringLiteral(" Error opening help file ") + m_program.files.HelpFilePath
                                    + (file.missing() ? QString() : QStringLiteral(": ") + file.error),
                                BoxButtons::Ok);
        return;
    }
    TextBox->setPlainText(decodeText(*file.bytes, m_program.codePage()));

    // As wide as the longest line, so that no line wraps and the columns stay lined up, as far
    // as the screen allows.
    int longest = 0;
    const QFontMetrics metrics(TextBox->font());
    for (const QString& line : TextBox->toPlainText().split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const int needed = longest + 2 * int(std::ceil(TextBox->document()->documentMargin())) + 2 * TextBox->frameWidth()
                       + TextBox->verticalScrollBar()->sizeHint().width() + metrics.averageCharWidth();
    resize(std::min(std::max(width(), needed), ScreenRoom(this).width()), height());
}

void HelpForm::CloseBut_Click()
{
    close();
}

void HelpForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The text keeps its top below the button and fills the rest, down to nothing.
    const int top = TextBox->y();
    TextBox->setGeometry(0, top, width(), std::max(0, height() - top));
}

}  // namespace korvale
