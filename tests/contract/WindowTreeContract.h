// One table of window-tree cases for every IWindowTree: the scripted tree
// natively, real windows of this process under Wine. A case describes the
// windows it makes in one form (Window), each side makes them in its own:
// FakeWindow entries, or registered classes and CreateWindowExW. Only the
// case's own windows are looked at: the real desktop holds others, which the
// walks over the top level skip.
//
// Where the two sides differ, the real one is right and the fake is mended.
// One thing is left to each side on purpose: where a window it makes goes.
// The fake puts it at the bottom of its level, so that a test lists windows
// top to bottom; the system has rules of its own. The cases never rely on
// it: each side stacks the windows of a level in the order the case lists
// them, the first one topmost.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "actions/WindowTree.h"

namespace window_tree_contract {

inline constexpr std::uint32_t kMaximizeBox = 0x00010000;  // WS_MAXIMIZEBOX
inline constexpr std::uint32_t kCaption = 0x00C00000;      // WS_CAPTION
inline constexpr std::uint32_t kVisible = 0x10000000;      // WS_VISIBLE
inline constexpr std::uint32_t kChild = 0x40000000;        // WS_CHILD
inline constexpr std::uint32_t kPopup = 0x80000000;        // WS_POPUP
inline constexpr std::uint32_t kOverlappedWindow = 0x00CF0000;  // WS_OVERLAPPEDWINDOW

// One window the case makes. Styles are what the window is made with; a
// child is made a child (WS_CHILD) and a shown window is shown (WS_VISIBLE)
// by the side that makes it. A frame is made hidden unless the case shows it.
struct Window {
    int parent = -1;  // the case's index of the parent; -1: a top-level window
    std::string className;  // Shift-JIS; the same name may serve several windows
    std::string title;      // Shift-JIS
    bool visible = true;    // its own flag: it shows only if its ancestors do
    std::uint32_t style = 0;
    int clientHeight = 20;
    bool ignoresClose = false;  // its program keeps it open when asked to close
};

inline Window Top(std::string cls, std::string title = {}, std::uint32_t style = kOverlappedWindow) {
    Window w;
    w.className = std::move(cls);
    w.title = std::move(title);
    w.style = style;
    w.visible = false;  // showing a frame is slow under Wine: only the cases about it do
    w.clientHeight = 150;
    return w;
}
inline Window Child(int parent, std::string cls, bool visible = true, int clientHeight = 20) {
    Window w;
    w.parent = parent;
    w.className = std::move(cls);
    w.visible = visible;
    w.clientHeight = clientHeight;
    return w;
}
inline Window Shown(Window w) {
    w.visible = true;
    return w;
}
inline Window Hidden(Window w) {
    w.visible = false;
    return w;
}
inline Window Stubborn(Window w) {
    w.ignoresClose = true;
    return w;
}

struct Step {
    enum class Kind {
        Order,         // window: the level's parent (-1: top); indices: the case's windows in it, topmost first
        ClassName,     // window, buffer: bytes given; text: what comes back
        Title,         // as ClassName
        Visible,       // window; flag
        Style,         // window; mask, bits: (style & mask) == bits
        ClientHeight,  // window; height (none: it cannot be read)
        Show,          // window; flag: shown or hidden from now on
        SetTitle,      // window; text
        BringToTop,    // window
        Destroy,       // window, and everything in it
        PostClose,     // window
        Closes,        // every posted request handled; window: how many reached it (count)
    };
    Kind kind = Kind::Order;
    int window = -1;
    std::vector<int> indices;
    std::size_t buffer = 0;
    std::string text;
    bool flag = false;
    std::uint32_t mask = 0;
    std::uint32_t bits = 0;
    std::optional<int> height;
    int count = 0;
};

inline Step Make(Step::Kind kind, int window) {
    Step s;
    s.kind = kind;
    s.window = window;
    return s;
}
inline Step Order(int parent, std::vector<int> indices) {
    Step s = Make(Step::Kind::Order, parent);
    s.indices = std::move(indices);
    return s;
}
inline Step ClassIs(int window, std::size_t buffer, std::string text) {
    Step s = Make(Step::Kind::ClassName, window);
    s.buffer = buffer;
    s.text = std::move(text);
    return s;
}
inline Step TitleIs(int window, std::size_t buffer, std::string text) {
    Step s = ClassIs(window, buffer, std::move(text));
    s.kind = Step::Kind::Title;
    return s;
}
inline Step VisibleIs(int window, bool visible) {
    Step s = Make(Step::Kind::Visible, window);
    s.flag = visible;
    return s;
}
inline Step StyleHas(int window, std::uint32_t mask, std::uint32_t bits) {
    Step s = Make(Step::Kind::Style, window);
    s.mask = mask;
    s.bits = bits;
    return s;
}
inline Step HeightIs(int window, std::optional<int> height) {
    Step s = Make(Step::Kind::ClientHeight, window);
    s.height = height;
    return s;
}
inline Step Show(int window, bool shown) {
    Step s = Make(Step::Kind::Show, window);
    s.flag = shown;
    return s;
}
inline Step SetTitle(int window, std::string text) {
    Step s = Make(Step::Kind::SetTitle, window);
    s.text = std::move(text);
    return s;
}
inline Step BringToTop(int window) { return Make(Step::Kind::BringToTop, window); }
inline Step Destroy(int window) { return Make(Step::Kind::Destroy, window); }
inline Step PostClose(int window) { return Make(Step::Kind::PostClose, window); }
inline Step ClosesAre(int window, int count) {
    Step s = Make(Step::Kind::Closes, window);
    s.count = count;
    return s;
}

struct Case {
    std::string name;  // a test name: letters and digits only
    std::vector<Window> windows;  // each level's windows in stacking order, topmost first
    std::vector<Step> steps;
};

inline std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

inline std::vector<Case> Cases() {
    const std::string so = "\x83\x5C";                      // ソ: a trail byte 0x5C
    const std::string soft = "\x83\x5C\x83\x74\x83\x67";    // ソフト
    const std::string mado = "\x91\x8B";                    // 窓
    const std::string peroMado = "\x83\x79\x83\x8D\x81\x5B\x91\x8B";  // ペロー窓
    const std::string kana = "\xB1\xB2";                    // ｱｲ, one byte each
    const std::string frameClass = "PellowContractFrame";
    return {
        {"StackingOrderOfEachLevel",
         {Top(frameClass, "a"), Top(frameClass, "b"), Top(frameClass, "c"), Child(0, "Worker"),
          Child(0, "msctls_statusbar32"), Child(3, "ReBarWindow32"), Hidden(Child(0, "Worker"))},
         {Order(-1, {0, 1, 2}), Order(0, {3, 4, 6}), Order(3, {5}), Order(1, {}), Order(5, {}),
          // A window brought to the top of its level; the others keep their order.
          BringToTop(2), BringToTop(4), Order(-1, {2, 0, 1}), Order(0, {4, 3, 6}),
          // Gone, with what was inside it: the level closes up.
          Destroy(3), Order(0, {4, 6}), Destroy(0), Order(-1, {2, 1})}},

        {"ClassNamesCutOnAWholeCharacter",
         {Top(frameClass), Child(0, "Afx:400000:808:10003"), Child(0, peroMado), Child(0, "AB" + Repeat(mado, 50))},
         {ClassIs(0, 80, frameClass), ClassIs(1, 80, "Afx:400000:808:10003"), ClassIs(2, 80, peroMado),
          // 2 + 100 bytes: a cut at 79 would split a character, so 78 remain.
          ClassIs(3, 80, "AB" + Repeat(mado, 38)), ClassIs(1, 11, "Afx:400000"),
          ClassIs(2, 6, "\x83\x79\x83\x8D"),  // 5 bytes would split the third character
          ClassIs(2, 1, ""), ClassIs(1, 2, "A")}},

        {"TitlesCutOnAWholeCharacter",
         {Top(frameClass, soft + " Netscape " + kana), Top(frameClass, ""), Child(0, "Worker")},
         {TitleIs(0, 1024, soft + " Netscape " + kana), TitleIs(1, 1024, ""), TitleIs(2, 1024, ""),
          TitleIs(0, 7, soft), TitleIs(0, 6, so + "\x83\x74"),  // ト would need bytes 5 and 6
          TitleIs(0, 1, ""),
          // 1 + 1200 bytes: the one-byte katakana and 511 two-byte characters
          // fill exactly 1023; 600 two-byte characters alone leave 1022.
          SetTitle(1, "\xB1" + Repeat(mado, 600)), TitleIs(1, 1024, "\xB1" + Repeat(mado, 511)),
          SetTitle(1, Repeat(mado, 600)), TitleIs(1, 1024, Repeat(mado, 511)),
          SetTitle(1, "Home - Netscape"), TitleIs(1, 1024, "Home - Netscape")}},

        {"VisibleNeedsEveryAncestorShown",
         {Shown(Top(frameClass)), Top(frameClass), Child(0, "Worker"), Hidden(Child(0, "Worker")),
          Child(3, "Inner"), Child(1, "Worker")},
         {VisibleIs(0, true), VisibleIs(1, false), VisibleIs(2, true), VisibleIs(3, false),
          VisibleIs(4, false),  // shown itself, under a hidden parent
          VisibleIs(5, false),  // shown itself, in a hidden frame
          Show(3, true), VisibleIs(4, true), Show(0, false), VisibleIs(2, false), VisibleIs(4, false),
          Show(1, true), VisibleIs(5, true)}},

        {"StyleBitsTheCloserReads",
         {Shown(Top(frameClass, "frame")), Top(frameClass, "popup", kPopup | kCaption), Child(0, "Worker"),
          Hidden(Child(0, "Worker")), Top(frameClass, "hidden")},
         {StyleHas(0, kMaximizeBox | kPopup | kChild, kMaximizeBox), StyleHas(1, kMaximizeBox | kPopup, kPopup),
          StyleHas(1, kCaption, kCaption),
          // Shown or not, and a child or not, is part of the style as read.
          StyleHas(0, kVisible, kVisible), StyleHas(4, kVisible, 0), StyleHas(2, kChild | kVisible, kChild | kVisible),
          StyleHas(3, kChild | kVisible, kChild), Show(3, true), StyleHas(3, kVisible, kVisible)}},

        {"ClientHeightAndAWindowThatIsGone",
         {Top(frameClass, "frame"), Child(0, "Afx:400000:808:10003", true, 37), Hidden(Child(0, "Worker", false, 0)),
          Child(2, "Worker"), Top(frameClass, "next")},
         {HeightIs(1, 37), HeightIs(2, 0), HeightIs(0, 150), VisibleIs(1, false),
          // Gone: every read fails, and a height of none is not one of 0.
          Destroy(2), HeightIs(2, std::nullopt), HeightIs(3, std::nullopt), ClassIs(2, 80, ""), TitleIs(2, 1024, ""),
          VisibleIs(2, false), StyleHas(2, 0xFFFFFFFF, 0), Order(0, {1}), Destroy(0), Order(-1, {4}),
          HeightIs(0, std::nullopt), HeightIs(1, std::nullopt), StyleHas(0, 0xFFFFFFFF, 0)}},

        {"PostCloseReachesTheWindowsOwnProgram",
         {Stubborn(Top(frameClass, "stubborn")), Top(frameClass, "polite"), Stubborn(Top(frameClass, "other"))},
         {PostClose(1), PostClose(0), ClosesAre(1, 1), ClosesAre(0, 1), ClosesAre(2, 0),
          // The polite one went; the stubborn one stays and is asked again.
          HeightIs(1, std::nullopt), HeightIs(0, 150), Order(-1, {0, 2}), PostClose(1), PostClose(0), ClosesAre(0, 2),
          ClosesAre(1, 1), ClosesAre(2, 0)}},
    };
}

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// The case's windows on one side: made from the description, then changed
// and read as the steps say.
class Desk {
public:
    virtual ~Desk() = default;
    virtual IWindowTree& tree() = 0;
    // The case's i-th window; a window that has gone keeps the value it had.
    virtual WindowRef Ref(int i) = 0;
    virtual void Show(int i, bool shown) = 0;
    virtual void SetTitle(int i, const std::string& title) = 0;
    virtual void BringToTop(int i) = 0;
    virtual void Destroy(int i) = 0;
    // Every close request posted so far has been handled by its window's
    // program (or dropped with a window that is gone).
    virtual void HandlePosted() = 0;
    // How many close requests the window's program has handled.
    virtual int ClosesHandled(int i) = 0;
};

using Factory = std::function<std::unique_ptr<Desk>(const std::vector<Window>&)>;

inline std::string Read(std::size_t (IWindowTree::*read)(WindowRef, std::span<char>), IWindowTree& tree, WindowRef w,
                        std::size_t size) {
    std::vector<char> buffer(size + 1, 'x');
    const std::size_t n = (tree.*read)(w, std::span<char>(buffer.data(), size));
    EXPECT_EQ(buffer[size], 'x') << "written past the buffer it was given";
    if (size == 0) return {};
    EXPECT_LT(n, size);
    EXPECT_EQ(buffer[n], '\0');
    return std::string(buffer.data(), n);
}

inline void RunCase(const Case& c, const Factory& make) {
    const std::unique_ptr<Desk> desk = make(c.windows);
    ASSERT_TRUE(desk);
    IWindowTree& tree = desk->tree();
    const auto indexOf = [&](WindowRef w) {
        for (std::size_t i = 0; i < c.windows.size(); ++i)
            if (desk->Ref(static_cast<int>(i)) == w) return static_cast<int>(i);
        return -1;
    };
    int index = 0;
    for (const Step& s : c.steps) {
        SCOPED_TRACE("step " + std::to_string(index++) + " on window " + std::to_string(s.window));
        const WindowRef w = s.window < 0 ? 0 : desk->Ref(s.window);
        switch (s.kind) {
            case Step::Kind::Order: {
                std::vector<int> seen;
                std::size_t walked = 0;
                for (WindowRef at = s.window < 0 ? tree.FirstTopLevel() : tree.FirstChild(w); at != 0 && walked < 100000;
                     at = tree.Next(at), ++walked) {
                    const int i = indexOf(at);
                    // Other programs' windows share the top level; every
                    // child of the case's windows is one of its own.
                    if (i >= 0 || s.window >= 0) seen.push_back(i);
                }
                EXPECT_EQ(seen, s.indices);
                break;
            }
            case Step::Kind::ClassName:
                EXPECT_EQ(Read(&IWindowTree::ClassName, tree, w, s.buffer), s.text);
                break;
            case Step::Kind::Title:
                EXPECT_EQ(Read(&IWindowTree::Title, tree, w, s.buffer), s.text);
                break;
            case Step::Kind::Visible:
                EXPECT_EQ(tree.IsVisible(w), s.flag);
                break;
            case Step::Kind::Style:
                EXPECT_EQ(tree.Style(w) & s.mask, s.bits) << std::hex << "style 0x" << tree.Style(w);
                break;
            case Step::Kind::ClientHeight:
                EXPECT_EQ(tree.ClientHeight(w), s.height);
                break;
            case Step::Kind::Show:
                desk->Show(s.window, s.flag);
                break;
            case Step::Kind::SetTitle:
                desk->SetTitle(s.window, s.text);
                break;
            case Step::Kind::BringToTop:
                desk->BringToTop(s.window);
                break;
            case Step::Kind::Destroy:
                desk->Destroy(s.window);
                break;
            case Step::Kind::PostClose:
                tree.PostClose(w);
                break;
            case Step::Kind::Closes:
                desk->HandlePosted();
                EXPECT_EQ(desk->ClosesHandled(s.window), s.count);
                break;
        }
    }
}

}  // namespace window_tree_contract
