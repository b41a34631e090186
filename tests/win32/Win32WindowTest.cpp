// The hidden main window over the real USER32: each message reaches its
// handler, the desktop port knows the window exactly from its first message
// to its last, and once the window is gone (closed, failed in creation, or
// taken down with its owner) no handler runs and nothing is sent to it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/Desktop.h"
#include "platform/win32/PostedEvents.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Window.h"

namespace {

// Every handler call, in order, and what the desktop port held at creation.
class RecordingEvents final : public ITrayEvents {
public:
    explicit RecordingEvents(Win32Desktop& desktop) : m_desktop(desktop) {}

    int createResult = 0;
    std::intptr_t notifyResult = 0;
    std::vector<std::string> calls;
    HWND hwndAtCreate = nullptr;

    int OnCreate() override {
        calls.push_back("create");
        hwndAtCreate = m_desktop.hwnd();
        return createResult;
    }
    void OnClose() override { calls.push_back("close"); }
    void OnQuit() override { calls.push_back("quit"); }
    void OnTimer(std::uint32_t id) override { calls.push_back("timer " + std::to_string(id)); }
    std::intptr_t OnTrayNotify(std::uint32_t mouseMessage) override {
        calls.push_back("notify " + std::to_string(mouseMessage));
        return notifyResult;
    }
    void OnCommand(std::uint32_t command) override { calls.push_back("command " + std::to_string(command)); }
    void OnTaskbarCreated() override { calls.push_back("taskbar"); }
    void OnIconSizeChanged() override { calls.push_back("icon size"); }
    void OnDialEvent(std::uintptr_t conn, std::uint32_t state, std::uint32_t error) override {
        calls.push_back("dial " + std::to_string(conn) + " " + std::to_string(state) + " " + std::to_string(error));
    }
    void OnSoundEnded(std::uint32_t id) override { calls.push_back("sound " + std::to_string(id)); }

private:
    Win32Desktop& m_desktop;
};

// Empties this thread's own queue (messages posted to no window, such as the
// WM_QUIT that destroying the window leaves) and says whether one of them
// was msg.
bool TakeThreadMessage(UINT msg) {
    MSG m;
    bool found = false;
    while (PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE))
        if (m.message == msg) found = true;
    return found;
}

class Win32WindowTest : public ::testing::Test {
protected:
    ~Win32WindowTest() override { TakeThreadMessage(WM_QUIT); }

    HINSTANCE instance = GetModuleHandleW(nullptr);
    Win32Desktop desktop{instance, L"PellowWindowTest"};
    RecordingEvents events{desktop};
};

}  // namespace

TEST_F(Win32WindowTest, EachMessageReachesItsHandlerAndCloseEndsTheLoop) {
    Win32TrayWindow window(instance, desktop);
    events.notifyResult = 77;
    ASSERT_TRUE(window.Create(events));
    const HWND hwnd = window.hwnd();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(events.hwndAtCreate, hwnd) << "the handle is known inside creation, for the timer ids";
    EXPECT_EQ(desktop.hwnd(), hwnd);

    SendMessageW(hwnd, WM_TIMER, 0x1234, 0);
    SendMessageW(hwnd, WM_COMMAND, 105, 0);
    // The whole command word reaches the core, the code in its high half too.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(105, 1), reinterpret_cast<LPARAM>(hwnd));
    EXPECT_EQ(SendMessageW(hwnd, TrayIconData::kCallbackMessage, 0, WM_RBUTTONDOWN), 77);
    SendMessageW(hwnd, TrayIconData::kCallbackMessage, 3, WM_LBUTTONDBLCLK);  // the icon's id is not looked at
    SendMessageW(hwnd, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    SendMessageW(hwnd, WM_USER + 7, 0, 0);  // not routed
    EXPECT_EQ(events.calls, (std::vector<std::string>{"create", "timer 4660", "command 105", "command 65641",
                                                      "notify 516", "notify 515", "taskbar"}));

    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(events.calls.back(), "close");
    EXPECT_FALSE(IsWindow(hwnd)) << "closing destroys the window";
    EXPECT_TRUE(TakeThreadMessage(WM_QUIT)) << "destroying it ends the message loop";
    EXPECT_EQ(window.hwnd(), nullptr);
    EXPECT_EQ(desktop.hwnd(), nullptr);
}

// A balloon whose text does not fit the record is refused, so the notice can
// be told as a box: shown, it would be an empty balloon, which only takes
// away the one on show.
TEST_F(Win32WindowTest, ABalloonWhoseTextDoesNotFitIsRefused) {
    Win32TrayWindow window(instance, desktop);
    ASSERT_TRUE(window.Create(events));
    TrayIconData icon;
    icon.cbSize = TrayIconData::kSize;
    icon.hWnd = desktop.WindowHandle();
    icon.uFlags = TrayIconData::kFlags;
    icon.uCallbackMessage = TrayIconData::kCallbackMessage;
    icon.hIcon = IconId::Offline;
    ASSERT_TRUE(desktop.NotifyIcon(TrayOp::Add, icon));
    EXPECT_TRUE(desktop.ShowBalloon(icon, "\x90\xda\x91\xb1")) << "a text that fits is taken";
    EXPECT_FALSE(desktop.ShowBalloon(icon, std::string(300, 'a')));
    desktop.NotifyIcon(TrayOp::Delete, icon);
    SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
}

TEST_F(Win32WindowTest, NothingIsSentToAWindowThatIsGone) {
    {
        Win32TrayWindow window(instance, desktop);
        ASSERT_TRUE(window.Create(events));
        SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
    }
    TakeThreadMessage(WM_QUIT);
    const std::size_t calls = events.calls.size();

    // With no window, a timer would become a thread timer with an id no
    // handler matches, and a post would land in the thread's own queue.
    EXPECT_EQ(desktop.SetTimer(0x1234, 10), 0u);
    desktop.PostClose();
    desktop.PostCommand(100);
    Sleep(30);
    EXPECT_FALSE(TakeThreadMessage(WM_CLOSE));
    EXPECT_FALSE(TakeThreadMessage(WM_TIMER));
    EXPECT_FALSE(TakeThreadMessage(WM_COMMAND));
    EXPECT_EQ(events.calls.size(), calls);
}

TEST_F(Win32WindowTest, RefusedCreationLeavesNoWindowAndNoHandle) {
    Win32TrayWindow window(instance, desktop);
    events.createResult = -1;
    EXPECT_FALSE(window.Create(events));
    EXPECT_EQ(events.calls, std::vector<std::string>{"create"});
    EXPECT_NE(events.hwndAtCreate, nullptr);
    EXPECT_FALSE(IsWindow(events.hwndAtCreate));
    EXPECT_EQ(window.hwnd(), nullptr);
    EXPECT_EQ(desktop.hwnd(), nullptr) << "the port forgets a window that never came to be";
}

TEST_F(Win32WindowTest, WindowStillUpWhenItsOwnerGoesIsDestroyedWithoutAHandler) {
    HWND hwnd = nullptr;
    {
        Win32TrayWindow window(instance, desktop);
        ASSERT_TRUE(window.Create(events));
        hwnd = window.hwnd();
    }
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(events.calls, std::vector<std::string>{"create"}) << "no close handler runs for the owner's end";
    EXPECT_EQ(desktop.hwnd(), nullptr);
}

TEST_F(Win32WindowTest, TwoWindowsEachRouteToTheirOwnObject) {
    Win32Desktop desktop2{instance, L"PellowWindowTest2"};
    RecordingEvents events2{desktop2};
    Win32TrayWindow first(instance, desktop);
    Win32TrayWindow second(instance, desktop2);
    ASSERT_TRUE(first.Create(events));
    ASSERT_TRUE(second.Create(events2));
    ASSERT_NE(first.hwnd(), second.hwnd());

    SendMessageW(second.hwnd(), WM_TIMER, 2, 0);
    SendMessageW(first.hwnd(), WM_TIMER, 1, 0);
    SendMessageW(second.hwnd(), WM_CLOSE, 0, 0);
    SendMessageW(first.hwnd(), WM_TIMER, 3, 0);
    EXPECT_EQ(events.calls, (std::vector<std::string>{"create", "timer 1", "timer 3"}));
    EXPECT_EQ(events2.calls, (std::vector<std::string>{"create", "timer 2", "close"}));
    EXPECT_EQ(desktop.hwnd(), first.hwnd()) << "one window's end leaves the other's port alone";
    EXPECT_EQ(desktop2.hwnd(), nullptr);
}

namespace {

// Hands every message waiting in this thread's queue to its window.
void DispatchWaiting() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) continue;
        DispatchMessageW(&m);
    }
}

}  // namespace

TEST_F(Win32WindowTest, PostedDialAndSoundNewsReachTheirHandlersWhileTheWindowLives) {
    Win32TrayWindow window(instance, desktop);
    ASSERT_TRUE(window.Create(events));
    const HWND hwnd = window.hwnd();
    EXPECT_EQ(win32::EventWindow(), hwnd) << "the news goes to the window from its first message";

    // A dial's states, its failure in the state it had reached, a failure of
    // a handle no state was heard of, a connection, and a sound's end.
    EXPECT_TRUE(win32::PostEvent(win32::kDialStateMessage, 0x51, 0));
    EXPECT_TRUE(win32::PostEvent(win32::kDialStateMessage, 0x51, 2));
    EXPECT_TRUE(win32::PostEvent(win32::kDialFailedMessage, 0x51, 676));
    EXPECT_TRUE(win32::PostEvent(win32::kDialFailedMessage, 0x60, 623));
    EXPECT_TRUE(win32::PostEvent(win32::kDialStateMessage, 0x52, 0x2000));
    EXPECT_TRUE(win32::PostEvent(win32::kSoundEndedMessage, 7, 0));
    EXPECT_EQ(events.calls.size(), 1u) << "posted, so nothing runs before the window's thread takes it";
    DispatchWaiting();
    EXPECT_EQ(events.calls, (std::vector<std::string>{"create", "dial 81 0 0", "dial 81 2 0", "dial 81 2 676",
                                                      "dial 96 0 623", "dial 82 8192 0", "sound 7"}));

    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(win32::EventWindow(), nullptr) << "and not after its last";
    const std::size_t calls = events.calls.size();
    EXPECT_FALSE(win32::PostEvent(win32::kSoundEndedMessage, 8, 0));
    EXPECT_FALSE(TakeThreadMessage(win32::kSoundEndedMessage)) << "nothing lands in the thread's own queue";
    EXPECT_EQ(events.calls.size(), calls);
}

TEST_F(Win32WindowTest, AHungUpDialsQueuedNewsIsDroppedAndTheRestKeepsItsOrder) {
    Win32TrayWindow window(instance, desktop);
    ASSERT_TRUE(window.Create(events));
    win32::PostEvent(win32::kDialStateMessage, 0x51, 0);
    win32::PostEvent(win32::kDialStateMessage, 0x52, 0);
    win32::PostEvent(win32::kSoundEndedMessage, 3, 0);
    win32::PostEvent(win32::kDialStateMessage, 0x51, 2);
    win32::PostEvent(win32::kDialFailedMessage, 0x52, 678);
    win32::PostEvent(win32::kDialFailedMessage, 0x51, 676);
    win32::DropQueuedDialEvents(0x51);
    DispatchWaiting();
    EXPECT_EQ(events.calls, (std::vector<std::string>{"create", "sound 3", "dial 82 0 0", "dial 82 0 678"}));
}

namespace {

// The display's DPI as the test sets it: Wine has one DPI a process, so a
// change of it while running is played through the desktop port's source.
UINT g_dpi = 96;
UINT TestDpi(HWND) { return g_dpi; }

struct IconPicture {
    int width = 0;
    int height = 0;
    int bits = 0;
};

IconPicture PictureOf(HICON icon) {
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    BITMAP bm = {};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return {bm.bmWidth, bm.bmHeight, bm.bmBitsPixel};
}

}  // namespace

// The tray's icons are loaded at the small-icon size of the window's DPI and
// again whenever one of the messages that come with a change of scale finds
// that size changed; only then is the core told to show its icon again.
TEST(Win32TrayIcons, FollowTheSmallIconSizeOfTheDisplayDpi) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    g_dpi = 96;
    Win32Desktop desktop(instance, L"PellowIconTest", TestDpi);
    RecordingEvents events(desktop);
    Win32TrayWindow window(instance, desktop);
    ASSERT_TRUE(window.Create(events));
    const HWND hwnd = window.hwnd();

    for (const IconId id : {IconId::Online, IconId::Offline}) {
        const IconPicture p = PictureOf(desktop.LoadIconGroup(id));
        EXPECT_EQ(p.width, win32::SmallIconSize(96));
        EXPECT_EQ(p.height, p.width);
        EXPECT_EQ(p.bits, 32) << "the 32-bit image, not the 16-colour one";
    }

    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    struct Step {
        UINT message;
        UINT dpi;
        const char* told;  // what the core hears, or nothing
    };
    const Step steps[] = {
        {WM_SETTINGCHANGE, 96, nullptr},  // another setting: the size stays
        {WM_SETTINGCHANGE, 192, "icon size"},
        {WM_DISPLAYCHANGE, 144, "icon size"},
        {0x02E0 /* WM_DPICHANGED */, 120, "icon size"},
        {0x02E0, 120, nullptr},
        {taskbarCreated, 96, "taskbar"},  // put back at the size of now
        {WM_DISPLAYCHANGE, 96, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("message " + std::to_string(s.message) + " at " + std::to_string(s.dpi) + " dpi");
        g_dpi = s.dpi;
        events.calls.clear();
        SendMessageW(hwnd, s.message, 0, 0);
        EXPECT_EQ(events.calls, s.told ? std::vector<std::string>{s.told} : std::vector<std::string>{});
        const int size = win32::SmallIconSize(s.dpi);
        EXPECT_EQ(desktop.IconSize(), size);
        for (const IconId id : {IconId::Online, IconId::Offline}) {
            const IconPicture p = PictureOf(desktop.LoadIconGroup(id));
            EXPECT_EQ(p.width, size);
            EXPECT_EQ(p.bits, 32);
        }
    }
    EXPECT_EQ(win32::SmallIconSize(192), 2 * win32::SmallIconSize(96)) << "the system scales its metrics";
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    TakeThreadMessage(WM_QUIT);
}
