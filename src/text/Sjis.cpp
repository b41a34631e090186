#include "text/Sjis.h"

#include <algorithm>

namespace sjis {

std::size_t FitLength(std::string_view text, std::size_t maxBytes) {
    const std::size_t limit = std::min(maxBytes, text.size());
    std::size_t i = 0;
    while (i < limit) {
        // A lead byte with no trail byte after it (a text already cut badly) is
        // dropped too, so the result never ends in half a character.
        const std::size_t step = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + step > limit) break;
        i += step;
    }
    return i;
}

std::string Fit(std::string_view text, std::size_t maxBytes) {
    return std::string(text.substr(0, FitLength(text, maxBytes)));
}

std::size_t CopyFit(std::string_view text, std::span<char> out) {
    if (out.empty()) return 0;
    const std::size_t n = FitLength(text, out.size() - 1);
    std::copy_n(text.data(), n, out.data());
    out[n] = '\0';
    return n;
}

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        if (IsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            i += 2;
        } else {
            if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
            ++i;
        }
    }
    return true;
}

}  // namespace sjis
