// What the dialogs' logic needs of a dialog window, and what the platform
// routes to that logic. The dialogs are plain classes over these two
// interfaces, so every rule of theirs runs in native tests; the platform's
// dialog procedure only routes messages and reaches the controls.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class IClock;
class IDialogs;
class IFileChooser;
class IHistoryFile;
class ICurrentDirectory;
class IProfile;
class IRasApi;
class IShell;
class ISound;
namespace history {
struct SaveTrouble;
}  // namespace history
namespace settings {
class WriteFailures;
}

// One open dialog's controls, by control id. Every text is code page 932
// bytes; the platform converts at the screen.
class IDialogControls {
public:
    virtual ~IDialogControls() = default;

    // An edit box's or static's text, and setting it.
    virtual std::string Text(int id) = 0;
    virtual void SetText(int id, const std::string& text) = 0;
    // A check box's state.
    virtual bool Checked(int id) = 0;
    virtual void SetChecked(int id, bool on) = 0;
    // The most an edit box lets the user type, in bytes of its code page
    // 932 text (a full-width character counts two), never cutting one in half.
    virtual void LimitText(int id, std::size_t limit) = 0;

    // The drop-down list: emptied, appended to (unsorted, so a position is
    // the order of adding), a position selected (one outside the list
    // selects nothing), and the selected position, -1 when none.
    virtual void ListReset(int id) = 0;
    virtual void ListAdd(int id, const std::string& text) = 0;
    virtual void ListSelect(int id, int index) = 0;
    virtual int ListSelection(int id) = 0;
    // A list box's tab stops, in dialog units from its left edge, so its
    // rows of tab-separated fields stand in columns. A field stands between
    // its stop and the next (the last one up to the list's edge); a stop
    // given as a negative number puts the field after it flush right in
    // that room, as amounts are read.
    virtual void ListTabStops(int id, const std::vector<int>& stops) = 0;

    // Keyboard focus to a control with all its text selected: where the
    // user mends a field that failed its check.
    virtual void FocusAndSelect(int id) = 0;
    // Keyboard focus to a control, as a click or Tab would give it.
    virtual void Focus(int id) = 0;
    // A modal box with an OK button, the program's name as caption.
    virtual void ShowMessage(const std::string& text) = 0;
    // The program has no visible window, so a dialog brings itself forward.
    virtual void BringToFront() = 0;
    // Closes the dialog; its run returns result (IDOK 1 or IDCANCEL 2).
    virtual void End(int result) = 0;
};

// Notification codes of WM_COMMAND that the dialogs act on.
namespace dlgcode {
inline constexpr int kClicked = 0;        // BN_CLICKED, and STN_CLICKED of a picture
inline constexpr int kSelChange = 1;      // CBN_SELCHANGE
inline constexpr int kKillFocus = 0x200;  // EN_KILLFOCUS
inline constexpr int kIdOk = 1;           // the OK button, and Enter
inline constexpr int kIdCancel = 2;       // Cancel, Esc and the close box
}  // namespace dlgcode

// What the platform's dialog procedure routes to a dialog's logic.
class IDialogEvents {
public:
    virtual ~IDialogEvents() = default;
    // WM_INITDIALOG, once the controls exist. True lets the system give the
    // focus to the first control in tab order.
    virtual bool OnInitDialog() = 0;
    // WM_COMMAND: the control id and its notification code. IDOK and
    // IDCANCEL come here too; the dialog ends itself through End.
    virtual void OnCommand(int id, int code) = 0;
};

// The outside services a dialog may use. Each dialog uses only some.
struct DialogPorts {
    IProfile* profile = nullptr;
    IRasApi* ras = nullptr;
    IFileChooser* chooser = nullptr;
    ICurrentDirectory* directory = nullptr;
    ISound* sound = nullptr;
    IShell* shell = nullptr;
    IHistoryFile* history = nullptr;
    IClock* clock = nullptr;
    // A dialog that opens another, as the history dialog opens the tariff one.
    IDialogs* dialogs = nullptr;
    // The history file's full name, code page 932, for the shell to open.
    std::string csvPath = {};
    // Shared with the tray window: a failed save is told once in a run.
    settings::WriteFailures* writes = nullptr;
    // The tray window's calls not yet written, for the history dialog;
    // none given, none shown.
    const history::SaveTrouble* saveTrouble = nullptr;
};
