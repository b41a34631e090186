// One modal dialog over USER32: the controls of its window as the dialogs'
// logic sees them, and the dialog procedure that routes the window's
// messages to that logic. The procedure decides nothing itself.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/DialogControls.h"
#include "dialogs/TypingLimit.h"
#include "platform/win32/Owned.h"

namespace win32 {

// The pictures of a dialog at its DPI: above 100 % a picture the program
// also carries drawn at twice the size is shown from that one, at the size
// the DPI gives the picture (exactly as drawn at 200 %). The bitmaps put in
// are added to keep, which must outlive the dialog's window.
void ShowPicturesForDpi(HWND dialog, HINSTANCE instance, UINT dpi, std::vector<OwnedBitmap>& keep);
// Grows each picture control by its edge, so its bitmap shows one to one.
void FitPictures(HWND dialog);

}  // namespace win32

class Win32DialogHost final : public IDialogControls {
public:
    // caption: the title of the host's message boxes, the program's name.
    explicit Win32DialogHost(std::wstring caption) : m_caption(std::move(caption)) {}
    Win32DialogHost(const Win32DialogHost&) = delete;
    Win32DialogHost& operator=(const Win32DialogHost&) = delete;

    // Runs the dialog of template templateId from instance's resources,
    // owned by owner (none by default: the program has no window to show),
    // routing its messages to events until End. Returns the result given to
    // End, or IDCANCEL when the dialog could not be made (traced), so that a
    // caller takes it as closed without a change.
    int Run(HINSTANCE instance, int templateId, IDialogEvents& events, HWND owner = nullptr);
    // The open dialog's window; null before WM_INITDIALOG and after the
    // window's last message.
    HWND hwnd() const { return m_hwnd; }

    std::string Text(int id) override;
    void SetText(int id, const std::string& text) override;
    bool Checked(int id) override;
    void SetChecked(int id, bool on) override;
    // In bytes: the control's own limit counts UTF-16 units, so the host
    // measures the box after every change and takes out what is over.
    void LimitText(int id, std::size_t limit) override;
    void ListReset(int id) override;
    void ListAdd(int id, const std::string& text) override;
    void ListSelect(int id, int index) override;
    int ListSelection(int id) override;
    void ListTabStops(int id, const std::vector<int>& stops) override;
    void Focus(int id) override;
    void FocusAndSelect(int id) override;
    void ShowMessage(const std::string& text) override;
    void BringToFront() override;
    void End(int result) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK LimitedEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Item(int id, UINT msg, WPARAM wParam, LPARAM lParam);
    // An owner-drawn list's row: its fields in the columns its stops make.
    void DrawRow(const DRAWITEMSTRUCT& item);
    bool IsListBox(int id) const;
    // After an edit box with a byte limit changed: cut it back on a whole
    // character, the caret staying after what was kept of the typing.
    void KeepByteLimit(int id);

    std::wstring m_caption;
    std::map<int, dialogs::ByteLimit> m_byteLimits;
    std::map<int, std::vector<int>> m_tabStops;  // as the logic gave them, in dialog units
    int m_settingText = 0;                       // text set whole, not typed: nested sets counted
    bool m_cutting = false;                      // the cut's own changes

    IDialogEvents* m_events = nullptr;
    HINSTANCE m_instance = nullptr;
    std::vector<win32::OwnedBitmap> m_pictures;  // those shown for the DPI, until the dialog is gone
    HWND m_hwnd = nullptr;
    bool m_ended = false;
};
