/*
 * Checks the embedded icon files. Their order and names must match the app catalogue, each must
 * parse as an .ico holding nine square 32-bit images that Windows accepts, and no two may be
 * byte-identical. read_ico parses just enough of the ICO directory and of each image's header for
 * these checks.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "install/app_data.hpp"
#include "install/icon_files.hpp"

using namespace nuvra_setup;

namespace {

// Reads a little-endian value of the given number of bytes starting at at, last byte first. For
// example, the bytes 01 00 give 1. Callers must keep at plus bytes within d, as read_ico does.
std::uint32_t le(std::span<const std::uint8_t> d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + std::size_t(i)];
  return v;
}

// One image as read from the directory. bits is 0 for a PNG that is not 8-bit RGBA, so the 32-bit
// check fails for it.
struct IcoImage {
  std::uint32_t size, bits;
  bool png;
  std::span<const std::uint8_t> bytes;
};

// Reads the directory of an .ico file and the header of each image it points at.
std::vector<IcoImage> read_ico(std::span<const std::uint8_t> d) {
  std::vector<IcoImage> out;
  // The header must have a reserved field of 0 and a type of 1 (icon); otherwise no images are
  // returned and the count check fails.
  if (d.size() < 6 || le(d, 0, 2) != 0 || le(d, 2, 2) != 1) return out;
  const std::uint32_t count = le(d, 4, 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = 6 + 16 * std::size_t(i);
    // Any malformed entry empties the whole result rather than leaving a partial list, so the size
    // assertion catches it.
    if (e + 16 > d.size()) return {};
    // In the ICO directory, a width or height byte of 0 stands for 256.
    const std::uint32_t w = d[e] ? d[e] : 256, h = d[e + 1] ? d[e + 1] : 256;
    const std::uint32_t len = le(d, e + 8, 4), at = le(d, e + 12, 4);
    // Images that are not square, run past the data or are shorter than 40 bytes reject the file.
    // The 40-byte minimum also keeps the header reads below inside the image.
    if (w != h || std::size_t(at) + len > d.size() || len < 40) return {};
    const auto img = d.subspan(at, len);
    // A PNG image begins with byte 0x89 followed by the letters PNG; anything else is read as
    // bitmap data.
    if (img[0] == 0x89 && std::memcmp(img.data() + 1, "PNG", 3) == 0) {
      // IHDR: width, height, bit depth 8 and colour type 6 (RGBA) make 32 bits a pixel.
      const bool rgba = img[24] == 8 && img[25] == 6;
      out.push_back({w, rgba ? 32u : 0u, true, img});
    } else {
      out.push_back({w, le(img, 14, 2), false, img});  // BITMAPINFOHEADER biBitCount
    }
  }
  return out;
}

}  // namespace

// Expected order: the suite icon, then each app's icon, then each app's file icon, both in
// ALL_APPS order. The size check guards the indexed loop.
TEST(IconFiles, ElevenFilesInTableOrder) {
  std::vector<std::string> want{"nuvra-office.ico"};
  for (auto app : nuvra_core::ALL_APPS) want.emplace_back(icon_file(app));
  for (auto app : nuvra_core::ALL_APPS) want.emplace_back(file_icon(app));
  ASSERT_EQ(ICON_FILES.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(ICON_FILES[i].name, want[i]);
}

TEST(IconFiles, EachHoldsNineThirtyTwoBitImages) {
  const std::uint32_t sizes[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};
  for (const auto& icon : ICON_FILES) {
    SCOPED_TRACE(std::string(icon.name));
    const auto images = read_ico(icon.data);
    ASSERT_EQ(images.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
      EXPECT_EQ(images[i].size, sizes[i]);
      EXPECT_EQ(images[i].bits, 32u);
      // Only the 256-pixel image is stored as PNG; the smaller ones are bitmaps.
      EXPECT_EQ(images[i].png, sizes[i] == 256);
      // Windows itself can make an icon of it.
      HICON h = CreateIconFromResourceEx(const_cast<PBYTE>(images[i].bytes.data()), DWORD(images[i].bytes.size()),
                                         TRUE, 0x00030000, int(sizes[i]), int(sizes[i]), LR_DEFAULTCOLOR);
      // The size is streamed so a failure names which image Windows refused.
      EXPECT_NE(h, nullptr) << sizes[i];
      if (h) DestroyIcon(h);
    }
  }
}

TEST(IconFiles, NoTwoAreTheSame) {
  // Each pair is compared once (j above i). Giving std::equal both ranges also treats files of
  // different lengths as different.
  for (std::size_t i = 0; i < ICON_FILES.size(); ++i)
    for (std::size_t j = i + 1; j < ICON_FILES.size(); ++j)
      EXPECT_FALSE(std::equal(ICON_FILES[i].data.begin(), ICON_FILES[i].data.end(), ICON_FILES[j].data.begin(),
                              ICON_FILES[j].data.end()))
          << ICON_FILES[i].name << " and " << ICON_FILES[j].name;
}
