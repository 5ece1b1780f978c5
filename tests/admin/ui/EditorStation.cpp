#include "EditorStation.h"

#include "../../common/NamesTestData.h"
#include "TestProgram.h"
#include "common/NamesFile.h"
#include "common/SettingsReading.h"

namespace korvale::test {

AdminStation::AdminStation(const std::vector<EmployeeRecord>& employees)
{
    ReadSettingsFile(program, [](Program&, StagedSettings&) {});
    if (employees.empty())
        return;
    folder.write(QStringLiteral("NAMES.TXT"), namesFileBytes(employees));
    EXPECT_TRUE(ReadNamesFile(program.names(), program.messages()));
}

std::vector<EmployeeRecord> NamesOnDisk(const Program& program)
{
    TestProgram other;
    other.program.files.NamesFilePath = program.files.NamesFilePath;
    EXPECT_TRUE(ReadNamesFile(other.program.names(), other.program.messages()));
    return other.program.employees.records();
}

QStringList NamesSummary(const std::vector<EmployeeRecord>& employees)
{
    QStringList lines;
    for (const EmployeeRecord& r : employees) {
        lines.append(QStringList{r.EmpFullName, r.EmpId, r.EmpBadge, QString::number(r.EmpWristMin),
                                 QString::number(r.EmpWristMax), QString::number(r.EmpFootMin),
                                 QString::number(r.EmpFootMax), QString::number(r.EmpWristRequired),
                                 QString::number(r.EmpFootRequired), QString::number(r.EmpUpdateFlag),
                                 r.EmpPassword.isEmpty() ? QStringLiteral("-") : QStringLiteral("pw")}
                         .join(QLatin1StringView(" | ")));
    }
    return lines;
}

RenamingStation::RenamingStation(const ProgramFolder& folder, const QString& id, const QString& firstName)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(KORVALE_NAMES_FILE_STATION),
                    {folder.path(), QStringLiteral("rename"), id, firstName});
    // It has read the names file once it says so.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
    }
    EXPECT_EQ(m_process.readLine().trimmed(), QByteArray("ready"));
}

RenamingStation::~RenamingStation()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
}

bool RenamingStation::renameNow()
{
    m_process.write("go\n");
    return m_process.waitForFinished(60000) && m_process.exitStatus() == QProcess::NormalExit
           && m_process.exitCode() == 0;
}

}  // namespace korvale::test
