// The right double-click's pick of an entry is for one dial: the picker
// writes its choice into the settings file, the window dials it, and once
// that dial has run its course the entry saved before goes back into the
// file, unless the file no longer holds the pick (the user chose again
// meanwhile).
#pragma once

#include "dialogs/Dialogs.h"
#include "settings/Profile.h"
#include "settings/Settings.h"
#include "text/Trace.h"

class IPickEvents {
public:
    virtual ~IPickEvents() = default;
    // The pick is in the file: the window reads it and dials.
    virtual void DialPicked() = 0;
    // The entry saved before was written back, or the file refused it.
    virtual void PickRestored(bool written) = 0;
};

class EntryPick {
public:
    EntryPick(IProfile& profile, IDialogs& dialogs, ITrace& trace, IPickEvents& events)
        : m_profile(profile), m_dialogs(dialogs), m_trace(trace), m_events(events) {}

    // The picker; its OK dials the pick.
    void PickAndDial();
    // Whether an entry waits to go back once the dial's course is over.
    bool due() const { return m_due; }
    void Restore();

private:
    IProfile& m_profile;
    IDialogs& m_dialogs;
    ITrace& m_trace;
    IPickEvents& m_events;
    bool m_due = false;
    Settings m_remembered;
    Settings m_picked;  // what the picker wrote into the file
};
