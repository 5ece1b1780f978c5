#pragma once

#include <functional>

namespace korvale {

class Admission;
class MeterPort;
class Program;

// Puts the admission's steps to the employee at this station: warnings and refusals in the
// message window, password questions in the password prompt. An ID expired today is told by
// `refuseExpiredId`, as each way of identifying tells it. A refusal ends the admission: it is
// shown through `endWith` when one is given (the caller may let others in while it shows).
// True when the test may start.
using EndWithMessage = std::function<void(const std::function<void()>& showMessage)>;
bool AskAdmission(Program& program, Admission& admission, const std::function<void()>& refuseExpiredId,
                  const EndWithMessage& endWith = {});

// Opens the test of the employee at CurrentEmployee: the press-button and test windows,
// the meter reception readied and the meter simulator shown when simulating.
void OpenTest(Program& program, MeterPort& meter);

}  // namespace korvale
