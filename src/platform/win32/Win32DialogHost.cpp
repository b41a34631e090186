#include "platform/win32/Win32DialogHost.h"

#include <cstdlib>
#include <vector>

#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Trace.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Text.h"
#include "platform/win32/Win32Window.h"
#include "resource.h"

namespace {

// An owner-drawn list's rows: their height, the room before the first
// field and between a field and the next column, in dialog units.
constexpr int kRowUnits = 9;
constexpr int kRowInsetUnits = 1;
constexpr int kColumnGapUnits = 4;

// Where a limited box keeps the window procedure it had before.
const wchar_t kEditProcProperty[] = L"PellowdraximEditProc";

// A picture control takes its bitmap's size as its window size, so an edge
// drawn inside the window squeezes the picture by its width and drops pixel
// rows (Wine does so). Grown by the edge, the picture shows one to one.
BOOL CALLBACK FitPicture(HWND child, LPARAM) {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if ((style & SS_TYPEMASK) != SS_BITMAP) return TRUE;
    const auto bitmap = reinterpret_cast<HBITMAP>(SendMessageW(child, STM_GETIMAGE, IMAGE_BITMAP, 0));
    // Not imported: an import of GDI32 changes the order in which Wine loads
    // the system DLLs, and OLE32 then no longer fits at its own address and
    // is relocated, which costs every run half a megabyte of private memory.
    // USER32 has GDI32 loaded long before any dialog opens.
    static const auto getObject = win32::SystemFunction<decltype(GetObjectW)>(L"gdi32.dll", "GetObjectW");
    BITMAP info{};
    if (!bitmap || !getObject || getObject(bitmap, sizeof info, &info) == 0) return TRUE;
    RECT want{0, 0, info.bmWidth, info.bmHeight};
    AdjustWindowRectEx(&want, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE)));
    if (!SetWindowPos(child, nullptr, 0, 0, want.right - want.left, want.bottom - want.top,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
        win32::TraceLastError(L"SetWindowPos (picture)");
    return TRUE;
}

// The pictures the program also carries drawn at twice their size: the
// picture control, that bitmap, and the picture's size at 100 %.
struct SharpPicture {
    int control;
    int bitmap2x;
    int width, height;
};
constexpr SharpPicture kSharpPictures[] = {{IDC_BANNER, IDB_BANNER_2X, 200, 40}};

}  // namespace

namespace win32 {

void ShowPicturesForDpi(HWND dialog, HINSTANCE instance, UINT dpi, std::vector<OwnedBitmap>& keep) {
    if (dpi <= 96) return;  // the template's own pictures are drawn for 100 %
    for (const SharpPicture& p : kSharpPictures) {
        const HWND item = GetDlgItem(dialog, p.control);
        if (!item || (GetWindowLongW(item, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP) continue;
        // Between 100 and 200 % the system makes the large picture smaller,
        // which keeps more of it than making the small one larger.
        const int width = MulDiv(p.width, static_cast<int>(dpi), 96);
        const int height = MulDiv(p.height, static_cast<int>(dpi), 96);
        OwnedBitmap bitmap(static_cast<HBITMAP>(
            LoadImageW(instance, MAKEINTRESOURCEW(p.bitmap2x), IMAGE_BITMAP, width, height, LR_DEFAULTCOLOR)));
        if (!bitmap) {
            TraceLastError(L"LoadImageW (picture)");
            continue;
        }
        // The one the control loaded from the template is handed back, and
        // nothing shows it any more.
        const OwnedBitmap replaced(reinterpret_cast<HBITMAP>(
            SendMessageW(item, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.get()))));
        keep.push_back(std::move(bitmap));
    }
}

void FitPictures(HWND dialog) { EnumChildWindows(dialog, FitPicture, 0); }

}  // namespace win32

int Win32DialogHost::Run(HINSTANCE instance, int templateId, IDialogEvents& events, HWND owner) {
    m_events = &events;
    m_instance = instance;
    m_ended = false;
    m_byteLimits.clear();
    m_tabStops.clear();
    const INT_PTR result =
        DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, DialogProc, reinterpret_cast<LPARAM>(this));
    m_events = nullptr;
    m_hwnd = nullptr;
    m_pictures.clear();
    if (result == -1) {
        // A template that is missing or whose controls could not be made.
        win32::TraceLastError(L"DialogBoxParamW");
        return IDCANCEL;
    }
    return static_cast<int>(result);
}

INT_PTR CALLBACK Win32DialogHost::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MEASUREITEM) {
        // Asked while the list is made, before the dialog is bound: a row
        // as tall as a line of the dialog's font and a little more.
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        RECT row{0, 0, 0, kRowUnits};
        if (measure->CtlType != ODT_LISTBOX || !MapDialogRect(hwnd, &row)) return FALSE;
        measure->itemHeight = static_cast<UINT>(row.bottom);
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<Win32DialogHost*>(lParam);
        win32::BindObject(hwnd, self);
        self->m_hwnd = hwnd;
        win32::ShowPicturesForDpi(hwnd, self->m_instance, win32::DisplayDpi(hwnd), self->m_pictures);
        win32::FitPictures(hwnd);
        return self->m_events->OnInitDialog() ? TRUE : FALSE;
    }
    auto* self = win32::BoundObject<Win32DialogHost>(hwnd);
    if (!self) return FALSE;
    switch (msg) {
        case WM_COMMAND:
            // Once the logic has ended the dialog, the focus leaving a box
            // as the window goes is no edit of the user's: a kill-focus
            // check then would show a message for a dialog already closed.
            // The cut comes first, so the logic only ever sees text that fits.
            if (HIWORD(wParam) == EN_CHANGE) self->KeepByteLimit(LOWORD(wParam));
            if (!self->m_ended) self->m_events->OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlType != ODT_LISTBOX) return FALSE;
            self->DrawRow(*item);
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        case WM_NCDESTROY:
            win32::UnbindObject(hwnd);
            self->m_hwnd = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

LRESULT Win32DialogHost::Item(int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_hwnd) return 0;
    return SendDlgItemMessageW(m_hwnd, id, msg, wParam, lParam);
}

std::string Win32DialogHost::Text(int id) {
    const HWND item = m_hwnd ? GetDlgItem(m_hwnd, id) : nullptr;
    if (!item) return {};
    const int length = GetWindowTextLengthW(item);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    const UINT got = GetDlgItemTextW(m_hwnd, id, wide.data(), length + 1);
    return win32::Narrow(std::wstring_view(wide.data(), got));
}

void Win32DialogHost::SetText(int id, const std::string& text) {
    if (!m_hwnd) return;
    if (!SetDlgItemTextW(m_hwnd, id, win32::Widen(text).c_str())) win32::TraceLastError(L"SetDlgItemTextW");
}

bool Win32DialogHost::Checked(int id) { return m_hwnd && IsDlgButtonChecked(m_hwnd, id) == BST_CHECKED; }

void Win32DialogHost::SetChecked(int id, bool on) {
    if (!m_hwnd) return;
    if (!CheckDlgButton(m_hwnd, id, on ? BST_CHECKED : BST_UNCHECKED)) win32::TraceLastError(L"CheckDlgButton");
}

void Win32DialogHost::LimitText(int id, std::size_t limit) {
    // 0 would mean "no limit" to the control; the logic never asks for it.
    // Every character is at least one byte, so the control's own limit in
    // units already refuses what is over by count; the bytes are held below.
    Item(id, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    m_byteLimits.insert_or_assign(id, dialogs::ByteLimit(limit, Text(id).size()));
    const HWND item = m_hwnd ? GetDlgItem(m_hwnd, id) : nullptr;
    if (!item || GetPropW(item, kEditProcProperty)) return;
    // Subclassed to tell text set whole from text typed: the control's own
    // limit leaves WM_SETTEXT alone, and so does this one.
    const auto original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(item, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32DialogHost::LimitedEditProc)));
    if (!original || !SetPropW(item, kEditProcProperty, reinterpret_cast<HANDLE>(original))) {
        win32::TraceLastError(L"subclass of a limited box");
        if (original) SetWindowLongPtrW(item, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    }
}

LRESULT CALLBACK Win32DialogHost::LimitedEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(edit, kEditProcProperty));
    if (!original) return DefWindowProcW(edit, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(edit, kEditProcProperty);
        return CallWindowProcW(original, edit, msg, wParam, lParam);
    }
    if (msg != WM_SETTEXT) return CallWindowProcW(original, edit, msg, wParam, lParam);

    // Whoever sets the text (the dialog's logic, or another program), it is
    // held whole, as the control holds it past its own limit.
    auto* self = win32::BoundObject<Win32DialogHost>(GetParent(edit));
    if (self) ++self->m_settingText;
    const LRESULT result = CallWindowProcW(original, edit, msg, wParam, lParam);
    if (self) {
        --self->m_settingText;
        const int id = GetDlgCtrlID(edit);
        const auto limit = self->m_byteLimits.find(id);
        if (limit != self->m_byteLimits.end()) limit->second.Set(self->Text(id).size());
    }
    return result;
}

void Win32DialogHost::KeepByteLimit(int id) {
    if (m_settingText != 0 || m_cutting || !m_hwnd) return;
    const auto found = m_byteLimits.find(id);
    if (found == m_byteLimits.end()) return;
    dialogs::ByteLimit& limit = found->second;
    const HWND item = GetDlgItem(m_hwnd, id);
    if (!item) return;

    const int length = GetWindowTextLengthW(item);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    wide.resize(static_cast<std::size_t>(GetWindowTextW(item, wide.data(), length + 1)));
    if (!limit.NeedsCount(wide.size())) {
        limit.Set(wide.size());  // within the limit, as close as it matters
        return;
    }

    // Each character as code page 932 gives it, a surrogate pair whole.
    std::vector<dialogs::BoxChar> chars;
    chars.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size();) {
        const std::size_t units =
            IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]) ? 2 : 1;
        char bytes[8];
        const int n = win32::NarrowInto(std::wstring_view(wide.data() + i, units), bytes, sizeof bytes);
        chars.push_back({static_cast<std::uint8_t>(units), static_cast<std::uint8_t>(n > 0 ? n : 1)});
        i += units;
    }
    DWORD selStart = 0;
    DWORD selEnd = 0;
    SendMessageW(item, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    const dialogs::BoxCut cut = limit.Changed(chars, selEnd);
    if (cut.beforeCaret == 0 && cut.tail == 0) return;

    m_cutting = true;
    const auto take = [&](std::size_t from, std::size_t to) {
        SendMessageW(item, EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
        SendMessageW(item, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    };
    std::size_t caret = selEnd;
    if (cut.beforeCaret != 0) {
        caret -= cut.beforeCaret;
        take(caret, selEnd);
    }
    if (cut.tail != 0) {
        const std::size_t left = static_cast<std::size_t>(GetWindowTextLengthW(item));
        take(left - cut.tail, left);
        if (caret > left - cut.tail) caret = left - cut.tail;
    }
    SendMessageW(item, EM_SETSEL, static_cast<WPARAM>(caret), static_cast<LPARAM>(caret));
    m_cutting = false;
}

bool Win32DialogHost::IsListBox(int id) const {
    const HWND item = m_hwnd ? GetDlgItem(m_hwnd, id) : nullptr;
    wchar_t name[16] = {};
    return item && GetClassNameW(item, name, 16) > 0 && lstrcmpiW(name, L"ListBox") == 0;
}

// The list operations serve a drop-down list and a list box alike; the two
// take the same requests under different message numbers.
void Win32DialogHost::ListReset(int id) { Item(id, IsListBox(id) ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0); }

void Win32DialogHost::ListAdd(int id, const std::string& text) {
    const std::wstring wide = win32::Widen(text);
    const bool box = IsListBox(id);
    const LRESULT at = Item(id, box ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    if (at < 0) win32::TraceFailure(box ? L"LB_ADDSTRING" : L"CB_ADDSTRING", static_cast<unsigned long>(at));
}

void Win32DialogHost::ListSelect(int id, int index) {
    // Windows clears the selection for a position outside the list, Wine
    // keeps the old one: asking for none makes both select nothing.
    const bool box = IsListBox(id);
    const LRESULT count = Item(id, box ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
    const bool inside = index >= 0 && index < count;
    Item(id, box ? LB_SETCURSEL : CB_SETCURSEL, inside ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
}

int Win32DialogHost::ListSelection(int id) {
    if (!m_hwnd) return -1;
    const LRESULT at = Item(id, IsListBox(id) ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
    return at < 0 ? -1 : static_cast<int>(at);
}

void Win32DialogHost::ListTabStops(int id, const std::vector<int>& stops) {
    if (!IsListBox(id) || stops.empty()) return;
    // An owner-drawn list draws its rows from these; a list the system
    // draws takes the places alone and puts every field flush left.
    m_tabStops[id] = stops;
    std::vector<INT> units;
    for (const int stop : stops) units.push_back(stop < 0 ? -stop : stop);
    Item(id, LB_SETTABSTOPS, static_cast<WPARAM>(units.size()), reinterpret_cast<LPARAM>(units.data()));
}

void Win32DialogHost::DrawRow(const DRAWITEMSTRUCT& d) {
    // Looked up rather than imported, as the pictures' GDI call is.
    static const auto selectObject = win32::SystemFunction<decltype(SelectObject)>(L"gdi32.dll", "SelectObject");
    static const auto setTextColor = win32::SystemFunction<decltype(SetTextColor)>(L"gdi32.dll", "SetTextColor");
    static const auto setBkMode = win32::SystemFunction<decltype(SetBkMode)>(L"gdi32.dll", "SetBkMode");
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const LRESULT length = d.itemID == static_cast<UINT>(-1)
                               ? LB_ERR
                               : SendMessageW(d.hwndItem, LB_GETTEXTLEN, static_cast<WPARAM>(d.itemID), 0);
    if (length != LB_ERR && selectObject && setTextColor && setBkMode) {
        std::wstring row(static_cast<std::size_t>(length) + 1, L'\0');
        const LRESULT got =
            SendMessageW(d.hwndItem, LB_GETTEXT, static_cast<WPARAM>(d.itemID), reinterpret_cast<LPARAM>(row.data()));
        row.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));

        const HGDIOBJ oldFont =
            selectObject(d.hDC, reinterpret_cast<HFONT>(SendMessageW(d.hwndItem, WM_GETFONT, 0, 0)));
        const int colour = (d.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                           : selected                   ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_WINDOWTEXT;
        setTextColor(d.hDC, GetSysColor(colour));
        setBkMode(d.hDC, TRANSPARENT);

        // Dialog units to pixels across, in the dialog's own font.
        auto across = [&](int units) {
            RECT r{0, 0, units, 0};
            MapDialogRect(m_hwnd, &r);
            return r.right;
        };
        const std::vector<int>& stops = m_tabStops[GetDlgCtrlID(d.hwndItem)];
        const int inset = across(kRowInsetUnits);
        const int gap = across(kColumnGapUnits);
        std::size_t from = 0;
        for (std::size_t k = 0; from <= row.size(); ++k) {
            // The last column takes what is left, its tabs as spaces.
            std::size_t to = k < stops.size() ? row.find(L'\t', from) : std::wstring::npos;
            if (to == std::wstring::npos) to = row.size();
            std::wstring field = row.substr(from, to - from);
            for (wchar_t& c : field)
                if (c == L'\t') c = L' ';
            const int left = k == 0 ? 0 : across(std::abs(stops[k - 1]));
            RECT cell{
                d.rcItem.left + inset + left, d.rcItem.top,
                k < stops.size() ? d.rcItem.left + inset + across(std::abs(stops[k])) - gap : d.rcItem.right - inset,
                d.rcItem.bottom};
            const UINT align = k > 0 && stops[k - 1] < 0 ? DT_RIGHT : DT_LEFT;
            DrawTextW(d.hDC, field.c_str(), static_cast<int>(field.size()), &cell,
                      align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            from = to + 1;
        }
        selectObject(d.hDC, oldFont);
    }
    // The focus shows as the system's own lists show it: not until the
    // keyboard is used, where the system hides such cues for the mouse.
    if ((d.itemState & ODS_FOCUS) && !(d.itemState & ODS_NOFOCUSRECT)) DrawFocusRect(d.hDC, &d.rcItem);
}

void Win32DialogHost::Focus(int id) {
    const HWND item = m_hwnd ? GetDlgItem(m_hwnd, id) : nullptr;
    if (!item) return;
    SendMessageW(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
}

void Win32DialogHost::FocusAndSelect(int id) {
    const HWND item = m_hwnd ? GetDlgItem(m_hwnd, id) : nullptr;
    if (!item) return;
    // Through the dialog manager rather than SetFocus, so that the default
    // button follows the focus the way the keyboard would move it.
    SendMessageW(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
    SendMessageW(item, EM_SETSEL, 0, -1);
}

void Win32DialogHost::ShowMessage(const std::string& text) {
    const std::wstring wide = win32::Widen(text);
    // Owned by the dialog, so the dialog waits for it and it stays in front.
    if (!MessageBoxW(m_hwnd, wide.c_str(), m_caption.c_str(), MB_OK | MB_ICONEXCLAMATION))
        win32::TraceLastError(L"MessageBoxW");
}

void Win32DialogHost::BringToFront() {
    if (!m_hwnd) return;
    SetForegroundWindow(m_hwnd);
    SetActiveWindow(m_hwnd);
}

void Win32DialogHost::End(int result) {
    if (!m_hwnd) return;
    m_ended = true;
    if (!EndDialog(m_hwnd, result)) win32::TraceLastError(L"EndDialog");
}
