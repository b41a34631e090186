#include "dialogs/EntryPickDlg.h"

#include <string>

#include "dialogs/EntryList.h"
#include "resource.h"
#include "dialogs/Exchange.h"
#include "settings/Keys.h"
#include "settings/Settings.h"

namespace {

// What OK writes.
constexpr settings::KeyId kChoice[] = {settings::KeyId::SelectHost};

}  // namespace

CEntryPickDlg::CEntryPickDlg(IDialogControls& controls, const DialogPorts& ports)
    : m_controls(controls), m_ports(ports) {}

void CEntryPickDlg::FillEntryList() { dialogs::FillEntryList(m_controls, IDC_ENTRYLIST, *m_ports.ras); }

bool CEntryPickDlg::OnInitDialog() {
    m_controls.BringToFront();
    FillEntryList();
    Settings stored;
    settings::ReadKey(settings::KeyOf(settings::KeyId::SelectHost), stored, *m_ports.profile);
    m_selectHost = stored.SelectHost;
    m_controls.ListSelect(IDC_ENTRYLIST, m_selectHost);
    return true;
}

void CEntryPickDlg::OnOK() {
    // -1 when nothing is chosen: the dial that follows then finds no such
    // entry and says so, rather than dialling one the user did not pick.
    m_selectHost = m_controls.ListSelection(IDC_ENTRYLIST);
    Settings choice;
    choice.SelectHost = m_selectHost;
    // Told before the dialog ends, over it; the dial follows all the same.
    dialogs::TellIfNotSaved(settings::WriteKeys(kChoice, choice, *m_ports.profile), m_ports, m_controls);
    m_controls.End(dlgcode::kIdOk);
}

void CEntryPickDlg::OnCancel() { m_controls.End(dlgcode::kIdCancel); }

void CEntryPickDlg::OnCommand(int id, int /*code*/) {
    if (id == dlgcode::kIdOk) OnOK();
    if (id == dlgcode::kIdCancel) OnCancel();
}
