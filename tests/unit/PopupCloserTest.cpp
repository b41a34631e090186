#include "actions/PopupCloser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/ConnectionFixture.h"

using popups::ChildTest;
using popups::FrameKind;

TEST(PopupRules, FrameKindByExactClassOrPrefix) {
    struct Case {
        const char* cls;
        FrameKind kind;
    };
    // Shell frames need the whole class name, so IEFrame2 is refused, while a Netscape frame needs
    // only its beginning, because more text may follow Afx:400000. Both comparisons heed upper and
    // lower case.
    const Case cases[] = {
        {"CabinetWClass", FrameKind::Shell},
        {"IEFrame", FrameKind::Shell},
        {"IEFrame2", FrameKind::None},
        {"ieframe", FrameKind::None},
        {"CabinetWClas", FrameKind::None},
        {"Afx:400000", FrameKind::Netscape},
        {"Afx:400000:8:10003:0:0", FrameKind::Netscape},
        {"Afx:40000", FrameKind::None},
        {"afx:400000", FrameKind::None},
        {"Worker", FrameKind::None},
        {"", FrameKind::None},
    };
    for (const Case& c : cases) EXPECT_EQ(popups::FrameKindOf(c.cls), c.kind) << c.cls;
}

TEST(PopupRules, NetscapeFrameNeedsTheNameInItsTitleAndNoMaximizeBox) {
    struct Case {
        const char* title;
        std::uint32_t style;
        bool matches;
    };
    // The two long styles differ in one bit, 0x10000, the maximize box. That bit alone turns a
    // matching title into a main window, which must be left open.
    const Case cases[] = {
        {"Netscape", 0, true},
        {"News - Netscape Navigator", 0x00CE0000u, true},  // caption, system menu, sizing, minimize box
        {"News - Netscape Navigator", 0x00CF0000u, false},  // and the maximize box
        {"Netscape", 0x10000u, false},
        {"netscape", 0, false},
        {"NETSCAPE", 0, false},
        {"Netscap", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(popups::NetscapeFrameMatches(c.title, c.style), c.matches) << c.title << " " << c.style;
    }
}

TEST(PopupRules, ChildTestsByClassForEachKindOfFrame) {
    struct Case {
        const char* cls;
        ChildTest shell, netscape;
    };
    // The names look alike but are matched in different ways. Worker, WorkerA and Afx:400000:3028
    // must match whole, while Afx:400000:808 is a prefix with any ending. The status bar is the
    // one class that counts under both kinds of frame; the others give Never under the wrong kind.
    const Case cases[] = {
        {"Worker", ChildTest::HiddenWorker, ChildTest::Never},
        {"WorkerA", ChildTest::HiddenWorker, ChildTest::Never},
        {"WorkerW", ChildTest::Never, ChildTest::Never},
        {"WorkerAB", ChildTest::Never, ChildTest::Never},
        {"Worke", ChildTest::Never, ChildTest::Never},
        {"msctls_statusbar32", ChildTest::HiddenStatusBar, ChildTest::HiddenStatusBar},
        {"msctls_statusbar321", ChildTest::Never, ChildTest::Never},
        {"Shell DocObject View", ChildTest::Always, ChildTest::Never},
        {"shell docobject view", ChildTest::Never, ChildTest::Never},
        {"Afx:400000:808", ChildTest::Never, ChildTest::CollapsedContainer},
        {"Afx:400000:808:10011", ChildTest::Never, ChildTest::CollapsedContainer},
        {"Afx:400000:80", ChildTest::Never, ChildTest::Never},
        {"Afx:400000:3028", ChildTest::Never, ChildTest::Always},
        {"Afx:400000:3028:1", ChildTest::Never, ChildTest::Never},
        {"", ChildTest::Never, ChildTest::Never},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(popups::ShellChildTest(c.cls), c.shell) << c.cls;
        EXPECT_EQ(popups::NetscapeChildTest(c.cls), c.netscape) << c.cls;
    }
}

namespace {

// One direct child of a frame under test.
struct Child {
    const char* cls;
    bool visible = true;
    bool hasOwnChild = false;
    // The default is above 0 so that a pane is collapsed only where a case says so with an
    // explicit 0.
    int height = 20;
};

struct FrameCase {
    const char* name;
    const char* cls;
    const char* title;
    std::uint32_t style;
    bool visible;
    std::vector<Child> children;
    bool closed;
};

class PopupCloserTest : public ConnectionFixture {
protected:
    // Every window gone and no request recorded, for the next case of a table.
    void ClearDesktop() {
        // Reads are kept out of the journal while the desktop is emptied, and switched on again
        // afterwards, even if the test had turned them off. A hook in onCall and lines already in
        // the journal are left as they are.
        windows.journalReads = false;
        while (const WindowRef w = windows.FirstTopLevel()) windows.Destroy(w);
        windows.journalReads = true;
        windows.closeRequests.clear();
    }

    WindowRef AddFrame(const char* cls, const char* title, std::uint32_t style, bool visible,
                       const std::vector<Child>& children) {
        FakeWindow frame(cls);
        frame.Titled(title).WithStyle(style);
        frame.visible = visible;
        const WindowRef f = windows.AddTopLevel(frame);
        // Children are added in the order given, and the walk meets them in that order. The
        // numbers expected in the journal tests depend on it, as each window, grandchildren
        // included, takes the next number.
        for (const Child& c : children) {
            FakeWindow child(c.cls);
            child.visible = c.visible;
            child.clientHeight = c.height;
            const WindowRef ref = windows.AddChild(f, child);
            // Grandchildren that would count as children: only the direct
            // children of a frame are put to the tests.
            if (c.hasOwnChild) windows.AddChild(ref, FakeWindow("Shell DocObject View").WithClientHeight(0));
        }
        return f;
    }

    // The frame of the worked example: a hidden worker that holds the
    // browser's bars, a hidden status bar, the document view and one more.
    WindowRef AddPopup(const char* cls = "IEFrame") {
        // Three of the four count, which is just enough: the hidden worker with a child, the
        // hidden status bar and the document view. The rebar matches no test.
        return AddFrame(cls, "", 0, true,
                        {{"WorkerA", false, true}, {"msctls_statusbar32", false}, {"Shell DocObject View", true, true},
                         {"ReBarWindow32", true, true}});
    }
};

const Child kHiddenWorkerA{"WorkerA", false, true};
const Child kHiddenStatusBar{"msctls_statusbar32", false};
const Child kDocView{"Shell DocObject View", true, true};
// It counts because it has a child of its own and a height of 0; with either one missing it would
// not.
const Child kCollapsed{"Afx:400000:808:10011", true, true, 0};
const Child kNetscapeView{"Afx:400000:3028"};

}  // namespace

TEST_F(PopupCloserTest, ShellFramesCountTheirHiddenBarsAndTheDocumentView) {
    const FrameCase cases[] = {
        {"the worked example", "IEFrame", "", 0, true,
         {kHiddenWorkerA, kHiddenStatusBar, kDocView, {"ReBarWindow32", true, true}}, true},
        {"its status bar shown", "IEFrame", "", 0, true,
         {kHiddenWorkerA, {"msctls_statusbar32", true}, kDocView, {"ReBarWindow32", true, true}}, false},
        {"a folder frame", "CabinetWClass", "", 0, true, {kHiddenWorkerA, kHiddenStatusBar, kDocView}, true},
        {"worker and status bar shown", "IEFrame", "", 0, true,
         {{"WorkerA", true, true}, {"msctls_statusbar32", true}, kDocView}, false},
        {"a hidden worker without a child", "IEFrame", "", 0, true,
         {{"Worker", false, false}, kHiddenStatusBar, kDocView}, false},
        {"a hidden Worker with a child", "IEFrame", "", 0, true,
         {{"Worker", false, true}, kHiddenStatusBar, kDocView}, true},
        {"two hidden workers, no document view", "IEFrame", "", 0, true,
         {kHiddenWorkerA, kHiddenWorkerA, kHiddenStatusBar}, true},
        {"a worker of another name", "IEFrame", "", 0, true,
         {{"WorkerW", false, true}, kHiddenStatusBar, kDocView}, false},
        {"the frame hidden", "IEFrame", "", 0, false, {kHiddenWorkerA, kHiddenStatusBar, kDocView}, false},
        {"the frame's title and style do not matter", "IEFrame", "Netscape", 0x10000u, true,
         {kHiddenWorkerA, kHiddenStatusBar, kDocView}, true},
        {"Netscape's children do not count", "IEFrame", "", 0, true, {kCollapsed, kHiddenStatusBar, kNetscapeView},
         false},
        {"no children", "IEFrame", "", 0, true, {}, false},
        {"the pattern under one child only", "IEFrame", "", 0, true, {{"Other", true, true}}, false},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDesktop();
        const WindowRef f = AddFrame(c.cls, c.title, c.style, c.visible, c.children);
        popups::CloseBrowserPopups(windows);
        EXPECT_EQ(windows.closeRequests, c.closed ? std::vector<WindowRef>{f} : std::vector<WindowRef>{});
    }
}

TEST_F(PopupCloserTest, NetscapeFramesNeedTheirTitleAndNoMaximizeBoxThenCountTheirPanes) {
    const std::vector<Child> popup{kCollapsed, kHiddenStatusBar, kNetscapeView};
    const char* frame = "Afx:400000:8:10003:0:0";
    const FrameCase cases[] = {
        {"a Netscape pop-up", frame, "Ad - Netscape", 0x00CE0000u, true, popup, true},
        {"a main window, with the maximize box", frame, "Ad - Netscape", 0x00CF0000u, true, popup, false},
        {"the title in other letters", frame, "Ad - NETSCAPE", 0, true, popup, false},
        {"no name in the title", frame, "Ad", 0, true, popup, false},
        {"the frame hidden", frame, "Netscape", 0, false, popup, false},
        {"the shortest frame class", "Afx:400000", "Netscape", 0, true, popup, true},
        {"the container not collapsed", frame, "Netscape", 0, true,
         {{"Afx:400000:808:10011", true, true, 1}, kHiddenStatusBar, kNetscapeView}, false},
        {"a collapsed container without a child", frame, "Netscape", 0, true,
         {{"Afx:400000:808:10011", true, false, 0}, kHiddenStatusBar, kNetscapeView}, false},
        // Only its height decides, not whether it is shown.
        {"a hidden collapsed container", frame, "Netscape", 0, true,
         {{"Afx:400000:808", false, true, 0}, kHiddenStatusBar, kNetscapeView}, true},
        {"the status bar shown", frame, "Netscape", 0, true,
         {kCollapsed, {"msctls_statusbar32", true}, kNetscapeView}, false},
        {"two collapsed containers and the view", frame, "Netscape", 0, true, {kCollapsed, kCollapsed, kNetscapeView},
         true},
        {"the shell's children do not count", frame, "Netscape", 0, true,
         {kHiddenWorkerA, kHiddenStatusBar, kDocView}, false},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDesktop();
        const WindowRef f = AddFrame(c.cls, c.title, c.style, c.visible, c.children);
        popups::CloseBrowserPopups(windows);
        EXPECT_EQ(windows.closeRequests, c.closed ? std::vector<WindowRef>{f} : std::vector<WindowRef>{});
    }
}

TEST_F(PopupCloserTest, TakesTheNextWindowFirstAndReadsOnlyWhatEachTestNeeds) {
    const WindowRef other = windows.AddTopLevel("Notepad");                                    // 1
    const WindowRef hidden = AddFrame("IEFrame", "", 0, false, {kDocView});                    // 2, child 3 (4)
    const WindowRef netscape = AddFrame("Afx:400000", "Netscape", 0x10000u, true, {kDocView});  // 5, child 6 (7)
    const WindowRef f = AddFrame("IEFrame", "", 0, true,
                                 {{"WorkerA", true, false}, {"msctls_statusbar32", true}, kDocView});  // 8: 9, 10, 11 (12)
    journal.Clear();
    popups::CloseBrowserPopups(windows);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{
                                   "FirstTopLevel", "Next 1", "ClassName 1",                    // not a frame
                                   "Next 2", "ClassName 2", "IsVisible 2",                      // hidden
                                   "Next 5", "ClassName 5", "IsVisible 5", "Title 5", "Style 5",  // a main window
                                   "Next 8", "ClassName 8", "IsVisible 8", "FirstChild 8",       //
                                   "Next 9", "ClassName 9", "FirstChild 9",                     // no child: shown or not
                                   "Next 10", "ClassName 10", "IsVisible 10",                   //
                                   "Next 11", "ClassName 11",                                   // counts without a look
                               }));
    EXPECT_TRUE(windows.closeRequests.empty());
    (void)other, (void)hidden, (void)netscape, (void)f;
}

TEST_F(PopupCloserTest, AContainerWhoseHeightIsReadOnlyOnceAndOnlyWhenItHasAChild) {
    const WindowRef f = AddFrame("Afx:400000", "Netscape", 0, true, {kCollapsed});  // 1: child 2 (3)
    journal.Clear();
    popups::CloseBrowserPopups(windows);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"FirstTopLevel", "Next 1", "ClassName 1", "IsVisible 1",
                                                         "Title 1", "Style 1", "FirstChild 1", "Next 2",
                                                         "ClassName 2", "FirstChild 2", "ClientHeight 2"}));
    (void)f;
}

TEST_F(PopupCloserTest, FramesAreAskedInStackingOrderOncePerPassAndAgainWhileTheyStay) {
    const WindowRef a = AddPopup();
    windows.AddTopLevel("Notepad");
    const WindowRef b = AddPopup("CabinetWClass");
    windows.window(b).ignoresClose = true;  // its program asks the user first
    const WindowRef c = AddFrame("Afx:400000:8:10003", "Netscape", 0, true, {kCollapsed, kHiddenStatusBar, kNetscapeView});
    windows.journalReads = false;

    popups::CloseBrowserPopups(windows);
    EXPECT_EQ(windows.closeRequests, (std::vector<WindowRef>{a, b, c}));

    windows.BringToTop(c);
    windows.DeliverCloseRequests();  // a and c go; b stays
    windows.closeRequests.clear();
    popups::CloseBrowserPopups(windows);
    EXPECT_EQ(windows.closeRequests, std::vector<WindowRef>{b});
    popups::CloseBrowserPopups(windows);
    EXPECT_EQ(windows.closeRequests, (std::vector<WindowRef>{b, b}));

    // A new one on top is asked first.
    const WindowRef d = AddPopup();
    windows.BringToTop(d);
    windows.closeRequests.clear();
    popups::CloseBrowserPopups(windows);
    EXPECT_EQ(windows.closeRequests, (std::vector<WindowRef>{d, b}));
}

TEST_F(PopupCloserTest, AFrameThatGoesDuringThePassLeavesTheRestOfThePassIntact) {
    const WindowRef gone = AddPopup();
    const WindowRef stays = AddPopup();
    windows.onCall = [&](const std::string& call, WindowRef w) {
        if (call == "ClassName" && w == gone) windows.Destroy(gone);  // closed by its user just now
    };
    windows.journalReads = false;
    popups::CloseBrowserPopups(windows);
    EXPECT_EQ(windows.closeRequests, std::vector<WindowRef>{stays});
}

TEST_F(PopupCloserTest, APaneThatGoesBeforeItsHeightIsReadDoesNotCountAsCollapsed) {
    const WindowRef f = AddFrame("Afx:400000", "Netscape", 0, true, {kCollapsed, kHiddenStatusBar, kNetscapeView});
    const WindowRef pane = windows.FirstChild(f);
    windows.onCall = [&](const std::string& call, WindowRef w) {
        if (call == "ClientHeight" && w == pane) windows.Destroy(pane);
    };
    windows.journalReads = false;
    popups::CloseBrowserPopups(windows);
    // The walk goes on past it to the status bar and the view: 2 of 3.
    EXPECT_TRUE(windows.closeRequests.empty()) << "a pane that has gone has no height, so it does not count";
    EXPECT_TRUE(windows.Exists(f));
}

TEST_F(PopupCloserTest, AWalkThatGoesRoundInACircleEnds) {
    // Every window the pass steps from is raised to the top at that moment,
    // so the window after it is always the other one: a, b, a, b ...
    const WindowRef a = AddPopup();
    const WindowRef b = windows.AddTopLevel("Notepad");
    windows.onCall = [&](const std::string& call, WindowRef w) {
        if (call == "Next" && (w == a || w == b)) windows.BringToTop(w);
    };
    windows.journalReads = false;
    popups::CloseBrowserPopups(windows);  // returns
    EXPECT_GT(windows.CloseRequestsFor(a), 1) << "the walk did go round";
    EXPECT_LE(windows.CloseRequestsFor(a), popups::kMaxWalk / 2);

    // The same among one frame's children, which is still asked only once.
    ClearDesktop();
    const WindowRef f = AddFrame("IEFrame", "", 0, true, {kHiddenStatusBar, {"Other"}});
    windows.onCall = [&](const std::string& call, WindowRef w) {
        if (call == "Next" && w != f) windows.BringToTop(w);
    };
    popups::CloseBrowserPopups(windows);
    EXPECT_EQ(windows.closeRequests, std::vector<WindowRef>{f});
}

TEST_F(PopupCloserTest, AClassNameLongerThanTheBufferStillMatchesByItsPrefix) {
    const std::string longContainer = "Afx:400000:808:" + std::string(100, '7');
    const WindowRef f = AddFrame("Afx:400000", "Netscape", 0, true, {kHiddenStatusBar, kNetscapeView});
    const WindowRef pane = windows.AddChild(f, FakeWindow(longContainer).WithClientHeight(0));
    windows.AddChild(pane, "Inner");
    popups::CloseBrowserPopups(windows);
    EXPECT_EQ(windows.closeRequests, std::vector<WindowRef>{f});
}

TEST_F(PopupCloserTest, TheStatusTickRunsAPassOnlyWhenTheOptionIsExactlyOne) {
    for (int flag : {0, 1, 2}) {
        SCOPED_TRACE(flag);
        Reset();
        ClearDesktop();
        const WindowRef popup = AddPopup();
        Start("CloseFlag=" + std::to_string(flag) + "\r\n");
        Connect();
        wnd.StatusTick();
        EXPECT_EQ(windows.closeRequests, flag == 1 ? std::vector<WindowRef>{popup} : std::vector<WindowRef>{});
        // The pass runs while the timer is paused.
        const auto& lines = journal.lines();
        // The three positions are compared to fix the order: timer stopped, request posted, timer
        // set again. With the timer stopped, no further status tick comes due while a pass is
        // walking the desktop.
        const auto kill = std::find(lines.begin(), lines.end(), "KillTimer " + std::to_string(kStatus));
        const auto close = std::find(lines.begin(), lines.end(), "PostClose " + std::to_string(popup));
        const auto set = std::find(lines.begin(), lines.end(), "SetTimer " + std::to_string(kStatus) + " 1000");
        ASSERT_NE(kill, lines.end());
        ASSERT_NE(set, lines.end());
        if (flag == 1) {
            EXPECT_LT(kill, close);
            EXPECT_LT(close, set);
        } else {
            EXPECT_EQ(close, lines.end());
            // With the option off the walk must not even begin, which is stricter than finding
            // nothing to close. The line could be seen here because ClearDesktop leaves the
            // journalling of reads on.
            EXPECT_EQ(std::find(lines.begin(), lines.end(), "FirstTopLevel"), lines.end());
        }
    }
}

TEST_F(PopupCloserTest, NoPassWithoutAMeteredLine) {
    const WindowRef popup = AddPopup();
    Start("CloseFlag=1\r\n");
    // No line: the status timer never runs, and a late event of it is ignored.
    wnd.OnTimer(kStatus);
    EXPECT_TRUE(windows.closeRequests.empty());
    Connect();
    wnd.OnTimer(kStatus);
    EXPECT_EQ(windows.closeRequests, std::vector<WindowRef>{popup});
    // The request to the pop-up was never delivered, so the window is still open for the last
    // tick. An empty list after it is therefore due to the line being down and not to a missing
    // window.
    ASSERT_TRUE(wnd.HangUp());
    windows.closeRequests.clear();
    wnd.OnTimer(kStatus);
    EXPECT_TRUE(windows.closeRequests.empty());
}
