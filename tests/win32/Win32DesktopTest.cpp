// The menu operations of the desktop port over the real USER32: items come
// out with their ids, flags and Japanese text. Showing the menu needs a
// person (or the end-to-end driver), so it is not done here.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/win32/Win32Desktop.h"

TEST(Win32DesktopMenu, ItemsKeepTheirOrderIdsFlagsAndText) {
    Win32Desktop desktop(GetModuleHandleW(nullptr), L"Pellowdraxim");
    const MenuHandle m = desktop.CreatePopupMenu();
    ASSERT_NE(m, 0u);
    const HMENU hmenu = reinterpret_cast<HMENU>(m);

    desktop.AppendMenuItem(m, menu::kString, 103, "\x90\xDA\x91\xB1");              // 接続
    desktop.AppendMenuItem(m, menu::kChecked, 104, "\x83\x5E\x83\x43\x83\x7D");     // タイマ
    desktop.AppendMenuItem(m, menu::kSeparator, 0, "");
    desktop.AppendMenuItem(m, menu::kString, 100, "\x8F\x49\x97\xB9");              // 終了
    ASSERT_EQ(GetMenuItemCount(hmenu), 4);

    struct Expect {
        UINT id;
        bool checked;
        const wchar_t* text;
    };
    const Expect items[] = {{103, false, L"\u63A5\u7D9A"}, {104, true, L"\u30BF\u30A4\u30DE"}, {100, false, L"\u7D42\u4E86"}};
    const int positions[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i) {
        const int pos = positions[i];
        EXPECT_EQ(GetMenuItemID(hmenu, pos), items[i].id);
        EXPECT_EQ((GetMenuState(hmenu, static_cast<UINT>(pos), MF_BYPOSITION) & MF_CHECKED) != 0, items[i].checked);
        wchar_t text[64] = {};
        GetMenuStringW(hmenu, static_cast<UINT>(pos), text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, items[i].text);
    }
    EXPECT_NE(GetMenuState(hmenu, 2, MF_BYPOSITION) & MF_SEPARATOR, 0u);

    desktop.DestroyMenu(m);
    EXPECT_FALSE(IsMenu(hmenu));
}
