#pragma once

#include "reports/ui/ReportPrinter.h"

#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>

namespace korvale::test {

// A printer whose print jobs become PDF files, one per job, and whose dialog answers from a
// script: the copies chosen, or none for Cancel. It notes the document each dialog was for.
class PdfPrinter final : public ReportPrinter {
public:
    std::deque<std::optional<int>> dialogAnswers;
    int dialogsShown = 0;
    QStringList documents;

    std::optional<int> chooseCopies(QWidget* parent, const QString& document) override;
    QPrinter& nextJob() override;
    QString printFile() const override;

    // The jobs printed so far, as files.
    QStringList jobs() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QPrinter> m_printer;
    int m_jobs = 0;
};

// What a PDF file says, as pdftotext reads it with its layout kept.
QString pdfText(const QString& path);

// The names of the fonts a PDF file uses, as pdffonts lists them.
QString pdfFonts(const QString& path);

// The pages of a PDF file and whether the first is wider than high.
struct PdfPages {
    int count = 0;
    bool landscape = false;
};
PdfPages pdfPages(const QString& path);

}  // namespace korvale::test
