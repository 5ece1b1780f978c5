/*
 * Defines the logging category for program steps that the header declares.
 */
#include "platform/Diagnostics.h"

namespace korvale {

// Warnings pass by default; debug steps show only when a logging rule enables them.
Q_LOGGING_CATEGORY(lcSteps, "korvale.steps", QtWarningMsg)

}  // namespace korvale
