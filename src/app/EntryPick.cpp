#include "app/EntryPick.h"

#include "app/Desktop.h"
#include "settings/Keys.h"

namespace {

// What the picker's OK writes, and so what its restore puts back. The
// picker writes the name only in a file that keeps one, so the restore does
// too.
constexpr settings::KeyId kPickedKeys[] = {settings::KeyId::SelectHost, settings::KeyId::SelectHostName};

void ReadPicked(Settings& s, IProfile& profile) {
    for (const settings::KeyId id : kPickedKeys) settings::ReadKey(settings::KeyOf(id), s, profile);
}

}  // namespace

void EntryPick::PickAndDial() {
    // The pick is for this one call: the entry saved before comes back once
    // the dial has run its course, while the window keeps the pick until the
    // next reload.
    Settings remembered;
    ReadPicked(remembered, m_profile);
    if (m_dialogs.RunEntryPicker() != notice::kIdOk) return;
    // A write-back still due from an earlier pick is done first.
    if (m_due) Restore();
    Settings picked;
    ReadPicked(picked, m_profile);
    m_remembered = remembered;
    m_picked = picked;
    m_due = true;
    // The write-back follows once the window is at rest with the dial's
    // course over (connected, given up, cancelled, refused, or the close),
    // so a failed dial's TimerFlag=0 reaches the file first.
    m_events.DialPicked();
}

void EntryPick::Restore() {
    m_due = false;
    Settings now;
    ReadPicked(now, m_profile);
    // Chosen again meanwhile (a dialog, another pick): the file keeps that.
    // A file that cannot be read now is written all the same, so a write it
    // refuses is told.
    if (!m_profile.Unreadable(settings::kFile) &&
        (now.SelectHost != m_picked.SelectHost || now.SelectHostName != m_picked.SelectHostName)) {
        m_trace.Trace("the entry was chosen again during the picked dial; the earlier one stays away");
        return;
    }
    m_events.PickRestored(settings::WriteEntryChoice(m_remembered, m_profile, !m_remembered.SelectHostName.empty()));
}
