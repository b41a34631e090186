// The shared table of dial-up cases against the real imports over the
// simulated line, set up through a scenario file in a fresh folder per case
// (so the line starts afresh: no state file, no journal). The dial's notices
// are posted by the port to a window of this thread, as to the program's
// main window, and taken off the queue here; the synchronous form calls the
// service with no notifier.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "contract/RasContract.h"
#include "platform/win32/PostedEvents.h"
#include "platform/win32/Win32Ras.h"
#include "win32/SimulatedLine.h"

// The service's dial as the port declares it, called here in its
// synchronous form.
extern "C" DWORD WINAPI RasDialA(void* extensions, LPCSTR phonebook, ras::DialParams* params, DWORD notifierType,
                                 void* notifier, ras::ConnHandle* conn);

namespace {

// The simulated line's name for a call of the port.
const char* SimulatedCall(const std::string& call) {
    static const std::map<std::string, const char*> names = {
        {"EnumEntries", "RasEnumEntriesA"},
        {"EnumConnections", "RasEnumConnectionsA"},
        {"GetEntryDialParams", "RasGetEntryDialParamsA"},
        {"GetEntryProperties", "RasGetEntryPropertiesA"},
        {"Dial", "RasDialA"},
        {"HangUp", "RasHangUpA"},
        {"GetConnectStatus", "RasGetConnectStatusA"},
        {"GetErrorString", "RasGetErrorStringA"},
        {"GetConnectionStatistics", "RasGetConnectionStatistics"},
    };
    const auto it = names.find(call);
    return it == names.end() ? nullptr : it->second;
}

std::string Scenario(const ras_contract::Line& line) {
    std::ostringstream out;
    int n = 0;
    for (const ras_contract::PhonebookEntry& e : line.entries) {
        out << "[Entry" << ++n << "]\r\nName=" << e.name << "\r\nPhone=" << e.phone << "\r\nUser=" << e.user
            << "\r\nPassword=" << e.password << "\r\nDomain=" << e.domain << "\r\n";
        if (!e.device.empty()) out << "DeviceType=" << e.device << "\r\n";
        if (!e.alternates.empty()) {
            out << "Alternates=";
            for (std::size_t i = 0; i < e.alternates.size(); ++i) out << (i ? "," : "") << e.alternates[i];
            out << "\r\n";
        }
    }
    n = 0;
    for (const std::string& entry : line.up) out << "[Connection" << ++n << "]\r\nEntry=" << entry << "\r\n";
    // The line's last result stands for every later dial; the table's
    // dials connect once its results are used up.
    out << "[Dial]\r\nAuthenticate=0\r\nDelayMs=" << line.dialDelayMs << "\r\nResults=";
    for (const std::uint32_t r : line.dialResults) out << r << ",";
    out << "0\r\nTold=";
    for (const bool told : line.outcomeTold) out << (told ? 1 : 0) << ",";
    out << "1\r\n";
    out << "[Line]\r\nDropAfterPolls=" << line.dropAfterPolls << "\r\nDropResult=" << line.dropResult
        << "\r\nClosingMs=" << line.closingMs << "\r\n";
    out << "[Statistics]\r\nReceived=" << line.received << "\r\nSent=" << line.sent << "\r\n";
    std::map<std::string, std::string> fails;
    for (const ras_contract::Failure& f : line.failures) {
        const char* call = SimulatedCall(f.call);
        EXPECT_NE(call, nullptr) << f.call;
        if (!call) continue;
        std::string& rule = fails[call];
        if (!rule.empty()) rule += ',';
        rule.append(std::to_string(f.nth)).append(":").append(std::to_string(f.code));
    }
    out << "[Fail]\r\n";
    for (const auto& [call, rule] : fails) out << call << "=" << rule << "\r\n";
    out << "[Errors]\r\nDefault=error %d\r\n";
    for (const auto& [code, text] : line.errorTexts) out << code << "=" << text << "\r\n";
    return out.str();
}

// The scenario's folder and the variable that points the line at it, for as
// long as the service is used.
struct SimulatedLine {
    explicit SimulatedLine(const ras_contract::Line& line) {
        wchar_t tmp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, tmp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("pellow-rascontract-") + std::to_string(GetCurrentProcessId()) + "-" +
                           info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir = std::filesystem::path(tmp) / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "simras.ini", std::ios::binary) << Scenario(line);
        SetEnvironmentVariableW(L"SIMRAS_SCENARIO", (dir / "simras.ini").wstring().c_str());
        news = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        EXPECT_NE(news, nullptr);
        win32::SetEventWindow(news);
        delayMs = static_cast<DWORD>(line.dialDelayMs);
    }
    ~SimulatedLine() {
        win32::ClearEventWindow(news);
        if (news) DestroyWindow(news);
        SetEnvironmentVariableW(L"SIMRAS_SCENARIO", nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    SimulatedLine(const SimulatedLine&) = delete;
    SimulatedLine& operator=(const SimulatedLine&) = delete;

    // The notices taken off the queue within waitMs, up to conn's outcome
    // when conn is not 0.
    std::vector<ras_contract::Notice> Take(ras::ConnHandle conn, DWORD waitMs) {
        std::vector<ras_contract::Notice> heard;
        const DWORD start = GetTickCount();
        for (;;) {
            MSG m;
            while (PeekMessageW(&m, news, win32::kDialStateMessage, win32::kDialFailedMessage, PM_REMOVE)) {
                win32::DialEventReader::Event e{};
                if (!reader.Read(m.message, m.wParam, m.lParam, e)) continue;
                heard.push_back({e.conn, e.state, e.error});
                if (conn != 0 && e.conn == conn && ras_contract::IsOutcome(heard.back())) return heard;
            }
            const DWORD waited = GetTickCount() - start;
            if (waited >= waitMs) return heard;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs - waited, QS_POSTMESSAGE);
        }
    }

    std::filesystem::path dir;
    Win32Ras ras;
    HWND news = nullptr;
    win32::DialEventReader reader;
    DWORD delayMs = 0;
};

ras_contract::Service MakeSimulated(const ras_contract::Line& line) {
    auto sim = std::make_shared<SimulatedLine>(line);
    SimulatedLine* const s = sim.get();
    ras_contract::Service service;
    service.api = std::shared_ptr<IRasApi>(sim, &sim->ras);
    service.awaitOutcome = [s](ras::ConnHandle conn) { return s->Take(conn, 10000 + 2 * s->delayMs); };
    // Long enough for a dial called off to have reached its outcome.
    service.stragglers = [s] { return s->Take(0, 200 + 2 * s->delayMs); };
    service.dialSync = [](ras::DialParams* params, ras::ConnHandle* conn) {
        return static_cast<std::uint32_t>(RasDialA(nullptr, nullptr, params, 0, nullptr, conn));
    };
    service.pause = [](int ms) { Sleep(static_cast<DWORD>(ms)); };
    return service;
}

class Win32RasContract : public ::testing::TestWithParam<ras_contract::Case> {
protected:
    void SetUp() override {
        if (!simline::Loaded()) GTEST_SKIP() << "the simulated rasapi32.dll is not loaded";
    }
};

TEST_P(Win32RasContract, Holds) { ras_contract::RunCase(GetParam(), MakeSimulated); }

INSTANTIATE_TEST_SUITE_P(Cases, Win32RasContract, ::testing::ValuesIn(ras_contract::Cases()),
                         ras_contract::CaseName);

class Win32RasSyncContract : public Win32RasContract {};

TEST_P(Win32RasSyncContract, Holds) { ras_contract::RunCase(GetParam(), MakeSimulated, ras_contract::Form::Sync); }

INSTANTIATE_TEST_SUITE_P(Cases, Win32RasSyncContract, ::testing::ValuesIn(ras_contract::SyncCases()),
                         ras_contract::CaseName);

}  // namespace
