// The two icon groups as the program carries them, decoded image by image:
// each has the 32-bit images with alpha at every size the display scales
// need, stored as PNG, and the 16-colour bitmaps of before unchanged; the
// system's own decoder gives back each image at its size, the 32-bit ones
// with the very pixels the generator drew; and the system picks the image
// drawn for the size it asks for.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "icons.h"
#include "resource.h"

namespace {

// The directory of an icon group resource: GRPICONDIR and its entries.
#pragma pack(push, 2)
struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct GroupHeader {
    WORD reserved, type, count;
};
#pragma pack(pop)
static_assert(sizeof(GroupEntry) == 14);

std::pair<const std::uint8_t*, DWORD> ResourceBytes(int id, const wchar_t* type) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), type);
    if (!found) return {nullptr, 0};
    return {static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, found))),
            SizeofResource(instance, found)};
}

std::vector<GroupEntry> GroupOf(int group) {
    const auto [bytes, size] = ResourceBytes(group, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    std::vector<GroupEntry> entries;
    if (!bytes || size < sizeof(GroupHeader)) return entries;
    const auto* header = reinterpret_cast<const GroupHeader*>(bytes);
    const auto* first = reinterpret_cast<const GroupEntry*>(bytes + sizeof(GroupHeader));
    if (sizeof(GroupHeader) + header->count * sizeof(GroupEntry) > size) return entries;
    entries.assign(first, first + header->count);
    return entries;
}

std::uint32_t Fnv1a(const std::uint8_t* p, DWORD n) {
    std::uint32_t h = 2166136261U;
    for (DWORD i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619U;
    return h;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool IsPng(const std::uint8_t* p, DWORD n) {
    static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return n >= sizeof kSignature && std::equal(kSignature, kSignature + sizeof kSignature, p);
}

// The pixels of an icon's colour image as 32-bit blue, green, red and alpha,
// rows top first, read back from the system.
std::vector<std::uint8_t> DecodedPixels(HBITMAP colour, int size) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size;
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size * 4));
    const HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, colour, 0, static_cast<UINT>(size), pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (rows != size) pixels.clear();
    return pixels;
}

struct Group {
    const char* name;
    int id;
    // The 16-colour images of before: size and the FNV-1a checksum of the
    // image's bytes as the icon file stored them.
    std::vector<std::pair<int, std::uint32_t>> sixteenColour;
    // The 32-bit images: size and the checksum of the pixels drawn.
    std::vector<std::pair<int, std::uint32_t>> trueColour;
};

const std::vector<Group>& Groups() {
    static const std::vector<Group> all = {
        {"Online", IDI_ONLINE, {{32, 0x8349021CU}, {16, 0xD27F0F1BU}}, {PELLOW_ONLINE_PIXELS}},
        {"Offline", IDI_OFFLINE, {{32, 0x1A30A42EU}}, {PELLOW_OFFLINE_PIXELS}},
    };
    return all;
}

void PrintTo(const Group& g, std::ostream* os) { *os << g.name; }

const std::vector<int> kTrueColourSizes = {16, 20, 24, 32, 40, 48, 64};

class IconGroup : public ::testing::TestWithParam<Group> {};

}  // namespace

TEST_P(IconGroup, HasEveryImageAndEachDecodesAsItsEntrySays) {
    const Group& g = GetParam();
    const std::vector<GroupEntry> entries = GroupOf(g.id);
    ASSERT_FALSE(entries.empty());

    std::vector<std::pair<int, std::uint32_t>> trueColour;
    std::vector<std::pair<int, std::uint32_t>> sixteen;
    for (const GroupEntry& e : entries) {
        const int size = e.width == 0 ? 256 : e.width;
        SCOPED_TRACE(std::to_string(size) + " px, " + std::to_string(e.bitCount) + " bits");
        EXPECT_EQ(e.height, e.width);
        const auto [bytes, length] = ResourceBytes(e.id, MAKEINTRESOURCEW(3) /* RT_ICON */);
        ASSERT_NE(bytes, nullptr);
        ASSERT_EQ(length, e.bytes);

        if (e.bitCount == 32) {
            // A PNG: its header chunk first, 8-bit RGBA of the entry's size,
            // not interlaced.
            ASSERT_TRUE(IsPng(bytes, length)) << "a 32-bit image is stored as PNG";
            ASSERT_GE(length, 8U + 25U);
            EXPECT_EQ(BigEndian32(bytes + 8), 13U);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 12), 4), "IHDR");
            EXPECT_EQ(BigEndian32(bytes + 16), static_cast<std::uint32_t>(size));
            EXPECT_EQ(BigEndian32(bytes + 20), static_cast<std::uint32_t>(size));
            EXPECT_EQ(bytes[24], 8) << "bits per sample";
            EXPECT_EQ(bytes[25], 6) << "colour type RGBA";
            EXPECT_EQ(bytes[28], 0) << "interlace";
        } else {
            // A bitmap of twice the height (colour and mask), uncompressed.
            const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
            ASSERT_EQ(info->biSize, 40u);
            EXPECT_EQ(info->biWidth, size);
            EXPECT_EQ(info->biHeight, 2 * size) << "colour and mask";
            EXPECT_EQ(info->biBitCount, e.bitCount);
            EXPECT_EQ(info->biCompression, static_cast<DWORD>(BI_RGB));
            ASSERT_EQ(e.bitCount, 4);
            EXPECT_EQ(e.colours, 16);
            sixteen.push_back({size, Fnv1a(bytes, length)});
        }

        // The system's own decoder makes an icon of that size from it.
        const HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(bytes), length, TRUE, 0x00030000, size, size,
                                                    LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr);
        ICONINFO ii = {};
        ASSERT_TRUE(GetIconInfo(icon, &ii));
        BITMAP bm = {};
        GetObjectW(ii.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, size);
        EXPECT_EQ(bm.bmHeight, size);
        if (e.bitCount == 32) {
            // Straight alpha: a transparent background, opaque parts and,
            // from 24 pixels up, smoothed edges between them; below, every
            // pixel is whole. Each pixel as it was drawn.
            const std::vector<std::uint8_t> pixels = DecodedPixels(ii.hbmColor, size);
            ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size * 4));
            int clear = 0, opaque = 0, partial = 0;
            for (int i = 0; i < size * size; ++i) {
                const std::uint8_t a = pixels[static_cast<std::size_t>(4 * i + 3)];
                (a == 0 ? clear : a == 255 ? opaque : partial)++;
            }
            EXPECT_GT(clear, size * size / 8);
            EXPECT_GT(opaque, size * size / 3);
            if (size >= 24) EXPECT_GT(partial, 0);
            else EXPECT_EQ(partial, 0);
            trueColour.push_back({size, Fnv1a(pixels.data(), static_cast<DWORD>(pixels.size()))});
        }
        DeleteObject(ii.hbmColor);
        DeleteObject(ii.hbmMask);
        DestroyIcon(icon);
    }
    std::sort(trueColour.begin(), trueColour.end());
    std::vector<int> sizes;
    for (const auto& [size, sum] : trueColour) sizes.push_back(size);
    EXPECT_EQ(sizes, kTrueColourSizes);
    EXPECT_EQ(trueColour, g.trueColour) << "the 32-bit images decode to the pixels drawn";
    EXPECT_EQ(sixteen, g.sixteenColour) << "the 16-colour images are those of before, byte for byte";
}

// The program loads its icons by group at a size (the tray's, the window
// class's), not image by image: each size the display scales ask for loads.
TEST_P(IconGroup, LoadsByGroupAtEverySize) {
    const Group& g = GetParam();
    for (const int size : kTrueColourSizes) {
        SCOPED_TRACE(std::to_string(size) + " px");
        const HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(g.id),
                                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr);
        ICONINFO ii = {};
        ASSERT_TRUE(GetIconInfo(icon, &ii));
        BITMAP bm = {};
        GetObjectW(ii.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, size);
        EXPECT_EQ(bm.bmBitsPixel, 32);
        DeleteObject(ii.hbmColor);
        DeleteObject(ii.hbmMask);
        DestroyIcon(icon);
    }
    EXPECT_NE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(g.id)), nullptr);
}

// Asked for a size, the system takes the 32-bit image drawn for it; a
// display of 16 colours would still find the old images.
TEST_P(IconGroup, TheSystemPicksTheImageDrawnForEachSize) {
    const Group& g = GetParam();
    const auto [dir, length] = ResourceBytes(g.id, MAKEINTRESOURCEW(14));
    ASSERT_NE(dir, nullptr);
    const std::vector<GroupEntry> entries = GroupOf(g.id);
    for (const int size : kTrueColourSizes) {
        SCOPED_TRACE(std::to_string(size) + " px");
        const int id = LookupIconIdFromDirectoryEx(const_cast<PBYTE>(dir), TRUE, size, size, LR_DEFAULTCOLOR);
        const auto e = std::find_if(entries.begin(), entries.end(), [&](const GroupEntry& x) { return x.id == id; });
        ASSERT_NE(e, entries.end());
        EXPECT_EQ(e->width, size);
        EXPECT_EQ(e->bitCount, 32);
    }
}

namespace {

// An image of the group as the system decodes it, top row first, each pixel
// blue, green, red, alpha.
std::vector<std::uint8_t> Decoded(int group, int size) {
    const auto [dir, length] = ResourceBytes(group, MAKEINTRESOURCEW(14));
    if (!dir) return {};
    const int id = LookupIconIdFromDirectoryEx(const_cast<PBYTE>(dir), TRUE, size, size, LR_DEFAULTCOLOR);
    const auto [bytes, n] = ResourceBytes(id, MAKEINTRESOURCEW(3));
    if (!bytes) return {};
    const HICON icon =
        CreateIconFromResourceEx(const_cast<PBYTE>(bytes), n, TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
    if (!icon) return {};
    ICONINFO ii = {};
    std::vector<std::uint8_t> pixels;
    if (GetIconInfo(icon, &ii)) {
        pixels = DecodedPixels(ii.hbmColor, size);
        DeleteObject(ii.hbmColor);
        DeleteObject(ii.hbmMask);
    }
    DestroyIcon(icon);
    return pixels;
}

// The pieces of the cable: its near-black pixels (the cases' outlines are a
// shade lighter), joined side to side.
std::vector<std::vector<std::pair<int, int>>> CablePieces(const std::vector<std::uint8_t>& px, int size) {
    auto cable = [&](int x, int y) {
        const std::uint8_t* p = &px[static_cast<std::size_t>((y * size + x) * 4)];
        return p[3] == 255 && p[0] <= 0x18 && p[1] <= 0x18 && p[2] <= 0x18;
    };
    std::vector<int> seen(static_cast<std::size_t>(size * size), 0);
    std::vector<std::vector<std::pair<int, int>>> pieces;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (!cable(x, y) || seen[static_cast<std::size_t>(y * size + x)]) continue;
            std::vector<std::pair<int, int>> piece{{x, y}};
            seen[static_cast<std::size_t>(y * size + x)] = 1;
            for (std::size_t i = 0; i < piece.size(); ++i) {
                const auto [cx, cy] = piece[i];
                const int next[4][2] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= size || n[1] >= size) continue;
                    const auto k = static_cast<std::size_t>(n[1] * size + n[0]);
                    if (seen[k] || !cable(n[0], n[1])) continue;
                    seen[k] = 1;
                    piece.push_back({n[0], n[1]});
                }
            }
            pieces.push_back(piece);
        }
    return pieces;
}

}  // namespace

// At the small icon's sizes of 100 and 125 %, what tells online from offline
// must hold on whole pixels: no soft edge, a cable two pixels thick, whole
// while online, and offline broken by a gap a glance sees (three pixels).
TEST(SmallIcons, DrawTheCableOnWholePixelsAndTheBreakWide) {
    struct Case {
        int group;
        std::size_t pieces;
    };
    for (const Case c : {Case{IDI_ONLINE, 1}, Case{IDI_OFFLINE, 2}})
        for (const int size : {16, 20}) {
            SCOPED_TRACE((c.group == IDI_ONLINE ? "online " : "offline ") + std::to_string(size) + " px");
            const std::vector<std::uint8_t> px = Decoded(c.group, size);
            ASSERT_EQ(px.size(), static_cast<std::size_t>(size * size * 4));
            for (int i = 0; i < size * size; ++i) {
                const std::uint8_t a = px[static_cast<std::size_t>(4 * i + 3)];
                ASSERT_TRUE(a == 0 || a == 255) << "pixel " << i % size << "," << i / size << " alpha " << int(a);
            }
            const auto pieces = CablePieces(px, size);
            ASSERT_EQ(pieces.size(), c.pieces);
            // The run leaves the tower two pixels thick.
            const auto& run = *std::min_element(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
                return std::min_element(a.begin(), a.end())->first < std::min_element(b.begin(), b.end())->first;
            });
            const int left = std::min_element(run.begin(), run.end())->first;
            EXPECT_EQ(std::count_if(run.begin(), run.end(), [&](const auto& p) { return p.first == left; }), 2);
            if (pieces.size() == 2) {
                int gap = size;
                for (const auto& a : pieces[0])
                    for (const auto& b : pieces[1])
                        gap = std::min(gap, std::max(std::abs(a.first - b.first), std::abs(a.second - b.second)));
                EXPECT_GE(gap, 3);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Icons, IconGroup, ::testing::ValuesIn(Groups()),
                         [](const ::testing::TestParamInfo<Group>& p) { return std::string(p.param.name); });
