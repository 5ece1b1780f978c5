#include "reports/ui/DispForm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/WindowSizing.h"

#include "common/NumberText.h"
#include "common/Program.h"
#include "reports/ui/OutsidePrograms.h"
#include "reports/ui/ReportPrinter.h"
#include "station/ui/FormLook.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace korvale {

namespace {

constexpr int ButtonWidth = 1215;   // twips
constexpr int MacroButtonWidth = 1815;
constexpr int ButtonHeight = 255;
constexpr int TextTop = 240;

// The lines of a print job: two empty lines, the caption, an empty line, the text and an
// empty line. A report that starts with its own heading does not get it twice: its first
// line starts as the caption does, before the moment the caption was taken ("as of ...").
QStringList printedLines(const QString& caption, const QString& text)
{
    const QStringList textLines = text.split(QLatin1Char('\n'));
    const QString title = caption.section(QStringLiteral(" as of "), 0, 0).trimmed();
    QStringList lines{QString(), QString()};
    if (title.isEmpty() || !textLines.constFirst().trimmed().startsWith(title))
        lines += {caption, QString()};
    lines += textLines;
    lines.append(QString());
    return lines;
}

}  // namespace

DispForm::DispForm(Program& program, ReportPrinter& printer, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
    , m_printer(printer)
{
    setWindowTitle(QStringLiteral("Monthly Report"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setDesignFont(this);
    setBackColour(this, QColor(Qt::lightGray));

    CloseBut = new QPushButton(QStringLiteral("Close"), this);
    PrintBut = new QPushButton(QStringLiteral("Print"), this);
    PrintViaMacroBut = new QPushButton(QStringLiteral("Print via macro"), this);
    // One row, each button as large as its caption needs at the desktop's font and at least
    // as designed.
    int left = 0;
    for (const auto& [button, designWidth] :
         {std::pair{CloseBut, ButtonWidth}, std::pair{PrintBut, ButtonWidth}, std::pair{PrintViaMacroBut, MacroButtonWidth}}) {
        button->setGeometry(QRect(QPoint(left, 0), button->sizeHint().expandedTo(QSize(twips(designWidth), twips(ButtonHeight)))));
        left = button->geometry().right() + 1;
    }
    CloseBut->setDefault(true);
    CloseBut->setAutoDefault(true);
    PrintBut->setAutoDefault(false);
    PrintViaMacroBut->setAutoDefault(false);

    TextBox = new QPlainTextEdit(this);
    TextBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    connect(CloseBut, &QPushButton::clicked, this, &DispForm::CloseBut_Click);
    connect(PrintBut, &QPushButton::clicked, this, &DispForm::PrintBut_Click);
    connect(PrintViaMacroBut, &QPushButton::clicked, this, &DispForm::PrintViaMacroBut_Click);

    resize(twips(12000), twips(7500));
    FitToDesktop(this);
}

void DispForm::Form_Load()
{
    m_batchPath = FindViewerBatch(m_program.files.ProgramDir, m_program.report.ViewerBatchName);
    PrintViaMacroBut->setVisible(!m_batchPath.isEmpty());

    UserInteraction& ui = m_program.ui;
    const Settings& s = m_program.settings;
    if (!SetPrinterFontName(m_printer, s.PrinterFontName)) {
        ui.messageBox(s.PrinterFontName + QStringLiteral(" not accepted as a font name.  Try Courier or Courier New.  "
                                                         "Will now use ")
                          + m_printer.state.fontName,
                      BoxButtons::Ok, BoxIcon::Warning);
    }
    if (!SetPrinterFontSize(m_printer, s.PrinterFontSize)) {
        ui.messageBox(PlainNumberText(s.PrinterFontSize) + QStringLiteral(" not accepted as a font size"), BoxButtons::Ok,
                      BoxIcon::Warning);
    }
}

void DispForm::Form_Unload()
{
    m_program.report.ViewerBatchName.clear();
}

void DispForm::Form_Resize()
{
    // The text box starts below the buttons, at the design's place or lower.
    const int top = std::max(twips(TextTop), CloseBut->height());
    TextBox->setGeometry(0, top, width(), std::max(0, height() - top));
}

void DispForm::done(int result)
{
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::done(result);
}

void DispForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void DispForm::keyPressEvent(QKeyEvent* event)
{
    // Esc is the key of "Print via macro"; without the button it closes the viewer, as Esc
    // closes any window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (PrintViaMacroBut->isVisibleTo(this))
            PrintViaMacroBut_Click();
        else
            CloseBut_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DispForm::CloseBut_Click()
{
    accept();
}

void DispForm::PrintBut_Click()
{
    UserInteraction& ui = m_program.ui;
    const QTextCursor cursor = TextBox->textCursor();
    if (!cursor.hasSelection()) {
        ui.messageBox(QStringLiteral("To only print a portion of this file, select the portion to be printed and click "
                                     "the Print button."),
                      BoxButtons::Ok, BoxIcon::Information);
    }
    const std::optional<int> copies = m_printer.chooseCopies(this, m_document);
    if (!copies)
        return;
    // A selection across lines holds paragraph separators where the text has line breaks.
    QString text = cursor.hasSelection() ? cursor.selectedText() : TextBox->toPlainText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QStringList lines = printedLines(windowTitle(), text);
    for (int copy = 0; copy < *copies; ++copy) {
        QString error;
        if (!PrintLines(m_printer, lines, &error)) {
            ui.messageBox(QStringLiteral(" Printer error") + (error.isEmpty() ? QString() : QStringLiteral(": ") + error),
                          BoxButtons::Ok, BoxIcon::Warning);
            return;
        }
    }
    if (*copies > 0)
        TellPrintFile(m_program.messages(), m_printer);
}

void DispForm::PrintViaMacroBut_Click()
{
    // A batch file that fails to start or to run is the site's business; the view goes on.
    if (!m_batchPath.isEmpty())
        StartViewerBatch(m_batchPath, m_program.files.ProgramDir);
}

void DispForm::showText(const ViewerText& view)
{
    setWindowTitle(view.caption);
    m_document = view.document;
    QFont font = TextBox->font();
    if (FontNameAccepted(view.fontName))
        font.setFamily(view.fontName);
    // Reports and help texts line their columns up with blanks; a face that is missing gives
    // way to a fixed-pitch one.
    font.setStyleHint(QFont::TypeWriter);
    if (view.fontSize > 0)
        font.setPointSizeF(view.fontSize);
    font.setBold(false);
    TextBox->setFont(font);
    SetPrinterFontSize(m_printer, view.printerFontSize);
    TextBox->setPlainText(view.text);
}

void ShowViewerText(Program& program, ReportPrinter& printer, const ViewerText& view, QWidget* parent)
{
    DispForm form(program, printer);
    form.Form_Load();
    form.showText(view);
    RunModal(form, parent);
}

ShowInViewer MakeShowInViewer(Program& program, ReportPrinter& printer, QWidget* parent)
{
    return [&program, &printer, parent](const ViewerText& view) { ShowViewerText(program, printer, view, parent); };
}

}  // namespace korvale
