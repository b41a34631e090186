// The shared table of desktop cases against the scripted desktop, its
// timers on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contract/DesktopContract.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDesktop.h"

namespace {

using desktop_contract::MenuItem;

class FakeSide final : public desktop_contract::Side {
public:
    FakeSide() { m_desktop.tickSource = [this] { return m_clock.TickCount(); }; }

    IDesktop& desktop() override { return m_desktop; }
    // A millisecond at a time, for at most an hour of virtual time.
    bool Run(const std::function<void(std::uint32_t)>& seen, const std::function<bool()>& done) override {
        for (int ms = 0; ms < 3600 * 1000; ++ms) {
            if (done()) return true;
            m_clock.Advance(1);
            for (const std::uint32_t id : m_desktop.DueTimers(m_clock.TickCount())) seen(id);
        }
        return done();
    }
    bool RunUntilDue() override {
        if (m_desktop.runningTimers.size() != 1) return false;
        const auto [id, interval] = *m_desktop.runningTimers.begin();
        const std::uint32_t wait = interval < 10 ? 10 : interval;
        while (m_clock.TickCount() - m_desktop.periodStart[id] < wait) m_clock.Advance(1);
        return true;
    }
    std::vector<MenuItem> Items(MenuHandle menu) override {
        std::vector<MenuItem> items;
        for (const FakeDesktop::MenuItem& m : m_desktop.menus.at(menu)) items.push_back({m.flags, m.id, m.text});
        return items;
    }
    void PickInNextMenu(const std::vector<MenuItem>& items, int position) override {
        m_desktop.menuChoice = position < 0 ? 0 : items.at(static_cast<std::size_t>(position)).id;
    }
    std::vector<std::uint32_t> CommandsArrived() override {
        std::vector<std::uint32_t> ids;
        for (const std::string& p : m_desktop.posted)
            if (p.rfind("WM_COMMAND ", 0) == 0) ids.push_back(static_cast<std::uint32_t>(std::stoul(p.substr(11))));
        m_desktop.posted.clear();
        return ids;
    }
    void AnswerNextNotice(int button) override { m_desktop.noticeAnswers.push_back(button); }

private:
    Journal m_journal;
    FakeClock m_clock{m_journal};
    FakeDesktop m_desktop{m_journal};
};

class FakeDesktopContract : public ::testing::TestWithParam<desktop_contract::Case> {};

TEST_P(FakeDesktopContract, Holds) {
    desktop_contract::RunCase(GetParam(), [] { return std::make_unique<FakeSide>(); });
}

INSTANTIATE_TEST_SUITE_P(Cases, FakeDesktopContract, ::testing::ValuesIn(desktop_contract::Cases()),
                         desktop_contract::CaseName);

}  // namespace
