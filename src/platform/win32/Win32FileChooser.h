// The file chooser over COMDLG32, loaded when first needed.
#pragma once

#include <optional>
#include <string>

#include "dialogs/FileChooser.h"

class Win32FileChooser final : public IFileChooser {
public:
    std::optional<std::string> ChooseFile(const std::string& filterDescription, const std::string& pattern,
                                          const std::string& initialDir, const std::string& title) override;
};
