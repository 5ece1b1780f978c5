#pragma once

#include <QString>

namespace korvale {

// The folder of the user's own where `program` keeps what must outlive it on this machine: its
// folder in $XDG_STATE_HOME, or in ~/.local/state while that is not set to an absolute path.
// Made, for the user alone, when it is missing; empty, with the reason in `error`, when it
// cannot be.
QString userStateFolder(const QString& program, QString* error = nullptr);

}  // namespace korvale
