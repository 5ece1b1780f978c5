#pragma once

#include <QLoggingCategory>

namespace korvale {

// Steps of the program that a test of the whole program can wait for, written to standard
// error when the logging rules switch the category on (QT_LOGGING_RULES="korvale.steps.debug=true").
// Off otherwise.
Q_DECLARE_LOGGING_CATEGORY(lcSteps)

}  // namespace korvale
