// The tariff rules and the monthly budget. OK checks every box, the rules
// as the meter parses them, and writes them all to the settings file; a
// rule that does not parse is refused by its key's name with the focus on
// its box. Cancel writes nothing.
#pragma once

#include "dialogs/DialogControls.h"
#include "settings/Settings.h"

// Uses ports.profile and writes.
class CTariffDlg final : public IDialogEvents {
public:
    CTariffDlg(IDialogControls& controls, const DialogPorts& ports);

    bool OnInitDialog() override;
    void OnCommand(int id, int code) override;

    // Show (take false) or take (take true); a take reports whether every
    // box passed its check.
    bool DoDataExchange(bool take);
    void OnOK();

    const Settings& Fields() const { return m_fields; }

private:
    IDialogControls& m_controls;
    DialogPorts m_ports;
    Settings m_fields;
};
