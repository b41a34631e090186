#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "connection/DialRecord.h"
#include "connection/RasEnum.h"
#include "unit/ConnectionFixture.h"

namespace {

using Dial = ConnectionFixture;

// The tip of the first dial carries no attempt number, so it is a constant, while the tips of
// later attempts are built by the helpers below.
const std::string kEntryDialling = "\x89\xEF\x8E\xD0" + std::string(text::kDiallingSuffix);

// The number belongs to the redial being waited for, not to the dial that just failed: the wait
// after the first busy line is Waiting(entry, 1), and Redialling(entry, 1) follows it.
std::string Waiting(const std::string& entry, int n) {
    return entry + text::kRedialWaitSuffix + std::to_string(n) + text::kAttemptCounter;
}
std::string Redialling(const std::string& entry, int n) {
    return entry + text::kRedialSuffix + std::to_string(n) + text::kAttemptCounter;
}

}  // namespace

TEST_F(Dial, BusyTwiceThenConnected) {
    Start("ReDial=1\r\nReCount=2\r\nSound=c:\\ring.wav\r\nProgFlag=1\r\n");
    ras.dialResults = {ras::kErrorLineBusy, ras::kErrorNoAnswer, ras::kSuccess};
    DialAndSettle();

    const std::vector<std::string> expected = {
        "EnumEntries 264",
        "EnumEntries 528",
        "GetEntryDialParams " + kKaisha,
        "GetEntryProperties " + kKaisha,
        "NotifyIcon Modify",
        "Dial " + kKaisha + " 03123456700",
        "SetTimer 4659 5000",  // the attempt's status is asked as well, in case no notice comes
        "KillTimer 4659",
        "HangUp 20480",
        "NotifyIcon Modify",
        "SetTimer 4659 15000",  // the wait before a redial is the dial's timer
        "KillTimer 4659",
        "NotifyIcon Modify",
        "GetConnectStatus 20480",  // the port hung up is gone: dialled at once
        "Dial " + kKaisha + " 03123456701",
        "SetTimer 4659 5000",
        "KillTimer 4659",
        "HangUp 20481",
        "NotifyIcon Modify",
        "SetTimer 4659 15000",  // the wait before a redial is the dial's timer
        "KillTimer 4659",
        "NotifyIcon Modify",
        "GetConnectStatus 20481",
        "Dial " + kKaisha + " 03123456702",
        "SetTimer 4659 5000",
        "KillTimer 4659",
        "SetTimer 4657 1000",
        "NotifyIcon Modify",
        "PlaySound c:\\ring.wav",
        "GetConnectionStatistics 20482",  // the call's first checkpoint, after the sound
        // An empty launch list ends in the call that starts it.
        "SetTimer 4658 0",
        "KillTimer 4658",
    };
    EXPECT_EQ(journal.lines(), expected);
    EXPECT_EQ(Tips(), (std::vector<std::string>{kEntryDialling, Waiting(kKaisha, 1), Redialling(kKaisha, 1),
                                                Waiting(kKaisha, 2), Redialling(kKaisha, 2), Connected(kKaisha)}));
    EXPECT_EQ(desktop.shown->icon, IconId::Online);
    EXPECT_EQ(g_hRasConn, 20482u);
    EXPECT_EQ(ras.connections.size(), 1u);
    EXPECT_EQ(wnd.statusTimer(), kStatus);
    EXPECT_EQ(wnd.yen(), 10);
    EXPECT_EQ(wnd.units(), 0);
    EXPECT_EQ(wnd.status(), Connected(kKaisha));
    EXPECT_EQ(wnd.nextSlot(), 0) << "the empty list is done at once";
    EXPECT_EQ(wnd.launchTimer(), 0u);
    EXPECT_TRUE(desktop.posted.empty());

    // The meter counts from the connect, not from the start of the 30 s of waiting.
    clock.Advance(5000);
    wnd.StatusTick();
    EXPECT_TRUE(desktop.shown->tip.find("\x95\xAA 5\x95\x62") != std::string::npos) << desktop.shown->tip;
}

TEST_F(Dial, AlwaysBusyRedialsTwelveTimesThenReports) {
    Start("ReDial=1\r\nReCount=12\r\n");
    ras.dialResults.assign(13, ras::kErrorLineBusy);
    ras.dialResults.push_back(ras::kSuccess);  // never reached
    DialAndSettle();

    std::vector<std::string> numbers;
    for (const char d : std::string("0123456789012")) numbers.push_back(kNumber + d);
    EXPECT_EQ(Dialled(), numbers);

    std::vector<std::string> tips = {kEntryDialling};
    for (int n = 1; n <= 12; ++n) {
        tips.push_back(Waiting(kKaisha, n));
        tips.push_back(Redialling(kKaisha, n));
    }
    EXPECT_EQ(Tips(), tips);

    // Every redial comes after a hang-up and a 15-second wait on the dial's
    // timer (the tip's update between).
    const auto& lines = journal.lines();
    int redials = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].starts_with("Dial ") || redials++ == 0) continue;
        ASSERT_GE(i, 6u);
        EXPECT_TRUE(lines[i - 6].starts_with("HangUp ")) << i;
        EXPECT_EQ(lines[i - 4], "SetTimer 4659 15000") << i;
        EXPECT_EQ(lines[i - 1], "GetConnectStatus " + lines[i - 6].substr(7)) << i;
    }
    EXPECT_EQ(journal.Starting("SetTimer 4659 15000").size(), 12u);
    EXPECT_TRUE(journal.Has("GetErrorString 676"));
    EXPECT_NE(log.Contents("Pellowdraxim.log").find("---> 676\r\n"), std::string::npos);
    EXPECT_EQ(g_hRasConn, 0u);
    EXPECT_TRUE(ras.connections.empty()) << "the last busy line is hung up too";
    EXPECT_EQ(desktop.posted, std::vector<std::string>{"WM_CLOSE"});
    EXPECT_EQ(wnd.statusTimer(), 0u);
}

TEST_F(Dial, AHandEditedRedialCountIsHeldToNinetyNine) {
    // 100000 redials of a busy line blocked the program for hours; the
    // dialog never lets the count past 99, and neither does the file.
    Start("ReDial=1\r\nReCount=100000\r\n");
    // There are more busy results than the limit allows, so it is the limit that ends the loop and
    // not a script that ran out.
    ras.dialResults.assign(300, ras::kErrorLineBusy);
    DialAndSettle();
    EXPECT_EQ(Dialled().size(), 100u) << "the first dial and 99 redials";
    EXPECT_EQ(journal.Starting("SetTimer 4659 15000").size(), 99u);
    EXPECT_TRUE(journal.Has("GetErrorString 676"));
    EXPECT_EQ(g_hRasConn, 0u);
}

TEST_F(Dial, WhenTheLoopDoesNotRedial) {
    struct Case {
        const char* settings;
        std::deque<std::uint32_t> results;
        std::vector<std::string> numbers;
        std::uint32_t reported;
    };
    // Only the value 1 switches redialling on, so 2 behaves like 0 and the number goes out without
    // a digit. With redialling on, the first dial carries its 0 even when the count is zero or
    // negative and no redial follows. In the last row 678 leads to a redial, whose 680 ends the
    // loop, so the 676 behind it is never used and 680 is the code reported.
    const Case cases[] = {
        {"ReDial=1\r\nReCount=0\r\n", {676}, {kNumber + "0"}, 676},
        {"ReDial=1\r\nReCount=-1\r\n", {678}, {kNumber + "0"}, 678},
        {"ReDial=0\r\nReCount=5\r\n", {676}, {kNumber}, 676},
        {"ReDial=2\r\nReCount=5\r\n", {676}, {kNumber}, 676},
        {"ReDial=1\r\nReCount=5\r\n", {692}, {kNumber + "0"}, 692},  // not a busy line
        // A redial that fails otherwise ends the loop with that code.
        {"ReDial=1\r\nReCount=5\r\n", {678, 680, 676}, {kNumber + "0", kNumber + "1"}, 680},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings + std::to_string(c.results.front()));
        Reset();
        Start(c.settings);
        ras.dialResults = c.results;
        DialAndSettle();
        EXPECT_EQ(Dialled(), c.numbers);
        // Comparing the whole list shows that the error text is fetched once, for the code that
        // ended the loop. The busy codes that led to a redial are not reported.
        EXPECT_EQ(journal.Starting("GetErrorString"),
                  std::vector<std::string>{"GetErrorString " + std::to_string(c.reported)});
        EXPECT_NE(log.Contents("Pellowdraxim.log").find("---> " + std::to_string(c.reported) + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(desktop.posted, std::vector<std::string>{"WM_CLOSE"});
        EXPECT_EQ(g_hRasConn, 0u);
    }
}

TEST_F(Dial, BaseNumberOfTheFirstDialAndOfRedials) {
    struct Case {
        std::string entryNumber;
        std::string stored;  // what the stored dial parameters hold
        const char* settings;
        std::vector<std::string> numbers;
    };
    // The number is put together as pulse prefix, base number and attempt digit. In the first row
    // P, 0599998888 and 0 give P05999988880, and the redial changes only the last digit. The base
    // is the entry's own number if it has one, otherwise the PhoneNumber setting.
    const Case cases[] = {
        {"", "", "PhoneNumber=0599998888\r\nParusu=1\r\nReDial=1\r\nReCount=1\r\n",
         {"P05999988880", "P05999988881"}},
        {"", "", "PhoneNumber=0599998888\r\nReDial=0\r\n", {"0599998888"}},
        // Neither: the first dial keeps the stored number, redials dial prefix and digit only.
        {"", "0111", "Parusu=1\r\nReDial=1\r\nReCount=1\r\n", {"0111", "P1"}},
        {"", "", "Parusu=0\r\nReDial=1\r\nReCount=1\r\n", {"", "1"}},
        {"", "", "Parusu=1\r\nReDial=0\r\n", {""}},
        // The entry's own number wins over the setting.
        {kNumber, "0111", "PhoneNumber=0599998888\r\nReDial=1\r\nReCount=1\r\n", {kNumber + "0", kNumber + "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Reset();
        ras.entries[0].localPhoneNumber = c.entryNumber;
        ras.entries[0].storedPhoneNumber = c.stored;
        Start(c.settings);
        // A busy line followed by a success makes two dials where a redial is allowed and one
        // where it is not, so each row's list also shows whether the loop went on.
        ras.dialResults = {676, 0};
        DialAndSettle();
        EXPECT_EQ(Dialled(), c.numbers);
    }
}

TEST_F(Dial, TheServiceGetsTheStoredCredentialsInARecordOfTheOldSize) {
    Start("");
    // The checks sit inside a callback, and a callback that never runs would let the test pass
    // without checking anything. The flag rules that out.
    bool seen = false;
    // The record has to be examined during the call itself, since its contents are wiped once the
    // dialling is over.
    ras.onDial = [&](const ras::DialParams& p) {
        seen = true;
        // The RAS service uses dwSize to tell which layout of the structure the caller was built
        // with, so the value must be exact.
        EXPECT_EQ(p.dwSize, 1052u);
        EXPECT_STREQ(p.szEntryName, kKaisha.c_str());
        EXPECT_STREQ(p.szUserName, "taro");
        EXPECT_STREQ(p.szPassword, kPassword.c_str());
        EXPECT_STREQ(p.szDomain, "dom");
    };
    DialAndSettle();
    EXPECT_TRUE(seen);
}

TEST_F(Dial, SelectHostPicksTheEntryInServiceOrder) {
    // SelectHost counts from zero in the order in which the service lists the entries, so 1 means
    // the second one.
    Start("SelectHost=1\r\n");
    DialAndSettle();
    EXPECT_EQ(journal.Starting("Dial "), std::vector<std::string>{"Dial home 0598765432"});
    EXPECT_EQ(desktop.shown->tip, Connected("home"));
}

TEST_F(Dial, EndMinuteAsksFirstAndOkWaitsAMinute) {
    Start("EndHour=17\r\nEndMin=0\r\n");
    // Any second within the end minute counts. The clock starts at 17:00:30 and the 60000 ms wait
    // moves it to 17:01:30, which is past the end minute, as the check on the minute below
    // confirms.
    clock.SetTime(17, 0, 30);
    DialAndSettle();
    const auto& lines = journal.lines();
    // The lines below are read by index, so the test has to stop here if the journal is shorter
    // than that.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Activate");
    EXPECT_EQ(lines[1], std::string("ShowMessageBox 1 ") + text::kEndTimeQuestion);
    // This wait uses timer 4659, the same one as the wait before a redial. The phonebook is not
    // read until it has run out.
    EXPECT_EQ(lines[2], "SetTimer 4659 60000");
    EXPECT_EQ(lines[3], "KillTimer 4659");
    EXPECT_EQ(lines[4], "EnumEntries 264");
    EXPECT_EQ(Dialled(), std::vector<std::string>{kNumber});
    EXPECT_EQ(clock.Now().minute, 1);
    EXPECT_NE(g_hRasConn, 0u);
}

TEST_F(Dial, EndMinuteCancelChangesNothing) {
    Start("EndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\n");
    clock.SetTime(17, 0, 0);
    desktop.noticeAnswers = {notice::kIdCancel};
    DialAndSettle();
    // These two lines are the whole journal: after Cancel not even the entries are listed. The
    // watch keeps running and no close is posted, so the program is left as it was before the
    // dial.
    EXPECT_EQ(journal.lines(),
              (std::vector<std::string>{"Activate", std::string("ShowMessageBox 1 ") + text::kEndTimeQuestion}));
    EXPECT_TRUE(Tips().empty());
    EXPECT_EQ(desktop.shown->tip, text::kNotConnected);
    EXPECT_EQ(wnd.monitorTimer(), kMonitor);
    EXPECT_TRUE(desktop.posted.empty());
}

TEST_F(Dial, OutsideTheEndMinuteOrWithoutAnEndTimeNothingIsAsked) {
    struct Case {
        const char* settings;
        int hour, minute;
    };
    // The first two rows stand one minute to either side of the end minute. In the others the
    // hour, the minute or both are missing, and half an end time counts as none. The last row runs
    // at 0:00, so a missing time that was read as midnight would show up here.
    for (const Case c : {Case{"EndHour=17\r\nEndMin=0\r\n", 17, 1}, Case{"EndHour=17\r\nEndMin=0\r\n", 16, 59},
                         Case{"EndMin=0\r\n", 17, 0}, Case{"EndHour=17\r\n", 17, 0}, Case{"", 0, 0}}) {
        SCOPED_TRACE(c.settings);
        Reset();
        Start(c.settings);
        clock.SetTime(c.hour, c.minute);
        DialAndSettle();
        EXPECT_FALSE(journal.Has(std::string("ShowMessageBox 1 ") + text::kEndTimeQuestion));
        EXPECT_EQ(journal.Starting("Dial ").size(), 1u);
    }
}

TEST_F(Dial, NoEntriesStopsTheWatchTellsAndCloses) {
    ras.entries.clear();
    Start("TimerFlag=1\r\n");
    // It starts as true so that the check below also fails if no notice opens at all.
    bool watchRanDuringNotice = true;
    desktop.whileNoticeOpen = [&](const std::string&) {
        watchRanDuringNotice = desktop.runningTimers.count(kMonitor) != 0 || wnd.monitorTimer() != 0;
    };
    DialAndSettle();
    // The watch's timer has to be killed before the message opens, because messages are still
    // handled while it shows and a tick could start another dial.
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"EnumEntries 264", "KillTimer 4656", "Activate",
                                                         std::string("ShowMessageBox 0 ") + text::kNoEntries}));
    EXPECT_FALSE(watchRanDuringNotice);
    EXPECT_EQ(desktop.posted, std::vector<std::string>{"WM_CLOSE"});
    // Here only the timer stops. The flag stays 1 both in memory and in the file, unlike after a
    // refused dial, which clears it in memory, or a failed one, which clears it in both.
    EXPECT_EQ(wnd.settings().TimerFlag, 1);
    EXPECT_EQ(FileValue("TimerFlag"), "1");
}

TEST_F(Dial, FailedDialSwitchesTheScheduleOffInTheFile) {
    struct Case {
        const char* settings;
        const char* written;
        bool killsWatch;
    };
    // Only 1 means that the watch runs, so only the first row has a timer to kill. A missing key
    // is written as 0, while the unknown value 2 is written back unchanged.
    for (const Case c : {Case{"TimerFlag=1\r\n", "0", true}, Case{"TimerFlag=0\r\n", "0", false},
                         Case{"", "0", false}, Case{"TimerFlag=2\r\n", "2", false}}) {
        SCOPED_TRACE(c.settings);
        Reset();
        Start(c.settings);
        ras.dialResults = {692};
        DialAndSettle();
        // The fallback to an empty string keeps back() from being called on an empty list if no
        // notice was shown.
        const long shown = journal.IndexOf("ShowMessageBox 0 " + (desktop.notices.empty() ? "" : desktop.notices.back()));
        const long hungUp = journal.IndexOf("HangUp 20480");
        const long written = journal.IndexOf(std::string("WriteProfile TimeSet TimerFlag=") + c.written);
        // The order is message, hang-up, file. The flag is written last because a failed hang-up
        // must leave the file alone, as the next tests show.
        EXPECT_LT(shown, hungUp);
        EXPECT_LT(hungUp, written);
        // The position has to be a real one, otherwise the comparisons above would prove nothing
        // about the order.
        EXPECT_GE(shown, 0);
        // The report stops the watch; the dial then finds it stopped.
        EXPECT_EQ(journal.Starting("KillTimer 4656").size(), c.killsWatch ? 1u : 0u);
        EXPECT_EQ(wnd.settings().TimerFlag, c.killsWatch ? 0 : std::stoi(c.written));
        EXPECT_EQ(FileValue("TimerFlag"), c.written);
        EXPECT_EQ(wnd.monitorTimer(), 0u);
        EXPECT_EQ(desktop.runningTimers.count(kMonitor), 0u);
        EXPECT_EQ(g_hRasConn, 0u);
    }
}

TEST_F(Dial, FailedHangUpBeforeARedialReportsAndClosesAtOnce) {
    Start("ReDial=1\r\nReCount=3\r\nTimerFlag=1\r\n");
    ras.dialResults = {676};
    // The line is busy and would be redialled, but it cannot be released. The loop gives up before
    // its wait, and the hang-up's 633 is reported in place of the dial's 676.
    ras.failNext["HangUp"] = {633};
    DialAndSettle();
    EXPECT_EQ(Dialled(), std::vector<std::string>{kNumber + "0"});
    EXPECT_FALSE(journal.Has("SetTimer 4659 15000"));
    EXPECT_EQ(journal.Starting("GetErrorString"), std::vector<std::string>{"GetErrorString 633"});
    ASSERT_EQ(desktop.notices.size(), 1u);
    EXPECT_NE(desktop.notices[0].find(text::kPortLeftOpen), std::string::npos);
    // A failed hang-up accounts for two close messages, where a failed dial whose hang-up succeeds
    // posts one.
    EXPECT_EQ(desktop.posted, (std::vector<std::string>{"WM_CLOSE", "WM_CLOSE"}));
    EXPECT_TRUE(journal.Starting("WriteProfile").empty());
    EXPECT_EQ(FileValue("TimerFlag"), "1");
    EXPECT_EQ(g_hRasConn, 20480u) << "left set: the port is still open";
}

TEST_F(Dial, FailedDialThenFailedHangUpMakeTwoReports) {
    Start("TimerFlag=1\r\n");
    clock.SetTime(9, 5, 3);
    ras.dialResults = {692};
    ras.failNext["HangUp"] = {633};
    DialAndSettle();

    const std::string logText = log.Contents("Pellowdraxim.log");
    std::vector<std::string> logLines;
    // Only text that ends in a line break becomes a line, and anything after the last break is
    // dropped. The search moves on by two, past both characters of the break.
    for (std::size_t at = 0, end; (end = logText.find("\r\n", at)) != std::string::npos; at = end + 2)
        logLines.push_back(logText.substr(at, end - at));
    // Each report writes three lines, so the dial's record fills indexes 0 to 2 and the hang-up's
    // 3 to 5. Hours, minutes and seconds are padded with a blank, not a zero.
    ASSERT_EQ(logLines.size(), 6u);
    EXPECT_EQ(logLines[0], std::string("2026/12/20  9: 5: 3") + text::kDialFailed);
    EXPECT_EQ(logLines[1], std::string(text::kLogCodeLabel) + "692");
    EXPECT_EQ(logLines[3], std::string("2026/12/20  9: 5: 3") + text::kHangUpFailed);
    EXPECT_EQ(logLines[4], std::string(text::kLogCodeLabel) + "633");

    ASSERT_EQ(desktop.notices.size(), 2u);
    EXPECT_EQ(desktop.notices[0].find(text::kPortLeftOpen), std::string::npos);
    // The headline follows the time stamp directly: ten characters of date, a blank and eight
    // characters of time make 19. Only the hang-up's report mentions the port left open, as the
    // check above it shows.
    EXPECT_EQ(desktop.notices[1].find(std::string(text::kHangUpFailed) + "\n" + text::kPortLeftOpen + "ErrorCode = 633"),
              19u);
    // One close comes from the failed dial and two from the failed hang-up.
    EXPECT_EQ(desktop.posted, (std::vector<std::string>{"WM_CLOSE", "WM_CLOSE", "WM_CLOSE"}));
    EXPECT_TRUE(journal.Starting("WriteProfile").empty());
}

TEST_F(Dial, FailedDialWithoutAHandleIsNotHungUp) {
    Start("TimerFlag=1\r\n");
    // The dial fails without giving a handle, so there is nothing to release. The rest of the
    // failure path still runs: one report, the schedule switched off in the file, one close.
    ras.failedDialGivesNoHandle = true;
    ras.dialResults = {623};
    DialAndSettle();
    EXPECT_TRUE(journal.Starting("HangUp").empty());
    EXPECT_EQ(desktop.notices.size(), 1u) << "no false report of a port left open";
    EXPECT_EQ(FileValue("TimerFlag"), "0");
    EXPECT_EQ(desktop.posted, std::vector<std::string>{"WM_CLOSE"});
}

TEST_F(Dial, BusyLineWithoutAHandleRedialsWithoutAHangUp) {
    Start("ReDial=1\r\nReCount=1\r\n");
    // A missing handle must not end the loop. Only the hang-up is left out, and the second dial
    // connects and leaves its own handle.
    ras.failedDialGivesNoHandle = true;
    ras.dialResults = {676, 0};
    DialAndSettle();
    EXPECT_TRUE(journal.Starting("HangUp").empty());
    EXPECT_EQ(Dialled(), (std::vector<std::string>{kNumber + "0", kNumber + "1"}));
    EXPECT_NE(g_hRasConn, 0u);
    EXPECT_TRUE(desktop.notices.empty());
}

TEST_F(Dial, SuccessStartsTheLaunchListOnlyForProgFlagOne) {
    struct Case {
        const char* settings;
        int nextSlot;
    };
    // A list of two, so a sequence that started is still running after the dial.
    for (const Case c : {Case{"ProgFlag=0\r\n", 0}, Case{"ProgFlag=1\r\n", 2}, Case{"ProgFlag=2\r\n", 0},
                         Case{"ProgFlag=-1\r\n", 0}}) {
        SCOPED_TRACE(c.settings);
        Reset();
        shell.opened.clear();
        // This test builds its own window on the fixture's ports, because the settings need a
        // launch list in a section of its own. The file has to be written before OnCreate, and the
        // journal is cleared after it so that only the dial's lines count.
        TrayPorts ports = Ports();
        CTrayWnd w{ports};
        dir.Write("Pellowdraxim.ini", std::string("[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\n") + c.settings +
                                          "[ProgSet]\r\n1=c:\\a.exe\r\n2=c:\\b.exe\r\nTime=5\r\n");
        w.OnCreate();
        journal.Clear();
        w.Dial();
        Settle(w);
        // With ProgFlag=1 the first program has been opened and slot 2 is next, its timer still
        // running. A slot of 0 means that no sequence is under way, so the column also tells
        // whether a launch is expected.
        EXPECT_EQ(w.nextSlot(), c.nextSlot);
        EXPECT_EQ(shell.opened.size(), c.nextSlot != 0 ? 1u : 0u);
        EXPECT_EQ(w.launchTimer() != 0, c.nextSlot != 0);
        EXPECT_TRUE(journal.Starting("PlaySound").empty()) << "an empty Sound plays nothing";
        EXPECT_EQ(w.statusTimer(), kStatus);
    }
}

TEST_F(Dial, NeverDialsOverAConnectionThatIsHeld) {
    Start("EndHour=12\r\nEndMin=0\r\n");
    // The clock stands in the end minute on purpose. The empty journal shows that the held handle
    // is checked before the end-time question is asked.
    clock.SetTime(12, 0);
    g_hRasConn = 0x99;
    DialAndSettle();
    EXPECT_TRUE(journal.lines().empty());
    EXPECT_TRUE(Tips().empty());
    EXPECT_EQ(g_hRasConn, 0x99u);
}

// A dial that cannot go ahead safely: nothing is dialled, the schedule stops
// for this run only, and the program stays up so the user can mend it.
TEST_F(Dial, RefusedDials) {
    struct Case {
        const char* name;
        std::string settings;
        const char* notice;
        std::function<void(FakeRas&)> script;
    };
    // Several rows sit right at a limit. Two entries make 0 and 1 the valid positions, so 2 is the
    // first one refused. The PhoneNumber has 24 digits where 23 fit. A dialled number may have 128
    // characters: P, 127 digits and the attempt digit make 129, and so do P and 128 digits without
    // redialling. In the first row the counting call succeeds and the read after it fails with 5.
    const Case cases[] = {
        {"list unreadable", "", text::kEntriesNotRead,
         [](FakeRas& r) { r.failNext["EnumEntries"] = {0, 5}; }},
        {"absurd count", "", text::kEntriesNotRead, [](FakeRas& r) { r.claimedCount = ras::kMaxRecords + 1; }},
        {"huge count", "", text::kEntriesNotRead, [](FakeRas& r) { r.claimedCount = 0xFFFFFFFFu; }},
        {"negative SelectHost", "SelectHost=-1\r\n", text::kEntryMissing, [](FakeRas&) {}},
        {"SelectHost = count", "SelectHost=2\r\n", text::kEntryMissing, [](FakeRas&) {}},
        {"SelectHost far out", "SelectHost=4000\r\n", text::kEntryMissing, [](FakeRas&) {}},
        {"counting call fails", "", text::kEntriesNotRead, [](FakeRas& r) { r.failNext["EnumEntries"] = {610}; }},
        {"chosen name gone", "SelectHost=0\r\nSelectHostName=office\r\n", text::kEntryMissing, [](FakeRas&) {}},
        {"PhoneNumber longer than its field", "PhoneNumber=012345678901234567890123\r\n",
         text::kSettingNumberTooLong, [](FakeRas& r) { r.entries[0].localPhoneNumber.clear(); }},
        {"number too long", "Parusu=1\r\nReDial=1\r\n", text::kNumberTooLong,
         [](FakeRas& r) { r.entries[0].localPhoneNumber = std::string(127, '3'); }},
        {"full entry number with the pulse prefix", "Parusu=1\r\n", text::kNumberTooLong,
         [](FakeRas& r) { r.entries[0].localPhoneNumber = std::string(128, '3'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SetUp();
        Start("TimerFlag=1\r\n" + c.settings);
        // The script runs after Start, so the faults apply to the dial and not to the start of the
        // program.
        c.script(ras);
        bool watchRanDuringNotice = true;
        desktop.whileNoticeOpen = [&](const std::string&) {
            watchRanDuringNotice = desktop.runningTimers.count(kMonitor) != 0 || wnd.monitorTimer() != 0;
        };
        DialAndSettle();
        EXPECT_FALSE(watchRanDuringNotice);
        EXPECT_EQ(desktop.notices, std::vector<std::string>{c.notice});
        EXPECT_TRUE(journal.Starting("Dial ").empty());
        // The only tip is the one for no connection, so the refusal came before any dialling was
        // shown.
        EXPECT_EQ(Tips(), std::vector<std::string>{text::kNotConnected});
        EXPECT_EQ(desktop.shown->icon, IconId::Offline);
        EXPECT_EQ(wnd.settings().TimerFlag, 0);
        EXPECT_EQ(FileValue("TimerFlag"), "1") << "the file keeps the user's choice";
        EXPECT_TRUE(desktop.posted.empty());
        EXPECT_EQ(g_hRasConn, 0u);
        if (ras.claimedCount != 0) {
            // A claimed count is checked before it is turned into a buffer size. At 264 bytes a
            // record, 0xFFFFFFFF records would not even fit a 32-bit size.
            EXPECT_EQ(journal.Starting("EnumEntries").size(), 1u) << "nothing read into a buffer of that size";
        }
        ras.claimedCount = 0;
    }
}

// The notice sends the user to the settings; once a dialog has been closed
// the watch runs again as the file says, so the check mark never lies.
TEST_F(Dial, AWatchPausedByARefusalRunsAgainAfterTheSettingsDialog) {
    Start("TimerFlag=1\r\nSelectHost=7\r\n");
    // The second round dials again with the same bad position, which pauses the watch anew, so
    // each of the two dialogs has to bring it back by itself.
    for (const std::uint32_t command : {IDM_SETTINGS, IDM_LAUNCHSETTINGS}) {
        SCOPED_TRACE(command);
        DialAndSettle();
        ASSERT_EQ(wnd.monitorTimer(), 0u);
        ASSERT_EQ(wnd.settings().TimerFlag, 0);
        wnd.OnCommand(command);
        EXPECT_EQ(wnd.settings().TimerFlag, 1);
        EXPECT_EQ(wnd.monitorTimer(), kMonitor);
        EXPECT_EQ(desktop.runningTimers.count(kMonitor), 1u);
    }

    // The watch switched off by the user stays off after a dialog.
    wnd.OnCommand(IDM_TIMERWATCH);
    ASSERT_EQ(wnd.monitorTimer(), 0u);
    // The file now says 0 as well. Restarting the watch after a dialog depends on what the file
    // holds, not on the fact that a dialog was closed.
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nTimerFlag=0\r\n");
    wnd.OnCommand(IDM_SETTINGS);
    EXPECT_EQ(wnd.monitorTimer(), 0u);
}

TEST_F(Dial, ALongNumberThatStillFitsIsDialledWhole) {
    // P, 126 digits and the attempt digit make exactly 128 characters, the longest number
    // accepted. One more digit is refused in RefusedDials.
    ras.entries[0].localPhoneNumber = std::string(126, '3');
    Start("Parusu=1\r\nReDial=1\r\n");
    DialAndSettle();
    EXPECT_EQ(Dialled(), std::vector<std::string>{"P" + std::string(126, '3') + "0"});
}

TEST_F(Dial, ThePasswordIsNeverLoggedOrShown) {
    Start("ReDial=1\r\nReCount=1\r\nTimerFlag=1\r\n");
    ras.dialResults = {676, 692};
    // The hang-up before the redial succeeds and the one after the final failure does not, so one
    // run produces both kinds of report for the search below.
    ras.failNext["HangUp"] = {0, 633};
    DialAndSettle();
    ASSERT_EQ(desktop.notices.size(), 2u);

    auto clean = [&](const std::string& where, const std::string& s) {
        EXPECT_EQ(s.find(kPassword), std::string::npos) << where << ": " << s;
    };
    for (const std::string& l : journal.lines()) clean("journal", l);
    for (const std::string& n : desktop.notices) clean("notice", n);
    for (const std::string& t : Tips()) clean("tip", t);
    // Each file the log wrote is searched, not just the one whose name is known here.
    for (const auto& [name, bytes] : log.files) clean(name, bytes);
    clean("settings file", dir.Read("Pellowdraxim.ini"));
    clean("status", wnd.status());
}

TEST(DialRecord, StartsZeroedWithItsSizeAndIsWipedWhenItGoes) {
    // The buffer outlives the record built in it, so its bytes can still be read after the
    // destructor has run.
    alignas(ras::DialRecord) unsigned char storage[sizeof(ras::DialRecord)];
    // Filling the buffer with 0xAA first means that any byte the constructor leaves alone is found
    // by the loop below.
    std::memset(storage, 0xAA, sizeof storage);
    auto* record = new (storage) ras::DialRecord;
    EXPECT_EQ(record->params.dwSize, 1052u);
    for (std::size_t i = sizeof record->params.dwSize; i < sizeof storage; ++i) ASSERT_EQ(storage[i], 0) << i;

    std::strcpy(record->params.szPassword, "pw-Secret-91");
    std::strcpy(record->params.szUserName, "taro");
    record->~DialRecord();
    // This loop starts at 0, unlike the one above, so the size field has to be cleared along with
    // the credentials.
    for (std::size_t i = 0; i < sizeof storage; ++i) ASSERT_EQ(storage[i], 0) << i;
}

// The credentials are gone as soon as the last dial has returned: not kept
// through the report's message, nor through the connect sound.
TEST_F(Dial, TheDialRecordIsWipedOnceTheDialIsOver) {
    const ras::DialParams* record = nullptr;
    // Only the address is kept. What lies there is read later, while the sound plays or the notice
    // is open.
    ras.onDial = [&](const ras::DialParams& p) { record = &p; };
    auto wiped = [&] {
        return std::all_of(reinterpret_cast<const unsigned char*>(record),
                           reinterpret_cast<const unsigned char*>(record) + sizeof *record,
                           [](unsigned char b) { return b == 0; });
    };

    Start("Sound=c:\\ring.wav\r\n");
    bool wipedWhilePlaying = false;
    sound.onPlay = [&](const std::string&) { wipedWhilePlaying = wiped(); };
    DialAndSettle();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(wipedWhilePlaying);

    Reset();
    Start("ReDial=1\r\nReCount=1\r\n");
    ras.dialResults = {676, 676};
    // One value is stored per notice, so the comparison checks the number of reports together with
    // the wiping.
    std::vector<bool> wipedWhileShown;
    desktop.whileNoticeOpen = [&](const std::string&) { wipedWhileShown.push_back(wiped()); };
    ras.failNext["HangUp"] = {0, 633};  // the redial's line cannot be hung up: two reports
    DialAndSettle();
    EXPECT_EQ(wipedWhileShown, (std::vector<bool>{true, true}));

    Reset();
    Start("ReDial=1\r\nReCount=1\r\n");
    ras.dialResults = {676};
    ras.failNext["HangUp"] = {633};  // the hang-up before the redial fails
    wipedWhileShown.clear();
    desktop.whileNoticeOpen = [&](const std::string&) { wipedWhileShown.push_back(wiped()); };
    DialAndSettle();
    EXPECT_EQ(wipedWhileShown, std::vector<bool>{true});
}

// The report's message runs a message loop in which the user can click. The
// program is closing: a double-click there neither dials a new line nor
// hangs up anything, and the failed dial hangs up only its own handle.
TEST_F(Dial, ADoubleClickDuringTheFailureReportDoesNothing) {
    for (const bool failedHasHandle : {true, false}) {
        SCOPED_TRACE(failedHasHandle);
        Reset();
        Start("");
        ras.failedDialGivesNoHandle = !failedHasHandle;
        ras.dialResults = {692};
        bool clicked = false;
        desktop.whileNoticeOpen = [&](const std::string& text) {
            // The hook acts once, and only on the report of the failed dial. If one of the clicks
            // opened another notice, the hook would run again and click without end.
            if (clicked || text.find(text::kDialFailed) == std::string::npos) return;
            clicked = true;
            // All three ways in are tried: the double-click on the icon and both menu commands.
            // They cover a new dial as well as a hang-up of the line that the report is about.
            wnd.OnTrayNotify(kLButtonDblClk);
            wnd.OnCommand(IDM_CONNECT);
            wnd.OnCommand(IDM_DISCONNECT);
        };
        DialAndSettle();
        ASSERT_TRUE(clicked);
        EXPECT_EQ(Dialled().size(), 1u) << "no second dial";
        EXPECT_EQ(journal.Starting("HangUp").size(), failedHasHandle ? 1u : 0u) << "the failed handle only, once";
        EXPECT_EQ(g_hRasConn, 0u);
        EXPECT_EQ(desktop.notices.size(), 1u) << "no second report";
        EXPECT_EQ(desktop.posted, std::vector<std::string>{"WM_CLOSE"});
        ras.failedDialGivesNoHandle = false;
    }
}

// Once a failure is reported the program is closing: nothing may start the
// watch again, not even a dialog closed while the report shows.
TEST_F(Dial, AReportEndsAWatchPausedByARefusal) {
    Start("TimerFlag=1\r\nSelectHost=7\r\n");
    DialAndSettle();  // refused: the watch is paused
    ASSERT_EQ(wnd.monitorTimer(), 0u);
    // The new file has no SelectHost, so after LoadSettings the next dial gets past the check that
    // refused it and fails with 692 instead. TimerFlag stays 1, which gives the dialog closed
    // during the report a reason to restart the watch.
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nTimerFlag=1\r\n");
    ras.dialResults = {692};
    desktop.whileNoticeOpen = [&](const std::string&) { wnd.OnCommand(IDM_SETTINGS); };
    wnd.LoadSettings();
    DialAndSettle();
    EXPECT_EQ(wnd.monitorTimer(), 0u);
    EXPECT_EQ(desktop.runningTimers.count(kMonitor), 0u);
}

// A pick for one call is no mended setting: the paused watch stays paused,
// and the menu's check mark says so.
TEST_F(Dial, ThePickerKeepsAPausedWatchPaused) {
    Start("TimerFlag=1\r\nSelectHost=7\r\n");
    DialAndSettle();
    dialogs.pickedEntry = 1;
    wnd.OnTrayNotify(kRButtonDblClk);
    EXPECT_EQ(Dialled().size(), 1u) << "the picked entry is dialled";
    Settle();
    EXPECT_EQ(wnd.monitorTimer(), 0u);
    EXPECT_EQ(wnd.settings().TimerFlag, 0);
    EXPECT_EQ(FileValue("SelectHost"), "7");
}

// Without the stored credentials the dial would go out with none; without
// the entry's properties the fallback number would go out with this entry's
// password. Either is a failure of the service: reported with its own
// headline, the watch off in the file too, nothing dialled.
TEST_F(Dial, UnreadableCredentialsOrPropertiesAreReportedAndNothingIsDialled) {
    struct Case {
        const char* call;
        const char* headline;
        std::vector<std::string> journalTail;
    };
    const Case cases[] = {
        {"GetEntryDialParams", text::kDialParamsFailed,
         {"GetEntryDialParams " + kKaisha, "GetEntryDialParams fails 623", "GetErrorString 623"}},
        {"GetEntryProperties", text::kPropertiesFailed,
         {"GetEntryDialParams " + kKaisha, "GetEntryProperties " + kKaisha, "GetEntryProperties fails 623",
          "GetErrorString 623"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Reset();
        Start("PhoneNumber=0451112222\r\nTimerFlag=1\r\n");
        ras.failNext[c.call] = {623};
        const ras::DialParams* record = nullptr;
        // The dial itself is never reached here, so the record's address is taken when the
        // credentials are asked for.
        ras.onDialParams = [&](const ras::DialParams& p) { record = &p; };
        std::vector<bool> wipedWhileShown;
        desktop.whileNoticeOpen = [&](const std::string&) {
            // No address means that the hook never saw a record, so there is nothing to check for
            // that row.
            wipedWhileShown.push_back(record == nullptr ||
                                      std::all_of(reinterpret_cast<const unsigned char*>(record),
                                                  reinterpret_cast<const unsigned char*>(record) + sizeof *record,
                                                  [](unsigned char b) { return b == 0; }));
        };
        DialAndSettle();
        // The hook refers to a local variable of this loop pass and has to be gone before that
        // variable is.
        ras.onDialParams = nullptr;

        EXPECT_TRUE(journal.Starting("Dial ").empty());
        std::vector<std::string> lines = journal.lines();
        // Listing the entries and stopping the watch are covered by other tests. Without those
        // lines the journal begins with the credentials.
        std::erase_if(lines, [](const std::string& l) { return l.starts_with("EnumEntries") || l.starts_with("KillTimer"); });
        // Only as many lines as expected are compared, from the front. A shorter journal keeps its
        // own length and so fails the comparison.
        lines.resize(std::min(lines.size(), c.journalTail.size()));
        EXPECT_EQ(lines, c.journalTail);
        ASSERT_EQ(desktop.notices.size(), 1u);
        EXPECT_NE(desktop.notices[0].find(std::string(c.headline) + "\n"), std::string::npos) << desktop.notices[0];
        EXPECT_NE(desktop.notices[0].find("ErrorCode = 623\n"), std::string::npos);
        const std::string logged = log.Contents("Pellowdraxim.log");
        EXPECT_NE(logged.find(std::string(c.headline) + "\r\n"), std::string::npos) << logged;
        EXPECT_NE(logged.find("---> 623\r\n"), std::string::npos);
        EXPECT_EQ(wipedWhileShown, std::vector<bool>{true}) << "the password is gone before the report shows";
        for (const std::string& shown : {desktop.notices[0], logged}) EXPECT_EQ(shown.find(kPassword), std::string::npos);
        EXPECT_EQ(wnd.settings().TimerFlag, 0);
        EXPECT_EQ(FileValue("TimerFlag"), "0");
        EXPECT_EQ(wnd.monitorTimer(), 0u);
        EXPECT_EQ(desktop.posted, std::vector<std::string>{"WM_CLOSE"});
        EXPECT_EQ(g_hRasConn, 0u);
        EXPECT_TRUE(Tips().empty()) << "no dialling was shown";
    }
}

// A PhoneNumber longer than its field is read cut short; that start of a
// number is someone else's. It is refused where it would be dialled, and
// only there.
TEST_F(Dial, APhoneNumberLongerThanItsFieldIsNeverDialledCut) {
    const std::string digits30 = "012345678901234567890123456789";
    struct Case {
        const char* name;
        std::string entryNumber;
        std::string phoneNumber;
        std::vector<std::string> dialled;  // empty: refused
    };
    // The field takes 23 bytes and its terminator, so 23 digits are dialled whole and 24 are
    // refused. In the last row the entry has its own number, and the overlong setting does no harm
    // because it is not used.
    const Case cases[] = {
        {"30 digits, no entry number", "", digits30, {}},
        {"24 bytes, one too many", "", digits30.substr(0, 24), {}},
        {"23 bytes fill the field", "", digits30.substr(0, 23), {digits30.substr(0, 23)}},
        {"the entry's own number", kNumber, digits30, {kNumber}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ras.entries[0].localPhoneNumber = c.entryNumber;
        Start("TimerFlag=1\r\nPhoneNumber=" + c.phoneNumber + "\r\n");
        DialAndSettle();
        EXPECT_EQ(Dialled(), c.dialled);
        if (c.dialled.empty()) {
            EXPECT_EQ(desktop.notices, std::vector<std::string>{text::kSettingNumberTooLong});
            EXPECT_EQ(wnd.settings().TimerFlag, 0) << "paused for this run";
            EXPECT_EQ(FileValue("TimerFlag"), "1") << "the file keeps the user's choice";
            EXPECT_TRUE(desktop.posted.empty()) << "the program stays up to be mended";
        } else {
            EXPECT_TRUE(desktop.notices.empty());
            EXPECT_NE(g_hRasConn, 0u);
        }
    }
}

// The chosen entry is found by its name when entries were added or removed
// ahead of it; the file's position stays as the user's last choice wrote it.
TEST_F(Dial, TheStoredNameDialsTheChosenEntryWhereverItNowStands) {
    struct Case {
        const char* name;
        std::string timeSet;
        std::string dialled;  // "" when refused
    };
    // A stored name decides over the position, even when the position is valid or, like 5, past
    // the end. The position counts only when the name is missing or empty. Names are compared
    // exactly, so HOME does not find home, and a name that is not found is refused without falling
    // back to the position.
    const Case cases[] = {
        {"position holds the name", "SelectHost=1\r\nSelectHostName=home\r\n", "Dial home 0598765432"},
        {"an entry added ahead", "SelectHost=0\r\nSelectHostName=home\r\n", "Dial home 0598765432"},
        {"one removed ahead", "SelectHost=5\r\nSelectHostName=" + kKaisha + "\r\n", "Dial " + kKaisha + " " + kNumber},
        {"no name: the position", "SelectHost=1\r\n", "Dial home 0598765432"},
        {"empty name: the position", "SelectHost=0\r\nSelectHostName=\r\n", "Dial " + kKaisha + " " + kNumber},
        {"no entry of that name", "SelectHost=1\r\nSelectHostName=office\r\n", ""},
        {"name differs in case", "SelectHost=1\r\nSelectHostName=HOME\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Start("TimerFlag=1\r\n" + c.timeSet);
        // The copy is taken after Start, so that only changes made by the dial itself can show as
        // a difference.
        const std::string before = dir.Read("Pellowdraxim.ini");
        DialAndSettle();
        if (c.dialled.empty()) {
            EXPECT_TRUE(journal.Starting("Dial ").empty());
            EXPECT_EQ(desktop.notices, std::vector<std::string>{text::kEntryMissing});
            EXPECT_EQ(wnd.settings().TimerFlag, 0);
        } else {
            EXPECT_EQ(journal.Starting("Dial "), std::vector<std::string>{c.dialled});
            EXPECT_TRUE(desktop.notices.empty());
        }
        EXPECT_EQ(dir.Read("Pellowdraxim.ini"), before) << "a dial writes no choice";
    }
}

// The picker's pick is dialled by its name, and afterwards both the stored
// position and the stored name are back.
TEST_F(Dial, ThePickIsDialledByNameAndTheStoredEntryComesBackWhole) {
    Start("SelectHost=1\r\nSelectHostName=home\r\n");
    dialogs.pickedEntry = 0;
    dialogs.pickedName = kKaisha;
    wnd.OnTrayNotify(kRButtonDblClk);
    Settle();
    EXPECT_EQ(journal.Starting("Dial "), std::vector<std::string>{"Dial " + kKaisha + " " + kNumber});
    EXPECT_EQ(FileValue("SelectHost"), "1");
    EXPECT_EQ(FileValue("SelectHostName"), "home");

    // A file without the name gets none from the pick.
    Reset();
    Start("SelectHost=1\r\n");
    dialogs.pickedName.clear();
    wnd.OnTrayNotify(kRButtonDblClk);
    Settle();
    EXPECT_EQ(journal.Starting("Dial "), std::vector<std::string>{"Dial " + kKaisha + " " + kNumber});
    EXPECT_EQ(FileValue("SelectHost"), "1");
    EXPECT_EQ(FileValue("SelectHostName"), "<none>");
}

// A line is up whether or not its status timer could start: the right
// double-click says so, and no picker opens for a dial that could not begin.
TEST_F(Dial, ALineUpWithoutItsStatusTimerIsStillConnected) {
    Start("");
    desktop.failSetTimer = true;
    DialAndSettle();
    ASSERT_EQ(wnd.Phase(), dialrules::Phase::Connected);
    ASSERT_EQ(wnd.statusTimer(), 0u);
    desktop.notices.clear();
    journal.Clear();
    wnd.OnTrayNotify(kRButtonDblClk);
    EXPECT_EQ(desktop.notices, std::vector<std::string>{text::kAlreadyConnected});
    EXPECT_TRUE(journal.Starting("Dialog EntryPicker").empty());
    EXPECT_TRUE(journal.Starting("Dial ").empty());
}

// A first enumeration that fails other than with "too small" is no empty
// phonebook: the user is told it could not be read, the program stays up,
// and the next dial tries again.
TEST_F(Dial, AFailedCountingCallIsAReadFailureAndTheNextDialTriesAgain) {
    Start("");
    // The fault is scripted for one call only, so the second dial below, made without a Reset,
    // finds the phonebook readable and shows that the failure left nothing behind.
    ras.failNext["EnumEntries"] = {610};
    DialAndSettle();
    EXPECT_EQ(desktop.notices, std::vector<std::string>{text::kEntriesNotRead});
    EXPECT_TRUE(desktop.posted.empty());
    EXPECT_TRUE(journal.Starting("Dial ").empty());

    DialAndSettle();
    EXPECT_EQ(journal.Starting("Dial "), std::vector<std::string>{"Dial " + kKaisha + " " + kNumber});
    EXPECT_NE(g_hRasConn, 0u);
}

// An entry with alternate numbers needs a record larger than the first
// version's: it is read again into one that large and dialled with its own
// number, as any other entry is. Past 64 KB the answer is not believed.
TEST_F(Dial, AnEntryWithAlternatesIsReadAgainIntoALargerRecord) {
    struct Case {
        const char* name;
        std::vector<std::string> alternates;
        std::vector<std::string> dialled;
        bool reported;
    };
    const Case cases[] = {
        {"two alternates", {"0312345671", "0398765432"}, {kNumber}, false},
        {"a list past 64 KB", std::vector<std::string>(700, std::string(99, '1')), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ras.entries[0].alternates = c.alternates;
        Start("");
        DialAndSettle();
        EXPECT_EQ(journal.Starting("GetEntryProperties ").size(), c.reported ? 1u : 2u);
        EXPECT_EQ(Dialled(), c.dialled);
        EXPECT_EQ(NoticesOf(text::kPropertiesFailed) > 0 || journal.Has("GetErrorString 603"), c.reported);
        EXPECT_EQ(g_hRasConn != 0, !c.reported);
    }
}

// VPN and broadband entries reach their server by the entry's own address:
// the service gets an empty number, whatever Parusu, ReDial, PhoneNumber or
// the stored parameters say, on the first dial and on every redial; every
// other device type is dialled by its composed number.
TEST_F(Dial, VpnAndBroadbandEntriesAreDialledWithoutANumber) {
    struct Case {
        const char* type;
        std::uint32_t firstResult;
        std::vector<std::string> dialled;
    };
    const std::string address = "vpn.example.jp";
    const Case cases[] = {
        {"vpn", 800, {"", ""}},
        {"VPN", 809, {"", ""}},
        {"PPPoE", 651, {"", ""}},
        {"pppoe", 815, {"", ""}},
        {"PPPoE", ras::kErrorNoAnswer, {"", ""}},
        {"vpn", 651, {""}},  // not a code a VPN server gives for no answer
        {"modem", 800, {"P" + address + "0"}},
        {"", ras::kErrorLineBusy, {"P" + address + "0", "P" + address + "1"}},
        {"isdn", ras::kErrorLineBusy, {"P" + address + "0", "P" + address + "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.firstResult));
        Reset();
        ras.entries[0].localPhoneNumber = address;
        ras.entries[0].deviceType = c.type;
        ras.entries[0].storedPhoneNumber = "0399999999";
        ras.dialResults = {c.firstResult, ras::kSuccess};
        Start("Parusu=1\r\nReDial=1\r\nReCount=3\r\nPhoneNumber=0451112222\r\n");
        DialAndSettle();
        EXPECT_EQ(Dialled(), c.dialled);
        const bool redialled = c.dialled.size() == 2;
        EXPECT_EQ(g_hRasConn != 0, redialled);
        if (redialled) {
            EXPECT_EQ(Tips().front(), kEntryDialling);
            EXPECT_EQ(Tips()[1], Waiting(kKaisha, 1));
            EXPECT_EQ(journal.Starting("SetTimer 4659 15000").size(), 1u);
        }
    }
}

// A flat-rate line is not charged by the program's own meter: outside every
// rule a VPN or broadband call costs nothing, so no budget ends it; a rule the
// user wrote still prices it, and a numbered line keeps the old meter.
TEST_F(Dial, UnnumberedCallsCostNothingOutsideTheRules) {
    struct Case {
        const char* type;
        const char* rules;
        std::int64_t yen;         // at once
        std::int64_t yenAfter400;  // 400 s later
    };
    const Case cases[] = {
        {"vpn", "", 0, 0},
        {"PPPoE", "", 0, 0},
        {"modem", "", 10, 30},
        {"PPPoE", "Rule1=00:00-00:00,5,60\r\n", 5, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.rules);
        Reset();
        ras.entries[0].deviceType = c.type;
        Start(std::string("[Tariff]\r\n") + c.rules);
        DialAndSettle();
        ASSERT_NE(g_hRasConn, 0u);
        EXPECT_EQ(wnd.yen(), c.yen);
        Ticks(400);
        EXPECT_EQ(wnd.yen(), c.yenAfter400);
    }
}

// The outcome of an attempt whose notice never comes is asked for every 5 s
// on the dial's timer; whatever tells it first, a later notice of the same
// attempt moves nothing.
TEST_F(Dial, AnOutcomeNeverToldIsFoundByItsStatus) {
    struct Case {
        const char* name;
        std::uint32_t result;       // the dial's outcome, reached but not told
        std::uint32_t statusFails;  // not 0: the status ask fails with this
        bool connected;
        std::uint32_t reported;  // the failure code reported
    };
    const Case cases[] = {
        {"connected", ras::kSuccess, 0, true, 0},
        {"failed", 691, 0, false, 691},
        {"handle gone", ras::kSuccess, ras::kErrorInvalidHandle, false, ras::kErrorInvalidHandle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ras.outcomeTold = {false};
        ras.dialResults = {c.result};
        Start("");
        const std::uint32_t began = clock.TickCount();
        wnd.Dial();
        const ras::ConnHandle attempt = g_hRasConn;
        while (ras.TakeEvent()) {
        }
        // The service forgot the handle: its status and its hang-up give 6.
        if (c.statusFails == ras::kErrorInvalidHandle) ras.connections.clear();
        EXPECT_EQ(wnd.Phase(), dialrules::Phase::Attempt);
        Settle();
        EXPECT_EQ(clock.TickCount() - began, 5000u) << "found by the first status ask";
        EXPECT_EQ(g_hRasConn != 0, c.connected);
        EXPECT_EQ(wnd.statusTimer() != 0, c.connected);
        EXPECT_EQ(journal.Has("GetErrorString " + std::to_string(c.reported)), c.reported != 0);
        EXPECT_EQ(journal.Starting("GetErrorString").size(), c.reported != 0 ? 1u : 0u) << "one report, no other";
        if (c.statusFails == ras::kErrorInvalidHandle) {
            EXPECT_TRUE(journal.Starting("HangUp").empty()) << "a handle gone is not hung up";
        }
        const std::size_t lines = journal.lines().size();
        const std::size_t tips = Tips().size();
        // The notice arrives after all: nothing moves.
        wnd.OnDialEvent(attempt, c.result == 0 ? ras::kStateConnected : ras::kStateConnectDevice, c.result);
        Settle();
        EXPECT_EQ(journal.lines().size(), lines);
        EXPECT_EQ(Tips().size(), tips);
        EXPECT_EQ(g_hRasConn != 0, c.connected);
    }
}

// A dial right after a hang-up waits, on the dial's timer, for the port hung
// up to be gone (at most 3 s), and never meets it still closing; the wait is
// part of the attempt, so 切断 cancels it.
TEST_F(Dial, ADialAfterAHangUpWaitsForThePortToClose) {
    struct Case {
        const char* name;
        int closingPolls;
        bool cancel;
        std::vector<std::string> dialled;
        std::uint32_t waitedAtLeast;
    };
    const Case cases[] = {
        {"closes after a few asks", 3, false, {kNumber}, 150},
        {"gone at once", 0, false, {kNumber}, 0},
        {"never closes: dialled after 3 s", 1000000, false, {kNumber}, 3000},
        {"cancelled while waiting", 3, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ras.closingPolls = c.closingPolls;
        Start("");
        Connect();
        const ras::ConnHandle old = g_hRasConn;
        wnd.OnCommand(IDM_DISCONNECT);
        ASSERT_EQ(g_hRasConn, 0u);
        journal.Clear();
        const std::uint32_t began = clock.TickCount();
        wnd.Dial();
        if (c.closingPolls > 0) {
            EXPECT_EQ(wnd.Phase(), dialrules::Phase::Attempt) << "the wait is part of the attempt";
            EXPECT_EQ(Tips().back(), kEntryDialling);
        }
        if (c.cancel) wnd.OnCommand(IDM_DISCONNECT);
        Settle();
        EXPECT_EQ(Dialled(), c.dialled);
        // Only a port that never closes is dialled into after the 3 s.
        EXPECT_EQ(journal.Has("PortStillClosing Dial fails 602"), c.waitedAtLeast == 3000);
        if (!c.dialled.empty()) {
            EXPECT_GE(clock.TickCount() - began, c.waitedAtLeast);
            EXPECT_LT(clock.TickCount() - began, 3100u);
            const auto& lines = journal.lines();
            const auto dial = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Dial "); });
            ASSERT_NE(dial, lines.begin());
            EXPECT_EQ(*(dial - 1), "GetConnectStatus " + std::to_string(old));
        } else {
            EXPECT_EQ(wnd.Phase(), dialrules::Phase::Idle);
            EXPECT_EQ(wnd.dialTimer(), 0u);
        }
    }
}

// The program's own end waits the same way for the port it hung up last, at
// most 3 s, once its window is gone.
TEST_F(Dial, TheEndWaitsForThePortHungUpLast) {
    struct Case {
        int closingPolls;
        std::uint32_t waited;  // ms
    };
    for (const Case c : {Case{0, 0}, Case{4, 200}, Case{1000000, 3000}}) {
        SCOPED_TRACE(c.closingPolls);
        Reset();
        ras.closingPolls = c.closingPolls;
        Start("");
        Connect();
        wnd.OnClose();
        journal.Clear();
        const std::uint32_t began = clock.TickCount();
        wnd.OnQuit();
        EXPECT_EQ(clock.TickCount() - began, c.waited);
        EXPECT_GE(journal.Starting("GetConnectStatus").size(), 1u);
    }
}

// The picked entry goes back into the file when the dial's course ends,
// however it ends, after a failed dial's TimerFlag=0, and only while the
// file still holds the pick.
TEST_F(Dial, ThePicksWriteBackComesWhenTheDialsCourseEnds) {
    const std::string kWriteBack = "WriteProfile TimeSet SelectHost=0";
    struct Case {
        const char* name;
        std::function<void()> arrange;  // before the pick
        std::function<void()> during;   // once the picked dial is under way
        bool writtenBack;
        std::function<void()> then = [] {};  // what else the course left
    };
    const Case cases[] = {
        {"connected", [] {}, [] {}, true,
         [&] { EXPECT_GT(journal.IndexOf(kWriteBack), journal.IndexOf("SetTimer 4657 1000")); }},
        {"given up", [&] { ras.dialResults = {692}; }, [] {}, true,
         [&] {
             EXPECT_LT(journal.IndexOf("WriteProfile TimeSet TimerFlag=0"), journal.IndexOf(kWriteBack))
                 << "the failure's TimerFlag=0 first";
             EXPECT_EQ(FileValue("TimerFlag"), "0");
         }},
        {"cancelled", [] {}, [&] { wnd.OnCommand(IDM_DISCONNECT); }, true},
        {"refused", [&] { ras.failNext["EnumEntries"] = {5}; }, [] {}, true},
        {"question cancelled",
         [&] {
             clock.SetTime(17, 0, 10);
             desktop.noticeAnswers = {notice::kIdCancel};
         },
         [] {}, true},
        {"end wait, then connected", [&] { clock.SetTime(17, 0, 10); }, [] {}, true,
         [&] { EXPECT_NE(g_hRasConn, 0u); }},
        {"closed",
         [] {},
         [&] {
             wnd.OnCommand(IDM_EXIT);
             wnd.OnClose();
         },
         true},
        {"chosen again meanwhile",
         [] {},
         [&] {
             dialogs.whileOpen = [&](const std::string&) {
                 profile.WriteString("TimeSet", "SelectHost", "5", settings::kFile);
             };
             wnd.OnCommand(IDM_SETTINGS);
             dialogs.whileOpen = nullptr;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        clock.SetTime(20, 0);
        Start("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\nSelectHost=0\r\n");
        c.arrange();
        dialogs.pickedEntry = 1;
        wnd.OnTrayNotify(kRButtonDblClk);
        const bool underWay = wnd.Phase() == dialrules::Phase::Attempt || wnd.Phase() == dialrules::Phase::EndWait;
        if (underWay) {
            EXPECT_EQ(FileValue("SelectHost"), "1") << "the file holds the pick while the dial runs";
        }
        c.during();
        Settle();
        EXPECT_NE(wnd.Phase(), dialrules::Phase::Attempt);
        EXPECT_EQ(journal.Starting(kWriteBack).size(), c.writtenBack ? 1u : 0u);
        EXPECT_EQ(FileValue("SelectHost"), c.writtenBack ? "0" : "5");
        c.then();
    }
}
