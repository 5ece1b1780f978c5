#pragma once

#include "common/ReportParameters.h"

#include <QDialog>

#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace korvale {

class EmployeeTable;

// The question of a Reports command for the one employee a report is for: a name chosen from
// the list of every employee (or typed), All, or Cancel. The table may be read again while the
// question is open: the employee chosen is found again by ID and badge for the answer.
class IndividualEmployeeSelectionForm : public QDialog {
    Q_OBJECT

public:
    IndividualEmployeeSelectionForm(const EmployeeTable& employees, QWidget* parent = nullptr);

    void CancelBut_Click();
    void AllBut_Click();
    void OKBut_Click();

    // The parameters with the answer in them; none when cancelled. Set by the buttons.
    std::optional<ReportParameters> answer(const ReportParameters& parameters) const;

    QPushButton* CancelBut = nullptr;
    QPushButton* AllBut = nullptr;
    QPushButton* OKBut = nullptr;
    QComboBox* EmployeeSelectionCombo = nullptr;
    QLabel* HelpLab = nullptr;

private:
    const EmployeeTable& m_employees;
    // The ID and badge of the employee of each list entry.
    std::vector<std::pair<QString, QString>> m_identities;
    int m_button = -1;       // the button that closed the window; -1: closed otherwise
    qint32 m_position = -1;  // the list entry chosen
    QString m_text;
};

// Shows the selection window modal over `parent` and returns the parameters with the employee
// chosen (every employee for All or an empty answer); none when cancelled.
std::optional<ReportParameters> GetIndividualName(const EmployeeTable& employees, ReportParameters parameters,
                                                  QWidget* parent);

}  // namespace korvale
