// What the application object needs of the system: the single-instance
// marker and the hidden main window.
#pragma once

class ITrayEvents;

class IAppShell {
public:
    virtual ~IAppShell() = default;
    // True when another copy holds the named marker; the probe handle is closed.
    virtual bool OtherInstanceRunning(const char* name) = 0;
    // Creates the marker and keeps it for this copy. False only when another
    // copy created it first (two copies started at the same moment); any
    // other failure is not fatal.
    virtual bool CreateInstanceMarker(const char* name) = 0;
    virtual void ReleaseInstanceMarker() = 0;
    // What later calls need set up on this thread before the window exists
    // (COM for the shell's opens). Only a copy that goes on to run asks for
    // it; a failure is not fatal.
    virtual void InitSystemServices() = 0;
    // Creates the hidden tool window that routes its messages to wnd;
    // wnd.OnCreate runs inside. False when the window could not be made.
    virtual bool CreateMainWindow(ITrayEvents& wnd) = 0;
    // Hides the main window (it is never shown).
    virtual void HideMainWindow() = 0;
};
