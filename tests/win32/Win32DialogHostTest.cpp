// The dialog host over a real modal dialog: the controls take and give back
// Shift-JIS text through UTF-16, the list behaves the same on every system
// for positions outside it, the focus lands where a failed field is mended
// without moving the default button, boxes belong to the dialog, commands
// reach the logic with their id and code, and once the dialog has ended
// nothing reaches the logic and the controls answer as empty.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DialogHostTestIds.h"
#include "resource.h"
#include "dialogs/DialogControls.h"
#include "platform/win32/Win32DialogHost.h"

namespace {

// 接続先ソフト ﾃｽﾄ: full-width characters, one whose trail byte is a
// backslash's, and one-byte katakana.
const std::string kJapanese = "\x90\xDA\x91\xB1\x90\xE6\x83\x5C\x83\x74\x83\x67 \xC3\xBD\xC4";
const std::wstring kJapaneseWide = L"\u63A5\u7D9A\u5148\u30BD\u30D5\u30C8 \uFF83\uFF7D\uFF84";
const std::string kSecond = "\x8E\x96\x8B\xC6\x8F\x8A";  // 事業所
const std::wstring kSecondWide = L"\u4E8B\u696D\u6240";

constexpr int kEnKillFocus = 0x200;
const wchar_t kCaption[] = L"PellowDialogTest";

// A dialog's logic scripted by the test: what the first message does, and
// what each command does after it has been recorded. Without a script for
// it, Cancel ends the dialog as the real dialogs do.
class ScriptedEvents final : public IDialogEvents {
public:
    std::function<bool()> onInit;
    std::function<void(int, int)> onCommand;
    std::vector<std::pair<int, int>> commands;
    int inits = 0;
    int callsAfterEnd = 0;
    bool ended = false;

    bool OnInitDialog() override {
        ++inits;
        return onInit ? onInit() : true;
    }
    void OnCommand(int id, int code) override {
        if (ended) ++callsAfterEnd;
        commands.emplace_back(id, code);
        if (onCommand) onCommand(id, code);
    }
};

// A shown box owned by another window: a message box, not the dialog.
BOOL CALLBACK FindOwnedBox(HWND w, LPARAM lp) {
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, 32);
    if (std::wstring(cls) == L"#32770" && IsWindowVisible(w) && GetWindow(w, GW_OWNER) != nullptr) {
        *reinterpret_cast<HWND*>(lp) = w;
        return FALSE;
    }
    return TRUE;
}

class Win32DialogHostTest : public ::testing::Test {
protected:
    // Runs the test's template; a dialog that the test failed to end is
    // ended after a while, so a fault fails the test instead of hanging it.
    int Run(int templateId = IDD_HOSTTEST) {
        s_host = &host;
        const UINT_PTR watchdog = SetTimer(nullptr, 0, 20000, Watchdog);
        const int result = host.Run(GetModuleHandleW(nullptr), templateId, events);
        KillTimer(nullptr, watchdog);
        s_host = nullptr;
        return result;
    }

    // The end, as the logic asks for it; later commands are counted.
    void End(int result) {
        events.ended = true;
        host.End(result);
    }

    void Post(int id, int code) {
        PostMessageW(host.hwnd(), WM_COMMAND, MAKEWPARAM(id, code),
                     reinterpret_cast<LPARAM>(GetDlgItem(host.hwnd(), id)));
    }

    HWND Item(int id) { return GetDlgItem(host.hwnd(), id); }

    std::wstring WideText(int id) {
        wchar_t buf[256] = {};
        GetDlgItemTextW(host.hwnd(), id, buf, 256);
        return buf;
    }

    Win32DialogHost host{kCaption};
    ScriptedEvents events;

private:
    static void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD) {
        ADD_FAILURE() << "the dialog did not end";
        if (s_host && s_host->hwnd()) EndDialog(s_host->hwnd(), -2);
    }
    static inline Win32DialogHost* s_host = nullptr;
};

}  // namespace

TEST_F(Win32DialogHostTest, TextsAndCheckMarksRoundTripThroughTheControls) {
    events.onInit = [&] {
        host.SetText(IDC_HT_NAME, kJapanese);
        EXPECT_EQ(WideText(IDC_HT_NAME), kJapaneseWide) << "the control holds the text as UTF-16 of code page 932";
        EXPECT_EQ(host.Text(IDC_HT_NAME), kJapanese);
        SetDlgItemTextW(host.hwnd(), IDC_HT_NUMBER, kSecondWide.c_str());
        EXPECT_EQ(host.Text(IDC_HT_NUMBER), kSecond) << "what a user types comes back as Shift-JIS";
        host.SetText(IDC_HT_NAME, "");
        EXPECT_EQ(host.Text(IDC_HT_NAME), "");

        EXPECT_FALSE(host.Checked(IDC_HT_FLAG));
        host.SetChecked(IDC_HT_FLAG, true);
        EXPECT_TRUE(host.Checked(IDC_HT_FLAG));
        EXPECT_EQ(IsDlgButtonChecked(host.hwnd(), IDC_HT_FLAG), static_cast<UINT>(BST_CHECKED));
        host.SetChecked(IDC_HT_FLAG, false);
        EXPECT_FALSE(host.Checked(IDC_HT_FLAG));

        // The control's own limit is set too: no character is under a byte.
        host.LimitText(IDC_HT_NUMBER, 20);
        EXPECT_EQ(SendMessageW(Item(IDC_HT_NUMBER), EM_GETLIMITTEXT, 0, 0), 20);
        host.LimitText(IDC_HT_NAME, 65535);
        EXPECT_EQ(SendMessageW(Item(IDC_HT_NAME), EM_GETLIMITTEXT, 0, 0), 65535);

        // A control the dialog does not have reads as empty and unchecked.
        EXPECT_EQ(host.Text(4242), "");
        EXPECT_FALSE(host.Checked(4242));
        End(IDCANCEL);
        return true;
    };
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(events.inits, 1);
}

// Puts text on the clipboard, as a user's copy elsewhere would.
void ToClipboard(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    ASSERT_NE(memory, nullptr);
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    CloseClipboard();
}

// A typing limit counts bytes of code page 932, as the settings file does,
// though the control counts UTF-16 units: full-width characters typed or
// pasted stop at half the count, a paste keeps its beginning with the caret
// after it, and text set whole (a stored value over the limit) is shown
// whole and only shrinks.
TEST_F(Win32DialogHostTest, AByteLimitHoldsWholeCharactersTypedOrPasted) {
    const std::wstring one(1, L'\uFF11');  // full-width 1
    auto repeat = [&](std::size_t n) {
        std::wstring w;
        for (std::size_t i = 0; i < n; ++i) w += one;
        return w;
    };
    auto caret = [&](HWND box) {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, end) << "nothing left selected";
        return end;
    };
    events.onInit = [&] {
        const HWND box = Item(IDC_HT_NUMBER);
        host.LimitText(IDC_HT_NUMBER, 20);

        for (int i = 0; i < 20; ++i) SendMessageW(box, WM_CHAR, one[0], 1);
        EXPECT_EQ(WideText(IDC_HT_NUMBER), repeat(10)) << "typed";
        EXPECT_EQ(host.Text(IDC_HT_NUMBER).size(), 20u);
        SendMessageW(box, WM_CHAR, L'5', 1);
        EXPECT_EQ(WideText(IDC_HT_NUMBER), repeat(10)) << "full";
        EXPECT_EQ(caret(box), 10u);

        host.SetText(IDC_HT_NUMBER, "");
        const std::wstring pasted = repeat(20);
        ToClipboard(host.hwnd(), pasted);
        SendMessageW(box, WM_PASTE, 0, 0);
        EXPECT_EQ(WideText(IDC_HT_NUMBER), repeat(10)) << "pasted into an empty box";

        host.SetText(IDC_HT_NUMBER, "0312");
        SendMessageW(box, EM_SETSEL, 2, 2);
        SendMessageW(box, WM_PASTE, 0, 0);
        EXPECT_EQ(WideText(IDC_HT_NUMBER), L"03" + repeat(8) + L"12") << "pasted into the middle";
        EXPECT_EQ(caret(box), 10u);
        EXPECT_EQ(host.Text(IDC_HT_NUMBER).size(), 20u);

        // 23 bytes, as the settings file may hold: eleven full-width and a 2.
        std::string sjis;
        for (int i = 0; i < 11; ++i) sjis += "\x82\x50";
        sjis += "2";
        host.SetText(IDC_HT_NUMBER, sjis);
        EXPECT_EQ(host.Text(IDC_HT_NUMBER), sjis) << "shown whole";
        SendMessageW(box, EM_SETSEL, 12, 12);
        SendMessageW(box, WM_CHAR, one[0], 1);
        EXPECT_EQ(host.Text(IDC_HT_NUMBER), sjis) << "never longer";
        SendMessageW(box, WM_CHAR, L'\b', 1);
        EXPECT_EQ(host.Text(IDC_HT_NUMBER).size(), 22u) << "shortened";
        SendMessageW(box, WM_CHAR, L'7', 1);
        EXPECT_EQ(WideText(IDC_HT_NUMBER), repeat(11)) << "not lengthened again, and nothing more taken";
        SendMessageW(box, WM_CHAR, L'\b', 1);
        SendMessageW(box, WM_CHAR, L'7', 1);
        SendMessageW(box, WM_CHAR, L'7', 1);
        EXPECT_EQ(WideText(IDC_HT_NUMBER), repeat(10)) << "held at the limit again";

        // Text set whole by another program is held whole as well, as the
        // control's own limit leaves such text alone.
        SetWindowTextW(box, (repeat(10) + L"1").c_str());
        EXPECT_EQ(host.Text(IDC_HT_NUMBER).size(), 21u);
        End(IDCANCEL);
        return true;
    };
    EXPECT_EQ(Run(), IDCANCEL);
}

// The drop-down list and the list box answer the same requests.
TEST_F(Win32DialogHostTest, TheListKeepsTheOrderOfAddingAndSelectsNothingOutsideIt) {
    struct Kind {
        int id;
        UINT count, text, selection;
    };
    const Kind kinds[] = {
        {IDC_HT_LIST, CB_GETCOUNT, CB_GETLBTEXT, CB_GETCURSEL},
        {IDC_HT_ROWS, LB_GETCOUNT, LB_GETTEXT, LB_GETCURSEL},
    };
    events.onInit = [&] {
        for (const Kind& k : kinds) {
            SCOPED_TRACE(k.id);
            EXPECT_EQ(host.ListSelection(k.id), -1) << "an empty list has no selection";
            host.ListAdd(k.id, kJapanese);
            host.ListAdd(k.id, kSecond);
            host.ListAdd(k.id, "ABC");
            // Tab stops are the list box's alone; the drop-down list ignores them.
            host.ListTabStops(k.id, {40, 80});
            const HWND list = Item(k.id);
            EXPECT_EQ(SendMessageW(list, k.count, 0, 0), 3);
            wchar_t name[64] = {};
            SendMessageW(list, k.text, 1, reinterpret_cast<LPARAM>(name));
            EXPECT_EQ(std::wstring(name), kSecondWide) << "unsorted, converted from code page 932";
            EXPECT_EQ(host.ListSelection(k.id), -1) << "adding selects nothing";

            // From a selection to each kind of position.
            const std::vector<std::pair<int, int>> cases = {
                {0, 0}, {2, 2}, {3, -1}, {1, 1}, {-1, -1}, {2, 2}, {99, -1}, {1, 1}, {-5, -1},
            };
            for (const auto& [select, expected] : cases) {
                host.ListSelect(k.id, select);
                EXPECT_EQ(host.ListSelection(k.id), expected) << "after selecting " << select;
                EXPECT_EQ(SendMessageW(list, k.selection, 0, 0), expected) << "the control agrees, after " << select;
            }

            host.ListSelect(k.id, 1);
            host.ListReset(k.id);
            EXPECT_EQ(SendMessageW(list, k.count, 0, 0), 0);
            EXPECT_EQ(host.ListSelection(k.id), -1) << "emptying the list drops the selection";
            host.ListSelect(k.id, 0);
            EXPECT_EQ(host.ListSelection(k.id), -1);
        }
        End(IDOK);
        return true;
    };
    EXPECT_EQ(Run(), IDOK);
}

TEST_F(Win32DialogHostTest, CommandsReachTheLogicWithIdAndCodeAndTheEndIsTheResult) {
    HWND dialog = nullptr;
    int focusAtFirstCommand = 0;
    events.onInit = [&] {
        dialog = host.hwnd();
        Post(IDC_HT_NAME, kEnKillFocus);
        Post(IDC_HT_LIST, CBN_SELCHANGE);
        // A close request as the close box sends it: the dialog manager
        // turns it into Cancel, which the procedure does not swallow.
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        return true;
    };
    events.onCommand = [&](int id, int) {
        if (events.commands.size() == 1) focusAtFirstCommand = GetDlgCtrlID(GetFocus());
        if (id == IDCANCEL) {
            Post(IDOK, BN_CLICKED);
        } else if (id == IDOK) {
            End(42);
            // The logic is done with the dialog: neither a command sent
            // inside the same handler nor the focus leaving the box as the
            // window goes reaches it.
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_HT_FLAG, BN_CLICKED), 0);
            SetFocus(GetDlgItem(dialog, IDC_HT_NAME));
            SetFocus(GetDlgItem(dialog, IDC_HT_NUMBER));
            Post(IDC_HT_NAME, kEnKillFocus);
        }
    };
    EXPECT_EQ(Run(), 42);
    // The controls' own notifications come too: the first box gets the focus.
    const std::vector<std::pair<int, int>> routed = {
        {IDC_HT_NAME, EN_SETFOCUS}, {IDC_HT_NAME, kEnKillFocus}, {IDC_HT_LIST, CBN_SELCHANGE},
        {IDCANCEL, BN_CLICKED}, {IDOK, BN_CLICKED}};
    EXPECT_EQ(events.commands, routed);
    EXPECT_EQ(focusAtFirstCommand, IDC_HT_NAME) << "true from the first message gives the first control the focus";
    EXPECT_EQ(events.callsAfterEnd, 0);

    // The window is gone and the host knows it: nothing reaches the logic,
    // and the controls answer as empty.
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(host.hwnd(), nullptr);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_EQ(events.commands, routed);
    EXPECT_EQ(host.Text(IDC_HT_NAME), "");
    EXPECT_EQ(host.ListSelection(IDC_HT_LIST), -1);
    EXPECT_FALSE(host.Checked(IDC_HT_FLAG));
    host.SetText(IDC_HT_NAME, kJapanese);
    host.End(IDOK);
}

TEST_F(Win32DialogHostTest, AnEndInsideTheFirstMessageClosesTheDialogAtOnce) {
    events.onInit = [&] {
        End(IDOK);
        return true;
    };
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(events.inits, 1);
    EXPECT_TRUE(events.commands.empty());
}

TEST_F(Win32DialogHostTest, FocusAndSelectMovesToTheBoxWithItsTextSelectedAndOkStaysTheDefault) {
    events.onInit = [&] {
        Post(IDC_HT_FLAG, BN_CLICKED);
        return true;
    };
    events.onCommand = [&](int id, int) {
        if (id != IDC_HT_FLAG) return;
        host.BringToFront();
        EXPECT_EQ(GetActiveWindow(), host.hwnd());
        host.SetText(IDC_HT_NUMBER, "0312345678");
        // The keyboard's way to Cancel makes it look like the default for a while.
        auto kind = [&](int button) { return GetWindowLongPtrW(Item(button), GWL_STYLE) & 0x0F; };
        SendMessageW(host.hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDCANCEL)), TRUE);
        EXPECT_EQ(kind(IDCANCEL), BS_DEFPUSHBUTTON);

        host.FocusAndSelect(IDC_HT_NUMBER);
        EXPECT_EQ(GetFocus(), Item(IDC_HT_NUMBER));
        DWORD start = 99, end = 99;
        SendMessageW(Item(IDC_HT_NUMBER), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 10u) << "the whole text is selected, to be typed over";
        EXPECT_EQ(LOWORD(SendMessageW(host.hwnd(), DM_GETDEFID, 0, 0)), IDOK) << "Enter still means OK";
        EXPECT_EQ(kind(IDOK), BS_DEFPUSHBUTTON) << "OK looks like the default again";
        EXPECT_EQ(kind(IDCANCEL), BS_PUSHBUTTON);
        End(IDOK);
    };
    EXPECT_EQ(Run(), IDOK);
}

TEST_F(Win32DialogHostTest, AMessageBelongsToTheDialogAndCarriesTheProgramsName) {
    std::atomic<HWND> dialog{nullptr};
    std::wstring seenCaption, seenText;
    HWND seenOwner = nullptr;
    std::thread presser;
    events.onInit = [&] {
        dialog = host.hwnd();
        Post(IDC_HT_FLAG, BN_CLICKED);
        return true;
    };
    events.onCommand = [&](int id, int) {
        if (id != IDC_HT_FLAG) return;
        // Another thread answers the box as a user would, once it shows.
        presser = std::thread([&] {
            for (int i = 0; i < 500; ++i) {
                HWND box = nullptr;
                EnumThreadWindows(GetWindowThreadProcessId(dialog.load(), nullptr), FindOwnedBox,
                                  reinterpret_cast<LPARAM>(&box));
                if (box) {
                    wchar_t buf[256] = {};
                    GetWindowTextW(box, buf, 256);
                    seenCaption = buf;
                    seenOwner = GetWindow(box, GW_OWNER);
                    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                        wchar_t text[256] = {};
                        GetWindowTextW(child, text, 256);
                        wchar_t cls[32] = {};
                        GetClassNameW(child, cls, 32);
                        if (std::wstring(cls) == L"Static" && text[0] != L'\0') seenText = text;
                    }
                    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    return;
                }
                Sleep(20);
            }
        });
        host.ShowMessage(kJapanese);
        End(IDOK);
    };
    EXPECT_EQ(Run(), IDOK);
    presser.join();
    EXPECT_EQ(seenCaption, kCaption);
    EXPECT_EQ(seenOwner, dialog.load());
    EXPECT_EQ(seenText, kJapaneseWide);
}

TEST_F(Win32DialogHostTest, AMissingTemplateCountsAsCancelledAndRunsNoLogic) {
    const int result = host.Run(GetModuleHandleW(nullptr), 4999, events);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(events.inits, 0);
    EXPECT_TRUE(events.commands.empty());
    EXPECT_EQ(host.hwnd(), nullptr);
}

TEST_F(Win32DialogHostTest, APictureWithAnEdgeShowsItsBitmapOneToOne) {
    // The About box's banner has a sunken edge; its inside must be the whole
    // picture, or rows of the picture are dropped to make it fit.
    events.onInit = [&] {
        HWND banner = Item(IDC_BANNER);
        EXPECT_NE(banner, nullptr);
        const auto bitmap = reinterpret_cast<HBITMAP>(SendMessageW(banner, STM_GETIMAGE, IMAGE_BITMAP, 0));
        BITMAP info{};
        EXPECT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
        RECT inside{};
        GetClientRect(banner, &inside);
        EXPECT_EQ(inside.right, info.bmWidth);
        EXPECT_EQ(inside.bottom, info.bmHeight);
        EXPECT_EQ(info.bmWidth, 200);
        EXPECT_EQ(info.bmHeight, 40);
        End(IDOK);
        return true;
    };
    EXPECT_EQ(Run(IDD_ABOUTBOX), IDOK);
}

// The logic's own move of the focus lands on the control; the history's
// list draws its rows itself, each field in its column, an amount flush
// right against the end of its own, the others from their stop.
TEST_F(Win32DialogHostTest, FocusMovesAndTheOwnerDrawnListPutsFieldsInTheirColumns) {
    events.onInit = [&] {
        host.Focus(IDC_HIST_LIST);
        EXPECT_EQ(GetFocus(), Item(IDC_HIST_LIST));
        host.Focus(IDC_HIST_TARIFF);
        EXPECT_EQ(GetFocus(), Item(IDC_HIST_TARIFF));

        host.ListTabStops(IDC_HIST_LIST, {62, 100, -170, 210});
        host.ListAdd(IDC_HIST_LIST, "W\tW\tW\tW\tW");
        const HWND list = Item(IDC_HIST_LIST);
        RECT client;
        GetClientRect(list, &client);
        const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        // The row drawn into a bitmap of its own, white, as the list asks for it.
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof bi.bmiHeader, client.right, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HDC screen = GetDC(nullptr);
        const HDC dc = CreateCompatibleDC(screen);
        const HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        DRAWITEMSTRUCT d = {};
        d.CtlType = ODT_LISTBOX;
        d.CtlID = IDC_HIST_LIST;
        d.itemID = 0;
        d.itemAction = ODA_DRAWENTIRE;
        d.hwndItem = list;
        d.hDC = dc;
        d.rcItem = {0, 0, client.right, height};
        EXPECT_TRUE(SendMessageW(host.hwnd(), WM_DRAWITEM, IDC_HIST_LIST, reinterpret_cast<LPARAM>(&d)));
        GdiFlush();
        // The columns where ink stands, as pixels from the row's left.
        const auto* px = static_cast<const std::uint32_t*>(bits);
        const std::uint32_t background = px[0];
        std::vector<int> inked;
        for (int x = 0; x < client.right; ++x)
            for (int y = 0; y < height; ++y)
                if (px[y * client.right + x] != background) {
                    inked.push_back(x);
                    break;
                }
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);

        auto across = [&](int units) {
            RECT r{0, 0, units, 0};
            MapDialogRect(host.hwnd(), &r);
            return r.right;
        };
        // The first ink of a field at or after a place, and the last before one.
        auto firstFrom = [&](int x) {
            for (const int i : inked)
                if (i >= x) return i;
            return -1;
        };
        auto lastBefore = [&](int x) {
            int last = -1;
            for (const int i : inked)
                if (i < x) last = i;
            return last;
        };
        const int slack = across(2);
        // Left-aligned fields begin at their stop.
        EXPECT_LE(firstFrom(across(100)) - across(100), slack);
        EXPECT_LE(firstFrom(across(210)) - across(210), slack);
        // The amount ends at the end of its column, short of the next stop.
        const int amountEnd = lastBefore(across(210));
        EXPECT_GT(amountEnd, across(200)) << "flush right, not left at " << across(170);
        EXPECT_LT(amountEnd, across(210));
        EXPECT_EQ(lastBefore(across(190)), lastBefore(across(170))) << "nothing at the column's left";
        End(IDOK);
        return false;
    };
    EXPECT_EQ(Run(IDD_HISTORY), IDOK);
}
