// Replacing a file so that a program killed at any moment leaves either the
// old bytes or the new ones, never a torn file: the new bytes go to a
// temporary beside it ("<name>.~" and eight lowercase hexadecimal digits,
// chosen at random and never reusing a name that exists), are forced to
// disk, and take the file's name in one step. A temporary that a killed
// writer left behind goes at the next writer's first replace of the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "settings/RawFiles.h"

namespace settings {

class SafeWriter {
public:
    using Path = IRawFiles::Path;

    explicit SafeWriter(IRawFiles& files) : m_files(files) {}

    // Replaces path with bytes; keep as IRawFiles::CreateNew takes it. The
    // temporary goes again when anything fails.
    bool Replace(const Path& path, std::string_view bytes, std::optional<std::uint32_t> keep = std::nullopt);

private:
    IRawFiles& m_files;
    // The files whose leftover temporaries this writer has taken away.
    std::vector<Path> m_swept;
};

}  // namespace settings
