#include "platform/win32/Win32Sound.h"

#include <windows.h>
// Left out by WIN32_LEAN_AND_MEAN; after <windows.h>, which it builds on.
#include <mmsystem.h>

#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Trace.h"
#include "platform/win32/Win32Text.h"

void Win32Sound::PlaySync(const std::string& path) {
    // An empty path stays an empty string (not a null pointer, which would
    // only stop a sound): the system then plays its default sound.
    const std::wstring wide = win32::Widen(path);
    const auto play = win32::SystemFunction<decltype(sndPlaySoundW)>(L"winmm.dll", "sndPlaySoundW");
    if (!play) return;
    if (!play(wide.c_str(), SND_SYNC)) win32::TraceLastError(L"sndPlaySoundW");
}

// Not yet on its own thread.
void Win32Sound::Play(const std::string& path, std::uint32_t) { PlaySync(path); }
