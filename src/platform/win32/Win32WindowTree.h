// Other programs' top-level windows over USER32, read with the wide functions and
// handed on as code page 932 bytes.
#pragma once

#include <optional>

#include "actions/WindowTree.h"

class Win32WindowTree final : public IWindowTree {
public:
    WindowRef FirstTopLevel() override;
    WindowRef Next(WindowRef w) override;
    WindowRef FirstChild(WindowRef w) override;
    std::size_t ClassName(WindowRef w, std::span<char> out) override;
    std::size_t Title(WindowRef w, std::span<char> out) override;
    bool IsVisible(WindowRef w) override;
    std::uint32_t Style(WindowRef w) override;
    std::optional<int> ClientHeight(WindowRef w) override;
    void PostClose(WindowRef w) override;
};
