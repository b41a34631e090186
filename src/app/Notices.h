// The window's notices. A box (Show) answers a command of the user's. A
// notice of the program's own (Tell) answers none: a balloon over the icon,
// which opens no message loop, so it may be given in the middle of a dial, a
// hang-up or a tick. One balloon at a time, the next after the balloon
// timer; the same text already waiting is not queued twice. Only when the
// notification area refuses the balloon does the notice become a box, opened
// from the message loop once no handler of the window is running.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "app/Desktop.h"

class Notices {
public:
    // icon: the window's icon record, which a balloon names; handlers: how
    // many of the window's handlers are running now.
    Notices(IDesktop& desktop, const TrayIconData& icon, const int& handlers)
        : m_desktop(desktop), m_icon(icon), m_handlers(handlers) {}

    // Brings the window forward and shows a modal box; returns the button.
    int Show(const std::string& text, unsigned type);
    void Tell(const std::string& text);
    void TimerFired();
    // The window's handlers are done: refused balloons' boxes are posted.
    void AtRest() { PostDueBoxes(); }
    // The posted command came back: from the outermost handler the boxes
    // show now; from another handler's box they wait until it is done.
    void ShowPosted();
    // The icon is gone: no balloon follows.
    void StopBalloons();
    // The window closes and no posted message reaches it any more: what the
    // icon can no longer show is shown now, as boxes. Nested inside another
    // handler's box, they wait for that handler instead.
    void ShowLeftAsBoxes();

    std::uint32_t timer() const { return m_nBalloonTimer; }
    // Balloons waiting their turn and boxes waiting for the message loop.
    std::size_t waiting() const { return m_balloonsWaiting.size() + m_boxesDue.size(); }

private:
    // A balloon stays this long before the next one may replace it.
    static constexpr std::uint32_t kBalloonMs = 10000;

    // Shows the balloons waiting, as far as the timer lets; a refused one
    // waits for the message loop as a box.
    void ShowWaitingBalloons();
    void PostDueBoxes();
    void ShowDueBoxes();

    IDesktop& m_desktop;
    const TrayIconData& m_icon;
    const int& m_handlers;
    std::uint32_t m_nBalloonTimer = 0;
    std::deque<std::string> m_balloonsWaiting;
    std::deque<std::string> m_boxesDue;
    bool m_boxesPosted = false;
};
