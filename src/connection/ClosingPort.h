// The handle hung up last, until the dial-up service answers that it is
// gone. A port takes a while to close after its hang-up: a dial on it before
// then is refused, and a program that ends meanwhile can leave it in a bad
// state, so both wait for it (3 s at most).
#pragma once

#include <cstdint>

#include "connection/RasApi.h"
#include "schedule/Clock.h"
#include "text/Trace.h"

class ClosingPort {
public:
    // How often, and how long at most, a wait asks whether the port is gone.
    static constexpr std::uint32_t kPollMs = 50;
    static constexpr std::uint32_t kWaitMs = 3000;

    ClosingPort(IRasApi& ras, IClock& clock, ITrace& trace) : m_ras(ras), m_clock(clock), m_trace(trace) {}

    // The handle is hung up: it may take a while to close.
    void HungUp(ras::ConnHandle conn) {
        if (conn != 0) m_conn = conn;
    }
    // A dial goes ahead on the port, gone or not.
    void Forget() { m_conn = 0; }
    bool waiting() const { return m_conn != 0; }
    // True when the handle hung up last is gone (or was never there); only
    // the service's answer that it knows no such handle counts as gone.
    bool Closed();
    // A wait that began at tick start: true while it should go on.
    bool KeepWaiting(std::uint32_t start) { return !Closed() && m_clock.TickCount() - start < kWaitMs; }
    // After the message loop: the program ends once the port is gone, or
    // after the longest wait. Nothing the user could click is held up then.
    void WaitAtExit();

private:
    IRasApi& m_ras;
    IClock& m_clock;
    ITrace& m_trace;
    ras::ConnHandle m_conn = 0;
};
