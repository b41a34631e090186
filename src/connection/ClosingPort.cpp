#include "connection/ClosingPort.h"

bool ClosingPort::Closed() {
    if (m_conn == 0) return true;
    ras::ConnStatus status = ras::EmptyConnStatus();
    if (m_ras.GetConnectStatus(m_conn, &status) != ras::kErrorInvalidHandle) return false;
    m_conn = 0;
    return true;
}

void ClosingPort::WaitAtExit() {
    if (m_conn == 0) return;
    const std::uint32_t start = m_clock.TickCount();
    while (KeepWaiting(start)) m_clock.Sleep(kPollMs);
    if (waiting()) m_trace.Trace("the port hung up last is still closing as the program ends");
}
