// icongen: draws the program's two tray icons and writes them as .ico files.
//
//   icongen <output-dir>   writes <output-dir>/online.ico and offline.ico
//
// Both pictures show a tower computer at the left and a modem at the bottom
// right, joined by a cable that runs right from the tower and bends down into
// an arrow at the modem. While online the cable is whole; offline it is broken
// at the bend. The online icon carries a 32x32 and a 16x16 image, the offline
// icon 32x32 only. Every image uses the standard 16-colour palette (4 bits per
// pixel) and an AND mask, so everything that is not drawn stays transparent.
//
// The generator runs on the build host and needs nothing but the standard
// library, so the cross build can make the icons before the resource compiler
// runs.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// 16x16: the same picture with one-pixel details; only the online icon has
// an image of this size.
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

// An icon file: ICONDIR, one ICONDIRENTRY per image, then the images.
std::vector<std::uint8_t> encodeIcon(const std::vector<Canvas>& images) {
    std::vector<std::vector<std::uint8_t>> encoded;
    for (const Canvas& c : images) encoded.push_back(encodeImage(c));

    std::vector<std::uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // type: icon
    put16(out, static_cast<unsigned>(images.size()));

    auto offset = static_cast<unsigned>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto n = static_cast<std::uint8_t>(images[i].size());
        out.push_back(n);   // width
        out.push_back(n);   // height
        out.push_back(16);  // colours in the palette
        out.push_back(0);   // reserved
        put16(out, 1);      // planes
        put16(out, 4);      // bits per pixel
        put32(out, static_cast<unsigned>(encoded[i].size()));
        put32(out, offset);
        offset += static_cast<unsigned>(encoded[i].size());
    }
    for (const auto& image : encoded) out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icongen <output-dir>\n");
        return 2;
    }
    const std::string dir = argv[1];

    const std::vector<Canvas> online{drawPicture(kLarge, false), drawPicture(kSmall, false)};
    const std::vector<Canvas> offline{drawPicture(kLarge, true)};

    const bool ok = writeFile("icongen", dir + "/online.ico", encodeIcon(online)) &&
                    writeFile("icongen", dir + "/offline.ico", encodeIcon(offline));
    return ok ? 0 : 1;
}
