// The messages the platform routes to the hidden main window, and the end of
// its message loop. The window procedure sees the window only through this
// interface, so nothing else of the core leaks into the platform layer.
#pragma once

#include <cstdint>

class ITrayEvents {
public:
    virtual ~ITrayEvents() = default;

    // WM_CREATE: 0 lets the creation go on.
    virtual int OnCreate() = 0;
    // WM_CLOSE: the window is destroyed afterwards by the platform.
    virtual void OnClose() = 0;
    virtual void OnTimer(std::uint32_t nIDEvent) = 0;
    // The icon's callback message, by the mouse message it carries.
    virtual std::intptr_t OnTrayNotify(std::uint32_t mouseMessage) = 0;
    // WM_COMMAND, by its whole command word: the id in the low half and the
    // notification code (an accelerator's 1, a control's own) in the high.
    virtual void OnCommand(std::uint32_t command) = 0;
    // The notification area was (re)started: put the icon back as it was.
    virtual void OnTaskbarCreated() = 0;
    // The system's small-icon size changed with the display's DPI, and the
    // platform has the icons at the new size: show the icon again as it is.
    virtual void OnIconSizeChanged() = 0;
    // How far a dial started with IRasApi::Dial has got, handed over from the
    // dial-up service to the window's thread: the attempt's handle, its state
    // and its error (not 0: the attempt has failed with that code).
    virtual void OnDialEvent(std::uintptr_t conn, std::uint32_t state, std::uint32_t error) = 0;
    // A sound started with ISound::Play has finished.
    virtual void OnSoundEnded(std::uint32_t id) = 0;
    // The message loop has ended and the window is gone: what must finish
    // before the process ends may wait here without holding up any window.
    virtual void OnQuit() = 0;
};
