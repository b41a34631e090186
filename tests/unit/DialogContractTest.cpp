// The shared table of dialog cases against the scripted controls: the
// user's actions are its own calls, and the logic is bound to it as the
// platform binds it to a dialog window.
#include <gtest/gtest.h>

#include "contract/DialogContract.h"
#include "fakes/FakeDialogControls.h"

namespace {

using dialog_contract::Step;

void RunCase(const dialog_contract::Case& c) {
    Journal journal;
    FakeDialogControls controls(journal);
    dialog_contract::Logic logic(controls, c.dialog);
    controls.Bind(&logic);
    logic.OnInitDialog();
    controls.focus = c.firstFocus;  // the template's first control, where the system puts the focus
    int index = 0;
    for (const Step& s : c.steps) {
        SCOPED_TRACE("step " + std::to_string(index++) + " on control " + std::to_string(s.id));
        switch (s.kind) {
            case Step::Kind::Focus: controls.Focus(s.id); break;
            case Step::Kind::Type: controls.Type(s.id, s.text); break;
            case Step::Kind::Tick: controls.Tick(s.id, !controls.Checked(s.id)); break;
            case Step::Kind::Choose: controls.Choose(s.id, s.index); break;
            case Step::Kind::Press: controls.Press(s.id); break;
            case Step::Kind::FocusIs: EXPECT_EQ(controls.focus, s.id); break;
            case Step::Kind::TextIs: EXPECT_EQ(controls.Text(s.id), s.fakeText.value_or(s.text)); break;
            case Step::Kind::WholeTextSelected: EXPECT_EQ(controls.wholeTextSelected.count(s.id), 1u); break;
            case Step::Kind::CheckedIs: EXPECT_EQ(controls.Checked(s.id), s.flag); break;
            case Step::Kind::SelectionIs: EXPECT_EQ(controls.ListSelection(s.id), s.index); break;
            case Step::Kind::RowsAre: EXPECT_EQ(controls.lists[s.id], s.texts); break;
            case Step::Kind::CommandsAre: EXPECT_EQ(logic.commands, s.commands); break;
            case Step::Kind::MessagesAre: EXPECT_EQ(controls.messages, s.texts); break;
            case Step::Kind::EndedWith: EXPECT_EQ(controls.ended, std::optional<int>(s.index)); break;
        }
        if (controls.ended && s.kind != Step::Kind::EndedWith) {
            // Once ended, the window is gone: no later action reaches the logic.
            controls.Bind(nullptr);
        }
    }
}

class FakeDialogContract : public ::testing::TestWithParam<dialog_contract::Case> {};

TEST_P(FakeDialogContract, Holds) { RunCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, FakeDialogContract, ::testing::ValuesIn(dialog_contract::Cases()),
                         dialog_contract::CaseName);

}  // namespace
