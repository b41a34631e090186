// One table of desktop cases for every IDesktop: the scripted desktop on
// the virtual clock natively, the real port on a window of this process
// under Wine. A case starts timers, stops them, and waits for their events;
// it also builds menus and answers notices. Under Wine time is real, so no
// case asserts how long anything took: a wait ends when the events it waits
// for have come (with a deadline far beyond any interval, against a fault),
// and an interval is honoured when a long timer has not fired while a short
// one fired several times.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/Desktop.h"

namespace desktop_contract {

// Long enough never to come round while a case runs, short of any deadline.
inline constexpr std::uint32_t kNever = 600000;

struct MenuItem {
    std::uint32_t flags = 0;  // of menu::kChecked and menu::kSeparator
    std::uint32_t id = 0;
    std::string text;
    bool operator==(const MenuItem&) const = default;
};
inline void PrintTo(const MenuItem& m, std::ostream* os) { *os << "{" << m.flags << ", " << m.id << ", " << m.text << "}"; }

struct Step {
    enum class Kind {
        Start,       // id, interval; result: what SetTimer returns
        Stop,        // id
        StopWhenDue, // id, the only timer running: stopped once its event waits to be handed out
        WaitFor,     // id, count: events handed out until id's count-th since the case began
        CountIs,     // id, count: id's events so far
        FirstsAre,   // ids: the order of each one's first event
        Menu,        // items appended to a fresh menu, read back as they are
        Track,       // items; count: the position the user picks, -1 none; ids: the commands that then arrive
        Notice,      // type, answer (the button the user presses); result: what the box returns
    };
    Kind kind = Kind::Start;
    std::uint32_t id = 0;
    std::uint32_t interval = 0;
    std::uint32_t result = 0;
    int count = 0;
    std::vector<std::uint32_t> ids;
    std::vector<MenuItem> items;
    unsigned type = 0;
    int answer = 0;
};

inline Step Start(std::uint32_t id, std::uint32_t interval) {
    Step s;
    s.kind = Step::Kind::Start;
    s.id = id;
    s.interval = interval;
    s.result = id;
    return s;
}
inline Step Stop(std::uint32_t id) {
    Step s;
    s.kind = Step::Kind::Stop;
    s.id = id;
    return s;
}
inline Step StopWhenDue(std::uint32_t id) {
    Step s = Stop(id);
    s.kind = Step::Kind::StopWhenDue;
    return s;
}
inline Step WaitFor(std::uint32_t id, int count) {
    Step s;
    s.kind = Step::Kind::WaitFor;
    s.id = id;
    s.count = count;
    return s;
}
inline Step CountIs(std::uint32_t id, int count) {
    Step s = WaitFor(id, count);
    s.kind = Step::Kind::CountIs;
    return s;
}
inline Step FirstsAre(std::vector<std::uint32_t> ids) {
    Step s;
    s.kind = Step::Kind::FirstsAre;
    s.ids = std::move(ids);
    return s;
}
inline Step Menu(std::vector<MenuItem> items) {
    Step s;
    s.kind = Step::Kind::Menu;
    s.items = std::move(items);
    return s;
}
inline Step Track(std::vector<MenuItem> items, int position, std::vector<std::uint32_t> commands) {
    Step s;
    s.kind = Step::Kind::Track;
    s.items = std::move(items);
    s.count = position;
    s.ids = std::move(commands);
    return s;
}
inline Step Notice(unsigned type, int answer, std::uint32_t result) {
    Step s;
    s.kind = Step::Kind::Notice;
    s.type = type;
    s.answer = answer;
    s.result = result;
    return s;
}

struct Case {
    std::string name;  // a test name: letters and digits only
    std::vector<Step> steps;
};

inline std::vector<Case> Cases() {
    const std::string setuzoku = "\x90\xDA\x91\xB1";            // 接続
    const std::string timer = "\x83\x5E\x83\x43\x83\x7D";        // タイマ
    const std::string shuryo = "\x8F\x49\x97\xB9";              // 終了
    return {
        {"TimersFireByIdAndKeepFiring",
         {Start(0x1230, 10), Start(0x1231, kNever), WaitFor(0x1230, 3), CountIs(0x1231, 0), Start(0x1232, 10),
          WaitFor(0x1232, 2), CountIs(0x1231, 0), FirstsAre({0x1230, 0x1232})}},

        {"TheShorterIntervalComesFirst",
         {Start(7, 200), Start(8, 20), WaitFor(7, 1), FirstsAre({8, 7})}},

        {"AStoppedTimerFiresNoMore",
         {Start(1, 10), Start(2, 10), WaitFor(1, 1), WaitFor(2, 1), Stop(1), Start(3, 10), WaitFor(2, 4),
          WaitFor(3, 2), CountIs(1, 1),
          // Stopping a timer that is not running, and id 0, change nothing.
          Stop(1), Stop(0), Stop(99), WaitFor(2, 6)}},

        {"AStoppedTimersWaitingEventIsNotHandedOut",
         {Start(5, 10), StopWhenDue(5), Start(6, 10), WaitFor(6, 3), CountIs(5, 0)}},

        {"StartingARunningIdReplacesIt",
         {Start(1, kNever), Start(1, 10), WaitFor(1, 2),  // the long interval no longer holds
          Stop(1), Start(2, 10), Start(2, kNever), Start(3, 10), WaitFor(3, 4), CountIs(2, 0), CountIs(1, 2)}},

        {"MenuItemsKeepOrderIdsFlagsAndText",
         {Menu({{menu::kString, 103, setuzoku}, {menu::kChecked, 104, timer}, {menu::kSeparator, 0, ""},
                {menu::kString, 100, shuryo}})}},

        // A pick arrives as the item's command once the menu has closed;
        // closing it without a pick sends nothing.
        {"APickedMenuItemArrivesAsItsCommand",
         {Track({{menu::kString, 103, setuzoku}, {menu::kSeparator, 0, ""}, {menu::kChecked, 104, timer},
                 {menu::kString, 100, shuryo}},
                2, {104}),
          Track({{menu::kString, 103, setuzoku}, {menu::kString, 100, shuryo}}, -1, {})}},

        {"NoticesReturnTheButtonPressed",
         // Each box shown costs seconds under Wine, so two: Cancel on the
         // question, and Esc (or the close box) on the plain notice, which
         // has nothing to press but OK and so gives OK, as Windows documents.
         {Notice(notice::kOkCancel, notice::kIdCancel, notice::kIdCancel),
          Notice(notice::kOk, notice::kIdCancel, notice::kIdOk)}},
    };
}

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// One side's desktop with the means to let time run.
class Side {
public:
    virtual ~Side() = default;
    virtual IDesktop& desktop() = 0;
    // Lets time run and hands the timers' events out, each as its id to
    // seen, until done() or the deadline; false at the deadline.
    virtual bool Run(const std::function<void(std::uint32_t)>& seen, const std::function<bool()>& done) = 0;
    // Lets time run, handing nothing out, until an event of the only running
    // timer waits to be handed out.
    virtual bool RunUntilDue() = 0;
    // What a menu holds, read back from the menu itself.
    virtual std::vector<MenuItem> Items(MenuHandle menu) = 0;
    // The item at position (among items) the user picks in the next menu,
    // or -1: the user closes it without a pick.
    virtual void PickInNextMenu(const std::vector<MenuItem>& items, int position) = 0;
    // Every command that has reached the window since the last call, once
    // everything posted to it has been handled.
    virtual std::vector<std::uint32_t> CommandsArrived() = 0;
    // The button the user presses on the next notice.
    virtual void AnswerNextNotice(int button) = 0;
};

using Factory = std::function<std::unique_ptr<Side>()>;

inline void RunCase(const Case& c, const Factory& make) {
    const std::unique_ptr<Side> side = make();
    IDesktop& desktop = side->desktop();
    std::vector<std::uint32_t> events;
    const auto seen = [&](std::uint32_t id) { events.push_back(id); };
    const auto count = [&](std::uint32_t id) { return std::count(events.begin(), events.end(), id); };
    int index = 0;
    for (const Step& s : c.steps) {
        SCOPED_TRACE("step " + std::to_string(index++) + ", id " + std::to_string(s.id));
        switch (s.kind) {
            case Step::Kind::Start:
                EXPECT_EQ(desktop.SetTimer(s.id, s.interval), s.result);
                break;
            case Step::Kind::Stop:
                desktop.KillTimer(s.id);
                break;
            case Step::Kind::StopWhenDue:
                EXPECT_TRUE(side->RunUntilDue());
                desktop.KillTimer(s.id);
                break;
            case Step::Kind::WaitFor:
                EXPECT_TRUE(side->Run(seen, [&] { return count(s.id) >= s.count; }))
                    << "waited for event " << s.count << " of timer " << s.id;
                break;
            case Step::Kind::CountIs:
                EXPECT_EQ(count(s.id), s.count);
                break;
            case Step::Kind::FirstsAre: {
                std::vector<std::uint32_t> firsts;
                for (const std::uint32_t id : events)
                    if (std::find(s.ids.begin(), s.ids.end(), id) != s.ids.end() &&
                        std::find(firsts.begin(), firsts.end(), id) == firsts.end())
                        firsts.push_back(id);
                EXPECT_EQ(firsts, s.ids);
                break;
            }
            case Step::Kind::Menu: {
                const MenuHandle m = desktop.CreatePopupMenu();
                ASSERT_NE(m, 0u);
                for (const MenuItem& item : s.items) desktop.AppendMenuItem(m, item.flags, item.id, item.text);
                EXPECT_EQ(side->Items(m), s.items);
                desktop.DestroyMenu(m);
                break;
            }
            case Step::Kind::Track: {
                const MenuHandle m = desktop.CreatePopupMenu();
                ASSERT_NE(m, 0u);
                for (const MenuItem& item : s.items) desktop.AppendMenuItem(m, item.flags, item.id, item.text);
                side->PickInNextMenu(s.items, s.count);
                desktop.TrackPopupMenu(m, desktop.CursorPos());
                desktop.DestroyMenu(m);
                EXPECT_EQ(side->CommandsArrived(), s.ids);
                break;
            }
            case Step::Kind::Notice:
                side->AnswerNextNotice(s.answer);
                EXPECT_EQ(desktop.ShowMessageBox("\x90\xDA\x91\xB1\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48", s.type),
                          static_cast<int>(s.result));
                break;
        }
    }
}

}  // namespace desktop_contract
