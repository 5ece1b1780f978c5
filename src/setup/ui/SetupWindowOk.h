#pragma once

#include "setup/SetupInput.h"

#include <functional>

class QWidget;

namespace korvale {

class Program;

// OK of a setup window: `store` takes its boxes into the program's settings unless it refuses
// one (StoreUnlessRefused), and what it says is shown. True when the window may close. After
// a refusal, false: the settings are as they were and the focus is on the refused box, the
// buddy of the window's label with the text the refusal names.
bool StoreSetupWindow(QWidget& window, Program& program, const std::function<SetupMessages()>& store);

}  // namespace korvale
