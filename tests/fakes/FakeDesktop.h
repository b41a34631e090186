// A scripted desktop: timers that tests fire by hand, the tray icon as the
// notification area would hold it, notices answered from a queue, and posted
// messages kept in order.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Desktop.h"
#include "fakes/Journal.h"

class FakeDesktop final : public IDesktop {
public:
    explicit FakeDesktop(Journal& journal, std::uintptr_t hwnd = 0x1230) : m_journal(journal), m_hwnd(hwnd) {}

    // What the notification area shows now; nullopt when no icon is there.
    struct ShownIcon {
        IconId icon;
        std::string tip;
    };
    std::optional<ShownIcon> shown;
    std::vector<TrayIconData> iconCalls;  // every record passed, in order

    std::map<std::uint32_t, std::uint32_t> runningTimers;  // id -> interval
    bool failSetTimer = false;

    // For tests that let virtual time run: the clock's tick, and when each
    // running timer's current period began. Setting a timer again starts a
    // new period, as the system counts a replaced timer from now.
    std::function<std::uint32_t()> tickSource;
    std::map<std::uint32_t, std::uint32_t> periodStart;

    // The running timers whose interval has passed at tick, in id order, as
    // the system would post their events; the next period of each begins
    // now. The system raises an interval below 10 ms to 10 ms.
    std::vector<std::uint32_t> DueTimers(std::uint32_t tick) {
        std::vector<std::uint32_t> due;
        for (const auto& [id, interval] : runningTimers) {
            const std::uint32_t wait = interval < kShortestInterval ? kShortestInterval : interval;
            if (tick - periodStart[id] >= wait) {  // wraps like the system's tick
                due.push_back(id);
                periodStart[id] = tick;
            }
        }
        return due;
    }

    std::deque<int> noticeAnswers;  // buttons pressed (Cancel also for Esc); IDOK when empty; 0: the box failed
    std::vector<std::string> notices;
    // Runs while a box is open, as its nested message loop would.
    std::function<void(const std::string&)> whileNoticeOpen;

    std::vector<std::string> posted;  // "WM_COMMAND 102", "WM_CLOSE"

    struct MenuItem {
        std::uint32_t flags;
        std::uint32_t id;
        std::string text;
    };
    std::map<MenuHandle, std::vector<MenuItem>> menus;  // menus that exist now
    ScreenPoint cursor{600, 740};
    // The item the user picks when a menu is tracked: its id is posted as
    // WM_COMMAND, as the system does; 0 picks nothing.
    std::uint32_t menuChoice = 0;
    std::vector<std::vector<MenuItem>> trackedMenus;

    std::uintptr_t WindowHandle() override { return m_hwnd; }

    std::uint32_t SetTimer(std::uint32_t id, std::uint32_t intervalMs) override {
        m_journal.Add("SetTimer " + std::to_string(id) + " " + std::to_string(intervalMs));
        if (failSetTimer) return 0;
        runningTimers[id] = intervalMs;
        if (tickSource) periodStart[id] = tickSource();
        return id;
    }
    void KillTimer(std::uint32_t id) override {
        m_journal.Add("KillTimer " + std::to_string(id));
        runningTimers.erase(id);
        periodStart.erase(id);
    }

    bool NotifyIcon(TrayOp op, const TrayIconData& data) override {
        iconCalls.push_back(data);
        const std::string tip(data.szTip, strnlen(data.szTip, sizeof data.szTip));
        switch (op) {
            case TrayOp::Add:
                m_journal.Add("NotifyIcon Add");
                if (shown) return false;  // the area refuses a second icon with the same id
                shown = ShownIcon{data.hIcon, tip};
                return true;
            case TrayOp::Modify:
                m_journal.Add("NotifyIcon Modify");
                if (!shown) return false;
                shown = ShownIcon{data.hIcon, tip};
                return true;
            case TrayOp::Delete:
                m_journal.Add("NotifyIcon Delete");
                if (!shown) return false;
                shown.reset();
                return true;
        }
        return false;
    }

    std::vector<std::string> balloons;  // every balloon the area took, in order
    bool failBalloon = false;
    bool ShowBalloon(const TrayIconData& icon, const std::string& text) override {
        m_journal.Add("ShowBalloon " + text);
        if (failBalloon || !shown || icon.uID != iconCalls.front().uID) return false;
        balloons.push_back(text);
        return true;
    }

    // The notification area restarted and forgot its icons.
    void RestartNotificationArea() { shown.reset(); }

    void Activate() override { m_journal.Add("Activate"); }

    int ShowMessageBox(const std::string& text, unsigned type) override {
        m_journal.Add("ShowMessageBox " + std::to_string(type) + " " + text);
        notices.push_back(text);
        if (whileNoticeOpen) whileNoticeOpen(text);
        if (noticeAnswers.empty()) return notice::kIdOk;
        const int answer = noticeAnswers.front();
        noticeAnswers.pop_front();
        // A box with only OK ends as OK whichever way the user closes it.
        if ((type & kButtonsMask) == notice::kOk && answer == notice::kIdCancel) return notice::kIdOk;
        return answer;
    }

    void PostCommand(std::uint32_t id) override { posted.push_back("WM_COMMAND " + std::to_string(id)); }
    void PostClose() override { posted.push_back("WM_CLOSE"); }

    MenuHandle CreatePopupMenu() override {
        m_journal.Add("CreatePopupMenu");
        const MenuHandle m = m_nextMenu++;
        menus[m];
        return m;
    }
    void AppendMenuItem(MenuHandle m, std::uint32_t flags, std::uint32_t id, const std::string& text) override {
        menus.at(m).push_back({flags, id, text});
    }
    ScreenPoint CursorPos() override { return cursor; }
    void TrackPopupMenu(MenuHandle m, ScreenPoint at) override {
        m_journal.Add("TrackPopupMenu " + std::to_string(at.x) + "," + std::to_string(at.y));
        trackedMenus.push_back(menus.at(m));
        if (menuChoice != 0) posted.push_back("WM_COMMAND " + std::to_string(menuChoice));
    }
    void DestroyMenu(MenuHandle m) override {
        m_journal.Add("DestroyMenu");
        menus.erase(m);
    }
    // Kept apart from the journal: a trace is no step a user sees.
    std::vector<std::string> traces;
    void Trace(const std::string& line) override { traces.push_back(line); }

private:
    static constexpr std::uint32_t kShortestInterval = 10;
    static constexpr unsigned kButtonsMask = 0xF;  // MB_TYPEMASK

    Journal& m_journal;
    std::uintptr_t m_hwnd;
    MenuHandle m_nextMenu = 0x700;
};
