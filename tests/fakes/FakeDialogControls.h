// An open dialog's controls, played by a test as a user would: type into a
// box, tick a box, choose a list entry, move the focus, press a button. Each
// action reaches the dialog's logic as the platform routes it (OnCommand
// with the id and notification code), and the focus moves as it does on the
// screen: a click takes it to the button, check box or list first, and a
// message box holds it while open, each sending the loss of focus to the
// control that had it. The same cases run against a real dialog under Wine
// (tests/contract/DialogContract.h).
// Messages, ends, focus moves and list changes go to the journal.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialogs/DialogControls.h"
#include "fakes/Journal.h"

class FakeDialogControls final : public IDialogControls {
public:
    explicit FakeDialogControls(Journal& journal) : m_journal(journal) {}

    // The dialog's logic the user's actions reach.
    void Bind(IDialogEvents* events) { m_events = events; }
    // A fresh dialog window: no texts, no focus, nothing bound.
    void Reset() {
        texts.clear();
        checks.clear();
        limits.clear();
        lists.clear();
        selections.clear();
        focus = 0;
        wholeTextSelected.clear();
        messages.clear();
        ended.reset();
        broughtToFront = 0;
        m_events = nullptr;
        m_boxesOpening = 0;
    }

    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::map<int, std::size_t> limits;
    std::map<int, std::vector<std::string>> lists;
    std::map<int, int> selections;  // -1 or missing: nothing selected
    std::map<int, std::vector<int>> tabStops;
    int focus = 0;  // the control with the focus; 0 for none
    std::vector<std::string> messages;
    std::optional<int> ended;         // the result End was given
    std::set<int> wholeTextSelected;  // boxes whose whole text is selected, as FocusAndSelect leaves them
    int broughtToFront = 0;

    // --- The user's actions.
    // Typing replaces the box's text. The typing limit is the platform's to
    // hold; a stored value longer than it is shown whole, which is what the
    // take's own checks are for.
    // The keys go where the focus is once the click has moved it: to the
    // box clicked, or to the box a message box's check sent it back to.
    void Type(int id, const std::string& text) {
        Focus(id);
        const int to = focus != 0 ? focus : id;
        texts[to] = text;
        wholeTextSelected.erase(to);  // the caret ends after the typed text
    }
    // A click on a check box that shows the other state: the focus moves to
    // it first, then the box turns over and tells of the click. A message
    // box that the loss of focus brings up takes the click, and the check
    // stays as it was. A box already showing on is left alone.
    void Tick(int id, bool on) {
        const std::size_t before = messages.size();
        Focus(id);
        if (messages.size() != before || checks[id] == on) return;
        checks[id] = on;
        Send(id, dlgcode::kClicked);
    }
    // Choosing an entry of a drop-down list: the focus moves to the list
    // first, as a click on it or Tab does; then the entry is selected and
    // the change sent, unless a message box the move brought up took the
    // user's choice.
    void Choose(int id, int index) {
        const std::size_t before = messages.size();
        Focus(id);
        if (messages.size() != before) return;
        selections[id] = index;
        Send(id, dlgcode::kSelChange);
    }
    // The focus moves to id; the control that had it hears of the loss.
    // Also the logic's own move of the focus.
    void Focus(int id) override {
        if (focus == id) return;
        const int from = focus;
        focus = id;
        if (from != 0) Send(from, dlgcode::kKillFocus);
    }
    // A click: the focus moves to the button first. A message box that the
    // loss of focus brings up takes the mouse, and the click is lost.
    void Press(int id) {
        const std::size_t before = messages.size();
        Focus(id);
        if (messages.size() == before) Send(id, dlgcode::kClicked);
    }
    // Enter, or Esc and the close box: the button's command, the focus where it is.
    void PressEnter() { Send(dlgcode::kIdOk, dlgcode::kClicked); }
    void PressEsc() { Send(dlgcode::kIdCancel, dlgcode::kClicked); }

    // --- IDialogControls.
    std::string Text(int id) override { return texts[id]; }
    void SetText(int id, const std::string& text) override { texts[id] = text; }
    bool Checked(int id) override { return checks[id]; }
    void SetChecked(int id, bool on) override { checks[id] = on; }
    void LimitText(int id, std::size_t limit) override { limits[id] = limit; }

    void ListReset(int id) override {
        m_journal.Add("ListReset " + std::to_string(id));
        lists[id].clear();
        selections[id] = -1;
    }
    void ListAdd(int id, const std::string& text) override {
        m_journal.Add("ListAdd " + std::to_string(id) + " " + text);
        lists[id].push_back(text);
    }
    void ListSelect(int id, int index) override {
        m_journal.Add("ListSelect " + std::to_string(id) + " " + std::to_string(index));
        const bool inList = index >= 0 && static_cast<std::size_t>(index) < lists[id].size();
        selections[id] = inList ? index : -1;
    }
    int ListSelection(int id) override {
        const auto it = selections.find(id);
        return it == selections.end() ? -1 : it->second;
    }
    void ListTabStops(int id, const std::vector<int>& stops) override { tabStops[id] = stops; }

    void FocusAndSelect(int id) override {
        m_journal.Add("FocusAndSelect " + std::to_string(id));
        Focus(id);
        wholeTextSelected.insert(id);
    }
    void ShowMessage(const std::string& text) override {
        m_journal.Add("ShowMessage " + text);
        messages.push_back(text);
        // The box takes the focus while it is open and gives it back; a box
        // opened while another opens finds the focus already gone.
        if (focus == 0 || m_boxesOpening != 0) return;
        ++m_boxesOpening;
        Send(focus, dlgcode::kKillFocus);
        --m_boxesOpening;
    }
    void BringToFront() override {
        m_journal.Add("BringToFront");
        ++broughtToFront;
    }
    void End(int result) override {
        m_journal.Add("End " + std::to_string(result));
        ended = result;
    }

    // The text selected in the list, or "" when none.
    std::string SelectedText(int id) {
        const int i = ListSelection(id);
        return i < 0 ? std::string() : lists[id].at(static_cast<std::size_t>(i));
    }

private:
    void Send(int id, int code) {
        if (m_events) m_events->OnCommand(id, code);
    }

    Journal& m_journal;
    IDialogEvents* m_events = nullptr;
    int m_boxesOpening = 0;
};
