// The dialogs open now, one copy each. The tray's menu stays live while a
// dialog runs (its message loop serves the hidden window too), so the same
// command can ask for a dialog that is already open; two copies of it would
// let the later OK write over what the other saved from older values. The
// one open is brought to the front instead.
#pragma once

#include <utility>
#include <vector>

#include "dialogs/DialogControls.h"

namespace dialogs {

class OpenDialogs {
public:
    // The controls of the open dialog of that kind (its template), or null.
    IDialogControls* Find(int kind) const {
        for (const auto& [k, controls] : m_open)
            if (k == kind) return controls;
        return nullptr;
    }

    // The dialog of that kind counts as open while this lives.
    class Held {
    public:
        Held(OpenDialogs& open, int kind, IDialogControls& controls) : m_open(open), m_kind(kind) {
            m_open.m_open.emplace_back(kind, &controls);
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held() {
            auto& list = m_open.m_open;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->first == m_kind) {
                    list.erase(it);
                    return;
                }
        }

    private:
        OpenDialogs& m_open;
        int m_kind;
    };

private:
    std::vector<std::pair<int, IDialogControls*>> m_open;
};

// Before a dialog of that kind opens: true when one is open already, which
// is then brought to the front, and the caller opens none.
inline bool BroughtForward(const OpenDialogs& open, int kind) {
    IDialogControls* const controls = open.Find(kind);
    if (!controls) return false;
    controls->BringToFront();
    return true;
}

}  // namespace dialogs
