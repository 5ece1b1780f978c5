#pragma once

#include <QtGlobal>

#include <functional>

namespace korvale {

// How far a report writer has got through the test log: bytes read of the whole. Called from
// one of the threads that read the log, never from two at once, every few megabytes.
using ReportProgress = std::function<void(qint64 bytesRead, qint64 bytesTotal)>;

}  // namespace korvale
