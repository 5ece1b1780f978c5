#pragma once

#include <QtGlobal>

namespace korvale {

// Flags are kept as -1 (true) and 0 (false), the values the settings and names files store;
// any non-zero value counts as set.
using Flag = qint16;
inline constexpr Flag FlagTrue = -1;
inline constexpr Flag FlagFalse = 0;

inline constexpr Flag toFlag(bool value) { return value ? FlagTrue : FlagFalse; }

}  // namespace korvale
