// The system's file chooser and the current directory around it: the
// settings file is named relative to the current directory, and the chooser
// may change it.
#pragma once

#include <optional>
#include <string>

class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // A modal "open" chooser with one filter (description and pattern, e.g.
    // "*.wav"), starting in initialDir, with title; no owner window. The full
    // path of the chosen file, or nullopt when cancelled or failed (the
    // chooser's extended error is fetched and discarded).
    virtual std::optional<std::string> ChooseFile(const std::string& filterDescription, const std::string& pattern,
                                                  const std::string& initialDir, const std::string& title) = 0;
};

class ICurrentDirectory {
public:
    virtual ~ICurrentDirectory() = default;
    virtual std::string Get() = 0;
    virtual bool Set(const std::string& dir) = 0;
};
