#include "app/Notices.h"

#include <utility>

#include "app/TrayMenu.h"

int Notices::Show(const std::string& text, unsigned type) {
    m_desktop.Activate();
    return m_desktop.ShowMessageBox(text, type);
}

void Notices::Tell(const std::string& text) {
    // A notice already waiting is not shown a second time.
    for (const std::string& waiting : m_balloonsWaiting)
        if (waiting == text) return;
    for (const std::string& due : m_boxesDue)
        if (due == text) return;
    m_balloonsWaiting.push_back(text);
    ShowWaitingBalloons();
}

void Notices::ShowWaitingBalloons() {
    // The notification area shows one balloon and replaces it with the
    // next at once: each gets its time before the next is given.
    while (m_nBalloonTimer == 0 && !m_balloonsWaiting.empty()) {
        std::string text = std::move(m_balloonsWaiting.front());
        m_balloonsWaiting.pop_front();
        if (m_icon.cbSize != 0 && m_desktop.ShowBalloon(m_icon, text)) {
            // Without its timer the next balloon simply follows at once.
            m_nBalloonTimer = m_desktop.SetTimer(TimerIdOf(m_desktop, TimerSlot::Balloon), kBalloonMs);
            continue;
        }
        m_desktop.Trace("the balloon was refused; the notice waits to be shown as a box");
        m_boxesDue.push_back(std::move(text));
    }
    PostDueBoxes();
}

void Notices::TimerFired() {
    m_desktop.KillTimer(m_nBalloonTimer);
    m_nBalloonTimer = 0;
    ShowWaitingBalloons();
}

void Notices::PostDueBoxes() {
    // Posted, not shown: a box runs a message loop, which must never open
    // inside a dial, a hang-up or a tick. Posted once the outermost handler
    // is done, so it comes back from the window's own message loop.
    if (m_boxesDue.empty() || m_boxesPosted || m_handlers > 0) return;
    m_boxesPosted = true;
    m_desktop.PostCommand(IDM_SHOWTOLD);
}

void Notices::ShowPosted() {
    m_boxesPosted = false;
    // Come through the message loop of another handler's box (the end-minute
    // question, a report): the boxes wait until that handler is done, which
    // posts them again.
    if (m_handlers == 1) ShowDueBoxes();
}

void Notices::ShowDueBoxes() {
    // One at a time; those told while one is open follow it.
    while (!m_boxesDue.empty()) {
        const std::string text = std::move(m_boxesDue.front());
        m_boxesDue.pop_front();
        Show(text, notice::kOk);
    }
}

void Notices::StopBalloons() {
    if (m_nBalloonTimer != 0) m_desktop.KillTimer(m_nBalloonTimer);
    m_nBalloonTimer = 0;
}

void Notices::ShowLeftAsBoxes() {
    if (m_handlers != 1) return;
    for (std::string& text : m_balloonsWaiting) m_boxesDue.push_back(std::move(text));
    m_balloonsWaiting.clear();
    ShowDueBoxes();
}
