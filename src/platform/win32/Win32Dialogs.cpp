#include "platform/win32/Win32Dialogs.h"

#include "dialogs/AboutDlg.h"
#include "dialogs/EntryPickDlg.h"
#include "dialogs/HistoryDlg.h"
#include "dialogs/LaunchListDlg.h"
#include "dialogs/ScheduleDlg.h"
#include "dialogs/TariffDlg.h"
#include "platform/win32/Win32DialogHost.h"
#include "resource.h"

template <typename Dialog>
int Win32Dialogs::Run(int templateId) {
    // Asked for again while it is open: the open one comes forward, and
    // this request is as if cancelled, so the caller changes nothing.
    if (dialogs::BroughtForward(m_open, templateId)) return IDCANCEL;
    // Both live for this one run: the logic is made over the host before the
    // window exists, and both go once the window has had its last message.
    Win32DialogHost host(m_caption);
    const dialogs::OpenDialogs::Held held(m_open, templateId, host);
    // A dialog that opens another opens it through this object.
    DialogPorts ports = m_ports;
    ports.dialogs = this;
    Dialog dialog(host, ports);
    // One dialog opened from another is owned by it: the system keeps the
    // first from taking clicks while the second is open, and gives it back
    // the activation when the second closes.
    Win32DialogHost* const outer = m_front;
    m_front = &host;
    const int result = host.Run(m_instance, templateId, dialog, outer ? outer->hwnd() : nullptr);
    m_front = outer;
    return result;
}

int Win32Dialogs::RunSchedule() { return Run<CScheduleDlg>(IDD_SCHEDULE); }

int Win32Dialogs::RunLaunchList() { return Run<CLaunchListDlg>(IDD_LAUNCHLIST); }

int Win32Dialogs::RunEntryPicker() { return Run<CEntryPickDlg>(IDD_PICKENTRY); }

int Win32Dialogs::RunAbout() { return Run<CAboutDlg>(IDD_ABOUTBOX); }

int Win32Dialogs::RunHistory() { return Run<CHistoryDlg>(IDD_HISTORY); }

int Win32Dialogs::RunTariff() { return Run<CTariffDlg>(IDD_TARIFF); }
