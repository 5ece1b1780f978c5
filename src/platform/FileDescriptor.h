#pragma once

#include <unistd.h>

namespace korvale {

// A file opened with the system's open(), closed when it goes out of scope.
struct FileDescriptor {
    int fd = -1;

    FileDescriptor() = default;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

}  // namespace korvale
