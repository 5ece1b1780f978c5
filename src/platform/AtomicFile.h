#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

class QIODevice;

namespace korvale {

// Whole-file rewrites never leave a half-written file behind: the new contents go to a
// fresh file beside the target (created exclusively, so two stations never share one),
// are flushed to disk, and the fresh file is renamed over the target. At every instant
// the target is complete, old or new. A rewrite keeps the permissions of the file it
// replaces; a new file gets `newFilePermissions`.
struct AtomicWriteOptions {
    QFileDevice::Permissions newFilePermissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
};

// `write` fills the fresh file and returns false to abandon the rewrite.
bool replaceFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                           QString* error = nullptr, const AtomicWriteOptions& options = {});

bool replaceFileAtomically(const QString& path, const QByteArray& contents, QString* error = nullptr,
                           const AtomicWriteOptions& options = {});

}  // namespace korvale
