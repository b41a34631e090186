// The shared table of dialog cases against the platform's dialog host over
// the program's settings dialog. The steps run from a timer of the thread:
// its event comes only when the queue holds nothing else, so each step
// starts once everything the last one posted has been handled, in the
// dialog's loop or in a message box's. A message box that shows is read and
// answered with OK before anything else happens, as a user would.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "contract/DialogContract.h"
#include "platform/win32/Win32DialogHost.h"
#include "platform/win32/Win32Text.h"
#include "resource.h"

namespace {

using dialog_contract::Step;

// Plays one case's steps against a real dialog. Run blocks inside the host while Tick, called by
// the timer, does one thing per call: answer a box, send pending input, or start a step. Input
// that must wait for a focus change is parked in m_typing or m_keyDown and sent by a later Tick.
class Runner {
public:
    explicit Runner(const dialog_contract::Case& c) : m_case(c), m_logic(m_host, c.dialog) {
        m_logic.onInit = [this] {
            // A thread timer's callback gets no user pointer, so this static must be set before
            // the timer can fire.
            s_runner = this;
            // Without a window the system picks the timer's id, and KillTimer needs the returned
            // value.
            m_timer = SetTimer(nullptr, 0, 10, OnTimer);
        };
    }

    void Run() {
        // Blocks until the dialog closes, so m_result holds the dialog's result only for steps run
        // after this line.
        m_result = m_host.Run(GetModuleHandleW(nullptr), m_case.dialog, m_logic);
        KillTimer(nullptr, m_timer);
        s_runner = nullptr;
        // What the case reads after the end.
        while (!m_timedOut && m_next < m_case.steps.size()) RunStep(m_case.steps[m_next++]);
        EXPECT_FALSE(m_timedOut) << "the steps did not finish";
        EXPECT_EQ(m_next, m_case.steps.size());
    }

private:
    // Message boxes and ordinary dialogs share the class #32770, so the owner check is what tells
    // a box from the dialog itself. Returning FALSE ends the enumeration at the first match.
    static BOOL CALLBACK FindBox(HWND w, LPARAM lp) {
        auto* self = reinterpret_cast<Runner*>(lp);
        wchar_t cls[32] = {};
        GetClassNameW(w, cls, 32);
        if (std::wstring(cls) == L"#32770" && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == self->m_host.hwnd())
            self->m_box = w;
        return self->m_box == nullptr;
    }

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
        if (s_runner) s_runner->Tick();
    }

    // The box's text: its static with text, as the user reads it.
    std::string BoxText(HWND box) {
        // A message box's icon is also a Static control but has no text, hence the check for an
        // empty string.
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t cls[32] = {}, text[512] = {};
            GetClassNameW(child, cls, 32);
            GetWindowTextW(child, text, 512);
            if (std::wstring(cls) == L"Static" && text[0] != L'\0') return win32::Narrow(text);
        }
        return {};
    }

    void Tick() {
        // At 10 ms a tick, the limit is reached after about 30 seconds at the earliest. The flag
        // also keeps Run from playing the remaining steps.
        if (++m_ticks > 3000) {
            m_timedOut = true;
            if (m_host.hwnd()) EndDialog(m_host.hwnd(), -2);
            return;
        }
        m_box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(this));
        if (m_box) {
            // Several ticks can find the same box before it closes; comparing handles records its
            // text and clicks OK only once.
            if (m_answered == m_box) return;  // answered, not yet gone
            m_answered = m_box;
            m_messages.push_back(BoxText(m_box));
            PostMessageW(m_box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return;
        }
        // A step's call can open a box whose loop dispatches this timer again. The box is answered
        // above, but the next step must not start before the current one returns.
        if (m_inStep) return;  // a box's loop inside a step's own call
        if (!m_typing.empty()) {
            // The keys go to whatever has the focus now.
            const HWND focus = GetFocus();
            // Selects the whole text, so the first character typed replaces what was there.
            SendMessageW(focus, EM_SETSEL, 0, -1);
            // A lone backspace stands for empty text: it deletes the selection and types nothing.
            if (m_typing == L"\b") {
                PostMessageW(focus, WM_CHAR, VK_BACK, 0);
            } else {
                for (const wchar_t ch : m_typing) PostMessageW(focus, WM_CHAR, ch, 0);
            }
            m_typing.clear();
            return;
        }
        if (m_keyDown != 0) {
            const HWND focus = GetFocus();
            PostMessageW(focus, WM_KEYDOWN, m_keyDown, 1);
            // The high bits mark a key that was down and is now being released; the low 1 is the
            // repeat count.
            PostMessageW(focus, WM_KEYUP, m_keyDown, 0xC0000001);
            m_keyDown = 0;
            return;
        }
        if (m_next >= m_case.steps.size()) {
            KillTimer(nullptr, m_timer);
            if (m_host.hwnd()) m_host.End(IDCANCEL);
            return;
        }
        const Step& s = m_case.steps[m_next++];
        m_inStep = true;
        RunStep(s);
        m_inStep = false;
    }

    void Click(int id) {
        const HWND item = GetDlgItem(m_host.hwnd(), id);
        ASSERT_NE(item, nullptr) << id;
        RECT rc{};
        GetClientRect(item, &rc);
        // A client rectangle starts at 0,0, so half its right and bottom is the centre: 80 by 20
        // gives 40,10.
        const LPARAM at = MAKELPARAM(rc.right / 2, rc.bottom / 2);
        PostMessageW(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(item, WM_LBUTTONUP, 0, at);
    }

    void RunStep(const Step& s) {
        SCOPED_TRACE(m_case.name + ", step " + std::to_string(m_next - 1) + " on control " + std::to_string(s.id));
        const HWND dialog = m_host.hwnd();
        // Only these three kinds read recorded results instead of live controls, so they can still
        // run once the window is gone.
        if (!dialog && s.kind != Step::Kind::EndedWith && s.kind != Step::Kind::CommandsAre &&
            s.kind != Step::Kind::MessagesAre) {
            ADD_FAILURE() << "the dialog has ended";
            return;
        }
        switch (s.kind) {
            case Step::Kind::Focus:
                // With TRUE, the first parameter is the control's handle, and the dialog manager
                // moves the focus itself.
                PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, s.id)), TRUE);
                break;
            case Step::Kind::Type:
                Click(s.id);
                // Only stored here, because the posted click must be handled before the control
                // has the focus.
                m_typing = s.text.empty() ? std::wstring(L"\b") : win32::Widen(s.text);
                break;
            case Step::Kind::Tick:
            case Step::Kind::Press:
                Click(s.id);
                break;
            case Step::Kind::Choose:
                // The next entry below the selected one, as the down arrow
                // gives it once the list has the focus.
                EXPECT_EQ(s.index, m_host.ListSelection(s.id) + 1) << "the cases choose the next entry";
                PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, s.id)), TRUE);
                // Sent on a later tick, once the focus has moved. For index 2, entry 1 must be
                // selected now.
                m_keyDown = VK_DOWN;
                break;
            case Step::Kind::FocusIs:
                EXPECT_EQ(GetDlgCtrlID(GetFocus()), s.id);
                break;
            case Step::Kind::TextIs:
                EXPECT_EQ(m_host.Text(s.id), s.text);
                break;
            case Step::Kind::WholeTextSelected: {
                // Starting at 99 keeps a message that fills in nothing from passing as a selection
                // from 0.
                DWORD start = 99, end = 99;
                SendDlgItemMessageW(dialog, s.id, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                    reinterpret_cast<LPARAM>(&end));
                EXPECT_EQ(start, 0u);
                EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(GetDlgItem(dialog, s.id))));
                break;
            }
            case Step::Kind::CheckedIs:
                EXPECT_EQ(m_host.Checked(s.id), s.flag);
                break;
            case Step::Kind::SelectionIs:
                EXPECT_EQ(m_host.ListSelection(s.id), s.index);
                break;
            case Step::Kind::RowsAre: {
                std::vector<std::string> rows;
                // A failed count is negative, so the loop is skipped and the rows stay empty.
                const auto count = SendDlgItemMessageW(dialog, s.id, LB_GETCOUNT, 0, 0);
                for (LRESULT i = 0; i < count; ++i) {
                    wchar_t row[256] = {};
                    SendDlgItemMessageW(dialog, s.id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
                    rows.push_back(win32::Narrow(row));
                }
                EXPECT_EQ(rows, s.texts);
                break;
            }
            case Step::Kind::CommandsAre:
                EXPECT_EQ(m_logic.commands, s.commands);
                break;
            case Step::Kind::MessagesAre:
                EXPECT_EQ(m_messages, s.texts);
                break;
            case Step::Kind::EndedWith:
                // The end is seen once the dialog's loop has returned.
                EXPECT_EQ(dialog, nullptr) << "the dialog is still open";
                EXPECT_EQ(m_result, s.index);
                break;
        }
    }

    static inline Runner* s_runner = nullptr;

    const dialog_contract::Case& m_case;
    // Must stay declared before m_logic, whose constructor receives it.
    Win32DialogHost m_host{L"Pellowdraxim"};
    dialog_contract::Logic m_logic;
    UINT_PTR m_timer = 0;
    std::size_t m_next = 0;
    int m_ticks = 0;
    bool m_timedOut = false;
    bool m_inStep = false;
    HWND m_box = nullptr;
    HWND m_answered = nullptr;
    std::vector<std::string> m_messages;
    std::wstring m_typing;
    WPARAM m_keyDown = 0;
    int m_result = 0;
};

class Win32DialogContract : public ::testing::TestWithParam<dialog_contract::Case> {};

// The timer callback runs on this same thread, so failures in Tick count against this test.
TEST_P(Win32DialogContract, Holds) {
    Runner runner(GetParam());
    runner.Run();
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32DialogContract, ::testing::ValuesIn(dialog_contract::Cases()),
                         dialog_contract::CaseName);

}  // namespace
