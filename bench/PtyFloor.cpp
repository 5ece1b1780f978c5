// The floor of a meter's round trip on this machine: a bare program that opens the device ends
// of pseudo-terminals as a station opens its meter ports and answers one byte on a terminal as
// soon as a whole reply (71 bytes) has come in on it. The meter benchmarks time it beside
// korvale in the same run, so their figures carry the machine's load of the moment.
//
//     pty_floor DEVICE...
//
// It prints "ready" once every device is open and runs until its standard input closes.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

constexpr int ReplyLength = 71;
constexpr int MaxDevices = 64;

int main(int argc, char* argv[])
{
    int devices = argc - 1;
    if (devices < 1 || devices > MaxDevices) {
        std::fprintf(stderr, "usage: pty_floor DEVICE... (1 to %d devices)\n", MaxDevices);
        return 2;
    }
    pollfd fds[MaxDevices + 1] = {};
    int pending[MaxDevices] = {0};
    for (int i = 0; i < devices; ++i) {
        int fd = open(argv[i + 1], O_RDWR | O_NOCTTY);
        termios raw{};
        if (fd < 0 || tcgetattr(fd, &raw) != 0) {
            std::perror(argv[i + 1]);
            return 1;
        }
        cfmakeraw(&raw);
        tcsetattr(fd, TCSANOW, &raw);
        fds[i].fd = fd;
        fds[i].events = POLLIN;
    }
    fds[devices].fd = STDIN_FILENO;
    fds[devices].events = POLLIN;
    std::printf("ready\n");
    std::fflush(stdout);

    for (;;) {
        if (poll(fds, nfds_t(devices) + 1, -1) < 0)
            return 1;
        if (fds[devices].revents)
            return 0;
        for (int i = 0; i < devices; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            char buffer[256];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            pending[i] += int(n);
            if (pending[i] >= ReplyLength) {
                pending[i] = 0;
                if (write(fds[i].fd, "\x7e", 1) != 1)
                    return 1;
            }
        }
    }
}
