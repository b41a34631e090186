// The longest path the shell is handed: the launch list's fields are held to
// it as they are typed, and a longer path is never opened.
#pragma once

#include <cstddef>

namespace shell {

// The longest path, in Shift-JIS bytes, that is handed to the shell: one
// path buffer (MAX_PATH, 260) less its terminating zero. The shell copies the
// name into buffers of that size: the first shells of Windows 95 and NT 4
// cut a longer address there, and Wine 8 overruns its own stack with a name
// of 1000 characters and brings the program down with the line up. Counted
// in bytes, as the system's ANSI form of the call has always counted its
// path, so a path of full-width characters holds half as many.
inline constexpr std::size_t kMaxOpenBytes = 259;

}  // namespace shell
