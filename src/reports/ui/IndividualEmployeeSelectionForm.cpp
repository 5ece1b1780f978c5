#include "reports/ui/IndividualEmployeeSelectionForm.h"

#include "common/ui/WindowSizing.h"

#include "common/EmployeeTable.h"
#include "reports/ReportPrompts.h"
#include "station/ui/FormLook.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

namespace korvale {

IndividualEmployeeSelectionForm::IndividualEmployeeSelectionForm(const EmployeeTable& employees, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Individual Employee Selection Window"));
    setDesignFont(this);

    CancelBut = new QPushButton(QStringLiteral("Cancel"), this);
    AllBut = new QPushButton(QStringLiteral("All"), this);
    OKBut = new QPushButton(QStringLiteral("OK"), this);
    CancelBut->setGeometry(twipsRect(120, 120, 1095, 375));
    AllBut->setGeometry(twipsRect(1335, 120, 1095, 375));
    OKBut->setGeometry(twipsRect(2550, 120, 1095, 375));
    for (QPushButton* button : {CancelBut, AllBut, OKBut})
        button->setAutoDefault(false);

    // A list model keeps filling fast for a table of a hundred thousand employees.
    QStringList names;
    names.reserve(employees.EmployeeCount());
    for (const EmployeeRecord& employee : employees.records())
        names.append(employee.EmpFullName);
    EmployeeSelectionCombo = new QComboBox(this);
    EmployeeSelectionCombo->setEditable(true);
    EmployeeSelectionCombo->setInsertPolicy(QComboBox::NoInsert);
    EmployeeSelectionCombo->setModel(new QStringListModel(names, EmployeeSelectionCombo));
    EmployeeSelectionCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* list = qobject_cast<QListView*>(EmployeeSelectionCombo->view()))
        list->setUniformItemSizes(true);
    EmployeeSelectionCombo->setCurrentIndex(-1);
    EmployeeSelectionCombo->setGeometry(twipsRect(120, 615, 4455, 315));

    HelpLab = new QLabel(QStringLiteral("If a report is desired for a single employee then click the arrow in the "
                                        "selection box, choose the emplyee, and press the OK button.  If all "
                                        "employees are desired, then either click the All button or do not select "
                                        "any employee and click the OK button.  To cancel the report press the "
                                        "Cancel button."),
                         this);
    HelpLab->setWordWrap(true);
    HelpLab->setGeometry(twipsRect(120, 1050, 4455, 1455));

    connect(CancelBut, &QPushButton::clicked, this, &IndividualEmployeeSelectionForm::CancelBut_Click);
    connect(AllBut, &QPushButton::clicked, this, &IndividualEmployeeSelectionForm::AllBut_Click);
    connect(OKBut, &QPushButton::clicked, this, &IndividualEmployeeSelectionForm::OKBut_Click);

    setFixedSize(twips(4725), twips(2700));
    FitToDesktop(this);
}

void IndividualEmployeeSelectionForm::CancelBut_Click()
{
    m_button = int(EmployeeSelectionButton::Cancel);
    reject();
}

void IndividualEmployeeSelectionForm::AllBut_Click()
{
    m_button = int(EmployeeSelectionButton::All);
    accept();
}

void IndividualEmployeeSelectionForm::OKBut_Click()
{
    m_button = int(EmployeeSelectionButton::Ok);
    m_text = EmployeeSelectionCombo->currentText();
    // The entry picked from the list; else the first entry the typed text is, letter for letter.
    const int current = EmployeeSelectionCombo->currentIndex();
    m_position = current >= 0 && EmployeeSelectionCombo->itemText(current) == m_text
                     ? current
                     : EmployeeSelectionCombo->findText(m_text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    accept();
}

std::optional<ReportParameters> IndividualEmployeeSelectionForm::answer(const ReportParameters& parameters) const
{
    // Closed without a button: the report is not wanted.
    if (m_button < 0)
        return std::nullopt;
    return ApplyEmployeeSelection(EmployeeSelectionButton(m_button), m_position, m_text, parameters);
}

std::optional<ReportParameters> GetIndividualName(const EmployeeTable& employees, ReportParameters parameters,
                                                  QWidget* parent)
{
    IndividualEmployeeSelectionForm form(employees, parent);
    form.exec();
    return form.answer(parameters);
}

}  // namespace korvale
