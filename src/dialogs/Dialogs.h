// The modal dialogs as the tray sees them: each runs to its end and
// says how it was closed. The settings, launch-list, entry-picker and tariff dialogs
// write the settings file themselves; the caller reloads it afterwards.
#pragma once

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // Each returns the button that closed it: IDOK (1) or IDCANCEL (2).
    virtual int RunSchedule() = 0;
    virtual int RunLaunchList() = 0;
    // On OK the chosen entry's index (or -1 when none was chosen) is in
    // SelectHost of the settings file.
    virtual int RunEntryPicker() = 0;
    virtual int RunAbout() = 0;
    // The month's calls, their totals and the budget's use; it opens the
    // tariff and budget dialog, which writes the settings file.
    virtual int RunHistory() = 0;
    // The tariff rules and the budget, written on OK.
    virtual int RunTariff() = 0;
};
