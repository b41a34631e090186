// Conversions at the screen boundary. The program keeps every text as code
// page 932 bytes; the wide functions get UTF-16 made with that code page, so
// Japanese reads right on a Windows of any display language.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

std::wstring Widen(std::string_view cp932);
std::string Narrow(std::wstring_view wide);

}  // namespace win32
