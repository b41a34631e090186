// The shell, the window tree, sound, the log file, the file chooser and the
// current directory over SHELL32, USER32, WINMM, KERNEL32 and COMDLG32. Every
// text crosses here as code page 932 bytes and goes to the wide functions.
#pragma once

#include <optional>
#include <string>

#include "actions/Shell.h"
#include "actions/WindowTree.h"
#include "connection/LogFile.h"
#include "connection/Sound.h"
#include "dialogs/FileChooser.h"

class Win32Shell final : public IShell {
public:
    bool Open(const std::string& path) override;
};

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

class Win32Sound final : public ISound {
public:
    void PlaySync(const std::string& path) override;
};

class Win32LogFile final : public ILogFile {
public:
    bool Append(const char* file, const std::string& bytes) override;
};

class Win32FileChooser final : public IFileChooser {
public:
    std::optional<std::string> ChooseFile(const std::string& filterDescription, const std::string& pattern,
                                          const std::string& initialDir, const std::string& title) override;
};

class Win32CurrentDirectory final : public ICurrentDirectory {
public:
    std::string Get() override;
    bool Set(const std::string& dir) override;

private:
    std::wstring m_lastRead;
    std::string m_lastReadNarrow;
};
