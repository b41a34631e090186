#include "dialogs/TypingLimit.h"

namespace dialogs {

BoxCut CutToBytes(std::span<const BoxChar> chars, std::size_t caret, std::size_t maxBytes) {
    BoxCut cut;
    std::size_t total = 0;
    for (const BoxChar& c : chars) total += c.bytes;

    // The characters wholly before the caret.
    std::size_t before = 0;
    for (std::size_t units = 0; before < chars.size() && units + chars[before].units <= caret; ++before)
        units += chars[before].units;

    const std::size_t atCaret = before;
    while (total > maxBytes && before > 0) {
        const BoxChar& c = chars[--before];
        cut.beforeCaret += c.units;
        total -= c.bytes;
    }
    for (std::size_t end = chars.size(); total > maxBytes && end > atCaret;) {
        const BoxChar& c = chars[--end];
        cut.tail += c.units;
        total -= c.bytes;
    }
    cut.bytes = total;
    return cut;
}

BoxCut ByteLimit::Changed(std::span<const BoxChar> chars, std::size_t caret) {
    const BoxCut cut = CutToBytes(chars, caret, Allowed());
    m_held = cut.bytes;
    return cut;
}

}  // namespace dialogs
