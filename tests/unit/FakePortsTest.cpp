// The fakes that carry logic of their own: the window tree's stacking order,
// visibility and close record, and the chooser that moves the current
// directory. The others are plain recorders, included here so they keep
// compiling until their users arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeFileChooser.h"
#include "fakes/FakeLogFile.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeWindowTree.h"

namespace {

std::vector<WindowRef> Level(IWindowTree& tree, WindowRef first) {
    std::vector<WindowRef> out;
    for (WindowRef w = first; w != 0; w = tree.Next(w)) out.push_back(w);
    return out;
}

class FakeWindowTreeTest : public ::testing::Test {
protected:
    Journal journal;
    FakeWindowTree tree{journal};
};

}  // namespace

TEST_F(FakeWindowTreeTest, WalksInStackingOrderTopmostFirst) {
    EXPECT_EQ(tree.FirstTopLevel(), 0u);
    const WindowRef a = tree.AddTopLevel(FakeWindow("IEFrame").Titled("a"));
    const WindowRef b = tree.AddTopLevel(FakeWindow("CabinetWClass").Titled("b"));
    const WindowRef c = tree.AddTopLevel(FakeWindow("Notepad").Titled("c"));
    const WindowRef a1 = tree.AddChild(a, "WorkerA");
    const WindowRef a2 = tree.AddChild(a, "msctls_statusbar32");
    const WindowRef a1x = tree.AddChild(a1, "ReBarWindow32");

    EXPECT_EQ(Level(tree, tree.FirstTopLevel()), (std::vector<WindowRef>{a, b, c}));
    EXPECT_EQ(Level(tree, tree.FirstChild(a)), (std::vector<WindowRef>{a1, a2}));
    EXPECT_EQ(Level(tree, tree.FirstChild(a1)), (std::vector<WindowRef>{a1x}));
    EXPECT_EQ(tree.FirstChild(b), 0u);

    tree.BringToTop(c);
    tree.BringToTop(a2);
    EXPECT_EQ(Level(tree, tree.FirstTopLevel()), (std::vector<WindowRef>{c, a, b}));
    EXPECT_EQ(Level(tree, tree.FirstChild(a)), (std::vector<WindowRef>{a2, a1}));

    journal.Clear();
    tree.ClassName(b);
    tree.journalReads = false;
    tree.ClassName(c);
    EXPECT_EQ(journal.lines(), std::vector<std::string>{"ClassName 2"});
}

TEST_F(FakeWindowTreeTest, AHiddenAncestorHidesEverythingBelowIt) {
    const WindowRef frame = tree.AddTopLevel("IEFrame");
    const WindowRef worker = tree.AddChild(frame, "Worker");
    const WindowRef inner = tree.AddChild(worker, "Inner");
    EXPECT_TRUE(tree.IsVisible(inner));
    tree.window(worker).visible = false;
    EXPECT_TRUE(tree.IsVisible(frame));
    EXPECT_FALSE(tree.IsVisible(worker));
    EXPECT_FALSE(tree.IsVisible(inner));
}

TEST_F(FakeWindowTreeTest, AWindowDestroyedMidPassFailsButTheNextOneTakenBeforeStillWorks) {
    const WindowRef a = tree.AddTopLevel(FakeWindow("IEFrame").WithStyle(0x10000));
    const WindowRef achild = tree.AddChild(a, "Worker");
    const WindowRef b = tree.AddTopLevel("CabinetWClass");
    tree.onCall = [&](const std::string& call, WindowRef w) {
        if (call == "ClassName" && w == a) tree.Destroy(a);
    };
    EXPECT_EQ(tree.FirstTopLevel(), a);
    const WindowRef next = tree.Next(a);
    EXPECT_EQ(next, b);
    EXPECT_EQ(tree.ClassName(a), "");
    EXPECT_FALSE(tree.Exists(achild));
    EXPECT_FALSE(tree.IsVisible(a));
    EXPECT_EQ(tree.Style(a), 0u);
    EXPECT_EQ(tree.ClientHeight(a), std::nullopt);
    EXPECT_EQ(tree.FirstChild(a), 0u);
    EXPECT_EQ(tree.Next(a), 0u);
    EXPECT_EQ(tree.ClassName(next), "CabinetWClass");
    EXPECT_EQ(tree.FirstTopLevel(), b);
}

TEST_F(FakeWindowTreeTest, RecordsCloseRequestsAndLetsTheirProgramsAnswerThem) {
    const WindowRef stubborn = tree.AddTopLevel(FakeWindow("IEFrame").IgnoringClose());
    const WindowRef polite = tree.AddTopLevel("IEFrame");
    tree.PostClose(polite);
    tree.PostClose(stubborn);
    EXPECT_TRUE(tree.Exists(polite));  // a posted request is only queued
    tree.DeliverCloseRequests();
    EXPECT_FALSE(tree.Exists(polite));
    EXPECT_TRUE(tree.Exists(stubborn));

    tree.PostClose(polite);  // gone: the post fails and reaches nobody
    tree.PostClose(stubborn);
    EXPECT_EQ(tree.closeRequests, (std::vector<WindowRef>{polite, stubborn, stubborn}));
    EXPECT_EQ(tree.CloseRequestsFor(stubborn), 2);
    EXPECT_EQ(journal.Starting("PostClose"),
              (std::vector<std::string>{"PostClose 2", "PostClose 1", "PostClose 2", "PostClose 1"}));
}

TEST(FakeFileChooser, AnswersFromItsQueueAndMovesTheCurrentDirectoryLikeTheSystemOne) {
    Journal journal;
    FakeCurrentDirectory cwd(journal, "C:\\app");
    FakeFileChooser chooser(journal, &cwd);
    const std::string so = "\x83\x5C";  // katakana so: its trail byte is a backslash
    chooser.QueueChoice("D:\\" + so + "\\" + so + ".wav");
    chooser.QueueCancel("E:\\elsewhere");

    EXPECT_EQ(chooser.ChooseFile("Sounds", "*.wav", "C:\\app", "Open"), "D:\\" + so + "\\" + so + ".wav");
    EXPECT_EQ(cwd.dir, "D:\\" + so);
    EXPECT_EQ(chooser.ChooseFile("Sounds", "*.wav", "C:\\app", "Open"), std::nullopt);
    EXPECT_EQ(cwd.dir, "E:\\elsewhere");
    EXPECT_EQ(chooser.ChooseFile("Programs", "*.exe", "C:\\app", "Open"), std::nullopt);  // queue empty: cancel
    EXPECT_EQ(cwd.dir, "E:\\elsewhere");
    ASSERT_EQ(chooser.requests.size(), 3u);
    EXPECT_EQ(chooser.requests[2].filterDescription, "Programs");
    EXPECT_EQ(chooser.requests[2].pattern, "*.exe");
    // Only the caller's own Get and Set are journalled, never the chooser's move.
    EXPECT_TRUE(journal.Starting("SetCurrentDirectory").empty());

    cwd.missing.insert("Z:\\gone");
    EXPECT_FALSE(cwd.Set("Z:\\gone"));
    EXPECT_TRUE(cwd.Set("C:\\app"));
    EXPECT_EQ(cwd.Get(), "C:\\app");
}

TEST(FakeFileChooser, FolderOfAPathSkipsTrailBytesThatLookLikeBackslashes) {
    const std::string so = "\x83\x5C";
    const struct {
        std::string path, folder;
    } cases[] = {
        {"C:\\a\\b.exe", "C:\\a"},
        {"C:\\b.exe", "C:\\"},
        {"C:\\" + so + ".exe", "C:\\"},
        {"C:\\x" + so + "\\y" + so, "C:\\x" + so},
        {"b.exe", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FakeFileChooser::FolderOf(c.path), c.folder) << c.path;
}
