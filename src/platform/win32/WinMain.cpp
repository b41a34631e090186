// Program entry: the real ports, the core's main window and application
// object, and the message loop.
#include <windows.h>

#include <string>

#include "app/DialerApp.h"
#include "app/TrayWnd.h"
#include "connection/FailureText.h"
#include "platform/win32/CrashGuard.h"
#include "platform/win32/Win32AppShell.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32CurrentDirectory.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32FileChooser.h"
#include "platform/win32/Win32HistoryFile.h"
#include "platform/win32/Win32LogFile.h"
#include "platform/win32/Win32Power.h"
#include "platform/win32/Win32Ras.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32Sound.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/Win32Window.h"
#include "platform/win32/Win32WindowTree.h"
#include "settings/KeepingProfile.h"
#include "settings/ProfileStore.h"
#include "settings/WriteFailures.h"

// The end-to-end tests' own build of the program swaps in a shell that can
// crash it on purpose; the program as shipped has no such path.
#ifdef PELLOW_FAULT_SHELL
#include "faults/FaultShell.h"
using ProgramShell = FaultShell;
#else
using ProgramShell = Win32Shell;
#endif

namespace {

// The program file's name without folder and extension: the window title
// and the caption of every box.
std::wstring ApplicationName() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path);
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return name.empty() ? std::wstring(L"Pellowdraxim") : name;
}

// The folder current at start, as a full wide path: the settings file and
// the log are named relative to it. Taken once, since the file chooser moves
// the current directory as the user browses and a started program may too; a
// folder name without a code page 932 form still works.
std::wstring StartFolder() {
    std::wstring folder = win32::CurrentDirectoryW();
    // Without it, the names are relative to the current directory.
    return folder.empty() ? std::wstring(L".") : folder;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    Win32Desktop desktop(instance, ApplicationName());
    const std::wstring startFolder = StartFolder();
    ProfileStore store(startFolder);
    // One for the window and the dialogs alike: a setting the file refused
    // is what both read until the file takes it.
    KeepingProfile profile(store);
    Win32Clock clock;
    Win32Ras ras;
    Win32Power power;
    // Its player thread outlives the window (made before it, gone after):
    // an end it tells once the window has gone is only traced, and the exit
    // waits for the sound in play at most. The dial-up service's news, like
    // the player's, goes to the main window once that exists (PostedEvents.h).
    Win32Sound sound;
    Win32LogFile log(startFolder);
    // Armed before the window exists, so nothing the program does with a
    // line runs without it; gone before the dial-up port it uses.
    win32::CrashGuard crashGuard(ras, log.FullName(kLogFile));
    ProgramShell shellOpen;
    Win32FileChooser chooser;
    Win32CurrentDirectory directory;
    settings::WriteFailures writes;
    // The dialogs write the file directly; what it refuses is traced as the
    // window's own writes are, also once the run's one notice has been told.
    TracedProfile dialogProfile(profile, desktop);
    // Beside the settings file and the log, named once from the start folder.
    const std::wstring historyName = log.FullName(history::kFile);
    Win32HistoryFile historyFile(historyName, log.FullName(history::kCheckpointFile));
    // What the window could not write, shown by the history dialog.
    history::SaveTrouble saveTrouble;
    Win32Dialogs dialogs(instance, desktop.appName(),
                         DialogPorts{.profile = &dialogProfile,
                                     .ras = &ras,
                                     .chooser = &chooser,
                                     .directory = &directory,
                                     .sound = &sound,
                                     .shell = &shellOpen,
                                     .history = &historyFile,
                                     .clock = &clock,
                                     .csvPath = win32::Narrow(historyName),
                                     .writes = &writes,
                                     .saveTrouble = &saveTrouble});
    Win32WindowTree windows;
    CTrayWnd wnd(TrayPorts{.desktop = &desktop,
                           .profile = &profile,
                           .clock = &clock,
                           .ras = &ras,
                           .power = &power,
                           .sound = &sound,
                           .log = &log,
                           .shell = &shellOpen,
                           .dialogs = &dialogs,
                           .windows = &windows,
                           .history = &historyFile,
                           .writes = &writes,
                           .saveTrouble = &saveTrouble});
    // Made after the window object and gone before it: the shell destroys a
    // window still up, gives back COM and closes the marker, in that order.
    Win32AppShell shell(instance, desktop);
    CDialerApp app(shell, wnd);

    int code = 0;
    if (app.InitInstance()) code = RunMessageLoop();
    return app.ExitInstance(code);
}
