// The window's part of a failure report: the message, and the end of the
// program once it is read.
#include "app/TrayWnd.h"

void CTrayWnd::FailureReported(const std::string& message) {
    ShowNotice(message, notice::kOk);
    m_ports.desktop->PostClose();
}
