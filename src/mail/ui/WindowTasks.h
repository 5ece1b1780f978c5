#pragma once

#include "mail/ScheduledTasks.h"

class QWidget;

namespace korvale {

class Program;
class RemoteDatabaseReports;
class RemoteNamesDatabase;

// The scheduled tasks that run in windows of other subsystems or use the remote databases:
// the merge of the stations' logs, the combine of their names files, the training report, the
// update of the employees from the remote employee database, and the test log and the names
// file replaced from the remote databases. The windows show over `parent`; without `remote`
// the training report and the update are not set up, without `remoteNames` the names import.
ScheduledTasks WindowTasks(Program& program, QWidget* parent, RemoteDatabaseReports* remote,
                           RemoteNamesDatabase* remoteNames = nullptr);

}  // namespace korvale
