#include "dialogs/LaunchListDlg.h"

#include <utility>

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

using settings::KeyId;

bool IsSlot(int slot) { return slot >= 1 && static_cast<std::size_t>(slot) <= settings::kProgSlots; }

// Read, shown, taken and written in this order: the slots top first, then
// the pause.
constexpr KeyId kOrder[] = {KeyId::Prog1, KeyId::Prog2, KeyId::Prog3, KeyId::Prog4,  KeyId::Prog5, KeyId::Prog6,
                            KeyId::Prog7, KeyId::Prog8, KeyId::Prog9, KeyId::Prog10, KeyId::Time};

// The slots stand first in kOrder, top first.
const settings::Key& SlotKey(int slot) { return settings::KeyOf(kOrder[static_cast<std::size_t>(slot - 1)]); }

int ControlOf(KeyId id) {
    if (id == KeyId::Time) return IDC_INTERVAL;
    return kLaunchSlotIds[static_cast<std::size_t>(id) - static_cast<std::size_t>(KeyId::Prog1)].edit;
}

}  // namespace

CLaunchListDlg::CLaunchListDlg(IDialogControls& controls, const DialogPorts& ports)
    : m_controls(controls), m_ports(ports) {}

bool CLaunchListDlg::DoDataExchange(bool take) {
    dialogs::Exchange dx(m_controls, take ? dialogs::Exchange::Direction::Take : dialogs::Exchange::Direction::Show);
    // A slot's row holds it to what the launch list hands to the shell: a
    // longer one would only be passed over after connecting.
    for (const KeyId id : kOrder) dx.Field(ControlOf(id), settings::KeyOf(id), m_fields);
    return dx.Ok();
}

bool CLaunchListDlg::OnInitDialog() {
    if (dialogs::RefusedUnreadable(m_ports, m_controls)) return false;
    DoDataExchange(false);
    m_controls.BringToFront();
    // The boxes hold defaults until the slots are read: a file taken
    // meanwhile leaves them so, even if it is free again by now.
    if (!LoadSlots()) {
        dialogs::RefuseUnreadable(m_controls);
        return false;
    }
    return true;
}

bool CLaunchListDlg::LoadSlots() {
    Settings read = m_fields;
    for (const KeyId id : kOrder) settings::ReadKey(settings::KeyOf(id), read, *m_ports.profile);
    // A file taken by another program since the dialog opened reads as
    // empty slots: the boxes keep what they hold, so OK cannot write those.
    const bool taken = !m_ports.profile->Unreadable(settings::kFile);
    if (taken) m_fields = std::move(read);
    DoDataExchange(false);
    return taken;
}

bool CLaunchListDlg::SaveSlots() {
    if (!DoDataExchange(true)) return false;
    dialogs::TellIfNotSaved(settings::WriteKeys(kOrder, m_fields, *m_ports.profile), m_ports, m_controls);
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
        const settings::Key& key = SlotKey(slot);
        // The chooser gives back longer paths than a slot takes (a folder of
        // full-width names passes the byte limit early): stored, it would only
        // be passed over after connecting and refused by the next OK.
        if (chosen->size() > key.typed) {
            m_controls.ShowMessage(dialogs::MaxBytesMessage(key.typed));
        } else {
            key.Text(m_fields) = *chosen;
            dialogs::TellIfNotSaved(settings::WriteKey(key, m_fields, *m_ports.profile), m_ports, m_controls);
        }
    }
    LoadSlots();
}

void CLaunchListDlg::ClearSlot(int slot) {
    // The take keeps the other boxes' unsaved edits through the show below;
    // whether Time passes does not hold the clear back.
    DoDataExchange(true);
    if (IsSlot(slot)) {
        SlotKey(slot).Text(m_fields).clear();
        dialogs::TellIfNotSaved(settings::WriteKey(SlotKey(slot), m_fields, *m_ports.profile), m_ports, m_controls);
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
