#pragma once

#include "common/Outcome.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace korvale {

class ProgressLabels;

// Runs `work` as a job while the event loop goes on serving the stations' meters, badge
// readers and timers. The work tells how far it has got through the `count` texts of the
// progress it is given; every tenth of a second label i shows the latest text set for it (a
// null label shows nothing), and `tick` gets all of them. Returns what the work returned; none
// when the program's end cut it short.
std::optional<Outcome> RunShowingProgress(int count, const std::vector<QLabel*>& labels,
                           std::function<Outcome(ProgressLabels& progress)> work,
                           const std::function<void(const QStringList& texts)>& tick = {});

}  // namespace korvale
