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

// Compares (or, when asked, stores) the rectangle of the picture.
inline void ExpectScreenshot(const std::vector<uint32_t>& pixels, uint32_t pictureWidth, const SScreenRect& rect,
                             const std::string& name, int tolerance = 6, size_t allowedOutliers = 0)
{
    const std::vector<uint8_t> actual = CropToRgb(pixels, pictureWidth, rect);
    const std::string path = ScreenshotPath(name);
    const char* update = std::getenv("TARN_UPDATE_SCREENSHOTS");
    if (update != nullptr && *update == '1') {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << rect.width << " " << rect.height << "\n255\n";
        out.write(reinterpret_cast<const char*>(actual.data()), static_cast<std::streamsize>(actual.size()));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no stored picture " << path << " (TARN_UPDATE_SCREENSHOTS=1 writes it)";
    std::string magic;
    uint32_t width = 0;
    uint32_t height = 0;
    int maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(width, rect.width) << path;
    ASSERT_EQ(height, rect.height) << path;
    std::vector<uint8_t> expected(actual.size());
    in.read(reinterpret_cast<char*>(expected.data()), static_cast<std::streamsize>(expected.size()));
    ASSERT_EQ(static_cast<size_t>(in.gcount()), expected.size()) << path;

    size_t outliers = 0;
    std::ostringstream first;
    for (size_t i = 0; i < actual.size(); i += 3) {
        bool near = true;
        for (size_t c = 0; c < 3; ++c)
            near = near && std::abs(static_cast<int>(actual[i + c]) - static_cast<int>(expected[i + c])) <= tolerance;
        if (near)
            continue;
        if (outliers++ == 0) {
            const size_t pixel = i / 3;
            first << "first at (" << rect.x + pixel % rect.width << ", " << rect.y + pixel / rect.width << "): "
                  << int(actual[i]) << "," << int(actual[i + 1]) << "," << int(actual[i + 2]) << " instead of "
                  << int(expected[i]) << "," << int(expected[i + 1]) << "," << int(expected[i + 2]);
        }
    }
    EXPECT_LE(outliers, allowedOutliers) << name << ": " << outliers << " pixels differ; " << first.str();
}
