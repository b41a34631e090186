// bannergen: draws the About box's banner and writes it as a run-length
// encoded 16-colour bitmap.
//
//   bannergen <output-dir>   writes <output-dir>/banner.bmp, banner2x.bmp
//                            and banner.h
//
// The banner is 200 x 40 pixels: a field that darkens from blue at the
// right to dark blue at the left through dithered steps, the program's name
// in a pixel font of our own at twice its size with a shadow, a rule, and a
// line beneath it in the same font at its own size. It is stored as BI_RLE4,
// the compact form a 16-colour resource bitmap may take.
//
// For displays at 200 % the same banner is drawn again at 400 x 80: the
// letters at twice their size, the field dithered pixel by pixel (so its
// steps are finer than a doubled copy's), the shadow and the rule at the
// same weight as the small banner's.
//
// Before writing, the encoder is checked on rows made to reach every case
// of the format (runs longer than a count byte holds, odd and short literal
// stretches, two-colour alternation) and on the banner itself: each must
// decode back to the same pixels, or nothing is written and the build stops.
// banner.h gives a checksum of the pixels, so a test on Windows can compare
// what the system's own decoder makes of the stored bitmap.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../common/Bitmap16.h"

namespace {

using namespace bitmap16;

constexpr int kWidth = 200;
constexpr int kHeight = 40;

// An image of palette indices, rows top first.
class Image {
public:
    Image(int width, int height, Colour background)
        : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width * height), background) {}

    int width() const { return m_width; }
    int height() const { return m_height; }

    std::uint8_t at(int x, int y) const { return m_pixels[index(x, y)]; }
    void plot(int x, int y, std::uint8_t c) {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height) m_pixels[index(x, y)] = c;
    }
    void fill(const Rect& r, std::uint8_t c) {
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x) plot(x, y, c);
    }

    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    std::vector<std::uint8_t> row(int y) const {
        const auto first = m_pixels.begin() + static_cast<std::ptrdiff_t>(index(0, y));
        return {first, first + m_width};
    }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * m_width + x); }

    int m_width, m_height;
    std::vector<std::uint8_t> m_pixels;
};

// --- the pixel font --------------------------------------------------------

// Each glyph is 5 columns by 9 rows: capitals and ascenders start at row 0,
// the small letters at row 2, the base line is row 6 and rows 7 and 8 hold
// the descenders. Empty columns at either side are trimmed, so the narrow
// letters sit close.
constexpr int kGlyphRows = 9;
constexpr int kGlyphCols = 5;
constexpr int kSpaceWidth = 3;

struct Glyph {
    char ch;
    std::array<std::string_view, kGlyphRows> rows;
};

// clang-format off
constexpr std::array kGlyphs{
    Glyph{'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#....", ".....", "....."}},
    Glyph{'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####", ".....", "....."}},
    Glyph{'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###.", ".....", "....."}},
    Glyph{'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####", ".....", "....."}},
    Glyph{'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###.", ".....", "....."}},
    Glyph{'g', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
    Glyph{'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
    Glyph{'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
    Glyph{'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", ".....", "....."}},
    Glyph{'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#", ".....", "....."}},
    Glyph{'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", ".....", "....."}},
    Glyph{'p', {".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."}},
    Glyph{'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", ".....", "....."}},
    Glyph{'t', {".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##.", ".....", "....."}},
    Glyph{'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#", ".....", "....."}},
    Glyph{'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#.", ".....", "....."}},
    Glyph{'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", ".....", "....."}},
    Glyph{'-', {".....", ".....", ".....", ".....", ".###.", ".....", ".....", ".....", "....."}},
};
// clang-format on

const Glyph* findGlyph(char ch) {
    for (const Glyph& g : kGlyphs)
        if (g.ch == ch) return &g;
    return nullptr;
}

// The first and last column a glyph inks.
std::pair<int, int> inkedColumns(const Glyph& g) {
    int first = kGlyphCols, last = -1;
    for (const auto& row : g.rows)
        for (int x = 0; x < kGlyphCols; ++x)
            if (row[static_cast<std::size_t>(x)] == '#') {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// Width in font pixels of a text with one empty column between letters;
// nothing when the font lacks one of its letters.
std::optional<int> textWidth(std::string_view text) {
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) width += 1;
        if (text[i] == ' ') {
            width += kSpaceWidth;
            continue;
        }
        const Glyph* g = findGlyph(text[i]);
        if (g == nullptr) return std::nullopt;
        const auto [first, last] = inkedColumns(*g);
        width += last - first + 1;
    }
    return width;
}

// Draws text with its top left at (x, y), each font pixel a square of scale.
void drawText(Image& img, int x, int y, int scale, std::string_view text, std::uint8_t colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) x += scale;
        if (text[i] == ' ') {
            x += kSpaceWidth * scale;
            continue;
        }
        const Glyph& g = *findGlyph(text[i]);
        const auto [first, last] = inkedColumns(g);
        for (int row = 0; row < kGlyphRows; ++row)
            for (int col = first; col <= last; ++col)
                if (g.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] == '#')
                    img.fill({x + (col - first) * scale, y + row * scale, x + (col - first + 1) * scale - 1,
                              y + (row + 1) * scale - 1},
                             colour);
        x += (last - first + 1) * scale;
    }
}

// --- the picture -------------------------------------------------------------

// Four steps of an ordered 2 x 2 dither from one colour to the next: at step
// s, s of the four pixels of each square take the second colour.
std::uint8_t dither(int x, int y, int step, Colour from, Colour to) {
    static constexpr std::array<int, 4> kOrder{0, 2, 3, 1};  // (0,0) (1,0) (0,1) (1,1)
    return kOrder[static_cast<std::size_t>((y % 2) * 2 + x % 2)] < step ? to : from;
}

constexpr std::string_view kName = "Pellowdraxim";
constexpr std::string_view kLine = "dial-up connection manager";

// scale 1 draws the banner at its own size, 2 at twice it.
std::optional<Image> drawBanner(int scale) {
    const int width = kWidth * scale, height = kHeight * scale;
    Image img(width, height, DarkBlue);

    // Dark blue for the first fifth, blue for the last, and the three
    // dithered steps between them in equal bands.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.plot(x, y, dither(x, y, x * 5 / width, DarkBlue, Blue));

    // No frame of its own: the control's sunken edge frames it, and where
    // the system counts that edge into the picture's size it covers the
    // outermost pixels, so nothing that matters is drawn near the border.
    // A thin line under the name and above the caption divides the two.
    img.fill({20 * scale, 22 * scale, width - 20 * scale - 1, 23 * scale - 1}, DarkCyan);

    const auto nameWidth = textWidth(kName);
    const auto lineWidth = textWidth(kLine);
    if (!nameWidth || !lineWidth) return std::nullopt;

    const int nameX = (width - *nameWidth * 2 * scale) / 2;
    drawText(img, nameX + scale, 6 * scale, 2 * scale, kName, Black);
    drawText(img, nameX, 5 * scale, 2 * scale, kName, White);

    const int lineX = (width - *lineWidth * scale) / 2;
    drawText(img, lineX, 26 * scale, scale, kLine, Yellow);
    return img;
}

// --- BI_RLE4 -------------------------------------------------------------------

// A row is cut into runs of one or two alternating colours (a count byte and
// the two colours, first in the high nibble) and literal stretches (0, a
// count of 3 or more, the pixels two to a byte, padded to a 16-bit word).
// Each row ends with 0 0 and the bitmap with 0 1. Rows are stored bottom up.
constexpr int kMaxCount = 255;
// A run that covers at least this many pixels is worth its two bytes
// inside a literal stretch, which would spend the same two bytes on them.
constexpr int kRunWorthIt = 4;

// How many pixels from i on alternate between row[i] and row[i + 1].
int alternatingRun(const std::vector<std::uint8_t>& row, std::size_t i) {
    const std::size_t limit = std::min(row.size(), i + kMaxCount);
    std::size_t n = 1;
    while (i + n < limit && row[i + n] == row[i + n % 2]) ++n;
    return static_cast<int>(n);
}

void putRun(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& row, std::size_t i, int n) {
    const std::uint8_t second = n > 1 ? row[i + 1] : row[i];
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(row[i] << 4 | second));
}

void encodeRow(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& row) {
    std::size_t i = 0;
    while (i < row.size()) {
        const int run = alternatingRun(row, i);
        if (run >= kRunWorthIt) {
            putRun(out, row, i, run);
            i += static_cast<std::size_t>(run);
            continue;
        }
        // A literal stretch up to the next run worth its bytes.
        std::size_t end = i;
        while (end < row.size() && end - i < kMaxCount && alternatingRun(row, end) < kRunWorthIt) ++end;
        const auto n = static_cast<int>(end - i);
        if (n < 3) {  // too short for the literal form: one short run
            putRun(out, row, i, n);
            i = end;
            continue;
        }
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(n));
        const std::size_t bytes = static_cast<std::size_t>(n + 1) / 2;
        for (std::size_t b = 0; b < bytes; ++b) {
            const std::uint8_t hi = row[i + 2 * b];
            const std::uint8_t lo = 2 * b + 1 < static_cast<std::size_t>(n) ? row[i + 2 * b + 1] : 0;
            out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
        }
        if (bytes % 2 != 0) out.push_back(0);
        i = end;
    }
    out.push_back(0);
    out.push_back(0);
}

std::vector<std::uint8_t> encodeRle4(const Image& img) {
    std::vector<std::uint8_t> out;
    for (int y = img.height() - 1; y >= 0; --y) encodeRow(out, img.row(y));
    out.back() = 1;  // the last row's end of line becomes the end of the bitmap
    return out;
}

// Decodes as the format is documented, refusing anything it does not
// describe exactly: a row that runs past the width, a missing end of line
// or end of bitmap, bytes after the end, a delta (never written here).
std::optional<Image> decodeRle4(const std::vector<std::uint8_t>& data, int width, int height) {
    Image img(width, height, Black);
    std::vector<bool> painted(static_cast<std::size_t>(width * height), false);
    int x = 0, y = height - 1;
    std::size_t p = 0;
    auto put = [&](std::uint8_t c) {
        if (x >= width || y < 0) return false;
        img.plot(x, y, c);
        painted[static_cast<std::size_t>(y * width + x)] = true;
        ++x;
        return true;
    };
    while (p + 1 < data.size()) {
        const std::uint8_t count = data[p], value = data[p + 1];
        p += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                if (!put(k % 2 == 0 ? value >> 4 : value & 0x0F)) return std::nullopt;
            continue;
        }
        if (value == 0 || value == 1) {  // end of line, end of bitmap
            if (x != width) return std::nullopt;
            x = 0;
            --y;
            if (value == 1) break;
            continue;
        }
        if (value == 2) return std::nullopt;
        const std::size_t bytes = (value + 1U) / 2U;
        const std::size_t padded = bytes + bytes % 2;
        if (p + padded > data.size()) return std::nullopt;
        for (int k = 0; k < value; ++k) {
            const std::uint8_t b = data[p + static_cast<std::size_t>(k / 2)];
            if (!put(k % 2 == 0 ? b >> 4 : b & 0x0F)) return std::nullopt;
        }
        p += padded;
    }
    if (y != -1 || p != data.size()) return std::nullopt;
    if (std::find(painted.begin(), painted.end(), false) != painted.end()) return std::nullopt;
    return img;
}

bool roundTrips(const Image& img) {
    const auto decoded = decodeRle4(encodeRle4(img), img.width(), img.height());
    return decoded && decoded->pixels() == img.pixels();
}

// Rows that between them reach every branch of the encoder and the limits
// of the format; the banner alone might miss some.
bool encoderPassesItsCases() {
    std::vector<Image> cases;
    {
        Image img(600, 1, Green);  // one colour, more than two counts long
        cases.push_back(img);
    }
    {
        Image img(601, 2, Black);  // two colours alternating, odd width
        for (int x = 0; x < 601; x += 2) img.fill({x, 0, x, 1}, White);
        cases.push_back(img);
    }
    {
        // A literal stretch longer than a count can say, then short
        // stretches of every length from 1 to 6 between runs.
        Image img(700, 1, Black);
        std::uint32_t s = 12345;
        for (int x = 0; x < 300; ++x) {
            s = s * 1103515245U + 12345U;
            img.plot(x, 0, static_cast<std::uint8_t>((s >> 16) % 16));
        }
        int x = 300;
        for (int len = 1; len <= 6; ++len) {
            for (int k = 0; k < len; ++k) img.plot(x++, 0, static_cast<std::uint8_t>(1 + (k * 7) % 15));
            x += 8;
        }
        cases.push_back(img);
    }
    {
        Image img(3, 3, Red);  // rows shorter than the literal form
        img.plot(1, 1, Blue);
        cases.push_back(img);
    }
    {
        Image img(1, 1, Cyan);
        cases.push_back(img);
    }
    for (const Image& img : cases)
        if (!roundTrips(img)) return false;
    return true;
}

// A bitmap file: BITMAPFILEHEADER, BITMAPINFOHEADER, the palette, the data.
std::vector<std::uint8_t> bitmapFile(const Image& img, const std::vector<std::uint8_t>& rle) {
    constexpr unsigned kHeaders = 14 + 40 + 16 * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaders + static_cast<unsigned>(rle.size()));  // bfSize
    put32(out, 0);                                             // bfReserved1, bfReserved2
    put32(out, kHeaders);                                      // bfOffBits
    put32(out, 40);                                            // biSize
    put32(out, static_cast<unsigned>(img.width()));            // biWidth
    put32(out, static_cast<unsigned>(img.height()));           // biHeight: bottom up
    put16(out, 1);                                             // biPlanes
    put16(out, 4);                                             // biBitCount
    put32(out, 2);                                             // biCompression: BI_RLE4
    put32(out, static_cast<unsigned>(rle.size()));             // biSizeImage
    put32(out, 2835);                                          // biXPelsPerMeter: 72 dpi
    put32(out, 2835);                                          // biYPelsPerMeter
    put32(out, 16);                                            // biClrUsed
    put32(out, 0);                                             // biClrImportant: all
    putPalette(out);
    out.insert(out.end(), rle.begin(), rle.end());
    return out;
}

// Over the palette indices, rows top first, one byte a pixel.
std::uint32_t pixelChecksum(const Image& img) { return bitmap16::Fnv1a(img.pixels()); }

std::vector<std::uint8_t> checksumHeader(const Image& img, const Image& twice) {
    char text[768];
    const int n = std::snprintf(text, sizeof text,
                                "// Written by bannergen: the banners' sizes and the FNV-1a checksums of their\n"
                                "// palette indices, one byte a pixel, rows top first.\n"
                                "#pragma once\n"
                                "#define PELLOW_BANNER_WIDTH %d\n"
                                "#define PELLOW_BANNER_HEIGHT %d\n"
                                "#define PELLOW_BANNER_CHECKSUM 0x%08XU\n"
                                "#define PELLOW_BANNER2X_WIDTH %d\n"
                                "#define PELLOW_BANNER2X_HEIGHT %d\n"
                                "#define PELLOW_BANNER2X_CHECKSUM 0x%08XU\n",
                                img.width(), img.height(), static_cast<unsigned>(pixelChecksum(img)), twice.width(),
                                twice.height(), static_cast<unsigned>(pixelChecksum(twice)));
    return {text, text + n};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bannergen <output-dir>\n");
        return 2;
    }
    const std::string dir = argv[1];

    if (!encoderPassesItsCases()) {
        std::fprintf(stderr, "bannergen: the RLE4 encoder does not reproduce its test rows\n");
        return 1;
    }
    const auto banner = drawBanner(1);
    const auto twice = drawBanner(2);
    if (!banner || !twice) {
        std::fprintf(stderr, "bannergen: the pixel font lacks a letter of the banner\n");
        return 1;
    }
    if (!roundTrips(*banner) || !roundTrips(*twice)) {
        std::fprintf(stderr, "bannergen: the RLE4 encoder does not reproduce the banner\n");
        return 1;
    }
    const bool ok = writeFile("bannergen", dir + "/banner.bmp", bitmapFile(*banner, encodeRle4(*banner))) &&
                    writeFile("bannergen", dir + "/banner2x.bmp", bitmapFile(*twice, encodeRle4(*twice))) &&
                    writeFile("bannergen", dir + "/banner.h", checksumHeader(*banner, *twice));
    return ok ? 0 : 1;
}
