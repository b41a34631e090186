// A scripted tree of other programs' windows: class, title, visibility,
// style, client height, children and stacking order, with a record of the
// close requests posted to them. Windows are numbered 1, 2, 3 ... in the
// order they are added; 0 is none, and a number is never given out again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "actions/WindowTree.h"
#include "fakes/Journal.h"
#include "text/Sjis.h"

// One window's state. Built in a line: FakeWindow("IEFrame").Titled("x").Hidden();
// the fields stay open for changes between passes.
struct FakeWindow {
    FakeWindow(const char* cls) : className(cls) {}  // implicit on purpose: AddChild(f, "Worker")
    FakeWindow(std::string cls) : className(std::move(cls)) {}

    std::string className;
    std::string title;
    bool visible = true;
    std::uint32_t style = 0;
    int clientHeight = 100;
    bool ignoresClose = false;  // its program keeps it open when asked to close

    FakeWindow& Titled(std::string t) {
        title = std::move(t);
        return *this;
    }
    FakeWindow& Hidden() {
        visible = false;
        return *this;
    }
    FakeWindow& WithStyle(std::uint32_t s) {
        style = s;
        return *this;
    }
    FakeWindow& WithClientHeight(int h) {
        clientHeight = h;
        return *this;
    }
    FakeWindow& IgnoringClose() {
        ignoresClose = true;
        return *this;
    }
};

class FakeWindowTree final : public IWindowTree {
public:
    explicit FakeWindowTree(Journal& journal) : m_journal(journal) {}

    // A new window goes to the bottom of its level, so windows added one
    // after another stack in that order, the first one topmost.
    WindowRef AddTopLevel(FakeWindow w) { return Add(0, std::move(w)); }
    WindowRef AddChild(WindowRef parent, FakeWindow w) { return Add(parent, std::move(w)); }

    // Moves a window to the top of its level (a window that is activated).
    void BringToTop(WindowRef w) {
        if (!Exists(w)) return;
        std::vector<WindowRef>& level = LevelOf(w);
        level.erase(level.begin() + static_cast<long>(m_nodes.at(w).index));
        level.insert(level.begin(), w);
        Reindex(level);
    }

    // Removes the window and everything below it; calls on them then fail
    // as they do on a destroyed window: none, empty, false, 0, no height.
    void Destroy(WindowRef w) {
        if (!Exists(w)) return;
        std::vector<WindowRef>& level = LevelOf(w);
        level.erase(level.begin() + static_cast<long>(m_nodes.at(w).index));
        Erase(w);
        Reindex(level);
    }

    bool Exists(WindowRef w) const { return m_nodes.count(w) != 0; }
    // The window's state, to change it between passes. The window must exist.
    FakeWindow& window(WindowRef w) { return m_nodes.at(w).window; }

    // Every close request that reached a window, in order.
    std::vector<WindowRef> closeRequests;
    long CloseRequestsFor(WindowRef w) const { return std::count(closeRequests.begin(), closeRequests.end(), w); }

    // Room for this many close requests, recorded and queued, and a way to
    // forget them that keeps it: a benchmark's passes then allocate nothing
    // here.
    void ReserveCloseRequests(std::size_t n) {
        closeRequests.reserve(n);
        m_pending.reserve(n);
    }
    void ForgetCloseRequests() {
        closeRequests.clear();
        m_pending.clear();
    }

    // The owning programs handle the requests queued since the last call:
    // each window that does not ignore them is destroyed.
    void DeliverCloseRequests() {
        std::vector<WindowRef> pending;
        pending.swap(m_pending);
        for (WindowRef w : pending) {
            if (Exists(w) && !m_nodes.at(w).window.ignoresClose) Destroy(w);
        }
    }

    // Reads go to the journal as "ClassName 3", "Next 3" and so on; a test
    // of something else may switch them off. Close requests always go.
    bool journalReads = true;
    // Runs at the start of every call with its name and window, so a test can
    // change the tree in the middle of a pass (a window that goes away).
    std::function<void(const std::string& call, WindowRef w)> onCall;

    WindowRef FirstTopLevel() override {
        Enter("FirstTopLevel", 0);
        return m_top.empty() ? 0 : m_top.front();
    }
    WindowRef Next(WindowRef w) override {
        Enter("Next", w);
        if (!Exists(w)) return 0;
        const std::vector<WindowRef>& level = LevelOf(w);
        const std::size_t at = m_nodes.at(w).index + 1;
        return at < level.size() ? level[at] : 0;
    }
    WindowRef FirstChild(WindowRef w) override {
        Enter("FirstChild", w);
        if (!Exists(w)) return 0;
        const std::vector<WindowRef>& children = m_nodes.at(w).children;
        return children.empty() ? 0 : children.front();
    }
    // Cut as the system cuts them, so a test sees what a pass compares.
    std::size_t ClassName(WindowRef w, std::span<char> out) override {
        Enter("ClassName", w);
        return sjis::CopyFit(Exists(w) ? std::string_view(m_nodes.at(w).window.className) : std::string_view(), out);
    }
    std::size_t Title(WindowRef w, std::span<char> out) override {
        Enter("Title", w);
        return sjis::CopyFit(Exists(w) ? std::string_view(m_nodes.at(w).window.title) : std::string_view(), out);
    }
    // The whole text, for a test.
    std::string ClassName(WindowRef w) {
        char buffer[kReadBytes];
        return std::string(buffer, ClassName(w, buffer));
    }
    std::string Title(WindowRef w) {
        char buffer[kReadBytes];
        return std::string(buffer, Title(w, buffer));
    }
    bool IsVisible(WindowRef w) override {
        Enter("IsVisible", w);
        if (!Exists(w)) return false;
        for (WindowRef a = w; a != 0; a = m_nodes.at(a).parent) {
            if (!m_nodes.at(a).window.visible) return false;
        }
        return true;
    }
    // As the system reads it: the window's own shown flag (WS_VISIBLE) and,
    // for a child, WS_CHILD are part of its style.
    std::uint32_t Style(WindowRef w) override {
        Enter("Style", w);
        if (!Exists(w)) return 0;
        const Node& node = m_nodes.at(w);
        return node.window.style | (node.window.visible ? kVisibleStyle : 0u) | (node.parent != 0 ? kChildStyle : 0u);
    }
    std::optional<int> ClientHeight(WindowRef w) override {
        Enter("ClientHeight", w);
        if (!Exists(w)) return std::nullopt;
        return m_nodes.at(w).window.clientHeight;
    }
    void PostClose(WindowRef w) override {
        if (onCall) onCall("PostClose", w);
        m_journal.Add("PostClose " + std::to_string(w));
        if (!Exists(w)) return;  // posting to a window that is gone fails
        closeRequests.push_back(w);
        m_pending.push_back(w);
    }

private:
    static constexpr std::size_t kReadBytes = 4096;
    static constexpr std::uint32_t kVisibleStyle = 0x10000000;  // WS_VISIBLE
    static constexpr std::uint32_t kChildStyle = 0x40000000;    // WS_CHILD

    struct Node {
        FakeWindow window;
        WindowRef parent = 0;
        std::vector<WindowRef> children;  // stacking order, topmost first
        std::size_t index = 0;            // its place in its level, so a step costs no search
    };

    WindowRef Add(WindowRef parent, FakeWindow w) {
        const WindowRef ref = m_nextRef++;
        if (parent != 0 && !Exists(parent)) return 0;
        std::vector<WindowRef>& level = parent == 0 ? m_top : m_nodes.at(parent).children;
        m_nodes.emplace(ref, Node{std::move(w), parent, {}, level.size()});
        level.push_back(ref);
        return ref;
    }
    std::vector<WindowRef>& LevelOf(WindowRef w) {
        const WindowRef parent = m_nodes.at(w).parent;
        return parent == 0 ? m_top : m_nodes.at(parent).children;
    }
    void Reindex(const std::vector<WindowRef>& level) {
        for (std::size_t i = 0; i < level.size(); ++i) m_nodes.at(level[i]).index = i;
    }
    void Erase(WindowRef w) {
        const std::vector<WindowRef> children = m_nodes.at(w).children;
        for (WindowRef c : children) Erase(c);
        m_nodes.erase(w);
    }
    void Enter(const char* call, WindowRef w) {
        if (onCall) onCall(call, w);
        if (!journalReads) return;
        m_journal.Add(w == 0 ? std::string(call) : std::string(call) + " " + std::to_string(w));
    }

    Journal& m_journal;
    std::map<WindowRef, Node> m_nodes;
    std::vector<WindowRef> m_top;      // top-level windows, topmost first
    std::vector<WindowRef> m_pending;  // close requests not yet delivered
    WindowRef m_nextRef = 1;
};
