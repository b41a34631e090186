// Playing a WAV file to its end: the connect and hang-up sounds, and the play
// buttons of the settings dialog.
#pragma once

#include <string>

class ISound {
public:
    virtual ~ISound() = default;
    // Plays path (Shift-JIS) and returns when it has finished. A missing
    // file plays the system's default sound; nothing is reported.
    virtual void PlaySync(const std::string& path) = 0;
};
