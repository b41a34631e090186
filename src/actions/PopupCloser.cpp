// The browser pop-up closer: once a second while a line is metered, one pass
// over the desktop's top-level windows asks every frame that looks like a
// pop-up to close. It runs on the one thread inside the status tick, so it
// keeps to fixed buffers and allocates nothing.
#include "actions/PopupCloser.h"

#include <optional>
#include <span>

namespace popups {
namespace {

constexpr std::string_view kCabinet = "CabinetWClass";
constexpr std::string_view kIeFrame = "IEFrame";
constexpr std::string_view kWorker = "Worker";
constexpr std::string_view kWorkerA = "WorkerA";
constexpr std::string_view kStatusBar = "msctls_statusbar32";
constexpr std::string_view kDocView = "Shell DocObject View";
constexpr std::string_view kAfxFrame = "Afx:400000";
constexpr std::string_view kAfxContainer = "Afx:400000:808";
constexpr std::string_view kAfxView = "Afx:400000:3028";
constexpr std::string_view kNetscape = "Netscape";

}  // namespace

FrameKind FrameKindOf(std::string_view className) {
    if (className == kCabinet || className == kIeFrame) return FrameKind::Shell;
    if (className.starts_with(kAfxFrame)) return FrameKind::Netscape;
    return FrameKind::None;
}

bool NetscapeFrameMatches(std::string_view title, std::uint32_t style) {
    return title.find(kNetscape) != std::string_view::npos && (style & kMaximizeBox) == 0;
}

ChildTest ShellChildTest(std::string_view className) {
    if (className == kWorker || className == kWorkerA) return ChildTest::HiddenWorker;
    if (className == kStatusBar) return ChildTest::HiddenStatusBar;
    if (className == kDocView) return ChildTest::Always;
    return ChildTest::Never;
}

ChildTest NetscapeChildTest(std::string_view className) {
    if (className.starts_with(kAfxContainer)) return ChildTest::CollapsedContainer;
    if (className == kStatusBar) return ChildTest::HiddenStatusBar;
    if (className == kAfxView) return ChildTest::Always;
    return ChildTest::Never;
}

}  // namespace popups

namespace {

// Each value is read once, and only when the test needs it: the windows
// belong to other programs and may change or vanish between two reads.
bool ChildCounts(IWindowTree& tree, WindowRef child, popups::ChildTest test) {
    switch (test) {
        case popups::ChildTest::HiddenWorker:
            return tree.FirstChild(child) != 0 && !tree.IsVisible(child);
        case popups::ChildTest::HiddenStatusBar:
            return !tree.IsVisible(child);
        case popups::ChildTest::Always:
            return true;
        case popups::ChildTest::CollapsedContainer: {
            if (tree.FirstChild(child) == 0) return false;
            // A pane that went away in the meantime has no height at all;
            // taking that for a collapsed one would count it.
            const std::optional<int> height = tree.ClientHeight(child);
            return height.has_value() && *height == 0;
        }
        case popups::ChildTest::Never:
            break;
    }
    return false;
}

// Walks the frame's direct children with the rules of its kind and asks it
// to close when enough of them match; steps is the pass's budget.
void ExamineFrame(IWindowTree& tree, WindowRef frame, popups::FrameKind kind, std::span<char> className, int& steps) {
    int count = 0;
    WindowRef next = 0;
    for (WindowRef child = tree.FirstChild(frame); child != 0 && steps < popups::kMaxWalk; child = next, ++steps) {
        // Taken first here too: a child that goes while it is looked at
        // does not cut the walk short.
        next = tree.Next(child);
        const std::size_t n = tree.ClassName(child, className);
        const std::string_view cls(className.data(), n);
        const popups::ChildTest test =
            kind == popups::FrameKind::Shell ? popups::ShellChildTest(cls) : popups::NetscapeChildTest(cls);
        if (ChildCounts(tree, child, test)) ++count;
    }
    if (count >= popups::kCloseCount) tree.PostClose(frame);
}

}  // namespace

void popups::CloseBrowserPopups(IWindowTree& tree) {
    char className[popups::kClassNameBuffer];
    char title[popups::kTitleBuffer];

    WindowRef next = 0;
    int steps = 0;
    for (WindowRef w = tree.FirstTopLevel(); w != 0 && steps < popups::kMaxWalk; w = next, ++steps) {
        // Taken first: a frame asked to close, or one that closes on its own
        // meanwhile, no longer leads anywhere.
        next = tree.Next(w);
        const std::size_t n = tree.ClassName(w, className);
        const popups::FrameKind kind = popups::FrameKindOf(std::string_view(className, n));
        if (kind == popups::FrameKind::None || !tree.IsVisible(w)) continue;
        if (kind == popups::FrameKind::Netscape) {
            const std::size_t t = tree.Title(w, title);
            if (!popups::NetscapeFrameMatches(std::string_view(title, t), tree.Style(w))) continue;
        }
        ExamineFrame(tree, w, kind, className, steps);
    }
}
