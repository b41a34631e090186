// The launch-list dialog: the ten programs started one after another once a
// line is up, top first, and the pause between two starts. It works on
// section [ProgSet] of the settings file alone; the caller reloads the
// settings after it, however it closed.
#pragma once

#include <array>
#include <string>

#include "dialogs/DialogControls.h"
#include "settings/Settings.h"

// A slot's controls. Their ids run in no order, so the dialog finds them here.
struct LaunchSlotIds {
    int edit, browse, clear;
};
extern const std::array<LaunchSlotIds, settings::kProgSlots> kLaunchSlotIds;

// Uses ports.profile, chooser, directory and writes. Its fields are those of
// a Settings record: the slots Prog (slot 1 is Prog[0]) and Time.
class CLaunchListDlg final : public IDialogEvents {
public:
    CLaunchListDlg(IDialogControls& controls, const DialogPorts& ports);

    bool OnInitDialog() override;
    void OnCommand(int id, int code) override;

    bool DoDataExchange(bool take);
    bool SaveSlots();
    // false when the file could not be read: the boxes kept what they held.
    bool LoadSlots();
    // slot 1..10; any other number saves and browses but writes no slot.
    void BrowseProgram(int slot);
    void ClearSlot(int slot);
    void OnOK();
    void OnCancel();

    const Settings& Fields() const { return m_fields; }

private:
    IDialogControls& m_controls;
    DialogPorts m_ports;
    Settings m_fields;
};
