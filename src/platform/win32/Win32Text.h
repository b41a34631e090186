// Conversions at the screen boundary. The program keeps every text as code
// page 932 bytes; the wide functions get UTF-16 made with that code page, so
// Japanese reads right on a Windows of any display language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

std::wstring Widen(std::string_view cp932);
// Into a fixed buffer of capacity units, without allocating: the units
// written (no zero is added), or 0 when the text does not fit or cannot be
// converted.
int WidenInto(std::string_view cp932, wchar_t* out, int capacity);
std::string Narrow(std::wstring_view wide);
// Only when every character has a code page 932 form: a name that would
// come back with '?' in it (Korean, most emoji) names another file.
std::optional<std::string> NarrowExact(std::wstring_view wide);
// Into a fixed buffer of capacity bytes, without allocating: the bytes
// written (no zero is added), or 0 when the text does not fit or cannot be
// converted.
int NarrowInto(std::wstring_view wide, char* out, int capacity);
// Between the code page 932 bytes the program keeps and UTF-8; a character
// that has no form in the other is written as the system's default one.
std::string Utf8FromCp932(std::string_view cp932);
std::string Cp932FromUtf8(std::string_view utf8);

}  // namespace win32
