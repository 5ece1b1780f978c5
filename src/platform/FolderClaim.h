#pragma once

#include <QString>

namespace korvale {

// One program works in a program folder at a time, so that each of its files there (the test
// lines waiting for the log, the record of their move, the settings, the names) has one writer. A
// program claims its folder with a write lock on KORVALE.LCK there, which holds its process id.
// The lock goes with the process, also when it dies, so the next program to start takes the file
// over; it is never removed, so two programs never lock two files of that name.
class FolderClaim {
public:
    enum class Outcome {
        Claimed,
        HeldElsewhere,  // another program holds the folder: holder() says which
        NotPossible,    // no lock can be made there (a read-only folder, a file system without locks)
    };

    FolderClaim() = default;
    ~FolderClaim();
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;

    // Claims `folder` (spelled with its trailing "/") for this process. A name there that is no
    // regular file is set aside by name first.
    Outcome claim(const QString& folder);
    // The process id of the program that holds the folder, as its file says (0: it says none).
    qint64 holder() const { return m_holder; }
    // Lets the folder go.
    void release();

    static QString filePath(const QString& folder);

private:
    int m_fd = -1;
    qint64 m_holder = 0;
};

}  // namespace korvale
