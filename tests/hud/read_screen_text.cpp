// ReadScreenText for the end-to-end tests, which take their pictures from the
// X server: reads a file of 32-bit pixels (blue, green, red, unused bytes, rows
// top first) and prints the text in a region.
//
// Usage: read_screen_text PIXELS WIDTH HEIGHT LEFT TOP RIGHT BOTTOM RRGGBB

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/hud/screen_text.h"

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr, "usage: %s PIXELS WIDTH HEIGHT LEFT TOP RIGHT BOTTOM RRGGBB\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const RECT region = {std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])};
    const D3DCOLOR ink = static_cast<D3DCOLOR>(std::strtoul(argv[8], nullptr, 16));
    std::vector<D3DCOLOR> pixels(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0));
    std::ifstream file(argv[1], std::ios::binary);
    // Little-endian: blue, green, red, unused is 0xXXRRGGBB.
    if (!file.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4))) {
        std::fprintf(stderr, "read_screen_text: %s does not hold %dx%d pixels\n", argv[1], width, height);
        return 1;
    }
    std::printf("%s\n", ReadScreenText(pixels, width, height, region, ink).c_str());
    return 0;
}
