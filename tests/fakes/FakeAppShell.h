// The instance marker as a name shared by every FakeAppShell on the same
// registry, so two "copies" of the program can meet in one test.
#pragma once

#include <set>
#include <string>

#include "app/AppShell.h"
#include "app/TrayEvents.h"
#include "fakes/Journal.h"

struct FakeMarkerRegistry {
    std::set<std::string> names;
};

class FakeAppShell final : public IAppShell {
public:
    FakeAppShell(Journal& journal, FakeMarkerRegistry& registry) : m_journal(journal), m_registry(registry) {}

    bool failCreateWindow = false;
    // A copy that starts between this copy's probe and its creation.
    bool raceOnCreate = false;
    bool windowCreated = false;

    bool OtherInstanceRunning(const char* name) override {
        m_journal.Add(std::string("OpenMutex ") + name);
        return m_registry.names.count(name) != 0;
    }
    bool CreateInstanceMarker(const char* name) override {
        m_journal.Add(std::string("CreateMutex ") + name);
        if (raceOnCreate) m_registry.names.insert(name);
        if (!m_registry.names.insert(name).second) return false;
        m_owned = name;
        return true;
    }
    void ReleaseInstanceMarker() override {
        m_journal.Add("ReleaseMutex " + m_owned);
        m_registry.names.erase(m_owned);
        m_owned.clear();
    }
    void InitSystemServices() override { m_journal.Add("InitSystemServices"); }
    bool CreateMainWindow(ITrayEvents& wnd) override {
        m_journal.Add("CreateWindow");
        if (failCreateWindow) return false;
        windowCreated = true;
        wnd.OnCreate();
        return true;
    }
    void HideMainWindow() override { m_journal.Add("HideWindow"); }

private:
    Journal& m_journal;
    FakeMarkerRegistry& m_registry;
    std::string m_owned;
};
