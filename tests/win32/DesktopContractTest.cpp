// The shared table of desktop cases against the real port, attached to a
// hidden top-level window of this process as the program's main window is.
// Its timer events are counted by the window's procedure; notices are
// answered by a timer of the thread, which the box's own message loop runs.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contract/DesktopContract.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Text.h"

namespace {

using desktop_contract::MenuItem;

// Upper bound for each wait, so a message that does not come fails the case and does not hang the
// run.
constexpr DWORD kDeadlineMs = 20000;
// A marker posted to the thread itself, with no window, from the range Windows leaves to
// applications.
constexpr UINT kAllHandled = WM_APP + 0x52;
const wchar_t kClass[] = L"PellowDesktopContract";

// Window, timers, menus and notices all run on the thread of the test, so nothing arrives unless a
// message loop runs: one of the loops here, or the one inside a menu or a box.
class RealSide final : public desktop_contract::Side {
public:
    RealSide() : m_desktop(GetModuleHandleW(nullptr), L"Pellowdraxim") {
        WNDCLASSW wc;
        ZeroMemory(&wc, sizeof wc);
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassW(&wc);
        m_hwnd = CreateWindowExW(0, kClass, L"Pellowdraxim", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(m_hwnd, nullptr);
        // Set only after creation, so Proc sees a null pointer for the creation messages and
        // leaves them to DefWindowProcW.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_desktop.Attach(m_hwnd);
    }
    ~RealSide() override {
        // The port lets go of the window while it still exists, and the class can be unregistered
        // only once its window is gone.
        m_desktop.Detach();
        DestroyWindow(m_hwnd);
        UnregisterClassW(kClass, GetModuleHandleW(nullptr));
        s_answer = nullptr;
    }

    IDesktop& desktop() override { return m_desktop; }

    // Pumps messages until done says so or the time is up. The condition is asked first, so one
    // that already holds returns without handling a message.
    bool Run(const std::function<void(std::uint32_t)>& seen, const std::function<bool()>& done) override {
        // Points at the caller's function and is valid only during this call. Timer events handled
        // at other times are dropped by Proc.
        m_seen = &seen;
        const DWORD start = GetTickCount();
        bool ok = false;
        // Unsigned subtraction stays right when the tick count wraps round to 0.
        while (!(ok = done()) && GetTickCount() - start < kDeadlineMs) {
            MSG msg;
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            } else {
                // Wakes after 50 ms even without input, so a condition that depends only on time
                // is asked again.
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            }
        }
        m_seen = nullptr;
        return ok;
    }

    // The queue says a timer's event waits; nothing is taken out of it.
    bool RunUntilDue() override {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kDeadlineMs) {
            // The high word tells what is in the queue now; the low word would only tell what was
            // added since the last call.
            if (HIWORD(GetQueueStatus(QS_TIMER)) & QS_TIMER) return true;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_TIMER);
        }
        return false;
    }

    std::vector<MenuItem> Items(MenuHandle menu) override {
        const HMENU h = reinterpret_cast<HMENU>(menu);
        std::vector<MenuItem> items;
        const int n = GetMenuItemCount(h);
        for (int pos = 0; pos < n; ++pos) {
            const UINT state = GetMenuState(h, static_cast<UINT>(pos), MF_BYPOSITION);
            MenuItem item;
            item.flags = state & (MF_CHECKED | MF_SEPARATOR);
            // A separator has neither command nor text, so both keep their defaults.
            if (!(state & MF_SEPARATOR)) {
                item.id = GetMenuItemID(h, pos);
                wchar_t text[128] = {};
                GetMenuStringW(h, static_cast<UINT>(pos), text, 128, MF_BYPOSITION);
                item.text = win32::Narrow(text);
            }
            items.push_back(item);
        }
        return items;
    }

    // The keys a user would press, queued before the menu opens: the menu's
    // own loop reads them. Down moves to the next item, over separators,
    // from none to the first; Enter picks, Esc closes.
    void PickInNextMenu(const std::vector<MenuItem>& items, int position) override {
        // The last argument of the release carries the two top bits that mark a key as previously
        // down and now going up, with a repeat count of 1.
        const auto key = [&](WPARAM vk) {
            PostMessageW(m_hwnd, WM_KEYDOWN, vk, 1);
            PostMessageW(m_hwnd, WM_KEYUP, vk, 0xC0000001);
        };
        if (position < 0) {
            key(VK_ESCAPE);
            return;
        }
        // Counts the items up to and including the wanted one, without separators. For item,
        // separator, item and position 2 that is two presses of Down, then Enter. The position has
        // to name an item, not a separator.
        int downs = 0;
        for (int i = 0; i <= position; ++i)
            if (!(items.at(static_cast<std::size_t>(i)).flags & MF_SEPARATOR)) ++downs;
        for (int i = 0; i < downs; ++i) key(VK_DOWN);
        key(VK_RETURN);
    }

    std::vector<std::uint32_t> CommandsArrived() override {
        // Posted messages are taken in order, so once this marker comes back, commands posted
        // before it have gone through Proc.
        EXPECT_TRUE(PostThreadMessageW(GetCurrentThreadId(), kAllHandled, 0, 0));
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kDeadlineMs) {
            MSG msg;
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
                continue;
            }
            if (msg.hwnd == nullptr && msg.message == kAllHandled) break;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        std::vector<std::uint32_t> ids;
        // Hands over the list and leaves an empty one, so the next call returns only later
        // commands.
        ids.swap(m_commands);
        return ids;
    }

    // Pressing OK or Cancel, or Esc (which is Cancel to the box), once the
    // box shows.
    void AnswerNextNotice(int button) override {
        m_button = button;
        s_answer = this;
        SetTimer(nullptr, 0, 20, Answer);
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<RealSide*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == WM_COMMAND && self) {
            self->m_commands.push_back(static_cast<std::uint32_t>(wParam));
            return 0;
        }
        if (msg == WM_TIMER && self) {
            // For WM_TIMER, wParam is the timer's id. The answering timer does not come through
            // here, as DispatchMessageW calls its callback directly.
            if (self->m_seen) (*self->m_seen)(static_cast<std::uint32_t>(wParam));
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    static BOOL CALLBACK FindBox(HWND w, LPARAM lp) {
        auto* self = reinterpret_cast<RealSide*>(lp);
        wchar_t cls[32] = {};
        GetClassNameW(w, cls, 32);
        // #32770 is the window class of system dialogs. The owner test keeps out boxes that do not
        // belong to this window.
        if (std::wstring(cls) == L"#32770" && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == self->m_hwnd) {
            self->m_box = w;
            return FALSE;
        }
        return TRUE;
    }

    static void CALLBACK Answer(HWND, UINT, UINT_PTR timer, DWORD) {
        RealSide* self = s_answer;
        if (!self) {
            KillTimer(nullptr, timer);
            return;
        }
        // Cleared on each tick, so a handle from an earlier notice cannot be taken for the new
        // box.
        self->m_box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(self));
        if (!self->m_box) return;  // not shown yet
        // Stopped before the answer is posted, so one call answers one box.
        KillTimer(nullptr, timer);
        s_answer = nullptr;
        PostMessageW(self->m_box, WM_COMMAND, MAKEWPARAM(self->m_button, BN_CLICKED), 0);
    }

    // Static because a timer callback is given no pointer of its own. When it is null, a timer
    // still running stops itself at its next tick.
    static inline RealSide* s_answer = nullptr;

    Win32Desktop m_desktop;
    HWND m_hwnd = nullptr;
    HWND m_box = nullptr;
    int m_button = IDOK;
    const std::function<void(std::uint32_t)>* m_seen = nullptr;
    std::vector<std::uint32_t> m_commands;
};

class Win32DesktopContract : public ::testing::TestWithParam<desktop_contract::Case> {};

TEST_P(Win32DesktopContract, Holds) {
    desktop_contract::RunCase(GetParam(), [] { return std::make_unique<RealSide>(); });
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32DesktopContract, ::testing::ValuesIn(desktop_contract::Cases()),
                         desktop_contract::CaseName);

}  // namespace
