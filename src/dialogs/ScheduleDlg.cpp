#include "dialogs/ScheduleDlg.h"

#include "connection/RasEnum.h"
#include "dialogs/EntryList.h"
#include "dialogs/Exchange.h"
#include "dialogs/FileChooser.h"
#include "connection/Sound.h"
#include "resource.h"
#include "settings/Settings.h"
#include "text/Literals.h"

namespace {

constexpr std::size_t kPathLimit = 65535;
constexpr std::size_t kPhoneLimit = 20;

int ReadInt(IProfile& p, const char* key, int def) {
    return p.GetInt(settings::kTimeSection, key, def, settings::kFile);
}
std::string ReadText(IProfile& p, const char* key, std::size_t buffer) {
    return p.GetString(settings::kTimeSection, key, "", buffer, settings::kFile);
}
void Write(IProfile& p, const char* key, const std::string& value) {
    p.WriteString(settings::kTimeSection, key, value.c_str(), settings::kFile);
}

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
    ScheduleFields& f = m_fields;
    // The entry list is bound to its control and carries no value here.
    dx.Number(IDC_ENDHOUR, f.EndHour, 0, 23);
    dx.Number(IDC_ENDMIN, f.EndMin, 0, 59);
    dx.Number(IDC_STARTHOUR, f.StartHour, 0, 23);
    dx.Number(IDC_STARTMIN, f.StartMin, 0, 59);
    dx.Text(IDC_SOUND, f.Sound, kPathLimit);
    dx.Check(IDC_SHUTDOWN, f.ShutDown);
    dx.Text(IDC_PHONENUMBER, f.PhoneNumber, kPhoneLimit);
    dx.Check(IDC_REDIAL, f.ReDial);
    dx.Number(IDC_RECOUNT, f.ReCount, 0, 99);
    dx.Text(IDC_SOUNDEND, f.SoundEnd, kPathLimit);
    dx.Check(IDC_PARUSU, f.Parusu);
    if (!take) {
        m_controls.LimitText(IDC_SOUND, kPathLimit);
        m_controls.LimitText(IDC_SOUNDEND, kPathLimit);
        m_controls.LimitText(IDC_PHONENUMBER, kPhoneLimit);
    }
    if (take && outer) m_taking = false;
    return dx.Ok();
}

void CScheduleDlg::FillEntryList() { m_entryNames = dialogs::FillEntryList(m_controls, IDC_ENTRYLIST, *m_ports.ras); }

bool CScheduleDlg::OnInitDialog() {
    DoDataExchange(false);
    // The program has no window of its own that could hold the foreground.
    m_controls.BringToFront();
    FillEntryList();
    IProfile& p = *m_ports.profile;
    const int stored = ReadInt(p, "SelectHost", 0);
    m_fields.SelectHostName = ReadText(p, "SelectHostName", settings::kEntryNameBuffer);
    // The entry chosen before is selected where it stands now, also when
    // others were added ahead of it; a name no entry has selects nothing.
    const int chosen = ras::FindChosenEntry(m_entryNames, stored, m_fields.SelectHostName);
    m_fields.SelectHost = chosen < 0 ? stored : chosen;
    m_controls.ListSelect(IDC_ENTRYLIST, chosen);
    // Written back as found, so a file without the key gets "0", and a
    // position that moved is mended.
    Write(p, "SelectHost", std::to_string(m_fields.SelectHost));
    LoadFields(kLoadBothSounds);
    return true;
}

void CScheduleDlg::OnSelChange() {
    const int selected = m_controls.ListSelection(IDC_ENTRYLIST);
    // A change notice with nothing selected would write -1 over the chosen
    // entry: the stored one stays instead.
    if (selected < 0) return;
    m_fields.SelectHost = selected;
    Write(*m_ports.profile, "SelectHost", std::to_string(selected));
    WriteChosenName();
}

void CScheduleDlg::WriteChosenName() {
    const int selected = m_controls.ListSelection(IDC_ENTRYLIST);
    if (selected < 0 || static_cast<std::size_t>(selected) >= m_entryNames.size()) return;
    m_fields.SelectHostName = m_entryNames[static_cast<std::size_t>(selected)];
    Write(*m_ports.profile, "SelectHostName", m_fields.SelectHostName);
}

bool CScheduleDlg::SaveFields() {
    if (!DoDataExchange(true)) return false;
    IProfile& p = *m_ports.profile;
    const ScheduleFields& f = m_fields;
    Write(p, "StartHour", std::to_string(f.StartHour));
    Write(p, "StartMin", std::to_string(f.StartMin));
    Write(p, "EndHour", std::to_string(f.EndHour));
    Write(p, "EndMin", std::to_string(f.EndMin));
    Write(p, "ReDial", settings::DigitText(f.ReDial));
    Write(p, "ReCount", std::to_string(f.ReCount));
    Write(p, "PhoneNumber", f.PhoneNumber);
    Write(p, "ShutDown", settings::DigitText(f.ShutDown));
    Write(p, "Parusu", settings::DigitText(f.Parusu));
    Write(p, "Sound", f.Sound);
    Write(p, "SoundEnd", f.SoundEnd);
    return true;
}

void CScheduleDlg::LoadFields(int mode) {
    IProfile& p = *m_ports.profile;
    ScheduleFields& f = m_fields;
    f.StartHour = ReadInt(p, "StartHour", 99);
    f.StartMin = ReadInt(p, "StartMin", 99);
    f.EndHour = ReadInt(p, "EndHour", 99);
    f.EndMin = ReadInt(p, "EndMin", 99);
    f.SelectHost = ReadInt(p, "SelectHost", 0);
    f.ReDial = ReadInt(p, "ReDial", 0);
    f.ReCount = ReadInt(p, "ReCount", 0);
    f.PhoneNumber = ReadText(p, "PhoneNumber", settings::kPhoneBuffer);
    f.ShutDown = ReadInt(p, "ShutDown", 0);
    f.Parusu = ReadInt(p, "Parusu", 0);
    if (mode == kLoadBothSounds || mode == kLoadSoundEndOnly)
        f.SoundEnd = ReadText(p, "SoundEnd", settings::kPathBuffer);
    if (mode == kLoadBothSounds || mode == kLoadSoundOnly) f.Sound = ReadText(p, "Sound", settings::kPathBuffer);
    DoDataExchange(false);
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
    if (which == kSound) {
        m_fields.Sound = *chosen;
        Write(*m_ports.profile, "Sound", m_fields.Sound);
    } else if (which == kSoundEnd) {
        m_fields.SoundEnd = *chosen;
        Write(*m_ports.profile, "SoundEnd", m_fields.SoundEnd);
    }
}

void CScheduleDlg::OnClearSound(int which) {
    // The take keeps the other boxes' unsaved edits through the show below;
    // whether they pass does not hold the clear back.
    DoDataExchange(true);
    if (which == kSound) {
        m_fields.Sound.clear();
        Write(*m_ports.profile, "Sound", "");
    } else if (which == kSoundEnd) {
        m_fields.SoundEnd.clear();
        Write(*m_ports.profile, "SoundEnd", "");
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
