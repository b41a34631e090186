// The main window started over a settings file of the test's choice and a
// phonebook of two entries, with helpers to read what the user and the line
// saw since the start.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "billing/CallHistory.h"
#include "text/Literals.h"
#include "unit/TrayFixture.h"

class ConnectionFixture : public TrayFixture {
protected:
    static constexpr std::uint32_t kMonitor = static_cast<std::uint32_t>(kHwnd);
    static constexpr std::uint32_t kStatus = kMonitor + 1;
    static inline const std::string kKaisha = "\x89\xEF\x8E\xD0";  // 会社
    static inline const std::string kNumber = "0312345670";
    static inline const std::string kPassword = "pw-Secret-91";

    void SetUp() override {
        TrayFixture::SetUp();
        ras.entries = {{kKaisha, kNumber, "taro", kPassword, "dom"}, {"home", "0598765432", "hana", "pw2", ""}};
    }

    // Back to a machine with no connection and nothing shown, for the next
    // case of a table; the window itself starts afresh with Start.
    void Reset() {
        keeping.emplace(profile);
        g_hRasConn = 0;
        ras.connections.clear();
        ras.dialResults.clear();
        ras.failNext.clear();
        ras.nextHandle = 0x5000;
        ras.closingPolls = 0;
        ras.outcomeTold.clear();
        desktop.shown.reset();
        desktop.balloons.clear();
        desktop.runningTimers.clear();
        desktop.posted.clear();
        desktop.notices.clear();
        desktop.noticeAnswers.clear();
        desktop.whileNoticeOpen = nullptr;
        log.files.clear();
    }

    // timeSet: lines of section TimeSet ("ReDial=1\r\nReCount=2\r\n"). The
    // window is created over it and the journal starts empty.
    void Start(const std::string& timeSet) {
        dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\n" + timeSet);
        wnd.OnCreate();
        journal.Clear();
        m_firstIconCall = desktop.iconCalls.size();
    }

    // Tips shown since Start, in order.
    std::vector<std::string> Tips() const {
        std::vector<std::string> tips;
        for (std::size_t i = m_firstIconCall; i < desktop.iconCalls.size(); ++i) {
            const TrayIconData& d = desktop.iconCalls[i];
            tips.emplace_back(d.szTip, strnlen(d.szTip, sizeof d.szTip));
        }
        return tips;
    }

    // The numbers dialled, in order.
    std::vector<std::string> Dialled() const {
        std::vector<std::string> numbers;
        for (const std::string& l : journal.Starting("Dial ")) numbers.push_back(l.substr(l.rfind(' ') + 1));
        return numbers;
    }

    std::string FileValue(const char* key) { return profile.GetString("TimeSet", key, "<none>", 256, ".\\Pellowdraxim.ini"); }

    // Brings a connection up the way a user would, and forgets how.
    void Connect() {
        DialAndSettle();
        ASSERT_NE(g_hRasConn, 0u);
        journal.Clear();
        m_firstIconCall = desktop.iconCalls.size();
        desktop.notices.clear();
    }

    std::string Connected(const std::string& entry) const { return entry + text::kConnectedSuffix; }

    // Seconds of the call under way, one status tick each, for as long as
    // the line is up.
    void Ticks(int seconds, CTrayWnd& w) {
        for (int i = 0; i < seconds && g_hRasConn != 0; ++i) {
            clock.Advance(1000);
            w.StatusTick();
        }
    }
    void Ticks(int seconds) { Ticks(seconds, wnd); }

    // How many times this text was shown as a notice.
    int NoticesOf(const char* text) const {
        return static_cast<int>(std::count(desktop.notices.begin(), desktop.notices.end(), std::string(text)));
    }

    // How many times this text was shown as a balloon, once every balloon
    // waiting its turn has had it.
    int BalloonsOf(const char* text) {
        PassBalloons();
        return static_cast<int>(std::count(desktop.balloons.begin(), desktop.balloons.end(), std::string(text)));
    }

    // The calls the history file holds.
    std::vector<history::Call> Calls() const { return history::ParseCalls(history.file); }

    std::size_t m_firstIconCall = 0;
};
