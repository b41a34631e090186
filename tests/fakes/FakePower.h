#pragma once

#include "schedule/Power.h"
#include "fakes/Journal.h"

class FakePower final : public IPower {
public:
    explicit FakePower(Journal& journal) : m_journal(journal) {}
    void EnableShutdownPrivilege() override { m_journal.Add("EnableShutdownPrivilege"); }
    void ShutDown() override { m_journal.Add("ShutDown"); }

private:
    Journal& m_journal;
};
