// A settings file that another program holds open, or that is read-only,
// refuses every write. A write the user asked for that fails is told, but
// only once in a run: the same cause fails every write after it, and a box
// at each toggle would only be in the way. The tray window and the dialogs
// share one of these.
#pragma once

namespace settings {

class WriteFailures {
public:
    // After a write the user asked for: true when it failed and no failure
    // has been told yet in this run, so the caller tells the user now.
    // Marked told before the caller's box opens, so a write failing inside
    // that box's message loop asks for no second one.
    bool ShouldTell(bool written) {
        if (written || m_told) return false;
        m_told = true;
        return true;
    }
    bool told() const { return m_told; }

private:
    bool m_told = false;
};

}  // namespace settings
