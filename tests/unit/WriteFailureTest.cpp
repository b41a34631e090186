// A settings file that refuses every write (held open by another program, or
// read-only): what the user asked for is still done for this run, the user
// is told once that the file did not take it, and writes the user never asked
// for leave only a trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/EntryPickDlg.h"
#include "dialogs/LaunchListDlg.h"
#include "dialogs/ScheduleDlg.h"
#include "dialogs/TariffDlg.h"
#include "fakes/FakeDialogControls.h"
#include "fakes/FakeFileChooser.h"
#include "resource.h"
#include "text/Literals.h"
#include "fakes/ForwardingProfile.h"
#include "unit/ConnectionFixture.h"
#include "unit/DialogFixture.h"

namespace {

const std::string kNotSaved = text::kSettingsNotSaved;

// Runs the main window over a settings file and looks at both places where a failed write shows:
// notices for the user and traces for the log.
class WindowWriteFailure : public ConnectionFixture {
protected:
    // All three switches start at 0, so the first command for each must turn it to 1.
    static constexpr const char* kSwitchesOff = "TimerFlag=0\r\nProgFlag=0\r\nCloseFlag=0\r\n";

    int Flag(std::uint32_t command) const {
        const Settings& s = wnd.settings();
        // A command other than the first two reads as CloseFlag, so pass only the three toggle
        // commands.
        return command == IDM_TIMERWATCH ? s.TimerFlag : command == IDM_LAUNCHTOGGLE ? s.ProgFlag : s.CloseFlag;
    }
    // Matches part of a trace, so a test can name just the section and key.
    bool Traced(const std::string& what) const {
        for (const std::string& t : desktop.traces)
            if (t.find(what) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(WindowWriteFailure, ToggleIsMadeTheFileKeptAndTheUserToldOnce) {
    const std::uint32_t toggles[] = {IDM_TIMERWATCH, IDM_LAUNCHTOGGLE, IDM_AUTOCLOSE};
    const char* const keys[] = {"TimerFlag", "ProgFlag", "CloseFlag"};
    for (std::size_t first = 0; first < 3; ++first) {
        SCOPED_TRACE(keys[first]);
        Reset();
        // The record of what was told outlives a single write, so each pass needs a new one;
        // otherwise only the first pass would see a notice.
        writes = settings::WriteFailures{};
        desktop.traces.clear();
        Start(kSwitchesOff);
        // Taken after the start and before writes are refused, so it holds whatever the start
        // itself wrote and can be compared byte for byte later.
        const std::string file = dir.Read("Pellowdraxim.ini");
        profile.failWrites = true;

        wnd.OnCommand(toggles[first]);
        EXPECT_EQ(Flag(toggles[first]), 1) << "the toggle holds for this run";
        EXPECT_EQ(desktop.notices, std::vector<std::string>{kNotSaved});
        EXPECT_TRUE(Traced(std::string("[TimeSet] ") + keys[first]));
        if (toggles[first] == IDM_TIMERWATCH) {
            EXPECT_EQ(wnd.monitorTimer(), kMonitor);
        }

        // Every other toggle of the run fails the same way, and is not told.
        for (std::size_t other = 0; other < 3; ++other) {
            wnd.OnCommand(toggles[other]);
            // The first switch is pressed a second time here and returns to 0, while the other two
            // go to 1. With ProgFlag first, the run ends at TimerFlag 1, ProgFlag 0, CloseFlag 1.
            EXPECT_EQ(Flag(toggles[other]), other == first ? 0 : 1);
        }
        EXPECT_EQ(desktop.notices.size(), 1u);
        EXPECT_EQ(dir.Read("Pellowdraxim.ini"), file);
        EXPECT_TRUE(desktop.posted.empty()) << "the program goes on";
    }
}

// The second write fails while the first notice is still open. For one notice to result, the
// failure has to be recorded as told before the box is shown, not after it closes.
TEST_F(WindowWriteFailure, ToggleInsideTheNoticeShowsNoSecondNotice) {
    Start(kSwitchesOff);
    profile.failWrites = true;
    int inside = 0;
    desktop.whileNoticeOpen = [&](const std::string&) {
        // The counter lets only the first notice press the toggle, so an unexpected second notice
        // fails the check below instead of nesting further.
        if (inside++ == 0) wnd.OnCommand(IDM_AUTOCLOSE);
    };
    wnd.OnCommand(IDM_LAUNCHTOGGLE);
    EXPECT_EQ(desktop.notices, std::vector<std::string>{kNotSaved});
    EXPECT_EQ(wnd.settings().CloseFlag, 1);
}

TEST_F(WindowWriteFailure, PickersRestoreThatFailsIsTold) {
    Start("SelectHost=0\r\n");
    dialogs.pickedEntry = 1;
    wnd.OnTrayNotify(kRButtonDblClk);
    // The pick reached the file; the file refuses from then on, and the
    // write-back comes once the dial has connected.
    profile.failWrites = true;
    EXPECT_TRUE(desktop.notices.empty());
    Settle();
    EXPECT_TRUE(journal.Has("WriteProfile TimeSet SelectHost=0")) << "the restore was tried";
    EXPECT_EQ(desktop.notices, std::vector<std::string>{kNotSaved});
    EXPECT_NE(g_hRasConn, 0u) << "the dial went ahead";
}

// Each case makes the program write on its own account. The failure must leave a trace, but
// neither a notice nor a mark in the record, so the one notice stays available for a save the user
// does ask for.
TEST_F(WindowWriteFailure, WritesTheUserDidNotAskForAreTracedNotTold) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nullopt: a first start
        std::function<void()> after;      // run after the start
        std::vector<std::string> traced;
    };
    const Case cases[] = {
        {"the version stamp", std::string("[Pellowdraxim]\r\nVersion=3.07\r\n"), nullptr, {"[Pellowdraxim] Version"}},
        {"the first-start file",
         std::nullopt,
         nullptr,
         {"[Pellowdraxim] Version", "[TimeSet] StartHour", "[TimeSet] PhoneNumber", "[ProgSet] 10", "[ProgSet] Time"}},
        {"a failed dial's TimerFlag",
         std::string("[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nTimerFlag=1\r\n"),
         [this] {
             ras.dialResults = {692};
             DialAndSettle();
         },
         {"[TimeSet] TimerFlag"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        writes = settings::WriteFailures{};
        desktop.traces.clear();
        // Removed for every case, so that one without a file really is a first start and does not
        // find the file of the case before.
        std::filesystem::remove(dir / "Pellowdraxim.ini");
        if (c.file) dir.Write("Pellowdraxim.ini", *c.file);
        // Set before OnCreate, because the version stamp and the first-start file are written
        // during the start.
        profile.failWrites = true;
        wnd.OnCreate();
        if (c.after) c.after();
        for (const std::string& t : c.traced) EXPECT_TRUE(Traced(t)) << t;
        // Only this one text is ruled out; a case may raise other notices, such as one about the
        // dial.
        for (const std::string& n : desktop.notices) EXPECT_NE(n, kNotSaved);
        EXPECT_FALSE(writes.told());
        for (const std::string& t : desktop.traces) {
            // rfind with position 0 tests for a prefix: it finds the text at the very start or not
            // at all.
            EXPECT_EQ(t.rfind("settings write failed: [", 0), 0u) << t;
            EXPECT_EQ(t.find('='), std::string::npos) << "a trace names the key, never the value: " << t;
        }
        profile.failWrites = false;
    }
}

TEST_F(WindowWriteFailure, OneNoticeAcrossTheWindowAndTheDialogs) {
    // The window and the dialogs share one record of what was told.
    for (const bool windowFirst : {true, false}) {
        SCOPED_TRACE(windowFirst ? "toggle, then the dialog's OK" : "the dialog's OK, then a toggle");
        Reset();
        writes = settings::WriteFailures{};
        Start(kSwitchesOff);
        profile.failWrites = true;
        FakeDialogControls controls{journal};
        // The dialog gets the same record as the window through its ports. With a record of its
        // own it would tell the user a second time.
        CScheduleDlg dlg(controls, DialogPorts{.profile = &profile, .ras = &ras, .writes = &writes});
        controls.Bind(&dlg);
        dlg.OnInitDialog();
        // The settings from the start name no hours, so a window of 8:00 to 9:00 is typed in
        // before OK is pressed.
        controls.Type(IDC_STARTHOUR, "8");
        controls.Type(IDC_STARTMIN, "0");
        controls.Type(IDC_ENDHOUR, "9");
        controls.Type(IDC_ENDMIN, "0");

        if (windowFirst) wnd.OnCommand(IDM_AUTOCLOSE);
        controls.PressEnter();
        if (!windowFirst) wnd.OnCommand(IDM_AUTOCLOSE);

        EXPECT_EQ(controls.ended, std::optional<int>(dlgcode::kIdOk));
        // The window tells through desktop notices and the dialog through its own message, so the
        // two lists are added up: one in total, and the next check says on which side.
        EXPECT_EQ(desktop.notices.size() + controls.messages.size(), 1u);
        EXPECT_EQ((windowFirst ? desktop.notices : controls.messages), std::vector<std::string>{kNotSaved});
    }
}

namespace {

class DialogWriteFailure : public DialogFixture {
protected:
    void SetUp() override { Prepare(); }
    // Separate from SetUp so that a test can go back to this state between its cases. The file
    // gives the actions something to change: sound and slot 1 are filled and can be cleared, slot
    // 4 is free for a browse, and entry 1 is selected while 2 gets chosen.
    void Prepare() {
        ras.entries.clear();
        Entries(3);
        Ini("[TimeSet]\r\nStartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=30\r\nSelectHost=1\r\nReCount=3\r\n"
            "Sound=C:\\on.wav\r\n[ProgSet]\r\n1=C:\\a.exe\r\nTime=5\r\n");
    }
};

}  // namespace

namespace {

enum class Dlg { Schedule, LaunchList, Picker, Tariff };

// The dialog of that kind over the ports, not opened yet.
std::unique_ptr<IDialogEvents> Make(Dlg dlg, FakeDialogControls& controls, const DialogPorts& ports) {
    switch (dlg) {
        case Dlg::Schedule:
            return std::make_unique<CScheduleDlg>(controls, ports);
        case Dlg::LaunchList:
            return std::make_unique<CLaunchListDlg>(controls, ports);
        case Dlg::Picker:
            return std::make_unique<CEntryPickDlg>(controls, ports);
        case Dlg::Tariff:
            return std::make_unique<CTariffDlg>(controls, ports);
    }
    return nullptr;
}

}  // namespace

TEST_F(DialogWriteFailure, EverySaveTheUserAskedForIsToldOnceAndTheDialogGoesOn) {
    struct Case {
        const char* name;
        Dlg dlg;
        std::function<void(FakeDialogControls&, FakeFileChooser&)> act;
        std::optional<int> ended;  // how the dialog closed, nullopt when it stays open
    };
    const auto press = [](int id) { return [id](FakeDialogControls& c, FakeFileChooser&) { c.Press(id); }; };
    const auto browse = [](int id) {
        return [id](FakeDialogControls& c, FakeFileChooser& f) {
            f.QueueChoice("C:\\chosen\\x.wav");
            c.Press(id);
        };
    };
    const Case cases[] = {
        {"settings OK", Dlg::Schedule, press(dlgcode::kIdOk), dlgcode::kIdOk},
        {"sound browse", Dlg::Schedule, browse(IDC_SOUND_BROWSE), std::nullopt},
        {"end sound browse", Dlg::Schedule, browse(IDC_SOUNDEND_BROWSE), std::nullopt},
        {"sound clear", Dlg::Schedule, press(IDC_SOUND_CLEAR), std::nullopt},
        {"end sound clear", Dlg::Schedule, press(IDC_SOUNDEND_CLEAR), std::nullopt},
        {"entry chosen", Dlg::Schedule, [](FakeDialogControls& c, FakeFileChooser&) { c.Choose(IDC_ENTRYLIST, 2); },
         std::nullopt},
        {"launch list OK", Dlg::LaunchList, press(dlgcode::kIdOk), dlgcode::kIdOk},
        {"slot browse", Dlg::LaunchList, browse(IDC_SLOT4_BROWSE), std::nullopt},
        {"slot clear", Dlg::LaunchList, press(IDC_SLOT1_CLEAR), std::nullopt},
        {"picker OK", Dlg::Picker, press(dlgcode::kIdOk), dlgcode::kIdOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writes = settings::WriteFailures{};
        controls.Reset();
        Prepare();
        const std::string file = FileText();
        profile.failWrites = true;
        const std::unique_ptr<IDialogEvents> dialog = Make(c.dlg, controls, Ports());
        IDialogEvents* events = dialog.get();
        controls.Bind(events);
        events->OnInitDialog();
        EXPECT_TRUE(controls.messages.empty()) << "opening writes nothing the user asked for";

        const std::size_t mark = Mark();
        c.act(controls, chooser);
        EXPECT_FALSE(Since(mark, "WriteProfile").empty()) << "the write was tried";
        EXPECT_EQ(controls.messages, std::vector<std::string>{kNotSaved});
        EXPECT_EQ(controls.ended, c.ended);
        EXPECT_EQ(FileText(), file);

        // The same save again in this run: the file still refuses, and the
        // user is not told twice.
        if (!c.ended) {
            c.act(controls, chooser);
            EXPECT_EQ(controls.messages.size(), 1u);
        }
        profile.failWrites = false;
    }
}

// The counterpart to the table above: with a file that accepts writes, OK closes the dialog
// without a message and leaves the record unmarked.
TEST_F(DialogWriteFailure, ASaveThatWritesIsNotTold) {
    CScheduleDlg dlg(controls, Ports());
    controls.Bind(&dlg);
    dlg.OnInitDialog();
    controls.PressEnter();
    EXPECT_EQ(controls.ended, std::optional<int>(dlgcode::kIdOk));
    EXPECT_TRUE(controls.messages.empty());
    EXPECT_FALSE(writes.told());
}

// Another program holds the file open without sharing while a dialog is
// open: the reload after it cannot read the file, which is whole, and must
// not take every default as the settings (the watch off, the launch list
// empty) nor let a later toggle write a value based on them.
TEST_F(WindowWriteFailure, ReloadOfAFileThatCannotBeReadKeepsTheSettingsHeld) {
    const std::string kept = "settings file could not be read; kept the settings in memory";
    for (const std::uint32_t dialog : {IDM_SETTINGS, IDM_LAUNCHSETTINGS}) {
        SCOPED_TRACE(dialog);
        Reset();
        desktop.traces.clear();
        Start("StartHour=8\r\nStartMin=30\r\nEndHour=9\r\nEndMin=0\r\nTimerFlag=1\r\nProgFlag=1\r\nCloseFlag=1\r\n"
              "[ProgSet]\r\n1=C:\\Tools\\mail.exe\r\n");
        // A full copy to compare with after the failed reload. The two ASSERTs make sure the
        // launch list and the watch were really loaded, or keeping them would prove nothing.
        const Settings held = wnd.settings();
        ASSERT_EQ(held.Prog[0], "C:\\Tools\\mail.exe");
        ASSERT_EQ(wnd.monitorTimer(), kMonitor);
        const std::string file = dir.Read("Pellowdraxim.ini");
        profile.failReads = true;
        profile.failWrites = true;

        // The command opens the dialog and reloads the settings after it, this time from a file
        // that refuses to be read.
        wnd.OnCommand(dialog);
        EXPECT_EQ(wnd.settings(), held);
        EXPECT_EQ(wnd.monitorTimer(), kMonitor) << "the watch goes on";
        EXPECT_TRUE(Traced(kept));

        // A toggle while the file is held still counts from what is held.
        wnd.OnCommand(IDM_AUTOCLOSE);
        // CloseFlag was 1, so the toggle gives 0 in memory although the write fails. Counting from
        // a default of 0 would have given 1.
        EXPECT_EQ(wnd.settings().CloseFlag, 0);
        profile.failReads = false;
        profile.failWrites = false;
        EXPECT_EQ(dir.Read("Pellowdraxim.ini"), file);
        // Back from 0 to 1, and this time written; ProgFlag goes from 1 to 0 in the same way. Both
        // values in the file therefore follow from the settings held through the failure.
        wnd.OnCommand(IDM_AUTOCLOSE);
        wnd.OnCommand(IDM_LAUNCHTOGGLE);
        EXPECT_EQ(FileValue("CloseFlag"), "1");
        EXPECT_EQ(FileValue("ProgFlag"), "0");

        // Once the file reads again, the reload takes it as before.
        dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nStartHour=7\r\nTimerFlag=0\r\n");
        // Without this, the trace of the failed reload above would still be found by the last
        // check.
        desktop.traces.clear();
        wnd.OnCommand(dialog);
        EXPECT_EQ(wnd.settings().StartHour, 7);
        // A file that can be read but lacks a key does give the default: the new one has no
        // [ProgSet], so the launch list becomes empty and TimerFlag=0 stops the timer.
        EXPECT_EQ(wnd.settings().Prog[0], "");
        EXPECT_EQ(wnd.monitorTimer(), 0u);
        EXPECT_FALSE(Traced(kept));
    }
}

// The picker's reload before its dial keeps what the window holds too.
TEST_F(WindowWriteFailure, PickOverAFileThatCannotBeReadKeepsTheSettingsHeld) {
    Start("StartHour=8\r\nTimerFlag=1\r\nProgFlag=1\r\nSelectHost=0\r\n[ProgSet]\r\n1=C:\\Tools\\mail.exe\r\n");
    const Settings held = wnd.settings();
    profile.failReads = true;
    profile.failWrites = true;
    // Picking an entry leads to a reload before the dial, here with both reads and writes refused.
    dialogs.pickedEntry = 1;
    wnd.OnTrayNotify(kRButtonDblClk);
    EXPECT_EQ(wnd.settings().StartHour, 8);
    EXPECT_EQ(wnd.settings().Prog, held.Prog);
    EXPECT_EQ(wnd.settings().TimerFlag, 1);
    EXPECT_TRUE(Traced("settings file could not be read; kept the settings in memory"));
}

namespace {

// The real file behind, taken by another program (every read then gives its
// default) once the dialog has made reads reads of it. A brief hold lets
// the file go again as soon as the dialog has seen it taken.
class TakenAfter final : public ForwardingProfile {
public:
    TakenAfter(JournalingProfile& inner, int reads, bool brief = false)
        : ForwardingProfile(inner), m_inner(inner), m_left(reads), m_brief(brief) {}
    std::string GetString(const char* section, const char* key, const char* def, std::size_t size,
                          const char* file) override {
        Count();
        return ForwardingProfile::GetString(section, key, def, size, file);
    }
    int GetInt(const char* section, const char* key, int def, const char* file) override {
        Count();
        return ForwardingProfile::GetInt(section, key, def, file);
    }
    bool Unreadable(const char* file) override {
        if (m_left == 0) m_inner.failReads = true;
        const bool taken = ForwardingProfile::Unreadable(file);
        if (taken && m_brief) {
            m_inner.failReads = false;
            m_left = -1;
        }
        return taken;
    }

private:
    void Count() {
        if (m_left == 0) m_inner.failReads = true;
        else --m_left;
    }
    JournalingProfile& m_inner;
    int m_left;
    bool m_brief;
};

}  // namespace

TEST_F(DialogWriteFailure, ADialogOverAFileThatCannotBeReadDoesNotOpenAndWritesNothing) {
    struct Case {
        const char* name;
        Dlg dlg;
        int readsBefore;  // reads the dialog makes before the file is taken
        // The entry's position, read whole before the file was taken, is
        // written back as found (the same bytes); nothing else is.
        bool entryWrittenBack = false;
        // Free again once the dialog has seen it taken: the boxes still hold
        // defaults, and the dialog must not open with them.
        bool brief = false;
    };
    const Case cases[] = {
        {"settings, taken before", Dlg::Schedule, 0},
        {"settings, taken during the entry's reads", Dlg::Schedule, 1},
        {"settings, taken during the fields' reads", Dlg::Schedule, 6, true},
        {"settings, taken a moment during the fields' reads", Dlg::Schedule, 6, true, true},
        {"launch list, taken before", Dlg::LaunchList, 0},
        {"launch list, taken during its reads", Dlg::LaunchList, 3},
        {"launch list, taken a moment during its reads", Dlg::LaunchList, 3, false, true},
        {"picker, taken before", Dlg::Picker, 0},
        {"picker, taken during its reads", Dlg::Picker, 1},
        {"tariff, taken before", Dlg::Tariff, 0},
        {"tariff, taken during its reads", Dlg::Tariff, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controls.Reset();
        profile.failReads = false;
        Prepare();
        const std::string file = FileText();
        TakenAfter taken(profile, c.readsBefore, c.brief);
        DialogPorts ports = Ports();
        ports.profile = &taken;
        const std::unique_ptr<IDialogEvents> dialog = Make(c.dlg, controls, ports);
        IDialogEvents* events = dialog.get();
        controls.Bind(events);
        const std::size_t mark = Mark();
        events->OnInitDialog();
        EXPECT_EQ(controls.messages, std::vector<std::string>{text::kSettingsUnreadable});
        EXPECT_EQ(controls.ended, std::optional<int>(dlgcode::kIdCancel));
        const std::vector<std::string> written = Since(mark, "WriteProfile");
        if (c.entryWrittenBack) EXPECT_EQ(written, std::vector<std::string>{"WriteProfile TimeSet SelectHost=1"});
        else EXPECT_TRUE(written.empty());
        profile.failReads = false;
        EXPECT_EQ(FileText(), file);
    }
}

TEST_F(DialogWriteFailure, ABrowseWhileTheFileIsTakenKeepsTheBoxesAndOkWritesThemOnceItIsFree) {
    // Opened over a file that reads; another program takes it while the
    // dialog is open, and the browse's reload reads only defaults.
    {
        CLaunchListDlg dlg(controls, Ports());
        controls.Bind(&dlg);
        dlg.OnInitDialog();
        EXPECT_TRUE(controls.messages.empty());
        EXPECT_FALSE(controls.ended.has_value());
        ASSERT_EQ(controls.Text(IDC_SLOT1), "C:\\a.exe");
        profile.failReads = true;
        profile.failWrites = true;
        chooser.QueueChoice("C:\\b.exe");
        controls.Press(IDC_SLOT4_BROWSE);
        EXPECT_EQ(controls.Text(IDC_SLOT1), "C:\\a.exe") << "not the empty slot the taken file reads as";
        EXPECT_EQ(controls.Text(IDC_INTERVAL), "5");
        EXPECT_EQ(controls.Text(IDC_SLOT4), "C:\\b.exe");
        profile.failReads = false;
        profile.failWrites = false;
        controls.PressEnter();
        EXPECT_EQ(Stored("ProgSet", "1"), "C:\\a.exe");
        EXPECT_EQ(Stored("ProgSet", "4"), "C:\\b.exe");
        EXPECT_EQ(Stored("ProgSet", "Time"), "5");
    }
    controls.Reset();
    writes = settings::WriteFailures{};
    {
        CScheduleDlg dlg(controls, Ports());
        controls.Bind(&dlg);
        dlg.OnInitDialog();
        ASSERT_EQ(controls.Text(IDC_STARTHOUR), "9");
        profile.failReads = true;
        profile.failWrites = true;
        chooser.QueueChoice("C:\\chosen\\x.wav");
        controls.Press(IDC_SOUND_BROWSE);
        EXPECT_EQ(controls.Text(IDC_STARTHOUR), "9") << "not the 99 of a missing key";
        EXPECT_EQ(controls.Text(IDC_ENDMIN), "30");
        profile.failReads = false;
        profile.failWrites = false;
        controls.PressEnter();
        EXPECT_EQ(Stored("TimeSet", "StartHour"), "9");
        EXPECT_EQ(Stored("TimeSet", "EndMin"), "30");
        EXPECT_EQ(Stored("TimeSet", "ReCount"), "3");
    }
}

TEST_F(WindowWriteFailure, ARefusedSettingStaysOverEveryReloadAndIsWrittenWithTheNextWriteThatSucceeds) {
    struct Case {
        const char* name;
        std::function<void()> reload;
    };
    const Case cases[] = {
        {"connection history", [this] { wnd.OnCommand(IDM_HISTORY); }},
        {"settings dialog", [this] { wnd.OnCommand(IDM_SETTINGS); }},
        {"launch-list dialog", [this] { wnd.OnCommand(IDM_LAUNCHSETTINGS); }},
        {"picker, before its dial",
         [this] {
             dialogs.answers = {2};  // the picker cancelled: no dial, no reload
             wnd.OnTrayNotify(kRButtonDblClk);
             dialogs.pickedEntry = 1;
             wnd.OnTrayNotify(kRButtonDblClk);
             Settle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        writes = settings::WriteFailures{};
        Start(std::string(kSwitchesOff) + "StartHour=9\r\nStartMin=0\r\nEndHour=9\r\nEndMin=1\r\n");
        const std::string file = dir.Read("Pellowdraxim.ini");
        profile.failWrites = true;  // read-only, or the disk full
        wnd.OnCommand(IDM_TIMERWATCH);
        wnd.OnCommand(IDM_AUTOCLOSE);
        ASSERT_EQ(desktop.notices, std::vector<std::string>{kNotSaved});

        c.reload();
        EXPECT_EQ(wnd.settings().TimerFlag, 1) << "the watch the user set";
        EXPECT_EQ(wnd.settings().CloseFlag, 1);
        EXPECT_EQ(wnd.monitorTimer(), kMonitor) << "and it still runs";
        EXPECT_EQ(dir.Read("Pellowdraxim.ini"), file) << "the file refused them";
        // The menu's marks show them.
        desktop.menus.clear();
        wnd.OnTrayNotify(kRButtonDown);
        ASSERT_EQ(desktop.menus.size(), 1u);
        const auto& items = desktop.menus.begin()->second;
        EXPECT_EQ(items[1].id, static_cast<std::uint32_t>(IDM_TIMERWATCH));
        EXPECT_EQ(items[1].flags, menu::kChecked);
        EXPECT_EQ(items[2].flags, menu::kChecked);
        wnd.OnCommand(IDM_SHOWMENU);

        // The file takes writes again: the next one brings the kept ones.
        profile.failWrites = false;
        wnd.OnCommand(IDM_LAUNCHTOGGLE);
        EXPECT_EQ(FileValue("TimerFlag"), "1");
        EXPECT_EQ(FileValue("CloseFlag"), "1");
        EXPECT_EQ(FileValue("ProgFlag"), "1");
        wnd.OnCommand(IDM_HISTORY);
        EXPECT_EQ(wnd.settings().TimerFlag, 1);
        EXPECT_EQ(desktop.notices.size(), 1u);
        wnd.OnClose();
    }
}
