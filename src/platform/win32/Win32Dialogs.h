// The modal dialogs over their templates in the program's resources:
// each run makes the dialog's logic over a fresh host and runs it to its end.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "dialogs/DialogControls.h"
#include "dialogs/Dialogs.h"
#include "dialogs/OpenDialogs.h"

class Win32DialogHost;

class Win32Dialogs final : public IDialogs {
public:
    // caption: the program's name, the title of the dialogs' message boxes.
    Win32Dialogs(HINSTANCE instance, std::wstring caption, const DialogPorts& ports)
        : m_instance(instance), m_caption(std::move(caption)), m_ports(ports) {}

    int RunSchedule() override;
    int RunLaunchList() override;
    int RunEntryPicker() override;
    int RunAbout() override;
    int RunHistory() override;
    int RunTariff() override;

private:
    template <typename Dialog>
    int Run(int templateId);

    HINSTANCE m_instance;
    std::wstring m_caption;
    DialogPorts m_ports;
    // The dialogs open now, one of each at most.
    dialogs::OpenDialogs m_open;
    // The dialog in front now, which owns one opened from it.
    Win32DialogHost* m_front = nullptr;
};
