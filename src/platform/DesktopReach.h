#pragma once

#include <QtGlobal>

namespace korvale {

// Whether the toolkit can be asked for a display at all: told by the environment the desktop
// sets, or by a platform named on the command line (a virtual display, offscreen pictures),
// with one dash or two as the toolkit takes its options.
bool DisplayNamed(int argc, char* argv[]);

// Says on standard error that `program` needs a desktop and how to give it one.
void SayNeedsADesktop(const char* program);

// While the application object is made: the toolkit ends the process with an abort and advice
// of its own when the display it was told of cannot be reached; `program` says why in its own
// words instead, and ends with status 1. Other messages go where they went before.
class DisplayWatch {
public:
    explicit DisplayWatch(const char* program);
    ~DisplayWatch() { displayReached(); }
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    // The toolkit has its display: its messages go where they went before.
    void displayReached();

private:
    bool m_watching = true;
};

}  // namespace korvale
