#include "dialogs/AboutDlg.h"

#include "actions/Shell.h"
#include "actions/SupportPage.h"
#include "resource.h"

CAboutDlg::CAboutDlg(IDialogControls& controls, const DialogPorts& ports) : m_controls(controls), m_ports(ports) {}

bool CAboutDlg::OnInitDialog() { return true; }

void CAboutDlg::OnBannerClicked() {
    // A page that does not open is not reported: the box is only the version.
    m_ports.shell->Open(kSupportPageAddress);
}

void CAboutDlg::OnCommand(int id, int code) {
    if (id == IDC_BANNER && code == dlgcode::kClicked) OnBannerClicked();
    if (id == dlgcode::kIdOk || id == dlgcode::kIdCancel) m_controls.End(id);
}
