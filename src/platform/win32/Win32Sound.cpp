#include "platform/win32/Win32Sound.h"

#include <windows.h>
// Left out by WIN32_LEAN_AND_MEAN; after <windows.h>, which it builds on.
#include <mmsystem.h>

#include <utility>

#include "platform/win32/PostedEvents.h"
#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Trace.h"
#include "platform/win32/Win32Text.h"

namespace {

void PlayToTheEnd(const std::string& path) {
    // An empty path stays an empty string (not a null pointer, which would
    // only stop a sound): the system then plays its default sound.
    const std::wstring wide = win32::Widen(path);
    const auto play = win32::SystemFunction<decltype(sndPlaySoundW)>(L"winmm.dll", "sndPlaySoundW");
    if (!play) return;
    if (!play(wide.c_str(), SND_SYNC)) win32::TraceLastError(L"sndPlaySoundW");
}

void PostEnded(std::uint32_t id) { win32::PostEvent(win32::kSoundEndedMessage, static_cast<WPARAM>(id), 0); }

// Holds the lock for one scope.
class Locked {
public:
    explicit Locked(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~Locked() { LeaveCriticalSection(&m_cs); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

}  // namespace

Win32Sound::Win32Sound() { InitializeCriticalSection(&m_lock); }

Win32Sound::~Win32Sound() {
    {
        Locked hold(m_lock);
        m_ending = true;
    }
    if (m_thread && WaitForSingleObject(m_thread.get(), INFINITE) != WAIT_OBJECT_0)
        win32::TraceLastError(L"WaitForSingleObject");
    DeleteCriticalSection(&m_lock);
}

bool Win32Sound::Enqueue(Item item) {
    win32::OwnedHandle previous;
    {
        Locked hold(m_lock);
        m_queue.push_back(std::move(item));
        if (m_playerRunning) return true;
        // The last player has found the queue empty and ends, or has ended.
        m_playerRunning = true;
        previous = std::move(m_thread);
    }
    if (previous) WaitForSingleObject(previous.get(), INFINITE);
    m_thread.Reset(CreateThread(nullptr, 0, &PlayerThread, this, 0, nullptr));
    if (m_thread) return true;
    win32::TraceLastError(L"CreateThread");
    Locked hold(m_lock);
    // No player took it, and nobody else adds to the queue: it is this one.
    m_queue.pop_back();
    m_playerRunning = false;
    return false;
}

DWORD WINAPI Win32Sound::PlayerThread(void* self) {
    static_cast<Win32Sound*>(self)->RunPlayer();
    return 0;
}

void Win32Sound::RunPlayer() {
    for (;;) {
        Item item;
        {
            Locked hold(m_lock);
            if (m_ending) {
                // What still waits is never played; a PlaySync caller
                // would be this object's owner, which is ending it.
                for (const Item& left : m_queue)
                    if (left.done) SetEvent(left.done);
                m_queue.clear();
            }
            if (m_queue.empty()) {
                m_playerRunning = false;
                return;
            }
            item = std::move(m_queue.front());
            m_queue.pop_front();
        }
        PlayToTheEnd(item.path);
        if (item.done) {
            SetEvent(item.done);
        } else {
            PostEnded(item.id);
        }
    }
}

void Win32Sound::PlaySync(const std::string& path) {
    const win32::OwnedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done) win32::TraceLastError(L"CreateEventW");
    if (!done || !Enqueue(Item{path, 0, done.get()})) {
        // No player to wait for: play here, as a blocking call always did.
        PlayToTheEnd(path);
    } else if (WaitForSingleObject(done.get(), INFINITE) != WAIT_OBJECT_0) {
        win32::TraceLastError(L"WaitForSingleObject");
    }
}

void Win32Sound::Play(const std::string& path, std::uint32_t id) {
    if (Enqueue(Item{path, id, nullptr})) return;
    // No player thread: the sound plays here, and its end still reaches the
    // window, later, as the caller expects.
    PlayToTheEnd(path);
    PostEnded(id);
}
