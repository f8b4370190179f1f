/*
 * Builds a BMP file in memory as a string: a 54-byte header, then the pixel rows. The small
 * writers append the low byte first, as the format wants, whatever the host's byte order.
 * Everything is appended in file order, so the header calls must not be rearranged.
 */
#include "suitedb/demo/Bitmap.h"

#include <cstdint>

namespace suitedb {
namespace {

void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

} // namespace

std::string demoLogoBitmap(int width, int height) {
    // Rows are padded to four bytes: a width of 5 needs 15 bytes and takes (15 + 3) / 4 * 4 = 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
    std::string bmp;
    bmp += "BM";
    put32(bmp, 54 + pixelBytes);
    put32(bmp, 0);
    put32(bmp, 54);
    put32(bmp, 40); // BITMAPINFOHEADER
    put32(bmp, static_cast<std::uint32_t>(width));
    put32(bmp, static_cast<std::uint32_t>(height));
    put16(bmp, 1);
    put16(bmp, 24);
    put32(bmp, 0);
    put32(bmp, pixelBytes);
    put32(bmp, 2835);
    put32(bmp, 2835);
    put32(bmp, 0);
    put32(bmp, 0);
    const int cx = height / 2, cy = height / 2, r = height / 2 - 1;
    // With a positive height BMP rows run bottom up, so y = 0 is the lowest line.
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const int dx = x - cx, dy = y - cy;
            const bool disc = dx * dx + dy * dy <= r * r;
            const bool band = x > height && (y % 6) < 3;
            // Blue-green-red order; navy disc, dark red bands, white ground.
            if (disc)
                row += std::string{'\x80', '\x20', '\x10'};
            else if (band)
                row += std::string{'\x20', '\x20', '\xa0'};
            else
                row += std::string{'\xff', '\xff', '\xff'};
        }
        row.resize(static_cast<size_t>(rowBytes), '\0');
        bmp += row;
    }
    return bmp;
}

} // namespace suitedb
