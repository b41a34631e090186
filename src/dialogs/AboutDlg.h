// The version box. A click on its banner opens the support page; the box
// stays open, so the page can be opened again.
#pragma once

#include "dialogs/DialogControls.h"

// Uses ports.shell.
class CAboutDlg final : public IDialogEvents {
public:
    CAboutDlg(IDialogControls& controls, const DialogPorts& ports);

    // Nothing to show or read; unlike the other dialogs the box does not
    // bring itself forward.
    bool OnInitDialog() override;
    void OnCommand(int id, int code) override;

    void OnBannerClicked();

private:
    IDialogControls& m_controls;
    DialogPorts m_ports;
};
