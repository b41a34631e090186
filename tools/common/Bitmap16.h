// What the build-time picture generators share: the standard 16-colour
// palette that every picture of the program is drawn in, the little-endian
// writers for the Windows bitmap structures, writing a file, and the checksum
// the generators print of what they drew.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace bitmap16 {

// Indices into the standard 16-colour palette.
enum Colour : std::uint8_t {
    Black = 0,
    DarkRed = 1,
    DarkGreen = 2,
    DarkYellow = 3,
    DarkBlue = 4,
    DarkMagenta = 5,
    DarkCyan = 6,
    LightGrey = 7,
    DarkGrey = 8,
    Red = 9,
    Green = 10,
    Yellow = 11,
    Blue = 12,
    Magenta = 13,
    Cyan = 14,
    White = 15,
};

struct Rgb {
    std::uint8_t r, g, b;
};

// clang-format off
inline constexpr std::array<Rgb, 16> kPalette{{
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

// A rectangle given by its first and last column and row, both inclusive,
// so that the numbers in a drawing are the pixels one would count on the grid.
struct Rect {
    int left, top, right, bottom;
};

inline void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

inline void put32(std::vector<std::uint8_t>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, (v >> 16) & 0xFFFF);
}

// The palette as a bitmap stores it: blue, green, red and a zero byte.
inline void putPalette(std::vector<std::uint8_t>& out) {
    for (const Rgb& p : kPalette) {
        out.push_back(p.b);
        out.push_back(p.g);
        out.push_back(p.r);
        out.push_back(0);
    }
}

// Rows of a bitmap are padded to whole 32-bit words.
inline unsigned rowBytes(int width, int bitsPerPixel) {
    return static_cast<unsigned>((width * bitsPerPixel + 31) / 32 * 4);
}

inline bool writeFile(const char* tool, const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
        return false;
    }
    return true;
}

// FNV-1a over the bytes: what a generator prints of the pixels it drew, so a
// change in a picture shows in the build's output.
inline std::uint32_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t h = 2166136261U;
    for (const std::uint8_t b : bytes) h = (h ^ b) * 16777619U;
    return h;
}

}  // namespace bitmap16
