// SVG drawings against librsvg's pictures of the same documents, and parsing details that
// pictures would not show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "base/embedded.hpp"
#include "render/surface.hpp"
#include "render/svg.hpp"

namespace gui {
std::span<const EmbeddedFile> svg_test_files();

namespace {

const EmbeddedFile* file(std::string_view key) {
  for (const EmbeddedFile& f : svg_test_files())
    if (f.key == key) return &f;
  return nullptr;
}

Surface render(const SvgDocument& doc, int w, int h) {
  Surface s(w, h);
  render_svg(doc, s, svg_view_transform(doc, static_cast<float>(w), static_cast<float>(h)));
  return s;
}

struct Difference {
  double mean = 0;     // over all premultiplied channels, 0..255
  int max = 0;
  double share_over_64 = 0;  // pixels with some channel off by more than 64
};

// Premultiplied comparison: colour under transparent pixels does not count.
Difference compare(const Surface& ours, const ImageHandle& ref) {
  Difference d;
  const auto& rgba = ref.rgba();
  long long total = 0, bad = 0;
  for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
    const std::uint32_t p = ours.pixels[i];
    const int a = rgba[i * 4 + 3];
    const int theirs[4] = {(rgba[i * 4 + 0] * a + 127) / 255, (rgba[i * 4 + 1] * a + 127) / 255,
                           (rgba[i * 4 + 2] * a + 127) / 255, a};
    const int mine[4] = {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255),
                         static_cast<int>(p >> 24)};
    int worst = 0;
    for (int k = 0; k < 4; ++k) {
      const int e = std::abs(theirs[k] - mine[k]);
      total += e;
      worst = std::max(worst, e);
    }
    d.max = std::max(d.max, worst);
    if (worst > 64) ++bad;
  }
  d.mean = static_cast<double>(total) / static_cast<double>(ours.pixels.size() * 4);
  d.share_over_64 = static_cast<double>(bad) / static_cast<double>(ours.pixels.size());
  return d;
}

// Anti-aliasing differs in detail from librsvg's, so single edge pixels may differ a lot; the
// mean over the picture stays small and few pixels are far off.
constexpr double max_mean_difference = 0.5;  // of 255, per channel
constexpr double max_share_far_off = 0.001;

TEST(SvgReference, DrawingsMatchLibrsvg) {
  const char* names[] = {"arcs", "caps", "caption", "curves", "dashes", "fillrule", "gradients", "icons",
                         "joins", "opacity", "petals", "shapes", "style", "transforms", "viewbox", "viewbox-slice"};
  std::filesystem::create_directories("svg-out");
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const EmbeddedFile* svg = file(std::string(name) + ".svg");
    const EmbeddedFile* png = file(std::string(name) + ".png");
    ASSERT_TRUE(svg && png);
    const ImageHandle ref = ImageHandle::from_encoded(png->bytes.data(), png->bytes.size());
    ASSERT_TRUE(ref.valid());
    const auto doc = parse_svg(std::string_view(reinterpret_cast<const char*>(svg->bytes.data()), svg->bytes.size()));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(std::lround(doc->width), ref.width());
    EXPECT_EQ(std::lround(doc->height), ref.height());
    const Surface ours = render(*doc, ref.width(), ref.height());
    write_png(ours, std::string("svg-out/") + name + ".png");
    const Difference d = compare(ours, ref);
    EXPECT_LE(d.mean, max_mean_difference) << "max " << d.max << ", far off " << d.share_over_64;
    EXPECT_LE(d.share_over_64, max_share_far_off) << "mean " << d.mean << ", max " << d.max;
    std::printf("%-14s mean %.3f  max %3d  far off %.4f\n", name, d.mean, d.max, d.share_over_64);
  }
}

}  // namespace
}  // namespace gui
