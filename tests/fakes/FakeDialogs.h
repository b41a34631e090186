// The dialogs as a user would close them: each answers from a queue
// (OK when it is empty), and the entry picker writes the chosen index to the
// settings file on OK, as the real one does.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "dialogs/Dialogs.h"
#include "fakes/Journal.h"
#include "settings/Profile.h"
#include "settings/Settings.h"

class FakeDialogs final : public IDialogs {
public:
    FakeDialogs(Journal& journal, IProfile& profile) : m_journal(journal), m_profile(profile) {}

    std::deque<int> answers;  // IDOK (1) or IDCANCEL (2), dialog by dialog
    int pickedEntry = 0;      // what the picker's OK writes to SelectHost
    // What it writes to SelectHostName beside it; nothing when empty.
    std::string pickedName;
    // Runs while a dialog is open, as its nested message loop would.
    std::function<void(const std::string&)> whileOpen;

    int RunSchedule() override { return Run("Schedule"); }
    int RunLaunchList() override { return Run("LaunchList"); }
    int RunEntryPicker() override {
        const int r = Run("EntryPicker");
        if (r == 1) {
            m_profile.WriteString(settings::kTimeSection, "SelectHost", std::to_string(pickedEntry).c_str(),
                                  settings::kFile);
            if (!pickedName.empty())
                m_profile.WriteString(settings::kTimeSection, "SelectHostName", pickedName.c_str(), settings::kFile);
        }
        return r;
    }
    int RunAbout() override { return Run("About"); }
    int RunHistory() override { return Run("History"); }
    int RunTariff() override { return Run("Tariff"); }

private:
    int Run(const std::string& name) {
        m_journal.Add("Dialog " + name);
        if (whileOpen) whileOpen(name);
        if (answers.empty()) return 1;
        const int r = answers.front();
        answers.pop_front();
        return r;
    }

    Journal& m_journal;
    IProfile& m_profile;
};
