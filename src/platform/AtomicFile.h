#pragma once

#include "platform/Umask.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

class QIODevice;

namespace korvale {

// Whole-file rewrites never leave a half-written file behind: the new contents go to a
// fresh file beside the target (".<name>.XXXXXX", created exclusively, so two stations never
// share one), are flushed to disk, and the fresh file is renamed over the target. At every
// instant the target is complete, old or new.
//
// A rewrite keeps the permissions of the file it replaces; a new file gets
// `newFilePermissions` less what the umask takes away.
//
// The writer holds the write lock of its fresh file from creation until it is done, the
// time after the rename included. A rewrite that was killed leaves its fresh file behind
// unlocked; the next rewrite of the same target removes such files, since they are full
// copies (of names with their passwords, say) that nothing else would ever remove.
struct AtomicWriteOptions {
    QFileDevice::Permissions newFilePermissions = ReadWriteForAll;
    // Called once the new file has replaced the target, with the new file still locked and
    // open at its end: a rewriter of a file that others append to copies here what the old
    // file gained since it was read. False reports a failure (the file is replaced anyway).
    std::function<bool(QIODevice&)> afterReplace;
};

// `write` fills the fresh file and returns false to abandon the rewrite. On failure `error`
// says what failed and why, and errno holds the error number of the call that failed (0 when
// `write` gave up without a failed write).
bool replaceFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                           QString* error = nullptr, const AtomicWriteOptions& options = {});

bool replaceFileAtomically(const QString& path, const QByteArray& contents, QString* error = nullptr,
                           const AtomicWriteOptions& options = {});

}  // namespace korvale
