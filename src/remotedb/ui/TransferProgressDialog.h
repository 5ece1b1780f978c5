#pragma once

#include "remotedb/TransferProgress.h"

#include <QString>

#include <functional>

class QWidget;

namespace korvale {

enum class TransferCancel { NotOffered, Offered };

// A progress dialog over `parent` for long imports and exports of employees: it shows itself
// once a transfer has lasted a second, with the count so far, and goes when the transfer ends.
// With Cancel offered, a transfer that waits on a silent peer can be given up; `note`, when
// set, gives a line shown under the count while it has one (a command held until the end).
TransferProgress MakeTransferProgressDialog(QWidget* parent, TransferCancel cancel = TransferCancel::NotOffered,
                                            std::function<QString()> note = {});

}  // namespace korvale
