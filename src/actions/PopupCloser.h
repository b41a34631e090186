// The rules that tell a browser pop-up from the browser's own windows: the
// frame classes of the two browsers it knows, and the pattern of hidden bars
// their pop-ups have, and the pass over the desktop that applies them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "actions/WindowTree.h"

namespace popups {

// The buffers a pass compares in: class names of up to 79 bytes and titles of
// up to 1023, the limits these rules have always been matched against.
inline constexpr std::size_t kClassNameBuffer = 80;
inline constexpr std::size_t kTitleBuffer = 1024;

// The maximize box: a Netscape frame that has one is a main window.
inline constexpr std::uint32_t kMaximizeBox = 0x10000;

enum class FrameKind {
    None,
    Shell,     // the shell's browser and folder frames
    Netscape,  // a class library's frame that still needs its title and style
};

// What a top-level window's class makes it; a frame is examined only when it
// is also visible, and a Netscape one only when NetscapeFrameMatches.
FrameKind FrameKindOf(std::string_view className);
bool NetscapeFrameMatches(std::string_view title, std::uint32_t style);

// Which test a direct child of a frame is put to, by its class. The tests
// are tried in this order and each child adds at most 1 to its frame's count.
enum class ChildTest {
    Never,
    HiddenWorker,        // adds 1 when it has a child of its own and is hidden
    HiddenStatusBar,     // adds 1 when it is hidden
    Always,              // the document view or the Netscape view: adds 1
    CollapsedContainer,  // adds 1 when it has a child of its own and a client
                         // area of height 0; one without a child is left out
                         // before its height is looked at
};

ChildTest ShellChildTest(std::string_view className);
ChildTest NetscapeChildTest(std::string_view className);

// The count from which a frame is asked to close.
inline constexpr int kCloseCount = 3;

// The most windows one pass visits, frames and their children together. The
// pass follows the stacking order while other programs change it, and a
// window raised at the wrong moment can send it round in a circle; no
// desktop holds more windows than this, so a pass that gets this far is
// going round and stops.
inline constexpr int kMaxWalk = 65536;

// One pass: every visible frame that matches is asked to close. It keeps to
// fixed buffers and allocates nothing, so it may run on every status tick.
void CloseBrowserPopups(IWindowTree& tree);

}  // namespace popups
