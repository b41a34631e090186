// The shutdown privilege and the shutdown itself over ADVAPI32 and USER32.
#pragma once

#include <windows.h>

#include "schedule/Power.h"
#include "platform/win32/Owned.h"

class Win32Power final : public IPower {
public:
    void EnableShutdownPrivilege() override;
    void ShutDown() override;

    HANDLE token() const { return m_hToken.get(); }

private:
    win32::OwnedHandle m_hToken;  // kept open until the process ends
};
