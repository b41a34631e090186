#include "dialogs/EntryPickDlg.h"

#include <string>

#include "dialogs/EntryList.h"
#include "resource.h"
#include "settings/Settings.h"

CEntryPickDlg::CEntryPickDlg(IDialogControls& controls, const DialogPorts& ports)
    : m_controls(controls), m_ports(ports) {}

void CEntryPickDlg::FillEntryList() { dialogs::FillEntryList(m_controls, IDC_ENTRYLIST, *m_ports.ras); }

bool CEntryPickDlg::OnInitDialog() {
    m_controls.BringToFront();
    FillEntryList();
    m_selectHost = m_ports.profile->GetInt(settings::kTimeSection, "SelectHost", 0, settings::kFile);
    m_controls.ListSelect(IDC_ENTRYLIST, m_selectHost);
    return true;
}

void CEntryPickDlg::OnOK() {
    // -1 when nothing is chosen: the dial that follows then finds no such
    // entry and says so, rather than dialling one the user did not pick.
    m_selectHost = m_controls.ListSelection(IDC_ENTRYLIST);
    m_ports.profile->WriteString(settings::kTimeSection, "SelectHost", std::to_string(m_selectHost).c_str(),
                                 settings::kFile);
    m_controls.End(dlgcode::kIdOk);
}

void CEntryPickDlg::OnCancel() { m_controls.End(dlgcode::kIdCancel); }

void CEntryPickDlg::OnCommand(int id, int /*code*/) {
    if (id == dlgcode::kIdOk) OnOK();
    if (id == dlgcode::kIdCancel) OnCancel();
}
