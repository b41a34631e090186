// The shared table of dial-up cases against the fake, set up through its
// fields. Its notices wait in its events until taken, as a window takes them
// off its queue; its synchronous form is a dial followed by its events.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "contract/RasContract.h"
#include "fakes/FakeRas.h"

namespace {

// The journal is declared ahead of the fake because the fake is constructed from it and members
// are built in declaration order.
struct FakeLine {
    Journal journal;
    FakeRas ras{journal};
};

// The fake's events as the window hears them, up to conn's outcome.
std::vector<ras_contract::Notice> TakeUntilOutcome(FakeRas& ras, ras::ConnHandle conn) {
    std::vector<ras_contract::Notice> heard;
    // The loop ends when the queue is empty or at conn's outcome. Notices of other connections met
    // on the way are kept in the result, and whatever follows the outcome stays queued for the
    // next caller.
    while (const std::optional<FakeRas::DialEvent> e = ras.TakeEvent()) {
        heard.push_back({e->conn, e->state, e->error});
        if (e->conn == conn && ras_contract::IsOutcome(heard.back())) break;
    }
    return heard;
}

ras_contract::Service MakeFake(const ras_contract::Line& line) {
    auto fake = std::make_shared<FakeLine>();
    FakeRas& ras = fake->ras;
    for (const ras_contract::PhonebookEntry& e : line.entries)
        ras.entries.push_back({e.name, e.phone, e.user, e.password, e.domain, {}, e.device, e.alternates});
    for (const std::string& entry : line.up) {
        FakeRas::Connection c{ras.nextHandle++, entry};
        c.dropAfterPolls = line.dropAfterPolls;
        c.dropResult = line.dropResult;
        c.received = line.received;
        c.sent = line.sent;
        ras.connections.push_back(c);
    }
    ras.dialResults.assign(line.dialResults.begin(), line.dialResults.end());
    ras.dropAfterPolls = line.dropAfterPolls;
    ras.dropResult = line.dropResult;
    ras.bytesReceived = line.received;
    ras.bytesSent = line.sent;
    for (const ras_contract::Failure& f : line.failures) {
        std::deque<std::uint32_t>& script = ras.failNext[f.call];
        if (script.size() < static_cast<std::size_t>(f.nth)) script.resize(static_cast<std::size_t>(f.nth), 0);
        script[static_cast<std::size_t>(f.nth) - 1] = f.code;
    }
    ras.errorTexts = line.errorTexts;
    ras.outcomeTold.assign(line.outcomeTold.begin(), line.outcomeTold.end());
    // No real time here: a closing port is gone after a few status asks.
    ras.closingPolls = line.closingMs > 0 ? 3 : 0;
    ras_contract::Service service;
    service.api = std::shared_ptr<IRasApi>(fake, &fake->ras);
    FakeRas* const r = &fake->ras;
    service.awaitOutcome = [r](ras::ConnHandle conn) { return TakeUntilOutcome(*r, conn); };
    service.stragglers = [r] { return TakeUntilOutcome(*r, 0); };
    service.dialSync = [r](ras::DialParams* params, ras::ConnHandle* conn) {
        const std::uint32_t started = r->Dial(params, conn);
        if (started != ras::kSuccess) return started;
        const std::vector<ras_contract::Notice> heard = TakeUntilOutcome(*r, *conn);
        return heard.empty() ? ras::kSuccess : heard.back().error;
    };
    return service;
}

class FakeRasContract : public ::testing::TestWithParam<ras_contract::Case> {};

TEST_P(FakeRasContract, Holds) { ras_contract::RunCase(GetParam(), MakeFake); }

class FakeRasSyncContract : public ::testing::TestWithParam<ras_contract::Case> {};

TEST_P(FakeRasSyncContract, Holds) { ras_contract::RunCase(GetParam(), MakeFake, ras_contract::Form::Sync); }

INSTANTIATE_TEST_SUITE_P(Cases, FakeRasContract, ::testing::ValuesIn(ras_contract::Cases()), ras_contract::CaseName);
INSTANTIATE_TEST_SUITE_P(Cases, FakeRasSyncContract, ::testing::ValuesIn(ras_contract::SyncCases()),
                         ras_contract::CaseName);

}  // namespace
