// A dialog's logic with its controls played by the test and every port it
// may use faked, one journal across them, and a real settings file in a
// fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/DialogControls.h"
#include "fakes/FakeDialogControls.h"
#include "fakes/FakeFileChooser.h"
#include "fakes/FakeRas.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeSound.h"
#include "fakes/JournalingProfile.h"
#include "fakes/TempDir.h"
#include "settings/ProfileStore.h"
#include "settings/Settings.h"
#include "settings/WriteFailures.h"

class DialogFixture : public ::testing::Test {
protected:
    Journal journal;
    TempDir dir;
    ProfileStore store{dir.path()};
    JournalingProfile profile{store, journal};
    FakeRas ras{journal};
    FakeCurrentDirectory cwd{journal, "C:\\Pellowdraxim"};
    FakeFileChooser chooser{journal, &cwd};
    FakeSound sound{journal};
    FakeShell shell{journal};
    FakeDialogControls controls{journal};
    settings::WriteFailures writes;

    DialogPorts Ports() {
        return DialogPorts{.profile = &profile,
                           .ras = &ras,
                           .chooser = &chooser,
                           .directory = &cwd,
                           .sound = &sound,
                           .shell = &shell,
                           .writes = &writes};
    }

    void Ini(const std::string& content) { dir.Write("Pellowdraxim.ini", content); }
    std::string FileText() const { return dir.Read("Pellowdraxim.ini"); }

    // A key's value, or "<missing>".
    std::string Stored(const char* section, const char* key) {
        return store.GetString(section, key, "<missing>", 70000, settings::kFile);
    }

    // Phonebook entries named e0, e1, ...
    void Entries(int n) {
        for (int i = 0; i < n; ++i) ras.entries.push_back({"e" + std::to_string(i), "", "", "", ""});
    }

    // What happened after mark: the journal's lines from there on.
    std::size_t Mark() const { return journal.lines().size(); }
    std::vector<std::string> Since(std::size_t mark, const std::string& prefix = "") const {
        std::vector<std::string> out;
        for (std::size_t i = mark; i < journal.lines().size(); ++i)
            if (journal.lines()[i].rfind(prefix, 0) == 0) out.push_back(journal.lines()[i]);
        return out;
    }
};
