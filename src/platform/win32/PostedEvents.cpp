#include "platform/win32/PostedEvents.h"

#include <atomic>
#include <iterator>

#include "connection/RasRecords.h"
#include "platform/win32/Trace.h"

namespace win32 {

namespace {
// Read by the service's and the player's threads, written by the window's:
// an atomic pointer, lock-free on every target the program builds for.
std::atomic<HWND> g_eventWindow{nullptr};
static_assert(std::atomic<HWND>::is_always_lock_free);
}  // namespace

void SetEventWindow(HWND hwnd) { g_eventWindow.store(hwnd); }

void ClearEventWindow(HWND hwnd) {
    HWND expected = hwnd;
    g_eventWindow.compare_exchange_strong(expected, nullptr);
}

HWND EventWindow() { return g_eventWindow.load(); }

bool PostEvent(UINT msg, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = EventWindow();
    if (!hwnd) {
        TraceFailure(L"PostMessageW (no window)", ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (!PostMessageW(hwnd, msg, wParam, lParam)) {
        TraceLastError(L"PostMessageW");
        return false;
    }
    return true;
}

bool DialEventReader::Read(UINT msg, WPARAM wParam, LPARAM lParam, Event& out) {
    const auto conn = static_cast<std::uintptr_t>(wParam);
    const auto value = static_cast<std::uint32_t>(lParam);
    if (msg == kDialStateMessage) {
        m_conn = conn;
        m_state = value;
        out = Event{conn, value, 0};
        return true;
    }
    if (msg == kDialFailedMessage) {
        out = Event{conn, conn == m_conn ? m_state : ras::kStateOpenPort, value};
        return true;
    }
    return false;
}

void DropQueuedDialEvents(std::uintptr_t conn) {
    const HWND hwnd = EventWindow();
    if (!hwnd || conn == 0) return;
    // Only the window's own thread sees its queue; another (the crash
    // guard's) has nothing to take out and leaves it alone.
    if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return;
    // Taken out all at once and the others put back afterwards (put back at
    // once, they would be taken again). Only one dial runs at a time, so
    // there are hardly ever others; a small array keeps this free of
    // allocation, and past it the rest stays where it is. Posted messages
    // only: no message sent by another thread is handled from in here.
    MSG others[16];
    std::size_t kept = 0;
    MSG m;
    while (kept < std::size(others) &&
           PeekMessageW(&m, hwnd, kDialStateMessage, kDialFailedMessage, PM_REMOVE | PM_NOYIELD | PM_QS_POSTMESSAGE)) {
        if (static_cast<std::uintptr_t>(m.wParam) != conn) others[kept++] = m;
    }
    for (std::size_t i = 0; i < kept; ++i) {
        if (!PostMessageW(hwnd, others[i].message, others[i].wParam, others[i].lParam)) TraceLastError(L"PostMessageW");
    }
}

}  // namespace win32
