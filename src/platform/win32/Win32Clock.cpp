/*
 * Stateless calls straight into the system's clock and sleep.
 */
#include "platform/win32/Win32Clock.h"

#include <windows.h>

LocalTime Win32Clock::Now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return LocalTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

// Wraps to zero after about 49.7 days.
std::uint32_t Win32Clock::TickCount() { return GetTickCount(); }

// Without the ::, this would call itself.
void Win32Clock::Sleep(std::uint32_t ms) { ::Sleep(ms); }
