// What another thread learns (the dial-up service's progress callback, the
// sound player's end of a sound) reaches the main window's thread as posted
// messages of the program's own, so the core's handlers run where every other
// handler runs and hold no lock. Posting allocates nothing and takes no lock,
// so it may be done from any thread, the service's own included.
#pragma once

#include <windows.h>

#include <cstdint>

namespace win32 {

// The program's private messages, in the WM_APP range.
// A dial's progress or its connection: wParam the dial's handle, lParam the
// state it reached (RASCONNSTATE).
inline constexpr UINT kDialStateMessage = WM_APP + 0x101;
// A dial has failed and is over: wParam the dial's handle, lParam the error.
inline constexpr UINT kDialFailedMessage = WM_APP + 0x102;
// A sound started with ISound::Play has finished: wParam its id, lParam 0.
inline constexpr UINT kSoundEndedMessage = WM_APP + 0x103;

// The window the messages go to: set by the window procedure at the main
// window's first message, cleared at its last, so nothing is posted to a
// handle the system may already have given to another window. Clearing with
// another window than the one set leaves the target alone.
void SetEventWindow(HWND hwnd);
void ClearEventWindow(HWND hwnd);
HWND EventWindow();

// Posts to the event window; a failed post (no window, a full queue) is
// traced and dropped, since the thread posting has nobody else to tell.
bool PostEvent(UINT msg, WPARAM wParam, LPARAM lParam);

// Turns the two dial messages back into the event the core hears. A failure
// carries no state of its own, so it gives the last state heard for that
// handle (OpenPort when none was). Runs on the window's thread only.
class DialEventReader {
public:
    struct Event {
        std::uintptr_t conn;
        std::uint32_t state;
        std::uint32_t error;
    };
    // False for any other message.
    bool Read(UINT msg, WPARAM wParam, LPARAM lParam, Event& out);

private:
    std::uintptr_t m_conn = 0;
    std::uint32_t m_state = 0;
};

// Takes the dial messages of conn that are still in the event window's queue
// out of it, keeping the others in their order, so that once a dial has been
// hung up nothing of it reaches the window any more. Does nothing on any
// other thread than the window's.
void DropQueuedDialEvents(std::uintptr_t conn);

}  // namespace win32
