#include "platform/win32/Win32Dialogs.h"

#include "dialogs/AboutDlg.h"
#include "dialogs/EntryPickDlg.h"
#include "dialogs/LaunchListDlg.h"
#include "dialogs/ScheduleDlg.h"
#include "platform/win32/Win32DialogHost.h"
#include "resource.h"

template <typename Dialog>
int Win32Dialogs::Run(int templateId) {
    // Both live for this one run: the logic is made over the host before the
    // window exists, and both go once the window has had its last message.
    Win32DialogHost host(m_caption);
    Dialog dialog(host, m_ports);
    return host.Run(m_instance, templateId, dialog);
}

int Win32Dialogs::RunSchedule() { return Run<CScheduleDlg>(IDD_SCHEDULE); }

int Win32Dialogs::RunLaunchList() { return Run<CLaunchListDlg>(IDD_LAUNCHLIST); }

int Win32Dialogs::RunEntryPicker() { return Run<CEntryPickDlg>(IDD_PICKENTRY); }

int Win32Dialogs::RunAbout() { return Run<CAboutDlg>(IDD_ABOUTBOX); }
