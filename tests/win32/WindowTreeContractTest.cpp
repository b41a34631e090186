// The shared table of window-tree cases against real windows of this
// process: classes registered under the case's names, windows made with
// CreateWindowExW and sized so that their client areas have the case's
// heights. A window the case calls stubborn counts the close requests it
// handles and stays; any other counts them and lets the system close it.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "contract/WindowTreeContract.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/Win32WindowTree.h"

namespace {

using window_tree_contract::Window;

// What a window of the case needs from its procedure.
struct WindowState {
    int closes = 0;
    bool ignoresClose = false;
};

LRESULT CALLBACK CaseWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (state) {
            ++state->closes;
            if (state->ignoresClose) return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

constexpr UINT kAllHandled = WM_APP + 0x51;

class RealDesk final : public window_tree_contract::Desk {
public:
    explicit RealDesk(const std::vector<Window>& windows) : m_states(windows.size()) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        for (const Window& w : windows) {
            const std::wstring name = win32::Widen(w.className);
            if (!m_classes.insert(name).second) continue;
            WNDCLASSW wc;
            ZeroMemory(&wc, sizeof wc);
            wc.lpfnWndProc = CaseWindowProc;
            wc.hInstance = instance;
            wc.lpszClassName = m_classes.find(name)->c_str();
            EXPECT_NE(RegisterClassW(&wc), 0) << w.className;
        }
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const Window& w = windows[i];
            const HWND parent = w.parent < 0 ? nullptr : m_hwnds.at(static_cast<std::size_t>(w.parent));
            const DWORD style = w.style | (parent ? WS_CHILD : 0);
            RECT want{0, 0, 200, w.clientHeight};
            if (!parent) AdjustWindowRectEx(&want, style, FALSE, 0);
            const HWND hwnd =
                CreateWindowExW(0, win32::Widen(w.className).c_str(), win32::Widen(w.title).c_str(), style, 0, 0,
                                want.right - want.left, want.bottom - want.top, parent, nullptr, instance, nullptr);
            EXPECT_NE(hwnd, nullptr) << "window " << i;
            m_states[i].ignoresClose = w.ignoresClose;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_states[i]));
            if (w.visible) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
            m_hwnds.push_back(hwnd);
        }
        // Each level stacked as the case lists it: every window put at the
        // bottom in turn.
        for (const HWND hwnd : m_hwnds)
            SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ~RealDesk() override {
        for (const HWND hwnd : m_hwnds)
            if (IsWindow(hwnd)) DestroyWindow(hwnd);
        HandlePosted();
        for (const std::wstring& name : m_classes) UnregisterClassW(name.c_str(), GetModuleHandleW(nullptr));
    }

    IWindowTree& tree() override { return m_tree; }
    WindowRef Ref(int i) override { return reinterpret_cast<WindowRef>(Hwnd(i)); }
    void Show(int i, bool shown) override { ShowWindow(Hwnd(i), shown ? SW_SHOWNOACTIVATE : SW_HIDE); }
    void SetTitle(int i, const std::string& title) override {
        EXPECT_TRUE(SetWindowTextW(Hwnd(i), win32::Widen(title).c_str()));
    }
    void BringToTop(int i) override {
        SetWindowPos(Hwnd(i), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    void Destroy(int i) override { EXPECT_TRUE(DestroyWindow(Hwnd(i))); }
    // A message of the thread's own posted after the requests comes out of
    // the queue after them: once it is seen, they have all been handled. The
    // deadline only keeps a fault from hanging the run.
    void HandlePosted() override {
        ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), kAllHandled, 0, 0));
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 10000) {
            MSG msg;
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
                continue;
            }
            if (msg.hwnd == nullptr && msg.message == kAllHandled) return;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        ADD_FAILURE() << "the posted messages were not handled";
    }
    int ClosesHandled(int i) override { return m_states.at(static_cast<std::size_t>(i)).closes; }

private:
    HWND Hwnd(int i) { return m_hwnds.at(static_cast<std::size_t>(i)); }

    Win32WindowTree m_tree;
    std::set<std::wstring> m_classes;
    std::vector<WindowState> m_states;
    std::vector<HWND> m_hwnds;
};

class Win32WindowTreeContract : public ::testing::TestWithParam<window_tree_contract::Case> {};

TEST_P(Win32WindowTreeContract, Holds) {
    window_tree_contract::RunCase(GetParam(), [](const std::vector<Window>& windows) {
        return std::make_unique<RealDesk>(windows);
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32WindowTreeContract, ::testing::ValuesIn(window_tree_contract::Cases()),
                         window_tree_contract::CaseName);

}  // namespace
