// The shared table of dial-up cases against the fake, set up through its
// fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "contract/RasContract.h"
#include "fakes/FakeRas.h"

namespace {

struct FakeLine {
    Journal journal;
    FakeRas ras{journal};
};

std::shared_ptr<IRasApi> MakeFake(const ras_contract::Line& line) {
    auto fake = std::make_shared<FakeLine>();
    FakeRas& ras = fake->ras;
    for (const ras_contract::PhonebookEntry& e : line.entries)
        ras.entries.push_back({e.name, e.phone, e.user, e.password, e.domain});
    for (const std::string& entry : line.up) {
        FakeRas::Connection c{ras.nextHandle++, entry};
        c.dropAfterPolls = line.dropAfterPolls;
        c.dropResult = line.dropResult;
        ras.connections.push_back(c);
    }
    ras.dialResults.assign(line.dialResults.begin(), line.dialResults.end());
    ras.dropAfterPolls = line.dropAfterPolls;
    ras.dropResult = line.dropResult;
    for (const ras_contract::Failure& f : line.failures) {
        std::deque<std::uint32_t>& script = ras.failNext[f.call];
        if (script.size() < static_cast<std::size_t>(f.nth)) script.resize(static_cast<std::size_t>(f.nth), 0);
        script[static_cast<std::size_t>(f.nth) - 1] = f.code;
    }
    ras.errorTexts = line.errorTexts;
    return std::shared_ptr<IRasApi>(fake, &fake->ras);
}

class FakeRasContract : public ::testing::TestWithParam<ras_contract::Case> {};

TEST_P(FakeRasContract, Holds) { ras_contract::RunCase(GetParam(), MakeFake); }

INSTANTIATE_TEST_SUITE_P(Cases, FakeRasContract, ::testing::ValuesIn(ras_contract::Cases()), ras_contract::CaseName);

}  // namespace
