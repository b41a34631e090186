// The one way a failure of the dial-up service is reported: a log entry, a
// message with the service's own text, and the end of the program.
#include <cstring>

#include "app/TrayWnd.h"

namespace {
constexpr std::uint32_t kErrorTextBuffer = 512;
}

void CTrayWnd::ReportRasFailure(std::uint32_t code, FailureKind kind) {
    // No scheduled dial can start while the message is open, or after it,
    // not even from a dialog closed while it shows.
    m_watch.Set(schedule::WatchState::Ended);
    // Nor any other dial: the program closes once the message is read.
    m_dial.Close();
    const LocalTime now = m_ports.clock->Now();

    char buffer[kErrorTextBuffer];
    std::memset(buffer, 0, sizeof buffer);
    m_ports.ras->GetErrorString(code, buffer, kErrorTextBuffer);
    // Bounded even if the service filled the whole buffer without a zero.
    const std::string_view errorText(buffer, strnlen(buffer, sizeof buffer));

    const FailureText text = FormatFailure(kind, code, now, errorText);
    // A log that cannot be written keeps nothing from the user: the message
    // and the close follow all the same.
    m_ports.log->Append(kLogFile, text.log);
    ShowNotice(text.message, notice::kOk);
    m_ports.desktop->PostClose();
}
