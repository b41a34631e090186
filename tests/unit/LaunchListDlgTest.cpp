#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialogs/Exchange.h"
#include "dialogs/LaunchListDlg.h"
#include "resource.h"
#include "text/Literals.h"
#include "unit/DialogFixture.h"

namespace {

const char* const kStoredList =
    "[ProgSet]\r\n1=C:\\a.exe\r\n2=\r\n3=C:\\c.exe\r\n4=C:\\d.exe\r\n5=\r\n6=\r\n7=\r\n8=\r\n9=\r\n"
    "10=C:\\j.exe\r\nTime=30\r\n";

int SlotBox(int slot) { return kLaunchSlotIds[static_cast<std::size_t>(slot - 1)].edit; }

class LaunchListDlg : public DialogFixture {
protected:
    std::optional<CLaunchListDlg> dlg;

    void Open(const std::string& ini = kStoredList) {
        controls.Reset();
        Ini(ini);
        dlg.emplace(controls, Ports());
        controls.Bind(&*dlg);
        EXPECT_TRUE(dlg->OnInitDialog());
    }
    std::string Prog(const char* key) { return Stored(settings::kProgSection, key); }
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (int k = 1; k <= 10; ++k) out.push_back(controls.texts[SlotBox(k)]);
        return out;
    }
};

}  // namespace

TEST_F(LaunchListDlg, OpensWithTheStoredSlotsAndEmptyBoxesForMissingKeys) {
    profile.journalReads = true;
    Open();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"C:\\a.exe", "", "C:\\c.exe", "C:\\d.exe", "", "", "", "", "",
                                                 "C:\\j.exe"}));
    EXPECT_EQ(controls.texts[IDC_INTERVAL], "30");
    EXPECT_EQ(controls.broughtToFront, 1);
    std::vector<std::string> reads = journal.Starting("Read");
    ASSERT_EQ(reads.size(), 11u);
    EXPECT_EQ(reads.front(), "ReadString ProgSet 1 65535");
    EXPECT_EQ(reads[9], "ReadString ProgSet 10 65535");
    EXPECT_EQ(reads.back(), "ReadInt ProgSet Time 0");
    EXPECT_TRUE(journal.Starting("WriteProfile").empty());

    Open("[TimeSet]\r\nSelectHost=0\r\n");
    EXPECT_EQ(Boxes(), std::vector<std::string>(10, ""));
    EXPECT_EQ(controls.texts[IDC_INTERVAL], "0");
}

TEST_F(LaunchListDlg, OkWritesEverySlotInOrderThenTime) {
    Open();
    controls.Type(SlotBox(2), "C:\\b.exe");
    controls.Type(IDC_INTERVAL, "180");
    const std::size_t mark = Mark();
    controls.PressEnter();
    std::vector<std::string> expected;
    const char* values[] = {"C:\\a.exe", "C:\\b.exe", "C:\\c.exe", "C:\\d.exe", "", "", "", "", "", "C:\\j.exe"};
    for (int k = 1; k <= 10; ++k)
        expected.push_back("WriteProfile ProgSet " + std::to_string(k) + "=" + values[k - 1]);
    expected.push_back("WriteProfile ProgSet Time=180");
    expected.push_back("End 1");
    EXPECT_EQ(Since(mark), expected);
}

TEST_F(LaunchListDlg, IntervalOutsideItsRangeOrNotANumberKeepsTheDialogOpen) {
    const std::string range = dialogs::RangeMessage(0, 180);
    struct Case {
        std::string typed;
        std::string message;  // empty: passes
        int held;             // Time after the take
    };
    const Case cases[] = {
        {"181", range, 181},  {"-1", range, -1},       {"abc", text::kNeedInteger, 30},
        {"", text::kNeedInteger, 30}, {"99999999999", range, 30},
        {"0", "", 0},         {"180", "", 180},        {" 15 ", "", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Open();
        controls.Type(SlotBox(5), "C:\\e.exe");
        controls.Type(IDC_INTERVAL, c.typed);
        const std::string before = FileText();
        const std::size_t mark = Mark();
        controls.PressEnter();
        EXPECT_EQ(dlg->Fields().Prog[4], "C:\\e.exe") << "the slots are taken before Time";
        EXPECT_EQ(dlg->Fields().Time, c.held);
        if (c.message.empty()) {
            EXPECT_EQ(controls.ended, 1);
            EXPECT_TRUE(controls.messages.empty());
            EXPECT_EQ(Prog("Time"), std::to_string(c.held));
        } else {
            EXPECT_EQ(controls.messages, std::vector<std::string>{c.message});
            EXPECT_EQ(Since(mark, "FocusAndSelect"), std::vector<std::string>{"FocusAndSelect 1020"});
            EXPECT_EQ(controls.focus, IDC_INTERVAL);
            EXPECT_FALSE(controls.ended.has_value());
            EXPECT_EQ(FileText(), before) << "nothing is written";
        }
    }
}

TEST_F(LaunchListDlg, BrowseSlotFourSavesAllWritesTheChoiceAndReReadsEveryBox) {
    Open();
    controls.Type(SlotBox(7), "C:\\g.exe");
    controls.Type(IDC_INTERVAL, "45");
    chooser.QueueChoice("D:\\tools\\mail.exe");
    profile.journalReads = true;
    const std::size_t mark = Mark();
    controls.Press(kLaunchSlotIds[3].browse);

    std::vector<std::string> expected;
    const char* values[] = {"C:\\a.exe", "", "C:\\c.exe", "C:\\d.exe", "", "", "C:\\g.exe", "", "", "C:\\j.exe"};
    for (int k = 1; k <= 10; ++k)
        expected.push_back("WriteProfile ProgSet " + std::to_string(k) + "=" + values[k - 1]);
    expected.push_back("WriteProfile ProgSet Time=45");
    expected.push_back("GetCurrentDirectory");
    expected.push_back("ChooseFile *.exe C:\\Pellowdraxim Open a ExecFile");
    expected.push_back("SetCurrentDirectory C:\\Pellowdraxim");
    expected.push_back("WriteProfile ProgSet 4=D:\\tools\\mail.exe");
    for (int k = 1; k <= 10; ++k) expected.push_back("ReadString ProgSet " + std::to_string(k) + " 65535");
    expected.push_back("ReadInt ProgSet Time 0");
    EXPECT_EQ(Since(mark), expected);
    EXPECT_EQ(chooser.requests.at(0).filterDescription, text::kProgramFilter);
    EXPECT_EQ(cwd.dir, "C:\\Pellowdraxim");
    EXPECT_EQ(controls.texts[SlotBox(4)], "D:\\tools\\mail.exe");
    EXPECT_EQ(controls.texts[SlotBox(7)], "C:\\g.exe");
    EXPECT_EQ(controls.texts[IDC_INTERVAL], "45");
}

TEST_F(LaunchListDlg, BrowseCancelledSavesButReReadsNothing) {
    Open();
    controls.Type(SlotBox(2), "C:\\typed.exe");
    chooser.QueueCancel("D:\\elsewhere");
    profile.journalReads = true;
    const std::size_t mark = Mark();
    controls.Press(kLaunchSlotIds[0].browse);
    EXPECT_EQ(Since(mark, "WriteProfile").size(), 11u);
    EXPECT_TRUE(Since(mark, "Read").empty());
    EXPECT_EQ(cwd.dir, "C:\\Pellowdraxim");
    EXPECT_EQ(Prog("2"), "C:\\typed.exe");
    EXPECT_EQ(Prog("1"), "C:\\a.exe");
}

TEST_F(LaunchListDlg, BrowseWithABadIntervalSavesNothingButStillWritesTheChoice) {
    Open();
    controls.Type(SlotBox(2), "C:\\typed.exe");
    controls.Type(IDC_INTERVAL, "181");
    chooser.QueueChoice("D:\\x.exe");
    const std::size_t mark = Mark();
    controls.Press(kLaunchSlotIds[8].browse);
    EXPECT_EQ(controls.messages, std::vector<std::string>{dialogs::RangeMessage(0, 180)});
    EXPECT_EQ(Since(mark, "WriteProfile"), std::vector<std::string>{"WriteProfile ProgSet 9=D:\\x.exe"});
    EXPECT_EQ(controls.texts[IDC_INTERVAL], "30") << "the reload shows what is stored";
    EXPECT_EQ(controls.texts[SlotBox(2)], "");
    EXPECT_EQ(controls.texts[SlotBox(9)], "D:\\x.exe");
}

TEST_F(LaunchListDlg, ClearSlotTenWritesItAtOnceAndEscKeepsTheClear) {
    Open();
    controls.Type(SlotBox(3), "C:\\edited.exe");
    controls.Type(IDC_INTERVAL, "x");  // fails its check: the clear goes on
    const std::size_t mark = Mark();
    controls.Press(kLaunchSlotIds[9].clear);
    EXPECT_EQ(Since(mark, "WriteProfile"), std::vector<std::string>{"WriteProfile ProgSet 10="});
    EXPECT_EQ(controls.messages, std::vector<std::string>{text::kNeedInteger});
    EXPECT_EQ(controls.texts[SlotBox(10)], "");
    EXPECT_EQ(controls.texts[SlotBox(3)], "C:\\edited.exe") << "visible";
    EXPECT_EQ(Prog("3"), "C:\\c.exe") << "but unsaved";
    EXPECT_NE(FileText().find("\r\n10=\r\n"), std::string::npos);

    controls.PressEsc();
    EXPECT_EQ(controls.ended, 2);
    EXPECT_EQ(Since(mark, "WriteProfile").size(), 1u) << "Esc writes nothing more";
    EXPECT_EQ(Prog("10"), "");
}

TEST_F(LaunchListDlg, EverySlotsButtonsReachTheirOwnSlot) {
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        Open();
        chooser.QueueChoice("D:\\p" + std::to_string(k) + ".exe");
        controls.Press(kLaunchSlotIds[static_cast<std::size_t>(k - 1)].browse);
        EXPECT_EQ(Prog(std::to_string(k).c_str()), "D:\\p" + std::to_string(k) + ".exe");
        controls.Press(kLaunchSlotIds[static_cast<std::size_t>(k - 1)].clear);
        EXPECT_EQ(Prog(std::to_string(k).c_str()), "");
        EXPECT_EQ(controls.texts[SlotBox(k)], "");
        Ini(kStoredList);
    }
}

TEST_F(LaunchListDlg, SlotNumbersOutsideTheListWriteNoSlot) {
    Open();
    for (const int slot : {0, 11, -1}) {
        chooser.QueueChoice("D:\\x.exe");
        dlg->BrowseProgram(slot);
        dlg->ClearSlot(slot);
    }
    EXPECT_EQ(FileText().find("x.exe"), std::string::npos);
    EXPECT_EQ(Prog("1"), "C:\\a.exe");
    EXPECT_EQ(Prog("10"), "C:\\j.exe");
}

TEST_F(LaunchListDlg, SlotsHoldNoMoreThanTheShellTakes) {
    const std::string fits = "C:\\" + std::string(256, 'a');  // 259 bytes
    const std::string tooLong = "C:\\" + std::string(1021, 'a');  // 1024 bytes, as a hand edit left it
    Open("[ProgSet]\r\n1=C:\\a.exe\r\n6=" + tooLong + "\r\nTime=30\r\n");
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(controls.limits[SlotBox(k)], 259u) << "slot " << k;
    EXPECT_EQ(controls.texts[SlotBox(6)], tooLong) << "shown whole, so the user sees what to shorten";

    const std::string before = FileText();
    controls.PressEnter();
    EXPECT_EQ(controls.messages, std::vector<std::string>{dialogs::MaxBytesMessage(259)});
    EXPECT_EQ(controls.focus, SlotBox(6));
    EXPECT_FALSE(controls.ended.has_value());
    EXPECT_EQ(FileText(), before) << "nothing is written";

    controls.messages.clear();
    controls.Type(SlotBox(6), fits);
    controls.PressEnter();
    EXPECT_TRUE(controls.messages.empty());
    EXPECT_EQ(controls.ended, 1);
    EXPECT_EQ(Prog("6"), fits);
}
