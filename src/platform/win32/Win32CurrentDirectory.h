// The current directory over KERNEL32.
#pragma once

#include <string>

#include "dialogs/FileChooser.h"

class Win32CurrentDirectory final : public ICurrentDirectory {
public:
    std::string Get() override;
    bool Set(const std::string& dir) override;

private:
    std::wstring m_lastRead;
    std::string m_lastReadNarrow;
};
