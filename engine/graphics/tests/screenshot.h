// Screenshot comparison for the drawing tests: a rectangle of the back
// buffer is compared with a stored picture (tests/fixtures/screenshots/
// <name>.ppm, binary RGB) channel by channel within a tolerance, allowing a
// few pixels to differ further (rasterisers may round an edge differently).
//
// TARN_UPDATE_SCREENSHOTS=1 in the environment writes the pictures instead;
// look at them before committing them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct SScreenRect
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The rectangle of an A8R8G8B8 picture (rows top first) as RGB bytes.
inline std::vector<uint8_t> CropToRgb(const std::vector<uint32_t>& pixels, uint32_t pictureWidth,
                                      const SScreenRect& rect)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(rect.width) * rect.height * 3);
    for (uint32_t y = rect.y; y < rect.y + rect.height; ++y)
        for (uint32_t x = rect.x; x < rect.x + rect.width; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * pictureWidth + x];
            rgb.push_back(static_cast<uint8_t>(pixel >> 16));
            rgb.push_back(static_cast<uint8_t>(pixel >> 8));
            rgb.push_back(static_cast<uint8_t>(pixel));
        }
    return rgb;
}

inline std::string ScreenshotPath(const std::string& name)
{
    return std::string(TARN_TEST_FIXTURES) + "/screenshots/" + name + ".ppm";
}

// The stored picture of the name as RGB bytes; false (with a failure) when
// it is missing or not of the rectangle's size.
inline bool ReadScreenshot(const std::string& name, const SScreenRect& rect, std::vector<uint8_t>& expected)
{
    const std::string path = ScreenshotPath(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "no stored picture " << path << " (TARN_UPDATE_SCREENSHOTS=1 writes it)";
        return false;
    }
    std::string magic;
    uint32_t width = 0;
    uint32_t height = 0;
    int maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    if (magic != "P6" || width != rect.width || height != rect.height) {
        ADD_FAILURE() << path << " is " << magic << " " << width << "x" << height << ", not P6 " << rect.width << "x"
                      << rect.height;
        return false;
    }
    expected.assign(static_cast<size_t>(rect.width) * rect.height * 3, 0);
    in.read(reinterpret_cast<char*>(expected.data()), static_cast<std::streamsize>(expected.size()));
    if (static_cast<size_t>(in.gcount()) != expected.size()) {
        ADD_FAILURE() << path << " ends early";
        return false;
    }
    return true;
}

// The pixels of the rectangle that differ from the stored picture by more
// than the tolerance in a channel; the first of them described in first.
inline size_t CountScreenshotOutliers(const std::vector<uint32_t>& pixels, uint32_t pictureWidth,
                                      const SScreenRect& rect, const std::vector<uint8_t>& expected,
                                      int tolerance, std::string* first = nullptr)
{
    const std::vector<uint8_t> actual = CropToRgb(pixels, pictureWidth, rect);
    size_t outliers = 0;
    for (size_t i = 0; i < actual.size() && i < expected.size(); i += 3) {
        bool near = true;
        for (size_t c = 0; c < 3; ++c)
            near = near && std::abs(static_cast<int>(actual[i + c]) - static_cast<int>(expected[i + c])) <= tolerance;
        if (near)
            continue;
        if (outliers++ == 0 && first != nullptr) {
            const size_t pixel = i / 3;
            std::ostringstream text;
            text << "first at (" << rect.x + pixel % rect.width << ", " << rect.y + pixel / rect.width << "): "
                 << int(actual[i]) << "," << int(actual[i + 1]) << "," << int(actual[i + 2]) << " instead of "
                 << int(expected[i]) << "," << int(expected[i + 1]) << "," << int(expected[i + 2]);
            *first = text.str();
        }
    }
    return outliers;
}

// Compares (or, when asked, stores) the rectangle of the picture.
inline void ExpectScreenshot(const std::vector<uint32_t>& pixels, uint32_t pictureWidth, const SScreenRect& rect,
                             const std::string& name, int tolerance = 6, size_t allowedOutliers = 0)
{
    const char* update = std::getenv("TARN_UPDATE_SCREENSHOTS");
    if (update != nullptr && *update == '1') {
        const std::vector<uint8_t> actual = CropToRgb(pixels, pictureWidth, rect);
        std::ofstream out(ScreenshotPath(name), std::ios::binary);
        out << "P6\n" << rect.width << " " << rect.height << "\n255\n";
        out.write(reinterpret_cast<const char*>(actual.data()), static_cast<std::streamsize>(actual.size()));
        return;
    }
    std::vector<uint8_t> expected;
    if (!ReadScreenshot(name, rect, expected))
        return;
    std::string first;
    const size_t outliers = CountScreenshotOutliers(pixels, pictureWidth, rect, expected, tolerance, &first);
    EXPECT_LE(outliers, allowedOutliers) << name << ": " << outliers << " pixels differ; " << first;
}
