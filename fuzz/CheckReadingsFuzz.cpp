// Judges arbitrary meter replies for employees with arbitrary limits and checks that the
// judgement stays within what the station and the meter understand.
#include "common/EmployeeTable.h"
#include "common/Settings.h"
#include "station/MeterFeedback.h"
#include "station/ReadingCheck.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace korvale;

namespace {

// The reply was masked to 7 bits, so printing it as Latin-1 shows the failing input byte for byte.
void require(bool holds, const char* what, const QString& reply)
{
    if (!holds) {
        std::fprintf(stderr, "%s: \"%s\"\n", what, reply.toLatin1().constData());
        std::abort();
    }
}

// Accepts exactly three characters: the strap letter, then "ok", "lo", "hi" or a dash and a blank.
// "Wlo" passes, while "W-" and "Lok" for strap 'W' fail.
bool isStatus(const QString& status, char strap)
{
    if (status.size() != 3 || status.at(0) != QLatin1Char(strap))
        return false;
    const QStringView state = QStringView(status).mid(1);
    return state == u"ok" || state == u"lo" || state == u"hi" || state == u"- ";
}

// Takes sizeof(float) raw bytes as a float. If fewer bytes remain, it returns 0 and consumes
// nothing, so a short input gives zero limits and an empty reply.
float takeFloat(const uint8_t*& data, size_t& size)
{
    float value = 0;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    return value;
}

}  // namespace

// Input: one byte of switches (wrist and foot required, the good-also note, work group eXe),
// the four limits of the employee as raw single floats, then the reply.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Bit 1 sets wrist required, bit 2 foot required, bit 4 the good-also note and bit 8 the work
    // group eXe.
    const uint8_t switches = *data++;
    --size;
    EmployeeRecord employee;
    employee.EmpWristRequired = toFlag(switches & 1);
    employee.EmpFootRequired = toFlag(switches & 2);
    employee.EmpId = (switches & 8) ? QStringLiteral("eXe-1") : QStringLiteral("PRD-1");
    employee.EmpWristMin = takeFloat(data, size);
    employee.EmpWristMax = takeFloat(data, size);
    employee.EmpFootMin = takeFloat(data, size);
    employee.EmpFootMax = takeFloat(data, size);
    Settings settings;
    settings.ShowNonRequiredStrapResults = toFlag(switches & 4);

    QString reply = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    // Masking each character to 7 bits keeps the reply within ASCII.
    for (QChar& c : reply)
        c = QChar(c.unicode() & 127);

    const ReadingCheck check = CheckReadings(reply, employee, settings);
    const TestOutcome& outcome = check.outcome;
    // A reply that was not judged must carry failure code 16 with bit 0x80 and no strap statuses.
    if (!check.judged()) {
        require(outcome.ResultCode == 16 && outcome.ResultBits == 0x80, "a failure without its code", reply);
        require(outcome.WristStatus.isEmpty() && outcome.LeftStatus.isEmpty() && outcome.RightStatus.isEmpty(),
                "a failure with statuses", reply);
        return 0;
    }
    // No reply shorter than 71 characters may reach a judgement.
    require(reply.size() >= 71, "a reply shorter than 71 characters judged", reply);
    require(isStatus(outcome.WristStatus, 'W') && isStatus(outcome.LeftStatus, 'L') && isStatus(outcome.RightStatus, 'R'),
            "a status outside the status texts", reply);
    const qint16 code = outcome.ResultCode;
    // Code 4 is not among the allowed outcomes.
    require(code == 0 || code == 1 || code == 2 || code == 3 || code == 5 || code == 6 || code == 7,
            "an outcome code outside the table", reply);
    // Only the low six failure bits may be set.
    require((outcome.ResultBits & ~0x3F) == 0, "a failure bit outside the table", reply);
    // A pass (code 0) must have no failure bits, and any other code must have at least one.
    require((code == 0) == (outcome.ResultBits == 0), "code and bits disagree", reply);
    require(!check.WristResultCaption.isEmpty() && !check.LeftResultCaption.isEmpty()
                && !check.RightResultCaption.isEmpty(),
            "a result without a caption", reply);
    const QByteArray sent = MeterResultBytes(outcome.WristStatus, outcome.LeftStatus, outcome.RightStatus, true);
    require(sent.size() == 2, "not two bytes for the meter", reply);
    // For a pass, the first byte sent to the meter must be 0xFF.
    require(code != 0 || quint8(sent.at(0)) == 0xFF, "a pass that the meter hears as a failure", reply);
    return 0;
}
