/*
 * Drives the entry picker and the about box through scripted controls, with a faked phonebook and
 * a real settings file. A picker case writes the file, fills the phonebook, opens the dialog,
 * perhaps chooses a row, closes it and reads the file back. The journal shows that settings are
 * written on OK alone. The fixture outlives the cases of a table, so whatever one case leaves
 * behind has to be reset before the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/TrayMenu.h"
#include "connection/RasEnum.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/EntryPickDlg.h"
#include "resource.h"
#include "text/Literals.h"
#include "unit/DialogFixture.h"

namespace {

class EntryPickDlg : public DialogFixture {
protected:
    // Built anew for each case, because the settings file and the phonebook must be in place
    // before the dialog opens on them.
    std::optional<CEntryPickDlg> dlg;

    // Starts a case from clean controls and a phonebook of e0, e1 and so on. The script runs after
    // the entries are filled and old failures cleared, so what it sets is still in force when
    // OnInitDialog lists the phonebook. The controls are bound before that call, so they already
    // lead to the new dialog.
    void Open(const std::string& ini, int entries, const std::function<void(FakeRas&)>& script = {}) {
        controls.Reset();
        ras.entries.clear();
        ras.failNext.clear();
        Entries(entries);
        if (script) script(ras);
        Ini(ini);
        dlg.emplace(controls, Ports());
        controls.Bind(&*dlg);
        EXPECT_TRUE(dlg->OnInitDialog());
    }
};

}  // namespace

TEST_F(EntryPickDlg, SelectsTheStoredEntryAndOkWritesTheChoice) {
    enum class Close { Ok, Cancel };
    struct Case {
        const char* name;
        const char* stored;  // the TimeSet lines
        int entries;
        // Left empty, OK is pressed on whatever selection the dialog opened with.
        std::optional<int> choose;
        Close close;
        const char* selected;  // the name shown selected on opening, "" for none
        const char* written;   // SelectHost afterwards, "<missing>" when never written
    };
    // The stored value is a zero-based position: 2 among five entries selects e2. A position past
    // the end, such as 7 among three, selects nothing and is replaced by -1 on OK, whereas a
    // missing key counts as 0 and selects e0. Cancel leaves the file as it was, so a missing key
    // stays missing.
    const Case cases[] = {
        {"third of five", "SelectHost=2\r\n", 5, std::nullopt, Close::Ok, "e2", "2"},
        {"chosen again", "SelectHost=2\r\n", 5, 4, Close::Ok, "e2", "4"},
        {"beyond the list", "SelectHost=7\r\n", 3, std::nullopt, Close::Ok, "", "-1"},
        {"beyond, then chosen", "SelectHost=7\r\n", 3, 0, Close::Ok, "", "0"},
        {"missing key", "", 3, std::nullopt, Close::Ok, "e0", "0"},
        {"stored -1", "SelectHost=-1\r\n", 3, std::nullopt, Close::Ok, "", "-1"},
        {"cancel", "SelectHost=2\r\n", 5, 4, Close::Cancel, "e2", "2"},
        {"cancel, missing key", "", 3, std::nullopt, Close::Cancel, "e0", "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal runs on through all the cases, so only lines from this point count for this
        // one.
        const std::size_t mark = Mark();
        Open(std::string("[TimeSet]\r\n") + c.stored, c.entries);
        EXPECT_EQ(controls.SelectedText(IDC_ENTRYLIST), c.selected);
        EXPECT_EQ(controls.lists[IDC_ENTRYLIST].size(), static_cast<std::size_t>(c.entries));
        EXPECT_EQ(controls.broughtToFront, 1);
        EXPECT_TRUE(Since(mark, "WriteProfile").empty()) << "opening writes nothing";
        if (c.choose) controls.Choose(IDC_ENTRYLIST, *c.choose);
        EXPECT_TRUE(Since(mark, "WriteProfile").empty()) << "nor does choosing";
        if (c.close == Close::Ok) {
            controls.PressEnter();
            EXPECT_EQ(controls.ended, 1);
            // One write and no more: these files keep no SelectHostName, so only the position is
            // stored.
            EXPECT_EQ(Since(mark, "WriteProfile").size(), 1u);
        } else {
            controls.PressEsc();
            EXPECT_EQ(controls.ended, 2);
            EXPECT_TRUE(Since(mark, "WriteProfile").empty());
        }
        EXPECT_EQ(Stored(settings::kTimeSection, "SelectHost"), c.written);
    }
}

// With a stored name the picker selects that entry where it now stands, and
// OK writes the pick's name beside its position, so the name does not send
// the dial back to the entry stored before. A file that keeps no name gets
// none: the fresh position alone is dialled.
TEST_F(EntryPickDlg, TheStoredNameSelectsAndOkWritesThePicksName) {
    struct Case {
        const char* name;
        const char* stored;  // the TimeSet lines
        std::optional<int> choose;
        const char* selected;  // shown selected on opening, "" for none
        const char* host;      // SelectHost after OK
        const char* hostName;  // SelectHostName after OK
    };
    // The name outranks the position. In the first case position 1 would be e1, but e2 now stands
    // at 2, so e2 is selected and OK corrects the position to 2. A name that is not found does not
    // fall back to the position: nothing is selected, and OK stores -1 with an empty name.
    const Case cases[] = {
        {"entry added ahead", "SelectHost=1\r\nSelectHostName=e2\r\n", std::nullopt, "e2", "2", "e2"},
        {"another picked", "SelectHost=1\r\nSelectHostName=e2\r\n", 0, "e2", "0", "e0"},
        {"name gone", "SelectHost=1\r\nSelectHostName=zz\r\n", std::nullopt, "", "-1", ""},
        {"name gone, then picked", "SelectHost=1\r\nSelectHostName=zz\r\n", 3, "", "3", "e3"},
        {"no name kept", "SelectHost=1\r\n", 3, "e1", "3", "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(std::string("[TimeSet]\r\n") + c.stored, 4);
        EXPECT_EQ(controls.SelectedText(IDC_ENTRYLIST), c.selected);
        if (c.choose) controls.Choose(IDC_ENTRYLIST, *c.choose);
        controls.PressEnter();
        EXPECT_EQ(controls.ended, 1);
        EXPECT_EQ(Stored(settings::kTimeSection, "SelectHost"), c.host);
        EXPECT_EQ(Stored(settings::kTimeSection, "SelectHostName"), c.hostName);
    }
}

TEST_F(EntryPickDlg, AnUnlistablePhonebookGivesOneMessageAnEmptyListAndOkWritesMinusOne) {
    struct Case {
        const char* name;
        int entries;
        std::function<void(FakeRas&)> script;
        const char* message;
    };
    // The failNext lists give one result per call: {0, 610} lets the counting call pass and fails
    // the one that fetches the entries, while {610} fails the count itself. An empty phonebook is
    // no failure and has its own message.
    const Case cases[] = {
        {"empty phonebook", 0, [](FakeRas&) {}, text::kNoEntries},
        {"second enumeration fails", 4, [](FakeRas& r) { r.failNext["EnumEntries"] = {0, 610}; }, text::kEntriesNotRead},
        {"counting call fails", 4, [](FakeRas& r) { r.failNext["EnumEntries"] = {610}; }, text::kEntriesNotRead},
        {"count beyond any phonebook", 2, [](FakeRas& r) { r.claimedCount = ::ras::kMaxRecords + 1; }, text::kEntriesNotRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Open does not reset the claimed count, so it is put back here before the script may set
        // it.
        ras.claimedCount = 0;
        // Position 1 is stored beforehand, so the -1 read at the end can only have come from OK.
        Open("[TimeSet]\r\nSelectHost=1\r\n", c.entries, c.script);
        EXPECT_EQ(controls.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(controls.lists[IDC_ENTRYLIST].empty());
        EXPECT_EQ(controls.ListSelection(IDC_ENTRYLIST), -1);
        controls.PressEnter();
        EXPECT_EQ(controls.ended, 1);
        EXPECT_EQ(Stored(settings::kTimeSection, "SelectHost"), "-1");
    }
}

TEST_F(DialogFixture, AboutBannerOpensTheSupportPageAndTheBoxStaysOpen) {
    CAboutDlg about{controls, Ports()};
    controls.Bind(&about);
    EXPECT_TRUE(about.OnInitDialog());
    EXPECT_EQ(controls.broughtToFront, 0);
    controls.Press(IDC_BANNER);
    EXPECT_FALSE(controls.ended.has_value());
    controls.Press(IDC_BANNER);
    EXPECT_EQ(shell.opened, (std::vector<std::string>{kSupportPageAddress, kSupportPageAddress}));
    EXPECT_FALSE(controls.ended.has_value());

    // From here on the address fails to open, and the box must neither show a message nor close.
    shell.missing.insert(kSupportPageAddress);
    controls.Press(IDC_BANNER);
    EXPECT_TRUE(controls.messages.empty()) << "a page that does not open is not reported";
    EXPECT_FALSE(controls.ended.has_value());

    controls.PressEnter();
    EXPECT_EQ(controls.ended, 1);
    // The fake remembers how the box ended; clearing that lets the same box be closed a second
    // time, now by Esc.
    controls.ended.reset();
    controls.PressEsc();
    EXPECT_EQ(controls.ended, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "Pellowdraxim.ini")) << "the box writes nothing";
}
