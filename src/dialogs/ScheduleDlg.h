// The connection and watch-time dialog: the watch window, the entry to dial,
// redial, the fallback phone number, shutdown, pulse dialling and the two
// sounds. It works on the settings file alone, never on the tray window's
// copy; the caller reloads the settings after it, however it closed.
#pragma once

#include <string>
#include <vector>

#include "dialogs/DialogControls.h"
#include "settings/Settings.h"

// Uses ports.profile, ras, chooser, directory, sound and writes. Its fields
// are those of a Settings record; it uses the keys of [TimeSet] it edits.
class CScheduleDlg final : public IDialogEvents {
public:
    // What LoadFields re-reads of the two sound paths beside the other keys.
    enum LoadMode { kLoadBothSounds = 1, kLoadSoundEndOnly = 2, kLoadSoundOnly = 3 };
    // Which path BrowseSoundFile chooses.
    enum SoundField { kSound = 2, kSoundEnd = 3 };

    CScheduleDlg(IDialogControls& controls, const DialogPorts& ports);

    bool OnInitDialog() override;
    void OnCommand(int id, int code) override;

    // Show (take false) or take (take true); a take reports whether every
    // field passed its check.
    bool DoDataExchange(bool take);
    void FillEntryList();
    // Takes the fields and, when they pass, writes them; SelectHost is
    // written only by the list's own selection (and its name by OK too).
    bool SaveFields();
    // false when the file could not be read: the boxes kept what they held.
    bool LoadFields(int mode);
    void BrowseSoundFile(int which);
    void OnSelChange();
    // The name of the entry selected in the list, when one is, to
    // SelectHostName.
    void WriteChosenName();
    void OnClearSound(int which);
    void OnPlaySound(int which);
    void OnOK();
    void OnCancel();

    const Settings& Fields() const { return m_fields; }

private:
    IDialogControls& m_controls;
    DialogPorts m_ports;
    Settings m_fields;
    std::vector<std::string> m_entryNames;  // the list's names, by position
    bool m_taking = false;                  // a take is under way, its message box perhaps open
};
