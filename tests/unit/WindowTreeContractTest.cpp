// The shared table of window-tree cases against the scripted tree, set up
// from the case's description through its own calls.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "contract/WindowTreeContract.h"
#include "fakes/FakeWindowTree.h"

namespace {

using window_tree_contract::Window;

// Turns the window numbers of a case into references of the scripted tree. m_refs keeps them in
// the order of the description, so number i means the same window in the case and here.
class FakeDesk final : public window_tree_contract::Desk {
public:
    explicit FakeDesk(const std::vector<Window>& windows) {
        for (const Window& w : windows) {
            FakeWindow f(w.className);
            f.Titled(w.title).WithStyle(w.style).WithClientHeight(w.clientHeight);
            f.visible = w.visible;
            f.ignoresClose = w.ignoresClose;
            // A negative parent makes a top-level window. Otherwise the parent has to stand
            // earlier in the list, because its reference is looked up at once and at() throws if
            // it has not been added yet.
            m_refs.push_back(w.parent < 0 ? m_tree.AddTopLevel(f) : m_tree.AddChild(m_refs.at(w.parent), f));
        }
    }

    IWindowTree& tree() override { return m_tree; }
    WindowRef Ref(int i) override { return m_refs.at(static_cast<std::size_t>(i)); }
    void Show(int i, bool shown) override { m_tree.window(Ref(i)).visible = shown; }
    void SetTitle(int i, const std::string& title) override { m_tree.window(Ref(i)).title = title; }
    void BringToTop(int i) override { m_tree.BringToTop(Ref(i)); }
    void Destroy(int i) override { m_tree.Destroy(Ref(i)); }
    // Close requests wait in the tree until this call, and ClosesHandled reads the count kept for
    // a window.
    void HandlePosted() override { m_tree.DeliverCloseRequests(); }
    int ClosesHandled(int i) override { return static_cast<int>(m_tree.CloseRequestsFor(Ref(i))); }

private:
    // Declared before the tree, which is built from it: members are initialised in the order of
    // declaration.
    Journal m_journal;
    FakeWindowTree m_tree{m_journal};
    std::vector<WindowRef> m_refs;
};

class FakeWindowTreeContract : public ::testing::TestWithParam<window_tree_contract::Case> {};

TEST_P(FakeWindowTreeContract, Holds) {
    // RunCase gets a way to make a desk, not a finished one, because the window list comes from
    // the case.
    window_tree_contract::RunCase(GetParam(), [](const std::vector<Window>& windows) {
        return std::make_unique<FakeDesk>(windows);
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, FakeWindowTreeContract, ::testing::ValuesIn(window_tree_contract::Cases()),
                         window_tree_contract::CaseName);

}  // namespace
