#include "dialogs/EntryPickDlg.h"

#include <string>

#include "connection/RasEnum.h"
#include "dialogs/EntryList.h"
#include "resource.h"
#include "dialogs/Exchange.h"
#include "settings/Keys.h"
#include "settings/Settings.h"

namespace {

// What OK writes: the position, and the name in a file that keeps one.
constexpr settings::KeyId kChoice[] = {settings::KeyId::SelectHost, settings::KeyId::SelectHostName};

}  // namespace

CEntryPickDlg::CEntryPickDlg(IDialogControls& controls, const DialogPorts& ports)
    : m_controls(controls), m_ports(ports) {}

void CEntryPickDlg::FillEntryList() { m_entryNames = dialogs::FillEntryList(m_controls, IDC_ENTRYLIST, *m_ports.ras); }

bool CEntryPickDlg::OnInitDialog() {
    if (dialogs::RefusedUnreadable(m_ports, m_controls)) return false;
    m_controls.BringToFront();
    FillEntryList();
    Settings stored;
    for (const settings::KeyId id : kChoice) settings::ReadKey(settings::KeyOf(id), stored, *m_ports.profile);
    m_selectHost = stored.SelectHost;
    m_selectHostName = stored.SelectHostName;
    if (dialogs::RefusedUnreadable(m_ports, m_controls)) return false;
    // The stored entry where it stands now; a name no entry has selects nothing.
    m_controls.ListSelect(IDC_ENTRYLIST, ras::FindChosenEntry(m_entryNames, m_selectHost, m_selectHostName));
    return true;
}

void CEntryPickDlg::OnOK() {
    // -1 when nothing is chosen: the dial that follows then finds no such
    // entry and says so, rather than dialling one the user did not pick.
    m_selectHost = m_controls.ListSelection(IDC_ENTRYLIST);
    // A stored name would outweigh the position written, so it follows the
    // pick (empty when nothing is chosen). A file that keeps no name is
    // dialled by the fresh position alone and gets none.
    const bool keepsName = !m_selectHostName.empty();
    if (keepsName) {
        const bool inList = m_selectHost >= 0 && static_cast<std::size_t>(m_selectHost) < m_entryNames.size();
        m_selectHostName = inList ? m_entryNames[static_cast<std::size_t>(m_selectHost)] : std::string();
    }
    Settings choice;
    choice.SelectHost = m_selectHost;
    choice.SelectHostName = m_selectHostName;
    // Told before the dialog ends, over it; the dial follows all the same.
    dialogs::TellIfNotSaved(settings::WriteEntryChoice(choice, *m_ports.profile, keepsName), m_ports, m_controls);
    m_controls.End(dlgcode::kIdOk);
}

void CEntryPickDlg::OnCancel() { m_controls.End(dlgcode::kIdCancel); }

void CEntryPickDlg::OnCommand(int id, int /*code*/) {
    if (id == dlgcode::kIdOk) OnOK();
    if (id == dlgcode::kIdCancel) OnCancel();
}
