// Tray mouse events, the tray menu and its commands, and the guarded manual
// disconnect.
#include "app/TrayMenu.h"

#include "app/TrayWnd.h"
#include "schedule/WatchWindow.h"
#include "text/Literals.h"

const TrayMenuItem kTrayMenu[kTrayMenuItems] = {
    {IDM_SETTINGS, text::kMenuSettings, TrayMenuItem::Check::None},
    {IDM_TIMERWATCH, text::kMenuTimerWatch, TrayMenuItem::Check::TimerFlag},
    {IDM_AUTOCLOSE, text::kMenuAutoClose, TrayMenuItem::Check::CloseFlag},
    {0, nullptr, TrayMenuItem::Check::None},
    {IDM_CONNECT, text::kMenuConnect, TrayMenuItem::Check::None},
    {IDM_DISCONNECT, text::kMenuDisconnect, TrayMenuItem::Check::None},
    {IDM_HISTORY, text::kMenuHistory, TrayMenuItem::Check::None},
    {0, nullptr, TrayMenuItem::Check::None},
    {IDM_LAUNCHSETTINGS, text::kMenuLaunchSettings, TrayMenuItem::Check::None},
    {IDM_LAUNCHTOGGLE, text::kMenuLaunchToggle, TrayMenuItem::Check::ProgFlag},
    {0, nullptr, TrayMenuItem::Check::None},
    {IDM_SUPPORT, text::kMenuSupport, TrayMenuItem::Check::None},
    {0, nullptr, TrayMenuItem::Check::None},
    {IDM_ABOUT, text::kMenuAbout, TrayMenuItem::Check::None},
    {0, nullptr, TrayMenuItem::Check::None},
    {IDM_EXIT, text::kMenuExit, TrayMenuItem::Check::None},
};

std::uint32_t TrayMenuFlags(const TrayMenuItem& item, const Settings& s) {
    if (item.id == 0) return menu::kSeparator;
    int flag = 0;
    switch (item.check) {
        case TrayMenuItem::Check::None:
            return menu::kString;
        case TrayMenuItem::Check::TimerFlag:
            flag = s.TimerFlag;
            break;
        case TrayMenuItem::Check::CloseFlag:
            flag = s.CloseFlag;
            break;
        case TrayMenuItem::Check::ProgFlag:
            flag = s.ProgFlag;
            break;
    }
    return flag == 1 ? menu::kChecked : menu::kString;
}

std::intptr_t CTrayWnd::OnTrayNotify(std::uint32_t mouseMessage) {
    const Handling handling(*this);
    switch (mouseMessage) {
        case kLButtonDblClk:
            Act(dialrules::Action::LeftDoubleClick);
            break;
        case kRButtonDown:
            BuildMenu();
            break;
        case kRButtonDblClk:
            Act(dialrules::Action::RightDoubleClick);
            break;
        default:
            break;
    }
    return 0;
}

void CTrayWnd::PickEntryOrTellConnected() {
    // A line that is up, read where the dial's phase says so: the picker
    // would dial nothing over it.
    if (Phase() != dialrules::Phase::Connected) {
        m_pick.PickAndDial();
        return;
    }
    m_ports.desktop->Activate();
    // The box runs a nested message loop in which more double-clicks
    // arrive; they show no second box.
    if (m_bNoticeShown == 0) {
        m_bNoticeShown = 1;
        if (m_ports.desktop->ShowMessageBox(text::kAlreadyConnected, notice::kOk) == notice::kIdOk) m_bNoticeShown = 0;
    }
}

void CTrayWnd::BuildMenu() {
    // A menu still held from an earlier press that was never shown is
    // destroyed by the replacement.
    const MenuHandle menu = m_ports.desktop->CreatePopupMenu();
    m_menu.Reset(menu);
    if (menu != 0) {
        for (const TrayMenuItem& item : kTrayMenu)
            m_ports.desktop->AppendMenuItem(menu, TrayMenuFlags(item, m_settings), item.id, item.text ? item.text : "");
    }
    m_ports.desktop->Activate();
    // Shown when this command comes back through the queue, not inside the
    // icon's callback.
    m_ports.desktop->PostCommand(IDM_SHOWMENU);
}

void CTrayWnd::ShowHeldMenu() {
    // Taken out of m_menu before tracking: a right-button press during the
    // menu's own loop builds the next menu without destroying this one.
    const MenuHandle menu = m_menu.Release();
    if (menu == 0) return;
    m_ports.desktop->TrackPopupMenu(menu, m_ports.desktop->CursorPos());
    m_ports.desktop->DestroyMenu(menu);
}

void CTrayWnd::OnCommand(std::uint32_t command) {
    const Handling handling(*this);
    switch (command) {
        case IDM_SHOWTOLD:
            m_notices.ShowPosted();
            break;
        case IDM_EXIT:
            // Always at once: the close cancels a dial under way.
            Act(dialrules::Action::Exit);
            break;
        case IDM_ABOUT:
            m_ports.dialogs->RunAbout();
            break;
        case IDM_SHOWMENU:
            ShowHeldMenu();
            break;
        case IDM_SETTINGS:
            m_ports.dialogs->RunSchedule();
            ReloadSettings();
            break;
        case IDM_TIMERWATCH:
            ToggleWatch();
            break;
        case IDM_CONNECT:
            Act(dialrules::Action::Connect);
            break;
        case IDM_DISCONNECT:
            Act(dialrules::Action::Disconnect);
            break;
        case IDM_LAUNCHTOGGLE:
            ToggleFlag(settings::KeyId::ProgFlag);
            break;
        case IDM_HISTORY:
            // The dialog reads the call under way from its checkpoint, which
            // is rewritten only once a minute: brought up to this second
            // first, the call shows the time and charge it has now.
            if (m_call.open()) m_call.SaveCheckpoint(m_call.Seconds());
            // The tariff and budget dialog it opens writes the settings file.
            m_ports.dialogs->RunHistory();
            ReloadSettings();
            break;
        case IDM_LAUNCHSETTINGS:
            m_ports.dialogs->RunLaunchList();
            ReloadSettings();
            break;
        case IDM_AUTOCLOSE:
            ToggleFlag(settings::KeyId::CloseFlag);
            break;
        case IDM_SUPPORT:
            m_ports.shell->Open(kSupportPageAddress);
            break;
        default:
            break;
    }
}

void CTrayWnd::ReloadSettings() {
    const int heldFlag = m_settings.TimerFlag;
    // Nothing the dialog saved can have reached a file that cannot be read,
    // so the watch stays as it is too.
    if (!RereadSettings()) return;
    m_watch.Reloaded(heldFlag, m_oldFileKept);
    TellBadTariffRules();
    m_budget.TellBadValues();
}

void CTrayWnd::ToggleWatch() {
    m_watch.Toggle();
    // A write that fails keeps the change for this run: the user is told
    // the file did not take it.
    TellIfNotSaved(settings::WriteKey(settings::KeyOf(settings::KeyId::TimerFlag), m_settings, *m_ports.profile));
}

void CTrayWnd::ToggleFlag(settings::KeyId id) {
    const settings::Key& key = settings::KeyOf(id);
    int& flag = key.Number(m_settings);
    flag = flag == 1 ? 0 : 1;
    TellIfNotSaved(settings::WriteKey(key, m_settings, *m_ports.profile));
}

void CTrayWnd::RequestDisconnect() {
    const LocalTime now = m_ports.clock->Now();
    if (InWatchWindow(m_settings, now.hour, now.minute) && m_settings.TimerFlag == 1) {
        ShowNotice(text::kDisconnectRefused, notice::kOk);
        return;
    }
    // The refusal's message loop may have seen the dial end or the line go.
    switch (Phase()) {
        case dialrules::Phase::EndWait:
        case dialrules::Phase::Attempt:
        case dialrules::Phase::RedialWait:
            m_dial.Cancel();
            return;
        case dialrules::Phase::Connected:
            m_line.HangUp();
            return;
        default:
            return;
    }
}
