#pragma once

namespace korvale {

class Clock;
class LocaleFormats;
class UserInteraction;

// The services through which logic reaches the clock, the user and the locale's formats.
struct Services {
    Clock& clock;
    UserInteraction& ui;
    const LocaleFormats& formats;
};

}  // namespace korvale
