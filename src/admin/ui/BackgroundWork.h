#pragma once

#include "common/Outcome.h"

#include <QStringList>

#include <functional>
#include <vector>

class QLabel;

namespace korvale {

class ProgressLabels;

// Runs `work` on a thread of its own while the event loop goes on serving the stations'
// meters, badge readers and timers; `tick` runs on the event loop every tenth of a second
// meanwhile (a window shows its progress there). Returns what the work returned.
Outcome RunOffEventLoop(const std::function<Outcome()>& work, const std::function<void()>& tick);

// RunOffEventLoop for work that sets the texts of `progress`: label i shows the latest text
// set for it (a null label shows nothing), and `tick` gets all of them.
Outcome RunShowingProgress(ProgressLabels& progress, const std::vector<QLabel*>& labels,
                           const std::function<Outcome()>& work,
                           const std::function<void(const QStringList& texts)>& tick = {});

}  // namespace korvale
