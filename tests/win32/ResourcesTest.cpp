// The dialog templates and the banner as the program carries them, read by
// the real dialog manager: every control the dialogs' logic reaches is there
// with the class and behaviour it counts on, Tab visits them in the order of
// the layout, nothing covers anything else or falls outside the dialog, no
// text is cut off, every text survives the trip to Shift-JIS and back, and
// the banner decodes to the picture the build drew. The whole file runs once
// for each display scale (Wine has one DPI a process: the test command runs
// it with each LogPixels), and a dialog added later joins every check by its
// line in the table of templates.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "banner.h"
#include "platform/win32/Owned.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32DialogHost.h"
#include "resource.h"

namespace {

enum class Kind { Edit, Button, DefButton, Check, DropList, ListBox };

struct Focusable {
    int id;
    Kind kind;
};

struct Template {
    const char* name;
    int id;
    std::vector<Focusable> tabOrder;  // every control Tab reaches, in order
    bool hasCancel;
};

// gtest names a failing case by its template.
void PrintTo(const Template& t, std::ostream* os) { *os << t.name; }

// The launch list's ten rows: box, browse, clear.
std::vector<Focusable> LaunchListOrder() {
    const int rows[10][3] = {
        {IDC_SLOT1, IDC_SLOT1_BROWSE, IDC_SLOT1_CLEAR}, {IDC_SLOT2, IDC_SLOT2_BROWSE, IDC_SLOT2_CLEAR},
        {IDC_SLOT3, IDC_SLOT3_BROWSE, IDC_SLOT3_CLEAR}, {IDC_SLOT4, IDC_SLOT4_BROWSE, IDC_SLOT4_CLEAR},
        {IDC_SLOT5, IDC_SLOT5_BROWSE, IDC_SLOT5_CLEAR}, {IDC_SLOT6, IDC_SLOT6_BROWSE, IDC_SLOT6_CLEAR},
        {IDC_SLOT7, IDC_SLOT7_BROWSE, IDC_SLOT7_CLEAR}, {IDC_SLOT8, IDC_SLOT8_BROWSE, IDC_SLOT8_CLEAR},
        {IDC_SLOT9, IDC_SLOT9_BROWSE, IDC_SLOT9_CLEAR}, {IDC_SLOT10, IDC_SLOT10_BROWSE, IDC_SLOT10_CLEAR},
    };
    std::vector<Focusable> order;
    for (const auto& row : rows) {
        order.push_back({row[0], Kind::Edit});
        order.push_back({row[1], Kind::Button});
        order.push_back({row[2], Kind::Button});
    }
    order.push_back({IDC_INTERVAL, Kind::Edit});
    order.push_back({IDOK, Kind::DefButton});
    return order;
}

const std::vector<Template>& Templates() {
    static const std::vector<Template> all = {
        {"Schedule", IDD_SCHEDULE, {
            {IDC_STARTHOUR, Kind::Edit}, {IDC_STARTMIN, Kind::Edit}, {IDC_ENDHOUR, Kind::Edit}, {IDC_ENDMIN, Kind::Edit},
            {IDC_ENTRYLIST, Kind::DropList},
            {IDC_REDIAL, Kind::Check}, {IDC_RECOUNT, Kind::Edit}, {IDC_PHONENUMBER, Kind::Edit},
            {IDC_SHUTDOWN, Kind::Check}, {IDC_PARUSU, Kind::Check},
            {IDC_SOUND, Kind::Edit}, {IDC_SOUND_BROWSE, Kind::Button}, {IDC_SOUND_CLEAR, Kind::Button}, {IDC_SOUND_PLAY, Kind::Button},
            {IDC_SOUNDEND, Kind::Edit}, {IDC_SOUNDEND_BROWSE, Kind::Button}, {IDC_SOUNDEND_CLEAR, Kind::Button}, {IDC_SOUNDEND_PLAY, Kind::Button},
            {IDOK, Kind::DefButton}, {IDCANCEL, Kind::Button},
        }, true},
        {"LaunchList", IDD_LAUNCHLIST, LaunchListOrder(), false},
        {"PickEntry", IDD_PICKENTRY, {
            {IDC_ENTRYLIST, Kind::DropList}, {IDOK, Kind::DefButton}, {IDCANCEL, Kind::Button},
        }, true},
        {"About", IDD_ABOUTBOX, {{IDOK, Kind::DefButton}}, false},
        {"History", IDD_HISTORY, {
            {IDC_HIST_PREV, Kind::Button}, {IDC_HIST_NEXT, Kind::Button}, {IDC_HIST_LIST, Kind::ListBox},
            {IDC_HIST_TARIFF, Kind::Button}, {IDC_HIST_OPENCSV, Kind::Button}, {IDCANCEL, Kind::DefButton},
        }, true},
        {"Tariff", IDD_TARIFF, {
            {IDC_RULE1, Kind::Edit}, {IDC_RULE2, Kind::Edit}, {IDC_RULE3, Kind::Edit}, {IDC_RULE4, Kind::Edit},
            {IDC_RULE5, Kind::Edit}, {IDC_RULE6, Kind::Edit}, {IDC_RULE7, Kind::Edit}, {IDC_RULE8, Kind::Edit},
            {IDC_RULE9, Kind::Edit}, {IDC_RULE10, Kind::Edit},
            {IDC_BUDGET_MONTH, Kind::Edit}, {IDC_BUDGET_ACTION, Kind::Check},
            {IDOK, Kind::DefButton}, {IDCANCEL, Kind::Button},
        }, true},
    };
    return all;
}

// Records the commands a dialog receives; a dialog under test does nothing
// else, and stays hidden (the templates are not visible by themselves).
INT_PTR CALLBACK RecordingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        auto* commands = reinterpret_cast<std::vector<WPARAM>*>(GetWindowLongPtrW(dlg, DWLP_USER));
        if (commands) commands->push_back(wParam);
        return TRUE;
    }
    return FALSE;
}

// Made from its template, with its pictures chosen for the display's DPI
// (or the one given) and fitted as the program's dialogs have them.
class Dialog {
public:
    explicit Dialog(int id, UINT dpi = 0)
        : m_hwnd(CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), nullptr, RecordingProc,
                                    reinterpret_cast<LPARAM>(&commands))) {
        if (!m_hwnd) return;
        win32::ShowPicturesForDpi(m_hwnd, GetModuleHandleW(nullptr), dpi ? dpi : win32::DisplayDpi(m_hwnd),
                                  m_pictures);
        win32::FitPictures(m_hwnd);
    }
    ~Dialog() {
        if (m_hwnd) DestroyWindow(m_hwnd);
    }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    HWND hwnd() const { return m_hwnd; }
    HWND item(int id) const { return GetDlgItem(m_hwnd, id); }

    std::vector<WPARAM> commands;

private:
    HWND m_hwnd;
    std::vector<win32::OwnedBitmap> m_pictures;
};

std::wstring ClassOf(HWND h) {
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    return name;
}

bool IsClass(HWND h, const wchar_t* name) { return lstrcmpiW(ClassOf(h).c_str(), name) == 0; }

std::wstring TextOf(HWND h) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    return text;
}

LONG StyleOf(HWND h) { return GetWindowLongW(h, GWL_STYLE); }

bool IsGroupBox(HWND h) { return IsClass(h, L"Button") && (StyleOf(h) & BS_TYPEMASK) == BS_GROUPBOX; }

bool IsTextStatic(HWND h) {
    const LONG type = StyleOf(h) & SS_TYPEMASK;
    return IsClass(h, L"Static") && type != SS_ICON && type != SS_BITMAP;
}

std::vector<HWND> Children(HWND dlg) {
    std::vector<HWND> all;
    for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) all.push_back(h);
    return all;
}

// A child's rectangle in its dialog's client coordinates.
RECT RectIn(HWND dlg, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Describe(HWND h) {
    char text[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, TextOf(h).c_str(), -1, text, sizeof text - 1, nullptr, nullptr);
    return "control " + std::to_string(GetDlgCtrlID(h)) + " \"" + text + "\"";
}

class DialogTemplate : public ::testing::TestWithParam<Template> {};

}  // namespace

TEST_P(DialogTemplate, EachControlHasTheClassAndStyleItsLogicNeeds) {
    const Template& t = GetParam();
    Dialog dlg(t.id);
    ASSERT_NE(dlg.hwnd(), nullptr) << "template " << t.id << " does not load";
    EXPECT_FALSE(IsWindowVisible(dlg.hwnd()));

    const LONG frame = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    EXPECT_EQ(StyleOf(dlg.hwnd()) & frame, frame);

    for (const Focusable& f : t.tabOrder) {
        SCOPED_TRACE("control " + std::to_string(f.id));
        const HWND h = dlg.item(f.id);
        ASSERT_NE(h, nullptr);
        const LONG style = StyleOf(h);
        EXPECT_TRUE(style & WS_TABSTOP);
        switch (f.kind) {
        case Kind::Edit:
            EXPECT_TRUE(IsClass(h, L"Edit"));
            EXPECT_TRUE(style & ES_AUTOHSCROLL);
            EXPECT_FALSE(style & ES_MULTILINE);
            // The dialog manager may trade the flat border for a sunken edge.
            EXPECT_TRUE((style & WS_BORDER) || (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
            break;
        case Kind::Button:
        case Kind::DefButton:
            EXPECT_TRUE(IsClass(h, L"Button"));
            EXPECT_EQ(style & BS_TYPEMASK, f.kind == Kind::DefButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case Kind::Check:
            EXPECT_TRUE(IsClass(h, L"Button"));
            EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX);
            break;
        case Kind::DropList:
            EXPECT_TRUE(IsClass(h, L"ComboBox"));
            EXPECT_EQ(style & 3, CBS_DROPDOWNLIST);
            EXPECT_FALSE(style & CBS_SORT) << "the list position must stay the phonebook index";
            {
                // The box hands its scroll bar on to the list it opens, which
                // shows it once there are more entries than fit.
                for (int k = 0; k < 20; ++k) SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"entry"));
                COMBOBOXINFO info = {};
                info.cbSize = sizeof info;
                ASSERT_TRUE(GetComboBoxInfo(h, &info));
                EXPECT_TRUE(StyleOf(info.hwndList) & WS_VSCROLL);
            }
            break;
        case Kind::ListBox:
            // Rows of tab-separated fields in the order they were added.
            EXPECT_TRUE(IsClass(h, L"ListBox"));
            EXPECT_TRUE(style & LBS_USETABSTOPS);
            EXPECT_FALSE(style & LBS_SORT) << "the rows must stay in the order of the calls";
            // The program draws the rows (an amount flush right in its
            // column), from the texts the list keeps.
            EXPECT_TRUE(style & LBS_OWNERDRAWFIXED);
            EXPECT_TRUE(style & LBS_HASSTRINGS);
            // The bar shows once there are more rows than fit.
            for (int k = 0; k < 40; ++k) SendMessageW(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"row\tof\tcall"));
            EXPECT_TRUE(StyleOf(h) & WS_VSCROLL);
            break;
        }
    }
    // Everything else is a label that starts a group, a group box, or a picture.
    for (const HWND h : Children(dlg.hwnd())) {
        SCOPED_TRACE(Describe(h));
        const LONG style = StyleOf(h);
        if (style & WS_TABSTOP) continue;
        if (IsGroupBox(h)) continue;
        ASSERT_TRUE(IsClass(h, L"Static"));
        if (IsTextStatic(h)) {
            // Flush right only over a column of amounts.
            EXPECT_TRUE((style & SS_TYPEMASK) == SS_LEFT || (style & SS_TYPEMASK) == SS_RIGHT);
            EXPECT_TRUE(style & WS_GROUP);
        }
    }
    EXPECT_EQ(dlg.item(IDCANCEL) != nullptr, t.hasCancel);
}

TEST_P(DialogTemplate, TabVisitsTheControlsInLayoutOrder) {
    const Template& t = GetParam();
    Dialog dlg(t.id);
    ASSERT_NE(dlg.hwnd(), nullptr);

    std::vector<int> visited;
    const HWND first = GetNextDlgTabItem(dlg.hwnd(), nullptr, FALSE);
    ASSERT_NE(first, nullptr);
    HWND h = first;
    do {
        visited.push_back(GetDlgCtrlID(h));
        h = GetNextDlgTabItem(dlg.hwnd(), h, FALSE);
    } while (h && h != first && visited.size() <= t.tabOrder.size());

    std::vector<int> expected;
    for (const Focusable& f : t.tabOrder) expected.push_back(f.id);
    EXPECT_EQ(visited, expected);
}

TEST_P(DialogTemplate, ControlsLieInsideTheDialogAndOverlapOnlyTheirGroupBox) {
    const Template& t = GetParam();
    Dialog dlg(t.id);
    ASSERT_NE(dlg.hwnd(), nullptr);
    RECT client;
    GetClientRect(dlg.hwnd(), &client);

    const std::vector<HWND> children = Children(dlg.hwnd());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const RECT a = RectIn(dlg.hwnd(), children[i]);
        EXPECT_TRUE(Contains(client, a)) << Describe(children[i]) << " reaches outside the dialog: (" << a.left << ","
                                         << a.top << ")-(" << a.right << "," << a.bottom << ") in " << client.right
                                         << "x" << client.bottom;
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            const RECT b = RectIn(dlg.hwnd(), children[j]);
            RECT common;
            if (!IntersectRect(&common, &a, &b)) continue;
            // Controls that meet in the template's units: the dialog manager
            // rounds each position and size to pixels on its own, so at some
            // scales one reaches a pixel into the next.
            if (common.right - common.left <= 1 || common.bottom - common.top <= 1) continue;
            const bool aGroup = IsGroupBox(children[i]), bGroup = IsGroupBox(children[j]);
            const bool framed = (aGroup && !bGroup && Contains(a, b)) || (bGroup && !aGroup && Contains(b, a));
            EXPECT_TRUE(framed) << Describe(children[i]) << " and " << Describe(children[j]) << " overlap";
        }
    }
}

TEST_P(DialogTemplate, EveryTextFitsItsControlInTheDialogFont) {
    const Template& t = GetParam();
    Dialog dlg(t.id);
    ASSERT_NE(dlg.hwnd(), nullptr);

    for (const HWND h : Children(dlg.hwnd())) {
        const std::wstring text = TextOf(h);
        const bool check = IsClass(h, L"Button") && (StyleOf(h) & BS_TYPEMASK) == BS_AUTOCHECKBOX;
        if (text.empty() || !(IsTextStatic(h) || IsClass(h, L"Button"))) continue;
        SCOPED_TRACE(Describe(h));
        RECT client;
        GetClientRect(h, &client);
        const HDC dc = GetDC(h);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
        // Labels wrap at word breaks as they draw; the other texts keep one line.
        int room = client.right;
        if (IsGroupBox(h)) room -= 16;  // the frame's corner on either side of the caption
        else if (check) room -= GetSystemMetrics(SM_CXMENUCHECK) + 4;
        else if (!IsTextStatic(h)) room -= 6;  // a push button's edges
        RECT need = {0, 0, room, 0};
        const UINT flags = DT_CALCRECT | DT_NOPREFIX | (IsTextStatic(h) ? DT_WORDBREAK | DT_EXPANDTABS : DT_SINGLELINE);
        DrawTextW(dc, text.c_str(), -1, &need, flags);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        EXPECT_LE(need.right, room) << "width";
        EXPECT_LE(need.bottom, client.bottom) << "height";
    }
}

// The program keeps every text as Shift-JIS bytes and converts at the screen,
// so a character of the script that Shift-JIS cannot hold, or holds as a
// different one, would come back changed.
TEST_P(DialogTemplate, EveryTextReadsBackFromShiftJisUnchanged) {
    const Template& t = GetParam();
    Dialog dlg(t.id);
    ASSERT_NE(dlg.hwnd(), nullptr);

    std::vector<HWND> windows = Children(dlg.hwnd());
    windows.push_back(dlg.hwnd());
    for (const HWND h : windows) {
        const std::wstring text = TextOf(h);
        // A picture's "text" is the number of its resource.
        if (text.empty() || (IsClass(h, L"Static") && !IsTextStatic(h))) continue;
        SCOPED_TRACE(Describe(h));
        char sjis[512] = {};
        BOOL lossy = FALSE;
        const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()),
                                          sjis, sizeof sjis, nullptr, &lossy);
        ASSERT_GT(n, 0);
        EXPECT_FALSE(lossy);
        wchar_t back[512] = {};
        const int m = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sjis, n, back, 512);
        EXPECT_EQ(std::wstring(back, static_cast<std::size_t>(m)), text);
    }
}

// A drop-down list whose template is only as tall as its closed field opens
// onto nothing: the height in the template is the open list's.
TEST_P(DialogTemplate, DropDownListsOpenOntoSeveralEntries) {
    const Template& t = GetParam();
    Dialog dlg(t.id);
    ASSERT_NE(dlg.hwnd(), nullptr);

    for (const Focusable& f : t.tabOrder) {
        if (f.kind != Kind::DropList) continue;
        const HWND combo = dlg.item(f.id);
        RECT closed, open;
        GetWindowRect(combo, &closed);
        SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
        const auto item = static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
        ASSERT_GT(item, 0);
        EXPECT_GE((open.bottom - open.top) - (closed.bottom - closed.top), 2 * item);
    }
}

namespace {

// The program's own host over a template: measures what the logic's start
// is given, then ends the dialog.
class Measuring final : public IDialogEvents {
public:
    explicit Measuring(Win32DialogHost& host, std::function<void(HWND)> measure)
        : m_host(host), m_measure(std::move(measure)) {}
    bool OnInitDialog() override {
        m_measure(m_host.hwnd());
        m_host.End(IDOK);
        return true;
    }
    void OnCommand(int, int) override {}

private:
    Win32DialogHost& m_host;
    std::function<void(HWND)> m_measure;
};

}  // namespace

// A list whose last row shows in part reads as unfinished: the rows the
// program draws keep to whole ones at every scale, and there are several.
TEST_P(DialogTemplate, ListBoxesShowWholeRows) {
    const Template& t = GetParam();
    for (const Focusable& f : t.tabOrder) {
        if (f.kind != Kind::ListBox) continue;
        SCOPED_TRACE("control " + std::to_string(f.id));
        Win32DialogHost host(L"Pellowdraxim");
        int rows = 0, height = 0, client = -1;
        Measuring logic(host, [&](HWND dlg) {
            const HWND list = GetDlgItem(dlg, f.id);
            for (int k = 0; k < 40; ++k) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"row\tof\tcall"));
            RECT r;
            GetClientRect(list, &r);
            client = r.bottom;
            height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
            rows = height > 0 ? client / height : 0;
        });
        ASSERT_EQ(host.Run(GetModuleHandleW(nullptr), t.id, logic), IDOK);
        ASSERT_GT(height, 0);
        EXPECT_EQ(client % height, 0) << client << " px of rows " << height << " px each";
        EXPECT_GE(rows, 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogTemplate, ::testing::ValuesIn(Templates()),
                         [](const ::testing::TestParamInfo<Template>& p) { return std::string(p.param.name); });

// The dialogs of the program's own open in the middle of the work area, as
// its message boxes do, not in a corner of the screen.
TEST(OwnDialogs, OpenCentredOnTheScreen) {
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    for (const int id : {IDD_HISTORY, IDD_TARIFF}) {
        SCOPED_TRACE(id);
        Dialog dlg(id);
        ASSERT_NE(dlg.hwnd(), nullptr);
        RECT r;
        GetWindowRect(dlg.hwnd(), &r);
        EXPECT_LE(std::abs((r.left + r.right) - (work.left + work.right)), 2);
        EXPECT_LE(std::abs((r.top + r.bottom) - (work.top + work.bottom)), 2);
    }
}

namespace {

std::uint32_t Fnv1a(std::uint32_t h, std::uint8_t byte) { return (h ^ byte) * 16777619U; }

}  // namespace

// The banner and its copy drawn at twice the size, with what the build
// wrote of each.
struct StoredBanner {
    const char* name;
    int id;
    int width, height;
    std::uint32_t checksum;
};
const StoredBanner kBanners[] = {
    {"100 %", IDB_BANNER, PELLOW_BANNER_WIDTH, PELLOW_BANNER_HEIGHT, PELLOW_BANNER_CHECKSUM},
    {"200 %", IDB_BANNER_2X, PELLOW_BANNER2X_WIDTH, PELLOW_BANNER2X_HEIGHT, PELLOW_BANNER2X_CHECKSUM},
};

TEST(Banner, IsStoredAsA16ColourRunLengthBitmapOfItsSize) {
    EXPECT_EQ(PELLOW_BANNER_WIDTH, 200);
    EXPECT_EQ(PELLOW_BANNER_HEIGHT, 40);
    EXPECT_EQ(PELLOW_BANNER2X_WIDTH, 400);
    EXPECT_EQ(PELLOW_BANNER2X_HEIGHT, 80);
    for (const StoredBanner& b : kBanners) {
        SCOPED_TRACE(b.name);
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(b.id), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
        ASSERT_NE(found, nullptr);
        const auto* info = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(instance, found)));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->biWidth, b.width);
        EXPECT_EQ(info->biHeight, b.height);
        EXPECT_EQ(info->biBitCount, 4);
        EXPECT_EQ(info->biCompression, static_cast<DWORD>(BI_RLE4));
        EXPECT_EQ(info->biSizeImage + info->biSize + 16 * sizeof(RGBQUAD), SizeofResource(instance, found));
    }
}

// The system's own decoder of the stored runs gives back, pixel for pixel,
// the picture the generator drew before it encoded it.
TEST(Banner, DecodesToThePictureTheBuildDrew) {
    for (const StoredBanner& b : kBanners) {
        SCOPED_TRACE(b.name);
        const HANDLE image = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(b.id), IMAGE_BITMAP, 0, 0,
                                        LR_CREATEDIBSECTION);
        ASSERT_NE(image, nullptr);
        DIBSECTION dib = {};
        ASSERT_EQ(GetObjectW(image, sizeof dib, &dib), static_cast<int>(sizeof dib));
        EXPECT_EQ(dib.dsBm.bmWidth, b.width);
        EXPECT_EQ(dib.dsBm.bmHeight, b.height);
        ASSERT_EQ(dib.dsBm.bmBitsPixel, 4);
        ASSERT_NE(dib.dsBm.bmBits, nullptr);

        const auto* bits = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
        const bool bottomUp = dib.dsBmih.biHeight > 0;
        std::uint32_t sum = 2166136261U;
        for (int y = 0; y < dib.dsBm.bmHeight; ++y) {
            const int stored = bottomUp ? dib.dsBm.bmHeight - 1 - y : y;
            const std::uint8_t* row = bits + stored * dib.dsBm.bmWidthBytes;
            for (int x = 0; x < dib.dsBm.bmWidth; ++x)
                sum = Fnv1a(sum, static_cast<std::uint8_t>(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F));
        }
        EXPECT_EQ(sum, b.checksum);
        DeleteObject(image);
    }
}

// The About box shows the banner at its own size, and a click on it reaches
// the dialog as the notice the box opens the support page on.
TEST(Banner, AboutBoxShowsItAndReportsAClick) {
    Dialog dlg(IDD_ABOUTBOX);
    ASSERT_NE(dlg.hwnd(), nullptr);
    const HWND banner = dlg.item(IDC_BANNER);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(IsClass(banner, L"Static"));
    EXPECT_EQ(StyleOf(banner) & SS_TYPEMASK, SS_BITMAP);

    const UINT dpi = win32::DisplayDpi(dlg.hwnd());
    const int width = MulDiv(200, static_cast<int>(dpi), 96), height = MulDiv(40, static_cast<int>(dpi), 96);
    const auto shown = reinterpret_cast<HBITMAP>(SendMessageW(banner, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(shown, nullptr);
    BITMAP bm = {};
    GetObjectW(shown, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, width) << "the banner scales with the dialog, at " << dpi << " dpi";
    EXPECT_EQ(bm.bmHeight, height);
    // The template's 13 x 14 units are a placeholder: the control grows to
    // the picture and its edge, so the picture shows one to one.
    RECT r;
    GetWindowRect(banner, &r);
    EXPECT_GE(r.right - r.left, width);
    EXPECT_GE(r.bottom - r.top, height);
    EXPECT_TRUE(GetWindowLongW(banner, GWL_EXSTYLE) & WS_EX_STATICEDGE) << "a sunken edge";

    // Without its notify style a static lets clicks through to the dialog.
    EXPECT_EQ(SendMessageW(banner, WM_NCHITTEST, 0, MAKELPARAM(r.left + 100, r.top + 20)), HTCLIENT);
    SendMessageW(banner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 20));
    SendMessageW(banner, WM_LBUTTONUP, 0, MAKELPARAM(100, 20));
    int clicks = 0;
    for (const WPARAM w : dlg.commands)
        if (LOWORD(w) == IDC_BANNER && HIWORD(w) == STN_CLICKED) ++clicks;
    EXPECT_EQ(clicks, 1);

    // The icon at the system's large-icon size, from the 32-bit image drawn
    // for that size (64 pixels at 200 %).
    const HWND icon = GetWindow(dlg.hwnd(), GW_CHILD);
    EXPECT_EQ(StyleOf(icon) & SS_TYPEMASK, SS_ICON);
    const auto shownIcon = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
    ASSERT_NE(shownIcon, nullptr);
    ICONINFO ii = {};
    ASSERT_TRUE(GetIconInfo(shownIcon, &ii));
    BITMAP ib = {};
    GetObjectW(ii.hbmColor, sizeof ib, &ib);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    EXPECT_EQ(ib.bmWidth, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(ib.bmWidth, MulDiv(32, static_cast<int>(dpi), 96));
    EXPECT_EQ(ib.bmBitsPixel, 32);
}

// Whatever the display of this run, the box shows the banner at each scale
// at the size that scale gives it, from the picture drawn at twice the size
// above 100 %: exactly that one at 200 %.
TEST(Banner, IsChosenAndSizedByTheDpi) {
    struct Case {
        UINT dpi;
        int width, height;
    };
    for (const Case c : {Case{96, 200, 40}, Case{120, 250, 50}, Case{144, 300, 60}, Case{192, 400, 80}}) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        Dialog dlg(IDD_ABOUTBOX, c.dpi);
        ASSERT_NE(dlg.hwnd(), nullptr);
        const auto shown =
            reinterpret_cast<HBITMAP>(SendMessageW(dlg.item(IDC_BANNER), STM_GETIMAGE, IMAGE_BITMAP, 0));
        ASSERT_NE(shown, nullptr);
        BITMAP bm = {};
        GetObjectW(shown, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, c.width);
        EXPECT_EQ(bm.bmHeight, c.height);
    }
}

// The run is at the scale the test command set for it.
TEST(Display, HasTheDpiOfThisRun) {
    const char* wanted = std::getenv("PELLOW_TEST_DPI");
    if (!wanted) GTEST_SKIP() << "no DPI asked for";
    EXPECT_EQ(win32::DisplayDpi(nullptr), static_cast<UINT>(std::atoi(wanted)));
}
