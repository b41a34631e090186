// Every number the core keeps as its own copy of a system value, checked
// against the system's headers, so a typing slip in the core or a header of
// another toolchain cannot pass unseen. Only checks: no code.
#include <windows.h>
// After <windows.h>, which they build on.
#include <lmcons.h>
#include <ras.h>
#include <raserror.h>
#include <shellapi.h>

#include <cstddef>

#include "app/Desktop.h"
#include "app/TrayWnd.h"
#include "connection/RasRecords.h"
#include "dialogs/DialogControls.h"
#include "platform/win32/PostedEvents.h"

// The pop-up menu's item flags.
static_assert(menu::kString == MF_STRING);
static_assert(menu::kChecked == MF_CHECKED);
static_assert(menu::kSeparator == MF_SEPARATOR);

// Message-box types and the buttons they answer with.
static_assert(notice::kOk == MB_OK);
static_assert(notice::kOkCancel == MB_OKCANCEL);
static_assert(notice::kIdOk == IDOK);
static_assert(notice::kIdCancel == IDCANCEL);

// The tray icon's record: the first, 88-byte form of the ANSI structure,
// its flags and the program's callback message.
static_assert(TrayIconData::kSize == NOTIFYICONDATAA_V1_SIZE);
static_assert(TrayIconData::kFlags == (NIF_MESSAGE | NIF_ICON | NIF_TIP));
static_assert(TrayIconData::kCallbackMessage == WM_USER + 100);
static_assert(TrayIconData::kTipBytes == NOTIFYICONDATAA_V1_SIZE - offsetof(NOTIFYICONDATAA, szTip));
static_assert(sizeof(void*) != 4 || offsetof(TrayIconData, szTip) == offsetof(NOTIFYICONDATAA, szTip));

// The notifications and buttons the dialogs act on.
static_assert(dlgcode::kClicked == BN_CLICKED);
static_assert(dlgcode::kClicked == STN_CLICKED);
static_assert(dlgcode::kSelChange == CBN_SELCHANGE);
static_assert(dlgcode::kKillFocus == EN_KILLFOCUS);
static_assert(dlgcode::kIdOk == IDOK);
static_assert(dlgcode::kIdCancel == IDCANCEL);

// The mouse messages the icon's callback carries in lParam.
static_assert(kLButtonDblClk == WM_LBUTTONDBLCLK);
static_assert(kRButtonDown == WM_RBUTTONDOWN);
static_assert(kRButtonDblClk == WM_RBUTTONDBLCLK);

// The dial-up service's results and connection states the program acts on.
static_assert(ras::kSuccess == ERROR_SUCCESS);
static_assert(ras::kErrorInvalidHandle == ERROR_INVALID_HANDLE);
static_assert(ras::kErrorProcNotFound == ERROR_PROC_NOT_FOUND);
static_assert(sizeof(ras::Statistics) == sizeof(RAS_STATS));
static_assert(offsetof(ras::Statistics, dwBytesRcved) == offsetof(RAS_STATS, dwBytesRcved));
static_assert(ras::kErrorBufferTooSmall == ERROR_BUFFER_TOO_SMALL);
static_assert(ras::kErrorLineBusy == ERROR_LINE_BUSY);
static_assert(ras::kErrorNoAnswer == ERROR_NO_ANSWER);
static_assert(ras::kErrorFromDevice == ERROR_FROM_DEVICE);
static_assert(ras::kErrorVpnFailed == ERROR_AUTOMATIC_VPN_FAILED);
static_assert(ras::kErrorVpnTimeout == ERROR_VPN_TIMEOUT);
static_assert(ras::kErrorBroadbandTimeout == ERROR_BROADBAND_TIMEOUT);
static_assert(ras::kStateOpenPort == RASCS_OpenPort);
static_assert(ras::kStatePortOpened == RASCS_PortOpened);
static_assert(ras::kStateConnectDevice == RASCS_ConnectDevice);
static_assert(ras::kStateDeviceConnected == RASCS_DeviceConnected);
static_assert(ras::kStateAuthenticate == RASCS_Authenticate);
static_assert(ras::kStateAuthenticated == RASCS_Authenticated);
static_assert(ras::kStateConnected == RASCS_Connected);
static_assert(ras::kStateDisconnected == RASCS_Disconnected);

// The program's own posted messages stay clear of the system's and of the
// icon's callback message.
static_assert(win32::kDialStateMessage >= WM_APP && win32::kSoundEndedMessage < 0xC000);

// The field lengths of the first-version records (the records themselves
// are the program's own; their lengths are the system's).
static_assert(ras::kMaxEntryName == RAS_MaxEntryName);
static_assert(ras::kMaxDeviceType == RAS_MaxDeviceType);
static_assert(ras::kMaxDeviceName == RAS_MaxDeviceName);
static_assert(ras::kMaxPhoneNumber == RAS_MaxPhoneNumber);
static_assert(ras::kMaxCallbackNumber == RAS_MaxCallbackNumber);
static_assert(ras::kMaxUserName == UNLEN);
static_assert(ras::kMaxPassword == PWLEN);
static_assert(ras::kMaxDomain == DNLEN);
static_assert(ras::kMaxAreaCode == RAS_MaxAreaCode);
static_assert(ras::kMaxPath == MAX_PATH);
static_assert(ras::kMaxPadType == RAS_MaxPadType);
static_assert(ras::kMaxX25Address == RAS_MaxX25Address);
static_assert(ras::kMaxFacilities == RAS_MaxFacilities);
static_assert(ras::kMaxUserData == RAS_MaxUserData);
