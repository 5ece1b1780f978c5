/*
 * The employee selection dialog for a report. It fills an editable combo box with every employee's
 * full name and keeps the ID and badge of each entry in a parallel vector. Each button records
 * which one closed the dialog, and OK also records the text and the entry that matches it.
 * answer() runs after the modal loop ends. It finds the chosen employee again in the current table
 * and passes the result to ApplyEmployeeSelection. GetIndividualName ties these steps together.
 */
#include "reports/ui/IndividualEmployeeSelectionForm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/EmployeeTable.h"
#include "reports/ReportPrompts.h"
#include "station/ui/FormLook.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

namespace korvale {

IndividualEmployeeSelectionForm::IndividualEmployeeSelectionForm(const EmployeeTable& employees, QWidget* parent)
    : QDialog(parent)
    , m_employees(employees)
{
    setWindowTitle(QStringLiteral("Individual Employee Selection Window"));
    setDesignFont(this);

    CancelBut = new QPushButton(QStringLiteral("Cancel"), this);
    AllBut = new QPushButton(QStringLiteral("All"), this);
    OKBut = new QPushButton(QStringLiteral("OK"), this);
    // None of the buttons becomes the default on focus, so Enter does not press whichever button
    // has focus.
    for (QPushButton* button : {CancelBut, AllBut, OKBut}) {
        button->setMinimumSize(twips(1095), twips(375));
        button->setAutoDefault(false);
    }

    // A list model keeps filling fast for a table of a hundred thousand employees.
    QStringList names;
    names.reserve(employees.EmployeeCount());
    // m_identities[i] belongs to combo entry i. This only holds while the combo never adds or
    // removes entries.
    m_identities.reserve(size_t(employees.EmployeeCount()));
    for (const EmployeeRecord& employee : employees.records()) {
        names.append(employee.EmpFullName);
        m_identities.emplace_back(employee.EmpId, employee.EmpBadge);
    }
    EmployeeSelectionCombo = new QComboBox(this);
    EmployeeSelectionCombo->setEditable(true);
    // Typed text is never inserted as a new entry, which keeps the entry indices in step with
    // m_identities.
    EmployeeSelectionCombo->setInsertPolicy(QComboBox::NoInsert);
    EmployeeSelectionCombo->setModel(new QStringListModel(names, EmployeeSelectionCombo));
    EmployeeSelectionCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Uniform item sizes let the list skip measuring each row, which matters for very long tables.
    if (auto* list = qobject_cast<QListView*>(EmployeeSelectionCombo->view()))
        list->setUniformItemSizes(true);
    // No entry is chosen at first, so the box starts empty. OK on an empty box then gives an empty
    // text and no entry.
    EmployeeSelectionCombo->setCurrentIndex(-1);
    EmployeeSelectionCombo->setMinimumSize(twips(4455), twips(315));

    HelpLab = new PlainLabel(QStringLiteral("If a report is desired for a single employee then click the arrow in the "
                                        "selection box, choose the emplyee, and press the OK button.  If all "
                                        "employees are desired, then either click the All button or do not select "
                                        "any employee and click the OK button.  To cancel the report press the "
                                        "Cancel button."),
                         this);
    HelpLab->setWordWrap(true);
    HelpLab->setMinimumSize(twips(4455), twips(1455));
    HelpLab->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The design's rows, each as tall as its texts need at the desktop's fonts.
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(twips(120), twips(120), twips(150), twips(120));
    layout->setSpacing(twips(120));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(twips(120));
    for (QPushButton* button : {CancelBut, AllBut, OKBut})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(EmployeeSelectionCombo);
    layout->addWidget(HelpLab);

    connect(CancelBut, &QPushButton::clicked, this, &IndividualEmployeeSelectionForm::CancelBut_Click);
    connect(AllBut, &QPushButton::clicked, this, &IndividualEmployeeSelectionForm::AllBut_Click);
    connect(OKBut, &QPushButton::clicked, this, &IndividualEmployeeSelectionForm::OKBut_Click);

    FitToDesktop(this);
}

void IndividualEmployeeSelectionForm::CancelBut_Click()
{
    // The button is recorded before closing, because a close by the window frame also rejects and
    // leaves m_button at -1.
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
    // The text is kept as typed, because ApplyEmployeeSelection receives it along with the entry.
    m_text = EmployeeSelectionCombo->currentText();
    // The entry picked from the list; else the first entry the typed text is, letter for letter.
    const int current = EmployeeSelectionCombo->currentIndex();
    // Picking entry 5 and then editing the text leaves index 5 current but not matching the text,
    // so the text is looked up. When no entry matches, the position becomes -1. With duplicate
    // names, the first match wins.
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
    // The entry's employee where the table holds them now; one who is gone is a name that
    // names no employee.
    qint32 position = m_position;
    // A position is only mapped back when an entry was found. -1 goes to ApplyEmployeeSelection
    // unchanged.
    if (position >= 0) {
        const auto& [id, badge] = m_identities[size_t(position)];
        position = PositionNow(m_employees, position, id, badge);
    }
    // The recorded button is always Cancel, All or OK here, because the -1 case returned above.
    return ApplyEmployeeSelection(EmployeeSelectionButton(m_button), position, m_text, parameters);
}

std::optional<ReportParameters> GetIndividualName(const EmployeeTable& employees, ReportParameters parameters,
                                                  QWidget* parent)
{
    // The form gets no parent of its own. RunModal places it over `parent`.
    IndividualEmployeeSelectionForm form(employees);
    RunModal(form, parent);
    // Read only after RunModal returns, when the buttons have set the answer or left it unset.
    return form.answer(parameters);
}

}  // namespace korvale
