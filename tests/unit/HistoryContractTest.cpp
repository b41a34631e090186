// The history file's table of cases against the tests' file in memory.
#include "contract/HistoryContract.h"
#include "fakes/FakeHistoryFile.h"

namespace {

class FakeFiles final : public history_contract::Files {
public:
    IHistoryFile& File() override { return m_file; }
    void SetHistory(const std::string& bytes) override { m_file.file = bytes; }
    std::string History() override { return m_file.file; }
    std::string Aside() override { return m_file.bad; }
    std::optional<std::string> Checkpoint() override { return m_file.checkpoint; }

private:
    FakeHistoryFile m_file;
};

class FakeHistoryContract : public ::testing::TestWithParam<history_contract::Case> {};

TEST_P(FakeHistoryContract, Holds) {
    FakeFiles files;
    history_contract::Run(GetParam(), files);
}

INSTANTIATE_TEST_SUITE_P(Cases, FakeHistoryContract, ::testing::ValuesIn(history_contract::Cases()),
                         [](const ::testing::TestParamInfo<history_contract::Case>& c) { return c.param.name; });

}  // namespace
