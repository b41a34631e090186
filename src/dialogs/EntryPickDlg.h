// The entry picker: a phonebook entry for one call. On OK it writes the
// chosen position (-1 when none) to SelectHost, and its name to
// SelectHostName when the file keeps one; the caller dials it and then
// writes back the entry stored before.
#pragma once

#include <string>
#include <vector>

#include "dialogs/DialogControls.h"

// Uses ports.profile, ras and writes.
class CEntryPickDlg final : public IDialogEvents {
public:
    CEntryPickDlg(IDialogControls& controls, const DialogPorts& ports);

    bool OnInitDialog() override;
    void OnCommand(int id, int code) override;

    void FillEntryList();
    void OnOK();
    void OnCancel();

    int SelectHost() const { return m_selectHost; }

private:
    IDialogControls& m_controls;
    DialogPorts m_ports;
    int m_selectHost = 0;
    std::string m_selectHostName;
    std::vector<std::string> m_entryNames;  // the list's names, by position
};
