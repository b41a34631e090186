#include "dialogs/EntryPickDlg.h"

#include <string>

#include "connection/RasEnum.h"
#include "dialogs/EntryList.h"
#include "resource.h"
#include "settings/Settings.h"

CEntryPickDlg::CEntryPickDlg(IDialogControls& controls, const DialogPorts& ports)
    : m_controls(controls), m_ports(ports) {}

void CEntryPickDlg::FillEntryList() { m_entryNames = dialogs::FillEntryList(m_controls, IDC_ENTRYLIST, *m_ports.ras); }

bool CEntryPickDlg::OnInitDialog() {
    m_controls.BringToFront();
    FillEntryList();
    m_selectHost = m_ports.profile->GetInt(settings::kTimeSection, "SelectHost", 0, settings::kFile);
    m_selectHostName = m_ports.profile->GetString(settings::kTimeSection, "SelectHostName", "",
                                                  settings::kEntryNameBuffer, settings::kFile);
    // The stored entry where it stands now; a name no entry has selects nothing.
    m_controls.ListSelect(IDC_ENTRYLIST, ras::FindChosenEntry(m_entryNames, m_selectHost, m_selectHostName));
    return true;
}

void CEntryPickDlg::OnOK() {
    // -1 when nothing is chosen: the dial that follows then finds no such
    // entry and says so, rather than dialling one the user did not pick.
    m_selectHost = m_controls.ListSelection(IDC_ENTRYLIST);
    m_ports.profile->WriteString(settings::kTimeSection, "SelectHost", std::to_string(m_selectHost).c_str(),
                                 settings::kFile);
    // A stored name would outweigh the position just written, so it follows
    // the pick (empty when nothing is chosen). A file that keeps no name is
    // dialled by the fresh position alone and gets none.
    if (!m_selectHostName.empty()) {
        const bool inList = m_selectHost >= 0 && static_cast<std::size_t>(m_selectHost) < m_entryNames.size();
        m_selectHostName = inList ? m_entryNames[static_cast<std::size_t>(m_selectHost)] : std::string();
        m_ports.profile->WriteString(settings::kTimeSection, "SelectHostName", m_selectHostName.c_str(),
                                     settings::kFile);
    }
    m_controls.End(dlgcode::kIdOk);
}

void CEntryPickDlg::OnCancel() { m_controls.End(dlgcode::kIdCancel); }

void CEntryPickDlg::OnCommand(int id, int /*code*/) {
    if (id == dlgcode::kIdOk) OnOK();
    if (id == dlgcode::kIdCancel) OnCancel();
}
