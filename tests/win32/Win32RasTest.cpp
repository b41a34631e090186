// The dial-up port over the real rasapi32 imports, with the program's own
// records, against the simulated line of the end-to-end tests (which
// SimulatedLine.h looks for; without it these tests skip): the reading of the
// program's own records and the password's absence from the journal. The
// line's behaviour call by call is the shared table in RasContractTest.cpp.
// A dial's course is posted to the event window, here one of this thread.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "connection/RasEnum.h"
#include "platform/win32/PostedEvents.h"
#include "platform/win32/Win32Ras.h"
#include "win32/SimulatedLine.h"

namespace {

class Win32RasLine : public ::testing::Test {
protected:
    void SetUp() override {
        if (!simline::Loaded()) GTEST_SKIP() << "the simulated rasapi32.dll is not loaded";
        wchar_t tmp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, tmp);
        m_dir = std::filesystem::path(tmp) / ("pellow-ras-" + std::to_string(GetCurrentProcessId()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        std::ofstream(m_dir / "simras.ini", std::ios::binary)
            << "[Entry1]\r\nName=\x89\xEF\x8E\xD0\r\nPhone=0312345670\r\nUser=taro\r\nPassword=pw1\r\nDomain=dom\r\n"
               "[Entry2]\r\nName=home\r\nPhone=\r\nUser=hanako\r\nPassword=\r\n"
               "[Dial]\r\nResults=676,0\r\nAuthenticate=0\r\nDelayMs=0,0,300\r\n"
               "[Line]\r\nDropAfterPolls=1\r\n"
               "[Errors]\r\n676=busy line\r\n";
        SetEnvironmentVariableW(L"SIMRAS_SCENARIO", (m_dir / "simras.ini").wstring().c_str());
        m_news = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        win32::SetEventWindow(m_news);
    }
    void TearDown() override {
        win32::ClearEventWindow(m_news);
        if (m_news) DestroyWindow(m_news);
        SetEnvironmentVariableW(L"SIMRAS_SCENARIO", nullptr);
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }

    std::string Journal() const {
        std::ifstream in(m_dir / "simras.journal", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The dial messages waiting for the window, as "state error" of each,
    // waiting up to waitMs for one that ends a dial.
    std::vector<std::string> Heard(DWORD waitMs = 10000) {
        std::vector<std::string> heard;
        const DWORD start = GetTickCount();
        for (;;) {
            MSG m;
            while (PeekMessageW(&m, m_news, win32::kDialStateMessage, win32::kDialFailedMessage, PM_REMOVE)) {
                win32::DialEventReader::Event e{};
                m_reader.Read(m.message, m.wParam, m.lParam, e);
                heard.push_back(std::to_string(e.conn) + " " + std::to_string(e.state) + " " + std::to_string(e.error));
                if (e.error != 0 || e.state == ras::kStateConnected) return heard;
            }
            const DWORD waited = GetTickCount() - start;
            if (waited >= waitMs) return heard;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs - waited, QS_POSTMESSAGE);
        }
    }

    Win32Ras ras;
    std::filesystem::path m_dir;
    HWND m_news = nullptr;
    win32::DialEventReader m_reader;
};

std::string Course(ras::ConnHandle h, std::vector<std::string> tail) {
    std::string out;
    for (const std::string& t : tail) out += std::to_string(h) + " " + t + ";";
    return out;
}
std::string Joined(const std::vector<std::string>& heard) {
    std::string out;
    for (const std::string& h : heard) out += h + ";";
    return out;
}

}  // namespace

TEST_F(Win32RasLine, EnumeratesThePhonebookInItsOrder) {
    const auto listing = ras::EnumerateEntries(ras);
    EXPECT_EQ(listing.count, 2u);
    EXPECT_EQ(listing.result, ras::kSuccess);
    EXPECT_EQ(ras::EntryNames(listing), (std::vector<std::string>{"\x89\xEF\x8E\xD0", "home"}));
}

TEST_F(Win32RasLine, ReadsCredentialsAndTheLocalNumberIntoTheOwnRecords) {
    ras::DialParams params;
    std::memset(&params, 0, sizeof params);
    params.dwSize = ras::kDialParamsSize;
    std::strcpy(params.szEntryName, "\x89\xEF\x8E\xD0");
    std::int32_t stored = 0;
    ASSERT_EQ(ras.GetEntryDialParams(&params, &stored), ras::kSuccess);
    EXPECT_STREQ(params.szUserName, "taro");
    EXPECT_STREQ(params.szPassword, "pw1");
    EXPECT_STREQ(params.szDomain, "dom");
    EXPECT_EQ(stored, 1);

    ras::Entry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.dwSize = ras::kEntrySize;
    std::uint32_t bytes = ras::kEntrySize;
    ASSERT_EQ(ras.GetEntryProperties("\x89\xEF\x8E\xD0", &entry, &bytes), ras::kSuccess);
    EXPECT_STREQ(entry.szLocalPhoneNumber, "0312345670");
    SecureZeroMemory(params.szPassword, sizeof params.szPassword);
    EXPECT_EQ(Journal().find("pw1"), std::string::npos);
}

TEST_F(Win32RasLine, DialsHangsUpAndPollsThroughTheHandle) {
    ras::DialParams params;
    std::memset(&params, 0, sizeof params);
    params.dwSize = ras::kDialParamsSize;
    std::strcpy(params.szEntryName, "\x89\xEF\x8E\xD0");
    std::strcpy(params.szPhoneNumber, "P03123456700");

    // The dial only starts; its states and its outcome come as posted
    // messages, and the handle is there from the start.
    ras::ConnHandle busy = 0;
    EXPECT_EQ(ras.Dial(&params, &busy), ras::kSuccess);
    EXPECT_NE(busy, 0u);
    EXPECT_EQ(Joined(Heard()), Course(busy, {"0 0", "2 0", "2 676"}));
    EXPECT_EQ(ras.HangUp(busy), ras::kSuccess) << "a failed dial still hands out a handle to hang up";

    char text[512] = {};
    ras.GetErrorString(ras::kErrorLineBusy, text, sizeof text);
    EXPECT_STREQ(text, "busy line");

    ras::ConnHandle up = 0;
    ASSERT_EQ(ras.Dial(&params, &up), ras::kSuccess);
    EXPECT_EQ(Joined(Heard()), Course(up, {"0 0", "2 0", "8192 0"}));
    const auto conns = ras::EnumerateConnections(ras);
    ASSERT_EQ(conns.records.size(), 1u);
    EXPECT_EQ(ras::HandleOf(conns.records[0]), up);
    EXPECT_STREQ(conns.records[0].szEntryName, "\x89\xEF\x8E\xD0");

    ras::ConnStatus status;
    std::memset(&status, 0, sizeof status);
    status.dwSize = ras::kConnStatusSize;
    ASSERT_EQ(ras.GetConnectStatus(up, &status), ras::kSuccess);
    EXPECT_EQ(status.rasconnstate, ras::kStateConnected);
    ASSERT_EQ(ras.GetConnectStatus(up, &status), ras::kSuccess);
    EXPECT_EQ(status.rasconnstate, ras::kStateDisconnected) << "the line drops after one poll";
    EXPECT_EQ(ras.HangUp(up), ras::kSuccess);
    EXPECT_EQ(ras.GetConnectStatus(up, &status), ras::kErrorInvalidHandle);

    EXPECT_NE(Journal().find("phone=P03123456700"), std::string::npos);
}

TEST_F(Win32RasLine, NothingOfADialHungUpReachesTheWindowEvenWhatWasAlreadyPosted) {
    ras::DialParams params;
    std::memset(&params, 0, sizeof params);
    params.dwSize = ras::kDialParamsSize;
    std::strcpy(params.szEntryName, "home");
    ras::ConnHandle first = 0;
    ASSERT_EQ(ras.Dial(&params, &first), ras::kSuccess);
    ASSERT_EQ(Joined(Heard()), Course(first, {"0 0", "2 0", "2 676"}));
    ASSERT_EQ(ras.HangUp(first), ras::kSuccess);

    // The second attempt connects at once; the third takes 300 ms. Both
    // dials' news is left in the queue until after their hang-ups.
    ras::ConnHandle second = 0;
    ASSERT_EQ(ras.Dial(&params, &second), ras::kSuccess);
    const DWORD start = GetTickCount();
    while (Journal().find("RasDialEvent hconn=") == Journal().rfind("RasDialEvent hconn=") &&
           GetTickCount() - start < 10000)
        Sleep(20);  // until the second one's outcome has been told, unread
    ras::ConnHandle third = 0;
    ASSERT_EQ(ras.Dial(&params, &third), ras::kSuccess);
    ASSERT_EQ(ras.HangUp(second), ras::kSuccess);
    Sleep(150);  // the third has told its first state, about now
    ASSERT_EQ(ras.HangUp(third), ras::kSuccess);
    Sleep(400);
    EXPECT_EQ(Joined(Heard(0)), "") << "neither the connected one's news nor the called-off one's";
    EXPECT_NE(Journal().find("cancelled=1"), std::string::npos);
}
