// A box's typing limit in bytes of code page 932, held over an edit control
// that keeps UTF-16 and counts its units: a full-width character is one unit
// there but two bytes in the settings file, so the control's own limit lets
// twice the text through. The platform measures the box after each change
// and takes out what this rule says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace dialogs {

// One character of a box: the UTF-16 units it takes in the control (2 for a
// surrogate pair) and the bytes it takes in code page 932.
struct BoxChar {
    std::uint8_t units = 1;
    std::uint8_t bytes = 1;
};

// What to take out of a box that has just changed. beforeCaret units end at
// the caret; tail units are then taken from the end of what is left.
struct BoxCut {
    std::size_t beforeCaret = 0;
    std::size_t tail = 0;
    std::size_t bytes = 0;  // what the box holds after the cut
};

// The fewest whole characters that bring the text to at most maxBytes:
// first the newest, those just before the caret (where what was typed or
// pasted ends), the last first, so that a paste keeps its beginning and the
// text around it stays; only when those are not enough is the end cut too.
// caret counts units; one inside a surrogate pair counts as before it.
BoxCut CutToBytes(std::span<const BoxChar> chars, std::size_t caret, std::size_t maxBytes);

class ByteLimit {
public:
    // heldBytes: what the box holds when the limit is set.
    ByteLimit(std::size_t maxBytes, std::size_t heldBytes) : m_max(maxBytes), m_held(heldBytes) {}

    // The program set the text: it is held whole, however long. A stored
    // value longer than the limit is shown as it is, may then shrink but
    // never grow, and the dialog's own check asks for it to be shortened.
    void Set(std::size_t bytes) { m_held = bytes; }

    // Each unit gives at most two bytes, so a text of this many units that
    // fits twice over needs no count, unless the box is held over its
    // limit, where every byte it gives up counts.
    bool NeedsCount(std::size_t units) const { return m_held > m_max || units > m_max / 2; }

    // The user changed the box to chars with the caret after caret units.
    BoxCut Changed(std::span<const BoxChar> chars, std::size_t caret);

private:
    std::size_t Allowed() const { return m_held > m_max ? m_held : m_max; }

    std::size_t m_max;
    std::size_t m_held;
};

}  // namespace dialogs
