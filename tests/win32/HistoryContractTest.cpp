// The history file's table of cases against the history and checkpoint files
// over the Windows file calls.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "contract/HistoryContract.h"
#include "platform/win32/Win32HistoryFile.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DiskFiles final : public history_contract::Files {
public:
    DiskFiles() {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~DiskFiles() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    DiskFiles(const DiskFiles&) = delete;
    DiskFiles& operator=(const DiskFiles&) = delete;

    IHistoryFile& File() override { return m_file; }
    void SetHistory(const std::string& bytes) override {
        std::ofstream(m_csv, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string History() override { return ReadAll(m_csv); }
    std::string Aside() override { return ReadAll(m_dir / "Pellowdraxim.csv.bad"); }
    std::optional<std::string> Checkpoint() override {
        if (!fs::exists(m_call)) return std::nullopt;
        return ReadAll(m_call);
    }

private:
    static fs::path Folder() {
        wchar_t tmp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, tmp);
        return fs::path(tmp) / ("pellow-history-" + std::to_string(GetCurrentProcessId()));
    }

    fs::path m_dir = Folder();
    fs::path m_csv = m_dir / "Pellowdraxim.csv";
    fs::path m_call = m_dir / "Pellowdraxim.call";
    Win32HistoryFile m_file{m_csv.wstring(), m_call.wstring()};
};

class Win32HistoryContract : public ::testing::TestWithParam<history_contract::Case> {};

TEST_P(Win32HistoryContract, Holds) {
    DiskFiles files;
    history_contract::Run(GetParam(), files);
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32HistoryContract, ::testing::ValuesIn(history_contract::Cases()),
                         [](const ::testing::TestParamInfo<history_contract::Case>& c) { return c.param.name; });

}  // namespace
