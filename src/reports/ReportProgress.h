#pragma once

#include <QtGlobal>

#include <functional>

namespace korvale {

// How far a report writer has got through the test log: bytes read of the whole. Called from
// the thread that writes the report, a few times a second at most.
using ReportProgress = std::function<void(qint64 bytesRead, qint64 bytesTotal)>;

}  // namespace korvale
