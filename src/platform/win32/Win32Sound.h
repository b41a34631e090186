// WAV playback over WINMM, loaded when first needed. Every sound plays on one
// player thread, in the order asked for, each to its end: a sound asked for
// while another plays waits for it rather than cutting it short. The player
// is started when a sound is asked for and ends when none is left, so no
// thread sits idle for the whole run (under Wine one costs about a megabyte).
// Used from one thread, the window's.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>

#include "connection/Sound.h"
#include "platform/win32/Owned.h"

class Win32Sound final : public ISound {
public:
    Win32Sound();
    // Ends the player: a sound in play is finished, those still waiting are
    // dropped, so the program's exit waits for one sound at most.
    ~Win32Sound() override;
    Win32Sound(const Win32Sound&) = delete;
    Win32Sound& operator=(const Win32Sound&) = delete;

    // Waits for the sounds before it, then for this one.
    void PlaySync(const std::string& path) override;
    // Its end is posted to the event window (PostedEvents.h) with id.
    void Play(const std::string& path, std::uint32_t id) override;

private:
    struct Item {
        std::string path;
        std::uint32_t id = 0;
        HANDLE done = nullptr;  // PlaySync's: set when played; Play's: null
    };
    static DWORD WINAPI PlayerThread(void* self);
    void RunPlayer();
    // False when no player thread could be had; the caller plays itself.
    bool Enqueue(Item item);

    CRITICAL_SECTION m_lock;
    win32::OwnedHandle m_thread;  // the last player started; only the owner's thread touches it
    // Under m_lock:
    std::deque<Item> m_queue;
    bool m_playerRunning = false;  // a player will take what is queued
    bool m_ending = false;
};
