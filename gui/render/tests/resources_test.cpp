// Picture handles and PNG output: decoding, sharing, content ids, and a PNG round trip.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "render/resources.hpp"
#include "render/surface.hpp"

namespace gui {
namespace {

// Copying a handle keeps the same document object, so both copies return one address. The id
// follows the exact text, so adding one space gives a different id. A default handle has an empty
// document and id 0.
TEST(Resources, SvgHandlesShareTheirDocumentAndIdsFollowContent) {
  const SvgHandle a = SvgHandle::from_memory("<svg/>");
  const SvgHandle copy = a;
  EXPECT_EQ(&copy.document(), &a.document());
  EXPECT_EQ(a.id(), SvgHandle::from_memory("<svg/>").id());
  EXPECT_NE(a.id(), SvgHandle::from_memory("<svg />").id());
  EXPECT_EQ(SvgHandle{}.document(), "");
  EXPECT_EQ(SvgHandle{}.id(), 0u);
}

TEST(Resources, RgbaImagesCheckTheirSize) {
  // from_rgba needs exactly width*height*4 bytes: 2×1×4 = 8 is accepted, 2×2 would need 16 so 8 is
  // rejected, and a 0×0 image is rejected too.
  EXPECT_TRUE(ImageHandle::from_rgba(2, 1, std::vector<std::uint8_t>(8, 1)).valid());
  EXPECT_FALSE(ImageHandle::from_rgba(2, 2, std::vector<std::uint8_t>(8, 1)).valid());
  EXPECT_FALSE(ImageHandle::from_rgba(0, 0, {}).valid());
  // The same 8 bytes at 2×1 and 1×2 get different ids, so the id covers the size as well as the
  // pixels.
  EXPECT_NE(ImageHandle::from_rgba(2, 1, std::vector<std::uint8_t>(8, 1)).id(),
            ImageHandle::from_rgba(1, 2, std::vector<std::uint8_t>(8, 1)).id());
}

TEST(Resources, UndecodableBytesGiveAnEmptyImage) {
  const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
  // A short byte run that is not a complete image, and a null pointer with length 0, both give an
  // invalid handle rather than failing.
  EXPECT_FALSE(ImageHandle::from_encoded(junk, sizeof junk).valid());
  EXPECT_FALSE(ImageHandle::from_encoded(nullptr, 0).valid());
  EXPECT_EQ(ImageHandle{}.width(), 0);
  EXPECT_TRUE(ImageHandle{}.rgba().empty());
}

TEST(Resources, PngRoundTripKeepsStraightAlphaPixels) {
  // Surface pixels are 0xAARRGGBB with premultiplied colour; to_rgba8 gives 4 bytes per pixel, R G
  // B A, with straight alpha.
  Surface s(3, 2);
  s.pixels = {0xFFFF0000u, 0x80400000u, 0x00000000u,   // opaque red, half-alpha red (premultiplied), clear
              0xFF00FF00u, 0x40004000u, 0xFF0000FFu};  // green, quarter-alpha green, blue
  const std::vector<std::uint8_t> rgba = to_rgba8(s);
  // Byte 4 is the red of pixel 1: alpha 0x80 with premultiplied red 0x40 comes back to about
  // 0x40*255/0x80, which is 0x80; byte 7 is that pixel's alpha.
  EXPECT_EQ(rgba[4], 0x80);  // 0x40 / 0x80 unpremultiplied
  EXPECT_EQ(rgba[7], 0x80);
  // Byte 17 is the green of pixel 4: alpha 0x40 with green 0x40 comes back to full 0xFF.
  EXPECT_EQ(rgba[17], 0xFF);
  EXPECT_EQ(rgba[8 + 3], 0);

  // Written in the working directory and removed as soon as its bytes are read, before any
  // assertion on them.
  const std::string path = "gui_render_roundtrip.png";
  ASSERT_TRUE(write_png(s, path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::remove(path.c_str());
  const ImageHandle img = ImageHandle::from_encoded(bytes.data(), bytes.size());
  ASSERT_TRUE(img.valid());
  EXPECT_EQ(img.width(), 3);
  EXPECT_EQ(img.height(), 2);
  // Decoding the written file gives exactly the straight-alpha bytes from to_rgba8.
  EXPECT_EQ(img.rgba(), rgba);
  // An empty surface cannot be written, so write_png reports failure.
  EXPECT_FALSE(write_png(Surface{}, path));
}

}  // namespace
}  // namespace gui
