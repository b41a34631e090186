// icongen: draws the program's two tray icons and writes them as .ico files.
//
//   icongen <output-dir>   writes <output-dir>/online.ico, offline.ico and icons.h
//
// Both pictures show a tower computer at the left and a modem at the bottom
// right, joined by a cable that runs right from the tower and bends down into
// an arrow at the modem. While online the cable is whole; offline it is broken
// at the bend.
//
// Each icon carries the picture in 32-bit colour with an alpha channel at 16,
// 20, 24, 32, 40, 48 and 64 pixels, one for every display scale from 100 to
// 200 % at the small and the large icon size, each stored as PNG. Each of them is laid out on its
// own pixel grid (edges snapped to whole pixels, lines at least one pixel
// wide), never scaled from another size, so none of them is blurred. Below
// 24 pixels they have no soft edges at all: the cable is two whole pixels
// thick, broken by a wide gap, with a crisp light edge and no shadow. Beside
// them stay the 16-colour images (4 bits per pixel, an AND mask) for systems
// that pick those: the online icon's 32x32 and 16x16, the offline icon's
// 32x32; they are drawn exactly as before, byte for byte.
//
// icons.h beside them gives the checksum of each 32-bit image's pixels, so a
// test on Windows can compare what the system's own decoder makes of it.
//
// The generator runs on the build host and needs nothing but the standard
// library and zlib, so the cross build can make the icons before the
// resource compiler runs.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

#include "../common/Bitmap16.h"

namespace {

using namespace bitmap16;

// A square image of palette indices; pixels never painted stay transparent.
class Canvas {
public:
    explicit Canvas(int size) : m_size(size), m_pixels(static_cast<std::size_t>(size * size), kTransparent) {}

    int size() const { return m_size; }

    bool transparent(int x, int y) const { return at(x, y) == kTransparent; }
    std::uint8_t colour(int x, int y) const { return transparent(x, y) ? std::uint8_t{Black} : at(x, y); }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_size && y < m_size; }

    void plot(int x, int y, Colour c) {
        if (inside(x, y)) m_pixels[index(x, y)] = c;
    }

    void fill(const Rect& r, Colour c) {
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x) plot(x, y, c);
    }

    // Paints only pixels that nothing has been drawn on yet.
    void fillEmpty(const Rect& r, Colour c) {
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                if (inside(x, y) && transparent(x, y)) plot(x, y, c);
    }

    // A filled rectangle with a one-pixel border in another colour.
    void box(const Rect& r, Colour inside, Colour border) {
        fill(r, border);
        fill({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, inside);
    }

private:
    static constexpr std::uint8_t kTransparent = 0xFF;

    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * m_size + x); }
    std::uint8_t at(int x, int y) const { return m_pixels[index(x, y)]; }

    int m_size;
    std::vector<std::uint8_t> m_pixels;
};

// Where the parts of the picture sit at one image size.
struct Layout {
    int size;

    Rect tower;                  // the tower's outline
    std::array<Rect, 2> drives;  // its two drive slots
    Rect towerGreen, towerRed;   // its lights

    Rect modem;                 // the modem's outline
    std::array<Rect, 3> slots;  // its three slots
    Rect modemGreen, modemRed;  // its lights, at the bottom right

    int cableTop;       // first row of the horizontal run
    int shaftLeft;      // first column of the part that runs down
    int width;          // thickness of the cable in pixels
    int arrowTop;       // first row of the arrow head
    int arrowHalf;      // how far the head's base reaches out beside the shaft
    int breakRunEnd;    // broken cable: last column of the horizontal run
    int breakShaftTop;  // broken cable: first row of the part that runs down
};

// 32x32: a two-pixel cable from the tower's upper third to just above the
// modem. The broken cable stops short of the bend and resumes below it.
constexpr Layout kLarge{
    .size = 32,
    .tower = {1, 1, 11, 30},
    .drives = {{{3, 5, 9, 6}, {3, 9, 9, 10}}},
    .towerGreen = {3, 25, 4, 26},
    .towerRed = {7, 25, 8, 26},
    .modem = {13, 22, 31, 30},
    .slots = {{{16, 25, 16, 27}, {18, 25, 18, 27}, {20, 25, 20, 27}}},
    .modemGreen = {24, 26, 25, 27},
    .modemRed = {27, 26, 28, 27},
    .cableTop = 7,
    .shaftLeft = 23,
    .width = 2,
    .arrowTop = 15,
    .arrowHalf = 4,
    .breakRunEnd = 18,
    .breakShaftTop = 12,
};

// 16x16: the same picture with one-pixel details. Both icons' 32-bit images
// of this size use it; of the 16-colour ones only the online icon has one.
constexpr Layout kSmall{
    .size = 16,
    .tower = {0, 0, 5, 15},
    .drives = {{{1, 2, 4, 2}, {1, 4, 4, 4}}},
    .towerGreen = {1, 13, 1, 13},
    .towerRed = {3, 13, 3, 13},
    .modem = {6, 10, 15, 15},
    .slots = {{{8, 12, 8, 13}, {10, 12, 10, 13}, {12, 12, 12, 13}}},
    .modemGreen = {13, 14, 13, 14},
    .modemRed = {14, 14, 14, 14},
    .cableTop = 2,
    .shaftLeft = 11,
    .width = 1,
    .arrowTop = 6,
    .arrowHalf = 2,
    .breakRunEnd = 8,
    .breakShaftTop = 5,
};

void drawTower(Canvas& c, const Layout& l) {
    c.box(l.tower, White, Black);
    for (const Rect& drive : l.drives) c.fill(drive, DarkGrey);
    c.fill(l.towerGreen, Green);
    c.fill(l.towerRed, Red);
}

void drawModem(Canvas& c, const Layout& l) {
    c.box(l.modem, White, Black);
    for (const Rect& slot : l.slots) c.fill(slot, DarkGrey);
    c.fill(l.modemGreen, Green);
    c.fill(l.modemRed, Red);
}

// The cable leaves the tower's right side, runs right to the shaft, runs down
// and ends in an arrow head whose rows narrow by one pixel a side down to the
// cable's own width. A broken cable loses the corner where the two runs meet.
// A light grey edge around the black cable keeps it visible on a dark taskbar.
void drawCable(Canvas& c, const Layout& l, bool broken) {
    std::vector<Rect> pieces;

    const int runLeft = l.tower.right + 1;
    const int runRight = broken ? l.breakRunEnd : l.shaftLeft + l.width - 1;
    pieces.push_back({runLeft, l.cableTop, runRight, l.cableTop + l.width - 1});

    const int shaftTop = broken ? l.breakShaftTop : l.cableTop;
    const int shaftRight = l.shaftLeft + l.width - 1;
    pieces.push_back({l.shaftLeft, shaftTop, shaftRight, l.arrowTop - 1});

    for (int half = l.arrowHalf, y = l.arrowTop; half >= 0; --half, ++y)
        pieces.push_back({l.shaftLeft - half, y, shaftRight + half, y});

    for (const Rect& p : pieces) {
        c.fillEmpty({p.left - 1, p.top, p.right + 1, p.bottom}, LightGrey);
        c.fillEmpty({p.left, p.top - 1, p.right, p.bottom + 1}, LightGrey);
    }
    for (const Rect& p : pieces) c.fill(p, Black);
}

Canvas drawPicture(const Layout& l, bool broken) {
    Canvas c(l.size);
    drawTower(c, l);
    drawModem(c, l);
    drawCable(c, l, broken);
    return c;
}

// --- the 32-bit images -----------------------------------------------------

// The 32x32 layout carried over to another size, each edge rounded to the
// pixel grid of that size, so every part keeps whole pixels and at least one.
int Snap(int v, int size) { return (v * size * 2 + 32) / 64; }

Rect SnapRect(const Rect& r, int size) {
    Rect out{Snap(r.left, size), Snap(r.top, size), Snap(r.right + 1, size) - 1, Snap(r.bottom + 1, size) - 1};
    if (out.right < out.left) out.right = out.left;
    if (out.bottom < out.top) out.bottom = out.top;
    return out;
}

// Below this size a one-pixel cable and a break of a pixel or two cannot be
// told apart on the taskbar, and a soft edge only blurs what little there is.
constexpr int kCrispBelow = 24;

// The small 32-bit images' cable: two whole pixels thick, and broken by a gap
// of at least three pixels along the run and two rows above what runs down,
// so that whole and broken read at a glance. The head keeps its stepped rows.
Layout Crisp(Layout l) {
    l.width = 2;
    l.arrowHalf = std::max(l.arrowHalf, 2);
    // The head's last row, its point, stays two rows clear of the modem.
    const int headBottom = l.arrowTop + l.arrowHalf;
    if (headBottom > l.modem.top - 2) l.arrowTop -= headBottom - (l.modem.top - 2);
    l.breakRunEnd = std::min(l.breakRunEnd, l.shaftLeft - 3);
    l.breakShaftTop = std::max(l.breakShaftTop, l.cableTop + l.width + 2);
    if (l.breakShaftTop > l.arrowTop - 1) l.breakShaftTop = l.arrowTop - 1;
    return l;
}

Layout LayoutFor(int size) {
    // The two sizes the 16-colour images have were laid out by hand.
    if (size == kLarge.size) return kLarge;
    if (size == kSmall.size) return kSmall;
    const Layout& b = kLarge;
    Layout l{};
    l.size = size;
    l.tower = SnapRect(b.tower, size);
    for (std::size_t i = 0; i < l.drives.size(); ++i) l.drives[i] = SnapRect(b.drives[i], size);
    l.towerGreen = SnapRect(b.towerGreen, size);
    l.towerRed = SnapRect(b.towerRed, size);
    l.modem = SnapRect(b.modem, size);
    for (std::size_t i = 0; i < l.slots.size(); ++i) l.slots[i] = SnapRect(b.slots[i], size);
    l.modemGreen = SnapRect(b.modemGreen, size);
    l.modemRed = SnapRect(b.modemRed, size);
    l.width = std::max(1, Snap(b.width, size));
    l.cableTop = Snap(b.cableTop, size);
    l.shaftLeft = Snap(b.shaftLeft, size);
    l.arrowTop = Snap(b.arrowTop, size);
    l.arrowHalf = std::max(2, Snap(b.arrowHalf, size));
    l.breakRunEnd = Snap(b.breakRunEnd + 1, size) - 1;
    l.breakShaftTop = Snap(b.breakShaftTop, size);
    return l;
}

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Opaque(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0F, static_cast<float>((rgb >> 8) & 0xFF) / 255.0F,
            static_cast<float>(rgb & 0xFF) / 255.0F, 1.0F};
}

// A square image in straight (not premultiplied) colour and alpha.
class TrueCanvas {
public:
    explicit TrueCanvas(int size) : m_size(size), m_pixels(static_cast<std::size_t>(size * size)) {}

    int size() const { return m_size; }
    const Rgba& at(int x, int y) const { return m_pixels[index(x, y)]; }

    // Paints c with coverage k (0 to 1) over what is there.
    void over(int x, int y, Rgba c, float k = 1.0F) { blend(x, y, c, k, false); }
    // Paints c with coverage k under what is there: only where it lets through.
    void under(int x, int y, Rgba c, float k = 1.0F) { blend(x, y, c, k, true); }

    template <typename Paint>
    void each(const Rect& r, Paint paint) {
        for (int y = std::max(0, r.top); y <= std::min(m_size - 1, r.bottom); ++y)
            for (int x = std::max(0, r.left); x <= std::min(m_size - 1, r.right); ++x) paint(x, y);
    }
    void fill(const Rect& r, Rgba c) {
        each(r, [&](int x, int y) { over(x, y, c); });
    }

private:
    void blend(int x, int y, Rgba c, float k, bool below) {
        if (x < 0 || y < 0 || x >= m_size || y >= m_size) return;
        Rgba& d = m_pixels[index(x, y)];
        const Rgba top = below ? d : Rgba{c.r, c.g, c.b, c.a * k};
        const Rgba bottom = below ? Rgba{c.r, c.g, c.b, c.a * k} : d;
        const float a = top.a + bottom.a * (1.0F - top.a);
        if (a <= 0.0F) {
            d = {};
            return;
        }
        auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1.0F - top.a)) / a; };
        d = {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
    }
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * m_size + x); }

    int m_size;
    std::vector<Rgba> m_pixels;
};

const Rgba kOutline = Opaque(0x202020);
const Rgba kSlot = Opaque(0x585858);
const Rgba kGreenLight = Opaque(0x18C838);
const Rgba kRedLight = Opaque(0xE02818);
const Rgba kCable = Opaque(0x101010);
const Rgba kCableEdge{0.80F, 0.80F, 0.80F, 0.85F};
const Rgba kShadow{0.0F, 0.0F, 0.0F, 0.30F};
const Rgba kCrispEdge = Opaque(0xE4E4E4);

// A case with a light face that darkens a little to the right and down, as
// if lit from the upper left.
void Case(TrueCanvas& c, const Rect& r) {
    c.fill(r, kOutline);
    const Rect face{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    const float span = static_cast<float>(std::max(1, (face.right - face.left) + (face.bottom - face.top)));
    c.each(face, [&](int x, int y) {
        const float t = static_cast<float>((x - face.left) + (y - face.top)) / span;
        const float v = 1.0F - 0.16F * t;
        c.over(x, y, {v, v, v, 1.0F});
    });
}

// A light with a brighter middle once it is large enough to show one.
void Light(TrueCanvas& c, const Rect& r, Rgba colour) {
    c.fill(r, colour);
    if (r.right - r.left >= 2 && r.bottom - r.top >= 1) c.over(r.left + 1, r.top, {1.0F, 1.0F, 1.0F, 1.0F}, 0.45F);
}

// The cable: the same runs as the 16-colour picture, with the arrow head as a
// true triangle whose slanted edges are smoothed by their coverage of each
// pixel (4 x 4 samples), and a light edge under the whole cable that keeps it
// visible on a dark taskbar.
void Cable(TrueCanvas& c, const Layout& l, bool broken) {
    std::vector<Rect> pieces;
    const int runLeft = l.tower.right + 1;
    const int shaftRight = l.shaftLeft + l.width - 1;
    pieces.push_back({runLeft, l.cableTop, broken ? l.breakRunEnd : shaftRight, l.cableTop + l.width - 1});
    pieces.push_back({l.shaftLeft, broken ? l.breakShaftTop : l.cableTop, shaftRight, l.arrowTop - 1});

    // The head: from its base, arrowHalf beyond the shaft on either side, to
    // its point one row below its last full row.
    const float baseLeft = static_cast<float>(l.shaftLeft - l.arrowHalf);
    const float baseRight = static_cast<float>(shaftRight + 1 + l.arrowHalf);
    const float top = static_cast<float>(l.arrowTop);
    const float depth = static_cast<float>(l.arrowHalf + 1) + static_cast<float>(l.width) / 2.0F;
    const float middle = (baseLeft + baseRight) / 2.0F;
    auto inHead = [&](float x, float y, float grow) {
        if (y < top - grow || y > top + depth + grow) return false;
        const float half = (baseRight - baseLeft) / 2.0F * (1.0F - (y - top) / depth) + grow;
        return x >= middle - half && x <= middle + half;
    };
    auto coverage = [&](int x, int y, float grow) {
        int n = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                if (inHead(static_cast<float>(x) + (static_cast<float>(sx) + 0.5F) / 4.0F,
                           static_cast<float>(y) + (static_cast<float>(sy) + 0.5F) / 4.0F, grow))
                    ++n;
        return static_cast<float>(n) / 16.0F;
    };
    const Rect headBox{static_cast<int>(baseLeft) - 1, l.arrowTop - 1, static_cast<int>(baseRight) + 1,
                       l.arrowTop + static_cast<int>(depth) + 2};

    for (const Rect& p : pieces) c.fill(p, kCable);
    c.each(headBox, [&](int x, int y) {
        const float k = coverage(x, y, 0.0F);
        if (k > 0.0F) c.over(x, y, kCable, k);
    });
    for (const Rect& p : pieces) {
        c.each({p.left - 1, p.top, p.right + 1, p.bottom}, [&](int x, int y) { c.under(x, y, kCableEdge); });
        c.each({p.left, p.top - 1, p.right, p.bottom + 1}, [&](int x, int y) { c.under(x, y, kCableEdge); });
    }
    c.each(headBox, [&](int x, int y) {
        const float k = coverage(x, y, 1.0F);
        if (k > 0.0F) c.under(x, y, kCableEdge, k);
    });
}

// The small sizes' cable: the runs and the head's stepped rows as the
// 16-colour picture has them, every pixel whole, and a light edge of whole
// pixels under it, opaque, for a dark taskbar.
void CrispCable(TrueCanvas& c, const Layout& l, bool broken) {
    std::vector<Rect> pieces;
    const int runLeft = l.tower.right + 1;
    const int shaftRight = l.shaftLeft + l.width - 1;
    pieces.push_back({runLeft, l.cableTop, broken ? l.breakRunEnd : shaftRight, l.cableTop + l.width - 1});
    pieces.push_back({l.shaftLeft, broken ? l.breakShaftTop : l.cableTop, shaftRight, l.arrowTop - 1});
    for (int half = l.arrowHalf, y = l.arrowTop; half >= 0; --half, ++y)
        pieces.push_back({l.shaftLeft - half, y, shaftRight + half, y});

    for (const Rect& p : pieces) c.fill(p, kCable);
    for (const Rect& p : pieces) {
        c.each({p.left - 1, p.top, p.right + 1, p.bottom}, [&](int x, int y) { c.under(x, y, kCrispEdge); });
        c.each({p.left, p.top - 1, p.right, p.bottom + 1}, [&](int x, int y) { c.under(x, y, kCrispEdge); });
    }
}

TrueCanvas DrawTrueColour(int size, bool broken) {
    const bool crisp = size < kCrispBelow;
    const Layout l = crisp ? Crisp(LayoutFor(size)) : LayoutFor(size);
    TrueCanvas c(size);
    Case(c, l.tower);
    for (const Rect& drive : l.drives) c.fill(drive, kSlot);
    Light(c, l.towerGreen, kGreenLight);
    Light(c, l.towerRed, kRedLight);
    Case(c, l.modem);
    for (const Rect& slot : l.slots) c.fill(slot, kSlot);
    Light(c, l.modemGreen, kGreenLight);
    Light(c, l.modemRed, kRedLight);
    if (crisp) CrispCable(c, l, broken);
    else Cable(c, l, broken);
    // A soft shadow to the lower right of both cases, where there is room.
    const int d = std::max(1, size / 32);
    if (!crisp)
        for (const Rect& r : {l.tower, l.modem})
            c.each({r.left + d, r.top + d, r.right + d, r.bottom + d}, [&](int x, int y) { c.under(x, y, kShadow); });
    return c;
}

// --- .ico output ---------------------------------------------------------

// One image as stored in an icon file: a BITMAPINFOHEADER of twice the height
// (colour bitmap plus mask), the palette, the 4-bit colour rows and the 1-bit
// AND mask rows, both bottom-up. Transparent pixels are colour 0 with mask 1.
std::vector<std::uint8_t> encodeImage(const Canvas& c) {
    const int n = c.size();
    const unsigned colourRow = rowBytes(n, 4);
    const unsigned maskRow = rowBytes(n, 1);
    const unsigned pixelBytes = (colourRow + maskRow) * static_cast<unsigned>(n);

    std::vector<std::uint8_t> out;
    put32(out, 40);                            // biSize
    put32(out, static_cast<unsigned>(n));      // biWidth
    put32(out, static_cast<unsigned>(2 * n));  // biHeight: colour and mask
    put16(out, 1);                             // biPlanes
    put16(out, 4);                             // biBitCount
    put32(out, 0);                             // biCompression: BI_RGB
    put32(out, pixelBytes);                    // biSizeImage
    put32(out, 0);                             // biXPelsPerMeter
    put32(out, 0);                             // biYPelsPerMeter
    put32(out, 0);                             // biClrUsed: all 16
    put32(out, 0);                             // biClrImportant
    putPalette(out);

    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(colourRow, 0);
        for (int x = 0; x < n; ++x) {
            const auto shift = (x % 2 == 0) ? 4U : 0U;
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(c.colour(x, y) << shift);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskRow, 0);
        for (int x = 0; x < n; ++x)
            if (c.transparent(x, y))
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A 32-bit image: a BITMAPINFOHEADER of twice the height, the rows of blue,
// green, red and alpha bottom-up, then the AND mask, set where alpha is 0 so
// that a system drawing without alpha still leaves the background alone.
std::vector<std::uint8_t> encodeTrueColour(const TrueCanvas& c) {
    const int n = c.size();
    const unsigned maskRow = rowBytes(n, 1);
    const unsigned pixelBytes = (4U * static_cast<unsigned>(n) + maskRow) * static_cast<unsigned>(n);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F); };

    std::vector<std::uint8_t> out;
    put32(out, 40);                             // biSize
    put32(out, static_cast<unsigned>(n));       // biWidth
    put32(out, static_cast<unsigned>(2 * n));   // biHeight: colour and mask
    put16(out, 1);                              // biPlanes
    put16(out, 32);                             // biBitCount
    put32(out, 0);                              // biCompression: BI_RGB
    put32(out, pixelBytes);                     // biSizeImage
    for (int k = 0; k < 4; ++k) put32(out, 0);  // resolution, colours used, important
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) {
            const Rgba& p = c.at(x, y);
            const std::uint8_t a = byte(p.a);
            out.push_back(a ? byte(p.b) : 0);
            out.push_back(a ? byte(p.g) : 0);
            out.push_back(a ? byte(p.r) : 0);
            out.push_back(a);
        }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskRow, 0);
        for (int x = 0; x < n; ++x)
            if (byte(c.at(x, y).a) == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The same image's pixels as the 32-bit bitmap stores them, rows top first:
// blue, green, red and alpha, with the colour of a clear pixel zero.
std::vector<std::uint8_t> TrueColourPixels(const TrueCanvas& c) {
    const std::vector<std::uint8_t> bmp = encodeTrueColour(c);
    const auto n = static_cast<std::size_t>(c.size());
    std::vector<std::uint8_t> top(n * n * 4);
    for (std::size_t y = 0; y < n; ++y)
        std::copy_n(bmp.begin() + static_cast<std::ptrdiff_t>(40 + (n - 1 - y) * n * 4), n * 4,
                    top.begin() + static_cast<std::ptrdiff_t>(y * n * 4));
    return top;
}

// --- PNG output ----------------------------------------------------------

// The 32-bit images as PNG, the form Windows Vista and later decode inside
// an icon at any size: 8-bit RGBA, not interlaced. The pixels are those of
// the bitmap form exactly, so the system's decoder gives back the same
// picture in a fraction of the bytes.

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const auto crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    putBig32(out, static_cast<std::uint32_t>(crc));
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// PNG's five row filters; each byte is predicted from the one to its left
// (a, a whole pixel back), the one above (b) and the one above that (c).
std::uint8_t Predict(int filter, int a, int b, int c) {
    switch (filter) {
        case 1:
            return static_cast<std::uint8_t>(a);
        case 2:
            return static_cast<std::uint8_t>(b);
        case 3:
            return static_cast<std::uint8_t>((a + b) / 2);
        case 4:
            return static_cast<std::uint8_t>(Paeth(a, b, c));
        default:
            return 0;
    }
}

// rgba: rows top first, 4 bytes a pixel. filters: one per row.
std::vector<std::uint8_t> FilterRows(const std::vector<std::uint8_t>& rgba, int n, const std::vector<int>& filters) {
    const auto stride = static_cast<std::size_t>(n) * 4;
    std::vector<std::uint8_t> out;
    for (std::size_t y = 0; y < static_cast<std::size_t>(n); ++y) {
        const int filter = filters[y];
        out.push_back(static_cast<std::uint8_t>(filter));
        for (std::size_t x = 0; x < stride; ++x) {
            const int a = x >= 4 ? rgba[y * stride + x - 4] : 0;
            const int b = y > 0 ? rgba[(y - 1) * stride + x] : 0;
            const int c = x >= 4 && y > 0 ? rgba[(y - 1) * stride + x - 4] : 0;
            out.push_back(static_cast<std::uint8_t>(rgba[y * stride + x] - Predict(filter, a, b, c)));
        }
    }
    return out;
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) return {};
    out.resize(size);
    return out;
}

// The image data of the smallest of: every row with the same filter (each
// of the five), and each row with the filter that leaves it the smallest
// sum of differences. The images are small enough to try them all.
std::vector<std::uint8_t> SmallestImageData(const std::vector<std::uint8_t>& rgba, int n) {
    std::vector<std::vector<int>> choices;
    for (int f = 0; f < 5; ++f) choices.emplace_back(static_cast<std::size_t>(n), f);
    std::vector<int> adaptive;
    for (int y = 0; y < n; ++y) {
        int best = 0;
        long bestSum = -1;
        for (int f = 0; f < 5; ++f) {
            std::vector<int> one(static_cast<std::size_t>(n), 0);
            one[static_cast<std::size_t>(y)] = f;
            const std::vector<std::uint8_t> rows = FilterRows(rgba, n, one);
            const auto rowStart = static_cast<std::size_t>(y) * (static_cast<std::size_t>(n) * 4 + 1) + 1;
            long sum = 0;
            for (std::size_t i = rowStart; i < rowStart + static_cast<std::size_t>(n) * 4; ++i)
                sum += std::min<int>(rows[i], 256 - rows[i]);
            if (bestSum < 0 || sum < bestSum) {
                bestSum = sum;
                best = f;
            }
        }
        adaptive.push_back(best);
    }
    choices.push_back(adaptive);

    std::vector<std::uint8_t> best;
    for (const std::vector<int>& filters : choices) {
        std::vector<std::uint8_t> data = Deflate(FilterRows(rgba, n, filters));
        if (!data.empty() && (best.empty() || data.size() < best.size())) best = std::move(data);
    }
    return best;
}

std::vector<std::uint8_t> encodePng(const TrueCanvas& c) {
    const int n = c.size();
    const std::vector<std::uint8_t> bgra = TrueColourPixels(c);
    std::vector<std::uint8_t> rgba(bgra.size());
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        rgba[i] = bgra[i + 2];
        rgba[i + 1] = bgra[i + 1];
        rgba[i + 2] = bgra[i];
        rgba[i + 3] = bgra[i + 3];
    }

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBig32(header, static_cast<std::uint32_t>(n));
    putBig32(header, static_cast<std::uint32_t>(n));
    header.push_back(8);  // bits per sample
    header.push_back(6);  // colour type: RGB with alpha
    header.push_back(0);  // compression: deflate
    header.push_back(0);  // filter method: the five row filters
    header.push_back(0);  // not interlaced
    putChunk(out, "IHDR", header);
    const std::vector<std::uint8_t> data = SmallestImageData(rgba, n);
    if (data.empty()) return {};
    putChunk(out, "IDAT", data);
    putChunk(out, "IEND", {});
    return out;
}

// Reads back a PNG written above (one IDAT) into rows of RGBA, or nothing
// when it does not hold together: the generator's check of its own encoder.
std::vector<std::uint8_t> decodePng(const std::vector<std::uint8_t>& png, int n) {
    auto big32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(png[at]) << 24 | static_cast<std::uint32_t>(png[at + 1]) << 16 |
               static_cast<std::uint32_t>(png[at + 2]) << 8 | static_cast<std::uint32_t>(png[at + 3]);
    };
    std::vector<std::uint8_t> idat;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = big32(at);
        if (at + 12 + length > png.size()) return {};
        const auto crc = crc32(0L, png.data() + at + 4, static_cast<uInt>(length + 4));
        if (big32(at + 8 + length) != static_cast<std::uint32_t>(crc)) return {};
        if (std::equal(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       png.begin() + static_cast<std::ptrdiff_t>(at + 8), "IDAT"))
            idat.insert(idat.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                        png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        at += 12 + length;
    }
    const auto stride = static_cast<std::size_t>(n) * 4;
    std::vector<std::uint8_t> filtered((stride + 1) * static_cast<std::size_t>(n));
    uLongf size = static_cast<uLongf>(filtered.size());
    if (uncompress(filtered.data(), &size, idat.data(), static_cast<uLong>(idat.size())) != Z_OK ||
        size != filtered.size())
        return {};
    std::vector<std::uint8_t> rgba(stride * static_cast<std::size_t>(n));
    for (std::size_t y = 0; y < static_cast<std::size_t>(n); ++y) {
        const int filter = filtered[y * (stride + 1)];
        if (filter > 4) return {};
        for (std::size_t x = 0; x < stride; ++x) {
            const int a = x >= 4 ? rgba[y * stride + x - 4] : 0;
            const int b = y > 0 ? rgba[(y - 1) * stride + x] : 0;
            const int c = x >= 4 && y > 0 ? rgba[(y - 1) * stride + x - 4] : 0;
            rgba[y * stride + x] =
                static_cast<std::uint8_t>(filtered[y * (stride + 1) + 1 + x] + Predict(filter, a, b, c));
        }
    }
    return rgba;
}

struct IconImage {
    int size;
    int bitsPerPixel;
    std::vector<std::uint8_t> bytes;
};

// An icon file: ICONDIR, one ICONDIRENTRY per image, then the images.
std::vector<std::uint8_t> encodeIcon(const std::vector<IconImage>& images) {
    std::vector<std::uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // type: icon
    put16(out, static_cast<unsigned>(images.size()));

    auto offset = static_cast<unsigned>(6 + 16 * images.size());
    for (const IconImage& image : images) {
        const auto n = static_cast<std::uint8_t>(image.size);  // 256 would be stored as 0
        out.push_back(n);                                      // width
        out.push_back(n);                                      // height
        out.push_back(image.bitsPerPixel == 4 ? 16 : 0);       // colours in the palette
        out.push_back(0);                                      // reserved
        put16(out, 1);                                         // planes
        put16(out, static_cast<unsigned>(image.bitsPerPixel));
        put32(out, static_cast<unsigned>(image.bytes.size()));
        put32(out, offset);
        offset += static_cast<unsigned>(image.bytes.size());
    }
    for (const IconImage& image : images) out.insert(out.end(), image.bytes.begin(), image.bytes.end());
    return out;
}

// The sizes of the 32-bit images: the small icon (16 at 100 %, 20, 24, 32 at
// 200 %) and the large one (32, 40, 48, 64 at 200 %) at every common scale.
constexpr std::array kTrueColourSizes{16, 20, 24, 32, 40, 48, 64};

// What a test on Windows compares the system's decoding of a 32-bit image
// with: the FNV-1a checksum of its pixels as blue, green, red and alpha,
// rows top first, a clear pixel all zero.
struct PixelSum {
    int size;
    std::uint32_t checksum;
};

struct Icon {
    std::vector<IconImage> images;
    std::vector<PixelSum> sums;
};

// Every 32-bit image is stored as PNG: Windows 7, the oldest system the
// program supports, decodes PNG icon images at every size, for the tray's
// LoadImage of the small sizes as for the large ones. The 16-colour images
// stay bitmaps, for displays of 16 colours, which pick them before any PNG.
// Nothing is written unless each PNG reads back to its pixels.
std::optional<Icon> makeIcon(bool broken, const std::vector<const Layout*>& sixteenColour) {
    Icon icon;
    for (const int size : kTrueColourSizes) {
        const TrueCanvas canvas = DrawTrueColour(size, broken);
        const std::vector<std::uint8_t> bgra = TrueColourPixels(canvas);
        std::vector<std::uint8_t> png = encodePng(canvas);
        const std::vector<std::uint8_t> back = png.empty() ? std::vector<std::uint8_t>{} : decodePng(png, size);
        bool same = back.size() == bgra.size();
        for (std::size_t i = 0; same && i < bgra.size(); i += 4)
            same = back[i] == bgra[i + 2] && back[i + 1] == bgra[i + 1] && back[i + 2] == bgra[i] &&
                   back[i + 3] == bgra[i + 3];
        if (!same) {
            std::fprintf(stderr, "icongen: the %d px PNG does not read back to its pixels\n", size);
            return std::nullopt;
        }
        icon.images.push_back({size, 32, std::move(png)});
        icon.sums.push_back({size, bitmap16::Fnv1a(bgra)});
    }
    for (const Layout* l : sixteenColour) icon.images.push_back({l->size, 4, encodeImage(drawPicture(*l, broken))});
    return icon;
}

std::vector<std::uint8_t> checksumHeader(const Icon& online, const Icon& offline) {
    std::string text =
        "// Written by icongen: for each 32-bit image of the two icons, its size and\n"
        "// the FNV-1a checksum of its pixels as blue, green, red and alpha bytes,\n"
        "// rows top first.\n"
        "#pragma once\n";
    auto list = [&](const char* name, const Icon& icon) {
        text += "#define ";
        text += name;
        text += " \\\n";
        for (const PixelSum& sum : icon.sums) {
            char line[64];
            std::snprintf(line, sizeof line, "    {%d, 0x%08XU},%s\n", sum.size, static_cast<unsigned>(sum.checksum),
                          &sum == &icon.sums.back() ? "" : " \\");
            text += line;
        }
    };
    list("PELLOW_ONLINE_PIXELS", online);
    list("PELLOW_OFFLINE_PIXELS", offline);
    return {text.begin(), text.end()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icongen <output-dir>\n");
        return 2;
    }
    const std::string dir = argv[1];

    const std::optional<Icon> online = makeIcon(false, {&kLarge, &kSmall});
    const std::optional<Icon> offline = makeIcon(true, {&kLarge});
    if (!online || !offline) return 1;
    const bool ok = writeFile("icongen", dir + "/online.ico", encodeIcon(online->images)) &&
                    writeFile("icongen", dir + "/offline.ico", encodeIcon(offline->images)) &&
                    writeFile("icongen", dir + "/icons.h", checksumHeader(*online, *offline));
    return ok ? 0 : 1;
}
