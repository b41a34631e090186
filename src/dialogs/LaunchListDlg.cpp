#include "dialogs/LaunchListDlg.h"

#include "actions/Shell.h"
#include "dialogs/Exchange.h"
#include "dialogs/FileChooser.h"
#include "resource.h"
#include "text/Literals.h"

const std::array<LaunchSlotIds, settings::kProgSlots> kLaunchSlotIds = {{
    {IDC_SLOT1, IDC_SLOT1_BROWSE, IDC_SLOT1_CLEAR},
    {IDC_SLOT2, IDC_SLOT2_BROWSE, IDC_SLOT2_CLEAR},
    {IDC_SLOT3, IDC_SLOT3_BROWSE, IDC_SLOT3_CLEAR},
    {IDC_SLOT4, IDC_SLOT4_BROWSE, IDC_SLOT4_CLEAR},
    {IDC_SLOT5, IDC_SLOT5_BROWSE, IDC_SLOT5_CLEAR},
    {IDC_SLOT6, IDC_SLOT6_BROWSE, IDC_SLOT6_CLEAR},
    {IDC_SLOT7, IDC_SLOT7_BROWSE, IDC_SLOT7_CLEAR},
    {IDC_SLOT8, IDC_SLOT8_BROWSE, IDC_SLOT8_CLEAR},
    {IDC_SLOT9, IDC_SLOT9_BROWSE, IDC_SLOT9_CLEAR},
    {IDC_SLOT10, IDC_SLOT10_BROWSE, IDC_SLOT10_CLEAR},
}};

namespace {

bool IsSlot(int slot) { return slot >= 1 && static_cast<std::size_t>(slot) <= settings::kProgSlots; }

void Write(IProfile& p, const char* key, const std::string& value) {
    p.WriteString(settings::kProgSection, key, value.c_str(), settings::kFile);
}

}  // namespace

CLaunchListDlg::CLaunchListDlg(IDialogControls& controls, const DialogPorts& ports)
    : m_controls(controls), m_ports(ports) {}

bool CLaunchListDlg::DoDataExchange(bool take) {
    dialogs::Exchange dx(m_controls, take ? dialogs::Exchange::Direction::Take : dialogs::Exchange::Direction::Show);
    // A slot holds no more than the launch list hands to the shell: a longer
    // one would only be passed over after connecting.
    for (std::size_t i = 0; i < settings::kProgSlots; ++i)
        dx.Text(kLaunchSlotIds[i].edit, m_fields.Prog[i], shell::kMaxOpenBytes);
    dx.Number(IDC_INTERVAL, m_fields.Time, 0, 180);
    return dx.Ok();
}

bool CLaunchListDlg::OnInitDialog() {
    for (const LaunchSlotIds& ids : kLaunchSlotIds) m_controls.LimitText(ids.edit, shell::kMaxOpenBytes);
    DoDataExchange(false);
    m_controls.BringToFront();
    LoadSlots();
    return true;
}

void CLaunchListDlg::LoadSlots() {
    IProfile& p = *m_ports.profile;
    for (std::size_t i = 0; i < settings::kProgSlots; ++i)
        m_fields.Prog[i] = p.GetString(settings::kProgSection, std::to_string(i + 1).c_str(), "", settings::kPathBuffer,
                                       settings::kFile);
    m_fields.Time = p.GetInt(settings::kProgSection, "Time", 0, settings::kFile);
    DoDataExchange(false);
}

bool CLaunchListDlg::SaveSlots() {
    if (!DoDataExchange(true)) return false;
    IProfile& p = *m_ports.profile;
    for (std::size_t i = 0; i < settings::kProgSlots; ++i) Write(p, std::to_string(i + 1).c_str(), m_fields.Prog[i]);
    Write(p, "Time", std::to_string(m_fields.Time));
    return true;
}

void CLaunchListDlg::BrowseProgram(int slot) {
    SaveSlots();
    // The settings file is named relative to the current directory, which
    // the chooser may move to the folder the user browsed to.
    const std::string dir = m_ports.directory->Get();
    const std::optional<std::string> chosen =
        m_ports.chooser->ChooseFile(text::kProgramFilter, text::kProgramPattern, dir, text::kProgramTitle);
    m_ports.directory->Set(dir);
    if (!chosen) return;
    if (IsSlot(slot)) {
        m_fields.Prog[static_cast<std::size_t>(slot - 1)] = *chosen;
        Write(*m_ports.profile, std::to_string(slot).c_str(), *chosen);
    }
    LoadSlots();
}

void CLaunchListDlg::ClearSlot(int slot) {
    // The take keeps the other boxes' unsaved edits through the show below;
    // whether Time passes does not hold the clear back.
    DoDataExchange(true);
    if (IsSlot(slot)) {
        m_fields.Prog[static_cast<std::size_t>(slot - 1)].clear();
        Write(*m_ports.profile, std::to_string(slot).c_str(), "");
    }
    DoDataExchange(false);
}

void CLaunchListDlg::OnOK() {
    if (SaveSlots()) m_controls.End(dlgcode::kIdOk);
}

void CLaunchListDlg::OnCancel() { m_controls.End(dlgcode::kIdCancel); }

void CLaunchListDlg::OnCommand(int id, int code) {
    if (id == dlgcode::kIdOk) return OnOK();
    if (id == dlgcode::kIdCancel) return OnCancel();
    if (code != dlgcode::kClicked) return;
    for (std::size_t i = 0; i < settings::kProgSlots; ++i) {
        const int slot = static_cast<int>(i + 1);
        if (id == kLaunchSlotIds[i].browse) return BrowseProgram(slot);
        if (id == kLaunchSlotIds[i].clear) return ClearSlot(slot);
    }
}
