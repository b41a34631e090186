// The current directory over KERNEL32.
#pragma once

#include <string>

#include "dialogs/FileChooser.h"

namespace win32 {

// The current directory as a full path; empty when it cannot be read.
std::wstring CurrentDirectoryW();

}  // namespace win32

class Win32CurrentDirectory final : public ICurrentDirectory {
public:
    std::string Get() override;
    bool Set(const std::string& dir) override;

private:
    std::wstring m_lastRead;
    std::string m_lastReadNarrow;
};
