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
    // Starts path and returns at once; when it has finished the window
    // hears OnSoundEnded(id) on its own thread. A sound asked for while
    // another plays follows it, so each one plays to its end.
    virtual void Play(const std::string& path, std::uint32_t id) = 0;
};
