// The shell over SHELL32: a path or address opened with its default action.
#pragma once

#include <string>

#include "actions/Shell.h"

class Win32Shell final : public IShell {
public:
    bool Open(const std::string& path) override;
    void TraceTooLong(const std::string& path) override;
};
