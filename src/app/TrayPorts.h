// The outside services the window is built with.
#pragma once

#include "actions/Shell.h"
#include "actions/WindowTree.h"
#include "app/Desktop.h"
#include "billing/HistoryFile.h"
#include "connection/LogFile.h"
#include "connection/RasApi.h"
#include "connection/Sound.h"
#include "dialogs/Dialogs.h"
#include "schedule/Clock.h"
#include "schedule/Power.h"
#include "settings/Profile.h"
#include "settings/WriteFailures.h"

// Every outside service the window uses. Built with named fields
// (TrayPorts{.desktop = &d, ...}), so adding a port breaks no caller; the
// window refuses to start with one missing.
struct TrayPorts {
    IDesktop* desktop = nullptr;
    IProfile* profile = nullptr;
    IClock* clock = nullptr;
    IRasApi* ras = nullptr;
    IPower* power = nullptr;
    ISound* sound = nullptr;
    ILogFile* log = nullptr;
    IShell* shell = nullptr;
    IDialogs* dialogs = nullptr;
    IWindowTree* windows = nullptr;
    IHistoryFile* history = nullptr;
    // Shared with the dialogs: a failed write the user asked for is told
    // once in a run.
    settings::WriteFailures* writes = nullptr;
    // Shared with the history dialog; a window given none keeps its own.
    history::SaveTrouble* saveTrouble = nullptr;

    bool Complete() const {
        return desktop && profile && clock && ras && power && sound && log && shell && dialogs && windows && history &&
               writes;
    }
};
