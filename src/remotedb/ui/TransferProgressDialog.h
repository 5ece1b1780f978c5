#pragma once

#include "remotedb/TransferProgress.h"

class QWidget;

namespace korvale {

// A progress dialog over `parent` for long imports and exports of employees: it shows itself
// once a transfer has lasted a second, with the count so far, and goes when the transfer ends.
TransferProgress MakeTransferProgressDialog(QWidget* parent);

}  // namespace korvale
