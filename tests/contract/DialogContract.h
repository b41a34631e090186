// One table of dialog cases for every IDialogControls: the scripted
// controls natively, the platform's dialog host over the program's settings
// dialog template under Wine. Both sides run the same small logic, which
// checks its fields the way the program's dialogs do (through the shared
// exchange: a failed field gets a message box, then the focus with its
// text selected) and records the notifications that the dialogs act on.
// The user's actions are played on each side in its own way: the scripted
// controls' calls, or mouse and key messages posted to the real controls
// (a click is a button press and release on the control; typing selects
// the box's text and sends its characters to the control with the focus;
// a move of the focus is the dialog manager's own, as Tab does it).
//
// Differences kept on purpose, so written into the cases:
// - The scripted controls know no tab order and start without a focus; the
//   native side gives it to the first box, where the system puts it when
//   the dialog opens.
// - Their typing puts the whole text into the box, past its limit: it stands
//   for every way text gets there past the typing limit (the settings
//   file's own text, a paste of wider characters), so that the logic's own
//   byte checks are tested. The real box holds typed text to its limit.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/DialogControls.h"
#include "dialogs/Exchange.h"
#include "resource.h"

namespace dialog_contract {

using Command = std::pair<int, int>;  // control id, notification code

// The logic both sides run over the settings dialog's template: the start
// hour must be 0 to 23 and the phone number at most 20 bytes, checked when
// the focus leaves the sound box (as the settings dialog takes its fields
// then) and on OK. Over the history dialog's template it fills the list box
// with rows of tab-separated fields and records the buttons' clicks.
// The rows the history template's list box is filled with: Japanese text,
// tabs, and one row without any.
inline std::vector<std::string> HistoryRows() {
    return {"12/01 08:05:09\t0:01:01\t\x89\xEF\x8E\xD0\t0\x89\x7E\t\x90\xD8\x92\x66",  // 会社 0円 切断
            "12/19 21:00:00\t1:02:05\tprov\t130\x89\x7E\t\x89\xF1\x90\xFC\x90\xD8\x92\x66",  // 回線切断
            "no tabs"};
}

class Logic final : public IDialogEvents {
public:
    explicit Logic(IDialogControls& controls, int dialog = IDD_SCHEDULE) : m_controls(controls), m_dialog(dialog) {}

    std::vector<Command> commands;  // the notifications the dialogs act on, in order
    std::function<void()> onInit;   // after the fields are shown

    bool OnInitDialog() override {
        if (m_dialog == IDD_HISTORY) {
            m_controls.ListTabStops(IDC_HIST_LIST, {62, 100, 170, 210});
            m_controls.ListReset(IDC_HIST_LIST);
            for (const std::string& row : HistoryRows()) m_controls.ListAdd(IDC_HIST_LIST, row);
            if (onInit) onInit();
            return true;
        }
        m_controls.ListReset(IDC_ENTRYLIST);
        for (const char* entry : {"\x8E\xA9\x91\xEE", "\x89\xEF\x8E\xD0", "\x8E\xC0\x89\xC6"})  // 自宅 会社 実家
            m_controls.ListAdd(IDC_ENTRYLIST, entry);
        m_controls.ListSelect(IDC_ENTRYLIST, 1);
        Exchange(false);
        m_controls.LimitText(IDC_PHONENUMBER, 20);
        if (onInit) onInit();
        return true;
    }
    void OnCommand(int id, int code) override {
        if (m_dialog == IDD_HISTORY) {
            if (code != dlgcode::kClicked) return;
            commands.emplace_back(id, code);
            if (id == dlgcode::kIdOk || id == dlgcode::kIdCancel) m_controls.End(id);
            return;
        }
        const bool edit = id == IDC_STARTHOUR || id == IDC_STARTMIN || id == IDC_PHONENUMBER || id == IDC_SOUND;
        const bool acted = edit ? code == dlgcode::kKillFocus
                                : id == IDC_ENTRYLIST ? code == dlgcode::kSelChange : code == dlgcode::kClicked;
        if (!acted) return;
        commands.emplace_back(id, code);
        if (id == IDC_SOUND && !m_taking) Exchange(true);
        if (id == dlgcode::kIdOk && Exchange(true)) m_controls.End(dlgcode::kIdOk);
        if (id == dlgcode::kIdCancel) m_controls.End(dlgcode::kIdCancel);
    }

private:
    bool Exchange(bool take) {
        // The failed take's box and focus move take the focus from the sound
        // box again; that loss repeats nothing.
        m_taking = take;
        dialogs::Exchange dx(m_controls, take ? dialogs::Exchange::Direction::Take : dialogs::Exchange::Direction::Show);
        dx.Number(IDC_STARTHOUR, m_hour, 0, 23);
        dx.Text(IDC_PHONENUMBER, m_phone, 20);
        m_taking = false;
        return dx.Ok();
    }

    IDialogControls& m_controls;
    int m_dialog;
    int m_hour = 8;
    std::string m_phone = "0312345678";
    bool m_taking = false;
};

struct Step {
    enum class Kind {
        // The user's actions.
        Focus,   // id
        Type,    // id, text
        Tick,    // id: a click that turns the check box over
        Choose,  // id, index: the entry after the selected one, by keyboard
        Press,   // id: a click on a button
        // What both sides then show.
        FocusIs,       // id
        TextIs,        // id, text; fakeText when the scripted side differs on purpose
        WholeTextSelected,  // id: the box's whole text is selected
        CheckedIs,     // id, flag
        SelectionIs,   // id, index
        RowsAre,       // id, texts: every row of a list, in order
        CommandsAre,   // commands: every notification the logic acted on so far
        MessagesAre,   // texts: every message box so far
        EndedWith,     // index: the dialog's result
    };
    Kind kind = Kind::Focus;
    int id = 0;
    std::string text;
    std::optional<std::string> fakeText;
    bool flag = false;
    int index = 0;
    std::vector<Command> commands;
    std::vector<std::string> texts;
};

inline Step Act(Step::Kind kind, int id, std::string text = {}) {
    Step s;
    s.kind = kind;
    s.id = id;
    s.text = std::move(text);
    return s;
}
inline Step Focus(int id) { return Act(Step::Kind::Focus, id); }
inline Step Type(int id, std::string text) { return Act(Step::Kind::Type, id, std::move(text)); }
inline Step Tick(int id) { return Act(Step::Kind::Tick, id); }
inline Step Choose(int id, int index) {
    Step s = Act(Step::Kind::Choose, id);
    s.index = index;
    return s;
}
inline Step Press(int id) { return Act(Step::Kind::Press, id); }
inline Step FocusIs(int id) { return Act(Step::Kind::FocusIs, id); }
inline Step TextIs(int id, std::string text) { return Act(Step::Kind::TextIs, id, std::move(text)); }
inline Step TextIs(int id, std::string text, std::string fakeText) {
    Step s = TextIs(id, std::move(text));
    s.fakeText = std::move(fakeText);
    return s;
}
inline Step WholeTextSelected(int id) { return Act(Step::Kind::WholeTextSelected, id); }
inline Step CheckedIs(int id, bool on) {
    Step s = Act(Step::Kind::CheckedIs, id);
    s.flag = on;
    return s;
}
inline Step SelectionIs(int id, int index) {
    Step s = Act(Step::Kind::SelectionIs, id);
    s.index = index;
    return s;
}
inline Step RowsAre(int id, std::vector<std::string> rows) {
    Step s = Act(Step::Kind::RowsAre, id);
    s.texts = std::move(rows);
    return s;
}
inline Step CommandsAre(std::vector<Command> commands) {
    Step s = Act(Step::Kind::CommandsAre, 0);
    s.commands = std::move(commands);
    return s;
}
inline Step MessagesAre(std::vector<std::string> texts) {
    Step s = Act(Step::Kind::MessagesAre, 0);
    s.texts = std::move(texts);
    return s;
}
inline Step EndedWith(int result) {
    Step s = Act(Step::Kind::EndedWith, 0);
    s.index = result;
    return s;
}

struct Case {
    std::string name;  // a test name: letters and digits only
    std::vector<Step> steps;
    int dialog = IDD_SCHEDULE;  // the template both sides run
    int firstFocus = IDC_STARTHOUR;  // where the system puts the focus when it opens
};

inline constexpr int kKill = dlgcode::kKillFocus;
inline constexpr int kClick = dlgcode::kClicked;
inline constexpr int kSel = dlgcode::kSelChange;

inline std::vector<Case> Cases() {
    const std::string range23 = dialogs::RangeMessage(0, 23);
    const std::string max20 = dialogs::MaxBytesMessage(20);
    const std::string kai = "\x89\xEF";  // 会, two bytes
    return {
        {"TypingMovesTheFocusAndTheLeftBoxHearsOfIt",
         {Focus(IDC_STARTHOUR), FocusIs(IDC_STARTHOUR), TextIs(IDC_STARTHOUR, "8"), TextIs(IDC_PHONENUMBER, "0312345678"),
          Type(IDC_STARTMIN, "30"), FocusIs(IDC_STARTMIN), TextIs(IDC_STARTMIN, "30"),
          Type(IDC_PHONENUMBER, "\x83\x5C" + kai), FocusIs(IDC_PHONENUMBER), TextIs(IDC_PHONENUMBER, "\x83\x5C" + kai),
          Focus(IDC_STARTHOUR), Type(IDC_STARTHOUR, ""), TextIs(IDC_STARTHOUR, ""),
          CommandsAre({{IDC_STARTHOUR, kKill}, {IDC_STARTMIN, kKill}, {IDC_PHONENUMBER, kKill}}), MessagesAre({})}},

        {"AFieldThatFailsOnLeavingGetsTheFocusWithItsTextSelected",
         {Focus(IDC_STARTHOUR), Type(IDC_STARTHOUR, "24"), Type(IDC_SOUND, "C:\\x.wav"),
          MessagesAre({}),  // leaving the hour box checks nothing
          Focus(IDC_STARTMIN),  // leaving the sound box checks every field
          MessagesAre({range23}), FocusIs(IDC_STARTHOUR), WholeTextSelected(IDC_STARTHOUR),
          // The box took the focus from the box the user went to, and the
          // logic then moved it on: each loss was heard once.
          CommandsAre({{IDC_STARTHOUR, kKill}, {IDC_SOUND, kKill}, {IDC_STARTMIN, kKill}, {IDC_STARTMIN, kKill}}),
          Type(IDC_STARTHOUR, "7"), TextIs(IDC_STARTHOUR, "7"), Press(dlgcode::kIdOk), MessagesAre({range23}),
          EndedWith(dlgcode::kIdOk)}},

        {"AClickThatTakesTheFocusFromAFailingBoxIsLost",
         {Focus(IDC_PHONENUMBER), Type(IDC_PHONENUMBER, kai + kai), Type(IDC_STARTHOUR, "x"), Type(IDC_SOUND, "C:\\y.wav"),
          // Leaving the sound box for the OK button fails the hour: the box
          // takes the click, OK is never pressed and the dialog stays.
          Press(dlgcode::kIdOk), MessagesAre({dialogs::NeedIntegerMessage()}), FocusIs(IDC_STARTHOUR),
          WholeTextSelected(IDC_STARTHOUR),
          CommandsAre({{IDC_STARTHOUR, kKill}, {IDC_PHONENUMBER, kKill}, {IDC_STARTHOUR, kKill}, {IDC_SOUND, kKill}}),
          // Pressed again from the hour box, OK checks and refuses again.
          Press(dlgcode::kIdOk), MessagesAre({dialogs::NeedIntegerMessage(), dialogs::NeedIntegerMessage()}),
          FocusIs(IDC_STARTHOUR), Type(IDC_STARTHOUR, "9"), Press(dlgcode::kIdCancel), EndedWith(dlgcode::kIdCancel)}},

        {"KeysGoWhereTheFocusIsAfterAFailedCheck",
         {Focus(IDC_STARTHOUR), Type(IDC_STARTHOUR, "24"), Type(IDC_SOUND, "C:\\a.wav"),
          // The click on the minute box leaves the sound box, whose check
          // sends the focus back to the hour: what is typed next replaces it.
          Type(IDC_STARTMIN, "45"), MessagesAre({range23}), FocusIs(IDC_STARTHOUR), TextIs(IDC_STARTHOUR, "45"),
          TextIs(IDC_STARTMIN, ""), Press(dlgcode::kIdCancel), EndedWith(dlgcode::kIdCancel)}},

        {"TheTypingLimitHoldsTypedTextOnly",
         {Focus(IDC_STARTHOUR),
          // Typed, the box stops at its limit of 20; the scripted box takes
          // all 25 characters, which the byte check on OK then refuses.
          Type(IDC_PHONENUMBER, "0123456789012345678901234"),
          TextIs(IDC_PHONENUMBER, "01234567890123456789", "0123456789012345678901234"),
          Type(IDC_PHONENUMBER, "01234567890123456789"), TextIs(IDC_PHONENUMBER, "01234567890123456789"),
          Focus(IDC_STARTHOUR), Press(dlgcode::kIdOk), EndedWith(dlgcode::kIdOk)}},

        {"CheckBoxesAndTheListAnswerClicksAndKeys",
         {Focus(IDC_STARTHOUR), SelectionIs(IDC_ENTRYLIST, 1), CheckedIs(IDC_REDIAL, false), Tick(IDC_REDIAL),
          CheckedIs(IDC_REDIAL, true), FocusIs(IDC_REDIAL), Tick(IDC_REDIAL), CheckedIs(IDC_REDIAL, false),
          Choose(IDC_ENTRYLIST, 2), SelectionIs(IDC_ENTRYLIST, 2), FocusIs(IDC_ENTRYLIST),
          CommandsAre({{IDC_STARTHOUR, kKill}, {IDC_REDIAL, kClick}, {IDC_REDIAL, kClick}, {IDC_ENTRYLIST, kSel}}),
          Press(dlgcode::kIdCancel), EndedWith(dlgcode::kIdCancel)}},

        {"LeavingTheSoundBoxForTheListOrACheckBoxWithABadFieldLosesThatToo",
         {Focus(IDC_STARTHOUR), Type(IDC_STARTHOUR, "99"), Type(IDC_SOUND, "C:\\z.wav"), Tick(IDC_REDIAL),
          CheckedIs(IDC_REDIAL, false), MessagesAre({range23}), FocusIs(IDC_STARTHOUR), Focus(IDC_SOUND),
          Choose(IDC_ENTRYLIST, 2), SelectionIs(IDC_ENTRYLIST, 1), MessagesAre({range23, range23}),
          FocusIs(IDC_STARTHOUR), Press(dlgcode::kIdCancel), EndedWith(dlgcode::kIdCancel)}},

        {"TheListBoxKeepsItsRowsInOrderAndTheButtonsBesideItAnswerClicks",
         {RowsAre(IDC_HIST_LIST, HistoryRows()), SelectionIs(IDC_HIST_LIST, -1), Press(IDC_HIST_PREV),
          Press(IDC_HIST_OPENCSV), RowsAre(IDC_HIST_LIST, HistoryRows()),
          CommandsAre({{IDC_HIST_PREV, kClick}, {IDC_HIST_OPENCSV, kClick}}), Press(dlgcode::kIdCancel),
          EndedWith(dlgcode::kIdCancel)},
         IDD_HISTORY,
         IDC_HIST_PREV},
    };
}

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

}  // namespace dialog_contract
