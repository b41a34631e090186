// Playing a WAV file to its end: the connect and hang-up sounds, and the play
// buttons of the settings dialog.
#pragma once

#include <cstdint>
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

// The sounds the window starts, each with an id of its own, so what waits
// for the end of one (the launch list, the shutdown) tells it from any other.
class Sounds {
public:
    explicit Sounds(ISound& sound) : m_sound(sound) {}

    // Starts path without waiting for it; returns its id, never 0, so 0 can
    // stand for "nothing waits".
    std::uint32_t Start(const std::string& path) {
        if (++m_lastId == 0) ++m_lastId;
        m_sound.Play(path, m_lastId);
        return m_lastId;
    }
    void PlayToEnd(const std::string& path) { m_sound.PlaySync(path); }

private:
    ISound& m_sound;
    std::uint32_t m_lastId = 0;
};
