#include "dialogs/ScheduleDlg.h"

#include <utility>

#include "connection/RasEnum.h"
#include "dialogs/EntryList.h"
#include "dialogs/Exchange.h"
#include "dialogs/FileChooser.h"
#include "connection/Sound.h"
#include "resource.h"
#include "settings/Settings.h"
#include "text/Literals.h"

namespace {

using settings::KeyId;

// The boxes in the order a take checks them, so the first that fails is the
// one the user mends first.
constexpr dialogs::Bound kExchange[] = {
    {IDC_ENDHOUR, KeyId::EndHour},         {IDC_ENDMIN, KeyId::EndMin}, {IDC_STARTHOUR, KeyId::StartHour},
    {IDC_STARTMIN, KeyId::StartMin},       {IDC_SOUND, KeyId::Sound},   {IDC_SHUTDOWN, KeyId::ShutDown},
    {IDC_PHONENUMBER, KeyId::PhoneNumber}, {IDC_REDIAL, KeyId::ReDial}, {IDC_RECOUNT, KeyId::ReCount},
    {IDC_SOUNDEND, KeyId::SoundEnd},       {IDC_PARUSU, KeyId::Parusu},
};

// What OK writes, in this order; the entry is written by the list itself.
constexpr KeyId kSaveOrder[] = {
    KeyId::StartHour,   KeyId::StartMin, KeyId::EndHour, KeyId::EndMin, KeyId::ReDial,   KeyId::ReCount,
    KeyId::PhoneNumber, KeyId::ShutDown, KeyId::Parusu,  KeyId::Sound,  KeyId::SoundEnd,
};

// What a load re-reads beside the sound paths, in this order.
constexpr KeyId kLoadOrder[] = {
    KeyId::StartHour, KeyId::StartMin, KeyId::EndHour,     KeyId::EndMin,   KeyId::SelectHost,
    KeyId::ReDial,    KeyId::ReCount,  KeyId::PhoneNumber, KeyId::ShutDown, KeyId::Parusu,
};

// The entry chosen in the list, written as soon as it is chosen: its
// position, and its name, which finds it again when entries move.
constexpr KeyId kEntryChoice[] = {KeyId::SelectHost, KeyId::SelectHostName};

void Read(IProfile& p, KeyId id, Settings& s) { settings::ReadKey(settings::KeyOf(id), s, p); }

}  // namespace

CScheduleDlg::CScheduleDlg(IDialogControls& controls, const DialogPorts& ports)
    : m_controls(controls), m_ports(ports) {}

bool CScheduleDlg::DoDataExchange(bool take) {
    // A failed take's message box, and the focus it then moves, take the
    // focus from a sound box, whose loss asks for a take of its own; that
    // one would only repeat this one's message, so it is skipped meanwhile.
    const bool outer = !m_taking;
    if (take) m_taking = true;
    dialogs::Exchange dx(m_controls, take ? dialogs::Exchange::Direction::Take : dialogs::Exchange::Direction::Show);
    // The entry list is bound to its control and carries no value here.
    for (const dialogs::Bound& b : kExchange) dx.Field(b.control, settings::KeyOf(b.key), m_fields);
    if (take && outer) m_taking = false;
    return dx.Ok();
}

void CScheduleDlg::FillEntryList() { m_entryNames = dialogs::FillEntryList(m_controls, IDC_ENTRYLIST, *m_ports.ras); }

bool CScheduleDlg::OnInitDialog() {
    if (dialogs::RefusedUnreadable(m_ports, m_controls)) return false;
    DoDataExchange(false);
    // The program has no window of its own that could hold the foreground.
    m_controls.BringToFront();
    FillEntryList();
    IProfile& p = *m_ports.profile;
    for (const KeyId id : kEntryChoice) Read(p, id, m_fields);
    const int stored = m_fields.SelectHost;
    // The entry chosen before is selected where it stands now, also when
    // others were added ahead of it; a name no entry has selects nothing.
    const int chosen = ras::FindChosenEntry(m_entryNames, stored, m_fields.SelectHostName);
    m_fields.SelectHost = chosen < 0 ? stored : chosen;
    m_controls.ListSelect(IDC_ENTRYLIST, chosen);
    // Before the write-back below: a read the file refused gave a default,
    // which must not reach the file.
    if (dialogs::RefusedUnreadable(m_ports, m_controls)) return false;
    // Written back as found, so a file without the key gets "0", and a
    // position that moved is mended. Not a save the user asked for: a
    // failure here is not told.
    settings::WriteKey(settings::KeyOf(KeyId::SelectHost), m_fields, p);
    // The boxes hold defaults until the fields are read: a file taken
    // meanwhile leaves them so, even if it is free again by now.
    if (!LoadFields(kLoadBothSounds)) {
        dialogs::RefuseUnreadable(m_controls);
        return false;
    }
    return true;
}

void CScheduleDlg::OnSelChange() {
    const int selected = m_controls.ListSelection(IDC_ENTRYLIST);
    // A change notice with nothing selected would write -1 over the chosen
    // entry: the stored one stays instead.
    if (selected < 0) return;
    m_fields.SelectHost = selected;
    if (static_cast<std::size_t>(selected) < m_entryNames.size())
        m_fields.SelectHostName = m_entryNames[static_cast<std::size_t>(selected)];
    dialogs::TellIfNotSaved(settings::WriteKeys(kEntryChoice, m_fields, *m_ports.profile), m_ports, m_controls);
}

void CScheduleDlg::WriteChosenName() {
    const int selected = m_controls.ListSelection(IDC_ENTRYLIST);
    if (selected < 0 || static_cast<std::size_t>(selected) >= m_entryNames.size()) return;
    m_fields.SelectHostName = m_entryNames[static_cast<std::size_t>(selected)];
    dialogs::TellIfNotSaved(settings::WriteKey(settings::KeyOf(KeyId::SelectHostName), m_fields, *m_ports.profile),
                            m_ports, m_controls);
}

bool CScheduleDlg::SaveFields() {
    if (!DoDataExchange(true)) return false;
    dialogs::TellIfNotSaved(settings::WriteKeys(kSaveOrder, m_fields, *m_ports.profile), m_ports, m_controls);
    return true;
}

bool CScheduleDlg::LoadFields(int mode) {
    IProfile& p = *m_ports.profile;
    Settings read = m_fields;
    for (const KeyId id : kLoadOrder) Read(p, id, read);
    if (mode == kLoadBothSounds || mode == kLoadSoundEndOnly) Read(p, KeyId::SoundEnd, read);
    if (mode == kLoadBothSounds || mode == kLoadSoundOnly) Read(p, KeyId::Sound, read);
    // A file taken by another program since the dialog opened reads as
    // defaults: the boxes keep what they hold, so OK cannot write those.
    const bool taken = !p.Unreadable(settings::kFile);
    if (taken) m_fields = std::move(read);
    DoDataExchange(false);
    return taken;
}

void CScheduleDlg::BrowseSoundFile(int which) {
    SaveFields();
    // The settings file is named relative to the current directory, which
    // the chooser may move to the folder the user browsed to.
    const std::string dir = m_ports.directory->Get();
    const std::optional<std::string> chosen =
        m_ports.chooser->ChooseFile(text::kSoundFilter, text::kSoundPattern, dir, text::kSoundTitle);
    m_ports.directory->Set(dir);
    if (!chosen) return;
    if (which != kSound && which != kSoundEnd) return;
    const settings::Key& key = settings::KeyOf(which == kSound ? KeyId::Sound : KeyId::SoundEnd);
    key.Text(m_fields) = *chosen;
    dialogs::TellIfNotSaved(settings::WriteKey(key, m_fields, *m_ports.profile), m_ports, m_controls);
}

void CScheduleDlg::OnClearSound(int which) {
    // The take keeps the other boxes' unsaved edits through the show below;
    // whether they pass does not hold the clear back.
    DoDataExchange(true);
    if (which == kSound || which == kSoundEnd) {
        const settings::Key& key = settings::KeyOf(which == kSound ? KeyId::Sound : KeyId::SoundEnd);
        key.Text(m_fields).clear();
        dialogs::TellIfNotSaved(settings::WriteKey(key, m_fields, *m_ports.profile), m_ports, m_controls);
    }
    DoDataExchange(false);
}

void CScheduleDlg::OnPlaySound(int which) {
    // Played as the field stands, empty too: the system then plays its
    // default sound, which tells the user the path is not a sound.
    m_ports.sound->PlaySync(which == kSound ? m_fields.Sound : m_fields.SoundEnd);
}

void CScheduleDlg::OnOK() {
    if (!SaveFields()) return;
    // The entry shown chosen is the one meant, also in a file that so far
    // kept only its position.
    WriteChosenName();
    m_controls.End(dlgcode::kIdOk);
}

void CScheduleDlg::OnCancel() { m_controls.End(dlgcode::kIdCancel); }

void CScheduleDlg::OnCommand(int id, int code) {
    switch (id) {
        case dlgcode::kIdOk:
            OnOK();
            return;
        case dlgcode::kIdCancel:
            OnCancel();
            return;
        case IDC_ENTRYLIST:
            if (code == dlgcode::kSelChange) OnSelChange();
            return;
        case IDC_SOUND:
        case IDC_SOUNDEND:
            // Leaving a sound box takes the fields, so a play button that
            // takes the focus next plays what the box shows.
            if (code == dlgcode::kKillFocus && !m_taking) DoDataExchange(true);
            return;
        default:
            break;
    }
    if (code != dlgcode::kClicked) return;
    switch (id) {
        case IDC_SOUND_BROWSE:
            BrowseSoundFile(kSound);
            LoadFields(kLoadSoundEndOnly);
            break;
        case IDC_SOUNDEND_BROWSE:
            BrowseSoundFile(kSoundEnd);
            LoadFields(kLoadSoundOnly);
            break;
        case IDC_SOUND_CLEAR:
            OnClearSound(kSound);
            break;
        case IDC_SOUNDEND_CLEAR:
            OnClearSound(kSoundEnd);
            break;
        case IDC_SOUND_PLAY:
            OnPlaySound(kSound);
            break;
        case IDC_SOUNDEND_PLAY:
            OnPlaySound(kSoundEnd);
            break;
        default:
            break;
    }
}
