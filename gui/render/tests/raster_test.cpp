// The rasteriser's coverage, strokes, and the renderer's commands: quads, clips, layers,
// images, tinted SVGs and text.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "render/coverage_sinks.hpp"
#include "render/draw.hpp"
#include "render/raster.hpp"
#include "render/software_renderer.hpp"
#include "render/stroke.hpp"
#include "testing/test_fonts.hpp"

namespace gui {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Collects coverage into a float image.
class Collect final : public CoverageSink {
 public:
  Collect(int w, int h) : w_(w), cov(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.f) {}
  void mask(int y, int x, int n, const float* c) override {
    for (int i = 0; i < n; ++i) cov[static_cast<std::size_t>(y * w_ + x + i)] += c[i];
  }
  void solid(int y, int x, int n, float c) override {
    for (int i = 0; i < n; ++i) cov[static_cast<std::size_t>(y * w_ + x + i)] += c;
  }
  double area() const {
    double a = 0;
    for (float c : cov) a += c;
    return a;
  }

 private:
  int w_;

 public:
  std::vector<float> cov;
};

Collect fill(const Path& path, int w, int h, FillRule rule = FillRule::NonZero) {
  std::vector<Polyline> lines;
  flatten(path, 0.02f, lines);
  Rasterizer r;
  r.reset({0, 0, w, h});
  r.add_polylines(lines);
  Collect c(w, h);
  r.sweep(rule, c);
  return c;
}

TEST(Coverage, CirclesAndRoundedRectanglesWithinOnePercent) {
  struct Circle {
    Point c;
    float r;
  };
  for (const Circle& c : {Circle{{20.3f, 20.7f}, 3.3f}, Circle{{50.f, 50.f}, 10.f}, Circle{{64.25f, 60.6f}, 47.5f},
                          Circle{{30.5f, 30.5f}, 2.5f}}) {
    Path p;
    p.add_ellipse(c.c, c.r, c.r);
    const double exact = pi * c.r * c.r;
    EXPECT_NEAR(fill(p, 128, 128).area(), exact, exact * 0.01) << c.r;
  }
  struct RoundRect {
    Rect r;
    float radius[4];
  };
  for (const RoundRect& rr : {RoundRect{{10.4f, 12.6f, 80.5f, 40.2f}, {8, 8, 8, 8}},
                              RoundRect{{3.f, 3.f, 20.f, 20.f}, {10, 10, 10, 10}},
                              RoundRect{{5.7f, 60.1f, 100.f, 30.f}, {0, 15, 4, 2.5f}}}) {
    Path p;
    const Point radii[4] = {{rr.radius[0], rr.radius[0]}, {rr.radius[1], rr.radius[1]},
                            {rr.radius[2], rr.radius[2]}, {rr.radius[3], rr.radius[3]}};
    p.add_round_rect(rr.r, radii);
    double exact = rr.r.width * rr.r.height;
    for (float r : rr.radius) exact -= (1 - pi / 4) * r * r;
    EXPECT_NEAR(fill(p, 128, 128).area(), exact, exact * 0.01);
  }
}

// Shapes that share an edge add up to exactly the shape they cut: no gap, no double coverage.
TEST(Coverage, SharedEdgesAddUpExactly) {
  const int n = 7;
  const Point c{31.37f, 29.81f};
  const float r = 22.6f;
  Path whole;
  whole.add_ellipse(c, r, r);
  const Collect all = fill(whole, 64, 64);
  std::vector<float> sum(all.cov.size(), 0.f);
  // Pie slices with straight cuts from the centre, each bounded by the same flattened rim.
  std::vector<Polyline> rim;
  flatten(whole, 0.02f, rim);
  ASSERT_EQ(rim.size(), 1u);
  const std::vector<Point>& ring = rim[0].points;
  const std::size_t per = ring.size() / n;
  for (int k = 0; k < n; ++k) {
    std::vector<Point> slice{c};
    const std::size_t from = static_cast<std::size_t>(k) * per;
    const std::size_t to = k == n - 1 ? ring.size() : from + per + 1;
    for (std::size_t i = from; i < to; ++i) slice.push_back(ring[i % ring.size()]);
    if (k == n - 1) slice.push_back(ring[0]);
    Rasterizer rz;
    rz.reset({0, 0, 64, 64});
    rz.add_polyline(slice);
    Collect part(64, 64);
    rz.sweep(FillRule::NonZero, part);
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += part.cov[i];
  }
  for (std::size_t i = 0; i < sum.size(); ++i) ASSERT_NEAR(sum[i], all.cov[i], 2e-3f) << "pixel " << i;
}

TEST(Coverage, EvenOddAndNonZeroDifferOnlyWhereWindingIsTwo) {
  Path p;
  p.add_rect({4, 4, 40, 40});
  p.add_rect({14, 14, 20, 20});  // same direction: winding 2 inside
  EXPECT_NEAR(fill(p, 48, 48).area(), 1600, 0.5);
  EXPECT_NEAR(fill(p, 48, 48, FillRule::EvenOdd).area(), 1600 - 400, 0.5);
}

TEST(Coverage, ShapesOutsideTheRegionAreClippedNotBent) {
  Path p;
  p.add_rect({-100.5f, 10, 150.25f, 20});  // reaches in from the left
  const Collect c = fill(p, 40, 40);
  EXPECT_NEAR(c.area(), 40 * 20, 0.01);  // x 0..40 of it, clipped on the right too
  Path q;
  q.add_ellipse({20, -1000}, 5, 5);
  EXPECT_EQ(fill(q, 40, 40).area(), 0);
}

TEST(Coverage, EdgesFromTheEndsOfTheFloatRangeAreClippedWithoutOverflow) {
  // Spans wider than the float range once subtracted: clipping them must not make inf or NaN.
  Rasterizer r;
  r.reset({0, 0, 32, 32});
  const Point wedge[] = {{-3e38f, 0}, {3e38f, 20}, {3e38f, 30}};  // in the region: y 10..15
  r.add_polyline(wedge);
  Collect c(32, 32);
  r.sweep(FillRule::NonZero, c);
  EXPECT_NEAR(c.area(), 32 * 5, 0.5);
}

double stroke_area(const std::vector<Point>& pts, const StrokeStyle& style, bool closed = false) {
  std::vector<Polyline> in{{pts, closed}}, out;
  stroke(in, style, 0.01f, out);
  Rasterizer r;
  r.reset({0, 0, 128, 128});
  r.add_polylines(out);
  Collect c(128, 128);
  r.sweep(FillRule::NonZero, c);
  return c.area();
}

TEST(Strokes, CapsJoinsAndDashesCoverTheirExactArea) {
  StrokeStyle s;
  s.width = 6;
  const std::vector<Point> line{{20.3f, 40.5f}, {100.3f, 40.5f}};
  EXPECT_NEAR(stroke_area(line, s), 80 * 6, 0.5);
  s.cap = LineCap::Square;
  EXPECT_NEAR(stroke_area(line, s), 86 * 6, 0.5);
  s.cap = LineCap::Round;
  EXPECT_NEAR(stroke_area(line, s), 80 * 6 + pi * 9, 0.5);
  // A right angle: the legs overlap in a 3 x 3 square inside; outside, a miter adds the 3 x 3
  // corner, a bevel its half, a round join a quarter disc.
  const std::vector<Point> corner{{20, 20}, {80, 20}, {80, 80}};
  s.cap = LineCap::Butt;
  const double legs = 60 * 6 * 2 - 9;
  s.join = LineJoin::Miter;
  EXPECT_NEAR(stroke_area(corner, s), legs + 9, 0.5);  // overlap inside counts once
  s.join = LineJoin::Bevel;
  EXPECT_NEAR(stroke_area(corner, s), legs + 4.5, 0.5);
  s.join = LineJoin::Round;
  EXPECT_NEAR(stroke_area(corner, s), legs + pi * 9 / 4, 0.5);
  // A sharp angle beyond the miter limit falls back to a bevel.
  const std::vector<Point> sharp{{20, 100}, {60, 20}, {64, 100}};
  s.join = LineJoin::Miter;
  s.miter_limit = 4;
  const double mitered = stroke_area(sharp, s);
  s.miter_limit = 1.5;
  const double limited = stroke_area(sharp, s);
  s.join = LineJoin::Bevel;
  EXPECT_NEAR(limited, stroke_area(sharp, s), 0.01);
  EXPECT_GT(mitered, limited + 10);
  // Dashes: 10 on, 5 off over 80 px leaves 6 dashes of 10 minus nothing (60 px) when butt.
  StrokeStyle d;
  d.width = 4;
  d.dashes = {10, 5};
  EXPECT_NEAR(stroke_area({{10, 10}, {100, 10}}, d), 60 * 4, 0.5);
  d.dash_offset = 5;  // starts mid-dash: 5 + 10*5 + 5 = 60 px on over 90
  EXPECT_NEAR(stroke_area({{10, 10}, {100, 10}}, d), 60 * 4, 0.5);
  d.dashes = {0, 10};
  d.dash_offset = 0;
  d.cap = LineCap::Round;  // dots: ten of them over 95 px (0, 10, ... 90)
  EXPECT_NEAR(stroke_area({{10, 10}, {105, 10}}, d), 10 * pi * 4, 1.0);
}

TEST(Paths, ArcsEndWhereAskedAndRadiiGrowToFit) {
  Path p;
  p.move_to({10, 10});
  p.arc_to(2, 2, 0, false, true, {30, 10});  // radius too small: becomes 10, a half circle
  std::vector<Polyline> lines;
  flatten(p, 0.05f, lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].points.back().x, 30, 1e-4);
  EXPECT_NEAR(lines[0].points.back().y, 10, 1e-4);
  float lowest = 10, highest = 10;
  for (const Point& q : lines[0].points) {
    lowest = std::max(lowest, q.y);
    highest = std::min(highest, q.y);
  }
  EXPECT_NEAR(highest, 0, 0.06);  // sweep flag 1 goes through y = 0 (clockwise on screen)
  EXPECT_NEAR(lowest, 10, 1e-4);
}

class Render : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fonts_ = new FontBook;
    ASSERT_TRUE(add_test_fonts(*fonts_));
  }
  static void TearDownTestSuite() {
    delete fonts_;
    fonts_ = nullptr;
  }
  static inline FontBook* fonts_ = nullptr;

  static std::uint32_t at(const Surface& s, int x, int y) {
    return s.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)];
  }
  static double alpha_sum(const Surface& s) {
    double a = 0;
    for (std::uint32_t p : s.pixels) a += (p >> 24) / 255.0;
    return a;
  }
};

TEST_F(Render, QuadsMeetWithoutSeamsAtAnyScale) {
  for (float scale : {1.f, 1.25f, 1.5f, 1.75f, 2.f}) {
    SoftwareRenderer r(*fonts_);
    Surface s(static_cast<int>(std::ceil(100 * scale)), static_cast<int>(std::ceil(60 * scale)));
    r.clear(s, Color::rgb8(255, 255, 255));
    DisplayList list;
    const Color ink = Color::rgb8(10, 20, 200);
    float x = 3.3f;
    for (float w : {10.3f, 7.45f, 12.6f, 0.9f, 20.15f}) {
      list.commands.push_back(FillQuad{{x, 5.2f, w, 40.7f}, {}, ink});
      x += w;
    }
    r.render(list, s, scale);
    // Every pixel between the outer edges is pure ink: no gap, no blended seam.
    const int x0 = static_cast<int>(std::lround(3.3f * scale)), x1 = static_cast<int>(std::lround(x * scale));
    const int y0 = static_cast<int>(std::lround(5.2f * scale)), y1 = static_cast<int>(std::lround(45.9f * scale));
    for (int y = y0; y < y1; ++y)
      for (int xx = x0; xx < x1; ++xx) ASSERT_EQ(at(s, xx, y), 0xFF0A14C8u) << xx << "," << y << " @" << scale;
    EXPECT_EQ(at(s, x0 - 1, y0), 0xFFFFFFFFu);
    EXPECT_EQ(at(s, x1, y0), 0xFFFFFFFFu);
  }
}

TEST_F(Render, RoundedQuadCoversItsArea) {
  for (float scale : {1.f, 1.5f, 2.f}) {
    SoftwareRenderer r(*fonts_);
    Surface s(static_cast<int>(120 * scale), static_cast<int>(80 * scale));
    DisplayList list;
    list.commands.push_back(FillQuad{{10, 10, 100, 60}, {12, 12, 4, 30}, Color::rgb8(255, 0, 0)});
    r.render(list, s, scale);
    double exact = 100 * 60;
    for (float rad : {12.f, 12.f, 4.f, 30.f}) exact -= (1 - pi / 4) * rad * rad;
    exact *= scale * scale;
    EXPECT_NEAR(alpha_sum(s), exact, exact * 0.01) << scale;
  }
}

TEST_F(Render, BordersAreCrispAndRingShaped) {
  SoftwareRenderer r(*fonts_);
  Surface s(90, 60);
  DisplayList list;
  list.commands.push_back(FillQuad{{10, 10, 40, 20}, {}, Color::rgb8(0, 255, 0), 1.f, Color::rgb8(0, 0, 255)});
  list.commands.push_back(FillQuad{{2, 2, 6, 6}, {3, 3, 3, 3}, Color::transparent(), 1.f, Color::rgb8(0, 0, 0)});
  r.render(list, s, 1.5f);
  EXPECT_EQ(at(s, 15, 15), 0xFF0000FFu);  // top-left corner of the border
  EXPECT_EQ(at(s, 20, 16), 0xFF00FF00u);  // inside
  EXPECT_EQ(at(s, 73, 43), 0xFF00FF00u);
  EXPECT_EQ(at(s, 74, 23), 0xFF0000FFu);  // right border column (x = 50 * 1.5 - 1)
  EXPECT_EQ(at(s, 75, 23), 0u);
  // A ring around a hole: the centre of the circle stays empty, the rim is drawn.
  EXPECT_EQ(at(s, 7, 7), 0u);
  EXPECT_GT(at(s, 3, 7) >> 24, 100u);
}

TEST_F(Render, ClipsNestAndIntersect) {
  SoftwareRenderer r(*fonts_);
  Surface s(40, 40);
  const Color ink = Color::rgb8(0, 0, 0);
  DisplayList list;
  list.commands.push_back(PushClip{{5, 5, 20, 20}});
  list.commands.push_back(PushClip{{15, 0, 20, 40}});
  list.commands.push_back(FillQuad{{0, 0, 40, 40}, {}, ink});
  list.commands.push_back(PopClip{});
  list.commands.push_back(FillQuad{{0, 30, 40, 10}, {}, ink});  // outside the outer clip: hidden
  list.commands.push_back(FillQuad{{0, 0, 8, 8}, {}, ink});     // 5..8 shows
  list.commands.push_back(PopClip{});
  list.commands.push_back(FillQuad{{36, 36, 4, 4}, {}, ink});   // no clip left
  r.render(list, s, 1);
  int painted = 0;
  for (std::uint32_t p : s.pixels) painted += p != 0;
  EXPECT_EQ(painted, 10 * 20 + 3 * 3 + 16);
  EXPECT_NE(at(s, 15, 5), 0u);
  EXPECT_NE(at(s, 24, 24), 0u);
  EXPECT_EQ(at(s, 25, 24), 0u);
  EXPECT_EQ(at(s, 14, 10), 0u);
}

TEST_F(Render, LayerOpacityAppliesToTheGroupAsAWhole) {
  SoftwareRenderer r(*fonts_);
  Surface s(40, 20);
  r.clear(s, Color::rgb8(255, 255, 255));
  DisplayList list;
  list.commands.push_back(PushLayer{0.5f});
  list.commands.push_back(FillQuad{{0, 0, 30, 20}, {}, Color::rgb8(0, 0, 0)});
  list.commands.push_back(FillQuad{{10, 0, 30, 20}, {}, Color::rgb8(0, 0, 0)});  // overlaps 10..30
  list.commands.push_back(PopLayer{});
  list.commands.push_back(PushLayer{1});  // opacity 1 draws straight through
  list.commands.push_back(FillQuad{{0, 15, 5, 5}, {}, Color::rgb8(255, 0, 0)});
  list.commands.push_back(PopLayer{});
  r.render(list, s, 1);
  EXPECT_EQ(at(s, 5, 5), at(s, 20, 5));  // the overlap is no darker
  EXPECT_EQ(at(s, 35, 5), at(s, 20, 5));
  EXPECT_NEAR(static_cast<int>(at(s, 20, 5) & 0xFF), 127, 1);
  EXPECT_EQ(at(s, 2, 17), 0xFFFF0000u);
}

TEST_F(Render, ImagesStretchWithLinearOrNearestFiltering) {
  // 2 x 1: black then white, opaque.
  const ImageHandle img = ImageHandle::from_rgba(2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
  SoftwareRenderer r(*fonts_);
  for (ImageFilter filter : {ImageFilter::Linear, ImageFilter::Nearest}) {
    Surface s(40, 10);
    DisplayList list;
    list.commands.push_back(DrawImage{img, {0, 0, 40, 10}, 1, filter});
    r.render(list, s, 1);
    int previous = -1;
    bool steps_only = true;
    for (int x = 0; x < 40; ++x) {
      const int v = static_cast<int>(at(s, x, 5) & 0xFF);
      EXPECT_GE(v, previous);  // never darker to the right
      steps_only = steps_only && (v == 0 || v == 255);
      previous = v;
    }
    EXPECT_EQ(at(s, 0, 0), 0xFF000000u);
    EXPECT_EQ(at(s, 39, 9), 0xFFFFFFFFu);
    EXPECT_EQ(steps_only, filter == ImageFilter::Nearest);
    if (filter == ImageFilter::Linear) {
      EXPECT_NEAR(static_cast<int>(at(s, 20, 5) & 0xFF), 134, 8);
    }
  }
  // Opacity scales the picture's alpha.
  Surface s(4, 4);
  DisplayList list;
  list.commands.push_back(DrawImage{img, {0, 0, 4, 4}, 0.25f});
  r.render(list, s, 1);
  EXPECT_EQ(at(s, 3, 0) >> 24, 64u);
}

// Drawn a row at a time (taps worked out once, stretched rows shared, vertical lerps four at a
// time), an image must come out bit for bit as the pixel-by-pixel definition, whole or redrawn
// in parts, stretched up or down, opaque or not, through either filter.
TEST_F(Render, StretchedImagesMatchThePixelByPixelDefinitionWholeOrInParts) {
  const auto noise = [](int w, int h, bool opaque) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < px.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      px[i] = static_cast<std::uint8_t>(seed >> 24);
      if (i % 4 == 3 && (opaque || i % 28 == 3)) px[i] = 255;  // some opaque pixels even when not opaque
      if (!opaque && i % 36 == 7) px[i] = 0;
    }
    return ImageHandle::from_rgba(w, h, std::move(px));
  };
  struct Case {
    int sw, sh, w, h;
    bool opaque;
    ImageFilter filter;
  };
  const Case cases[] = {
      {192, 128, 301, 203, true, ImageFilter::Linear},  // a backdrop, stretched up
      {37, 23, 10, 7, true, ImageFilter::Linear},       // shrunk
      {7, 5, 31, 19, false, ImageFilter::Linear},       // translucent: blended, not copied
      {5, 3, 17, 13, true, ImageFilter::Nearest},
      {9, 11, 4, 26, false, ImageFilter::Nearest},
      {1, 1, 9, 9, true, ImageFilter::Linear},
      {3, 2, 3, 2, false, ImageFilter::Linear},  // its own size
  };
  SoftwareRenderer r(*fonts_);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.w) + "x" +
                 std::to_string(c.h) + (c.filter == ImageFilter::Nearest ? " nearest" : " linear"));
    const ImageHandle img = noise(c.sw, c.sh, c.opaque);
    const Surface expected = scale_image(img, c.w, c.h, c.filter);
    DisplayList list;
    list.commands.push_back(DrawImage{img, {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}, 1, c.filter});
    Surface whole(c.w, c.h);
    r.render(list, whole, 1);
    EXPECT_EQ(whole.pixels, expected.pixels);
    // Redrawn in bands and an odd corner, into a cleared frame.
    Surface parts(c.w, c.h);
    const int third = std::max(1, c.w / 3), half = std::max(1, c.h / 2);
    for (const IRect& part : {IRect{0, 0, third, c.h}, IRect{third, 0, c.w, half}, IRect{third, half, c.w - 1, c.h},
                              IRect{c.w - 1, half, c.w, c.h}})
      r.render(list, parts, 1, part);
    EXPECT_EQ(parts.pixels, expected.pixels);
    // At an opacity: each pixel of the definition at that alpha, over nothing.
    list.commands[0] = DrawImage{img, {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}, 0.6f, c.filter};
    Surface faded(c.w, c.h);
    r.render(list, faded, 1);
    for (std::size_t i = 0; i < faded.pixels.size(); ++i)
      ASSERT_EQ(faded.pixels[i], scale_px(expected.pixels[i], 153)) << "pixel " << i;
  }
}

TEST_F(Render, TintReplacesEveryColourAndKeepsAlpha) {
  const SvgHandle svg = SvgHandle::from_memory(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><rect x="2" y="2" width="10" height="20" fill="#f00"/><rect x="12" y="2" width="10" height="20" fill="#00f" fill-opacity="0.5"/></svg>)");
  SoftwareRenderer r(*fonts_);
  Surface s(48, 48);
  DisplayList list;
  list.commands.push_back(DrawSvg{svg, {0, 0, 48, 48}, Color::rgb8(0, 128, 0), 1});
  r.render(list, s, 1);
  EXPECT_EQ(at(s, 10, 20), 0xFF008000u);
  const std::uint32_t half = at(s, 30, 20);
  EXPECT_NEAR(static_cast<int>(half >> 24), 128, 1);
  EXPECT_EQ((half >> 16) & 0xFF, 0u);
  EXPECT_EQ(half & 0xFF, 0u);
  EXPECT_EQ(at(s, 1, 1), 0u);
  // Opacity scales the tinted drawing; no tint keeps the colours.
  Surface t(48, 48);
  DisplayList faint;
  faint.commands.push_back(DrawSvg{svg, {0, 0, 48, 48}, Color::rgb8(0, 0, 0), 0.08f});
  faint.commands.push_back(DrawSvg{svg, {0, 0, 24, 24}, std::nullopt, 1});
  r.render(faint, t, 1);
  EXPECT_EQ(at(t, 10, 40) >> 24, 20u);
  EXPECT_EQ(at(t, 40, 40) >> 24, 10u);  // the half-transparent part stays half
  EXPECT_EQ(at(t, 6, 12), 0xFFFF0000u);
  // An unreadable document draws nothing.
  Surface u(8, 8);
  DisplayList bad;
  bad.commands.push_back(DrawSvg{SvgHandle::from_memory("<svg"), {0, 0, 8, 8}, std::nullopt, 1});
  r.render(bad, u, 1);
  EXPECT_EQ(alpha_sum(u), 0);
}

// Text ink stays in the box that layout measured: the line's width from its left edge (give or
// take side bearings) and inside the line's height.
TEST_F(Render, TextInkStaysInTheMeasuredBox) {
  for (float scale : {1.f, 1.5f, 2.f}) {
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
      SCOPED_TRACE(scale);
      SoftwareRenderer r(*fonts_);
      Surface s(static_cast<int>(300 * scale), static_cast<int>(60 * scale));
      TextStyle style;
      style.size = 16;
      const std::string text = "Cài đặt Nuvra Office — ỹ Ậ";
      const TextLayout l = fonts_->layout(text, style, INFINITY, scale);
      const Rect bounds{20, 10, 260, l.size.height};
      DisplayList list;
      list.commands.push_back(DrawTextRun{text, style, bounds, INFINITY, Color::rgb8(0, 0, 0), align});
      r.render(list, s, scale);
      int ink_x0 = s.width, ink_x1 = -1, ink_y0 = s.height, ink_y1 = -1;
      for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
          if (at(s, x, y) >> 24) {
            ink_x0 = std::min(ink_x0, x);
            ink_x1 = std::max(ink_x1, x);
            ink_y0 = std::min(ink_y0, y);
            ink_y1 = std::max(ink_y1, y);
          }
      ASSERT_GE(ink_x1, 0);
      const float offset = align == TextAlign::Left ? 0 : align == TextAlign::Center ? (260 - l.size.width) / 2 : 260 - l.size.width;
      const float left = (bounds.x + offset) * scale;
      EXPECT_NEAR(ink_x0, left, 2 * scale);
      EXPECT_NEAR(ink_x1, left + l.size.width * scale, 2 * scale);
      EXPECT_GE(ink_y0, bounds.y * scale - 1);  // marks above capitals fit in the line
      EXPECT_LE(ink_y1, (bounds.y + l.size.height) * scale + 1);
    }
  }
}

// A character from the fallback face draws its ink where layout put it, between its neighbours,
// centred on the lowercase letters like in the face it stands in for; without the fallback the
// same place stays empty (the text face's .notdef is blank).
TEST_F(Render, AFallbackGlyphDrawsInItsPlaceOnTheSameBaseline) {
  FontBook plain;
  for (const EmbeddedFile& f : be_vietnam_pro_files()) {
    if (f.key != "400") continue;
    ASSERT_TRUE(plain.add_face(f.bytes, {}));
  }
  struct Ink {
    double amount = 0;
    int y0 = 1 << 20, y1 = -1;
  };
  for (float scale : {1.f, 1.5f}) {
    SCOPED_TRACE(scale);
    TextStyle style;
    style.size = 20;
    const std::string text = "x→x";
    // Ink of "x→x" drawn with `book`, in the columns of the first x or of the arrow as measured.
    auto ink_of = [&](const FontBook& book, bool arrow) {
      const float x0 = book.layout("x", style, INFINITY, scale).size.width * scale;
      const float x1 = book.layout("x→", style, INFINITY, scale).size.width * scale;
      const TextLayout l = book.layout(text, style, INFINITY, scale);
      SoftwareRenderer r(book);
      Surface s(static_cast<int>(std::ceil((l.size.width + 4) * scale)), static_cast<int>(std::ceil(l.size.height * scale)));
      DisplayList list;
      list.commands.push_back(DrawTextRun{text, style, {0, 0, l.size.width + 4, l.size.height}, INFINITY, Color::rgb8(0, 0, 0)});
      r.render(list, s, scale);
      const int from = arrow ? static_cast<int>(std::ceil(x0)) + 1 : 0;
      const int to = arrow ? static_cast<int>(std::floor(x1)) - 1 : static_cast<int>(std::floor(x0));
      Ink ink;
      for (int y = 0; y < s.height; ++y)
        for (int x = from; x < to; ++x) {
          const std::uint32_t a = at(s, x, y) >> 24;
          if (a == 0) continue;
          ink.amount += a;
          ink.y0 = std::min(ink.y0, y);
          ink.y1 = std::max(ink.y1, y);
        }
      return ink;
    };
    const Ink arrow = ink_of(*fonts_, true);
    const Ink letter = ink_of(*fonts_, false);
    EXPECT_GT(arrow.amount, 255.0 * style.size * scale * 0.5) << "the arrow's shaft is missing";
    ASSERT_GE(letter.y1, 0);
    // On the same baseline the arrow's middle is near the middle of the x.
    EXPECT_NEAR((arrow.y0 + arrow.y1) / 2.0, (letter.y0 + letter.y1) / 2.0, 0.12 * style.size * scale);
    EXPECT_EQ(ink_of(plain, true).amount, 0);
  }
}

TEST_F(Render, WrappedTextDrawsOneLineUnderAnother) {
  SoftwareRenderer r(*fonts_);
  Surface s(200, 120);
  TextStyle style;
  style.size = 14;
  const std::string text = "một hai ba bốn năm sáu bảy tám";
  const float width = fonts_->layout("một hai ba", style).size.width + 1;
  const TextLayout l = fonts_->layout(text, style, width);
  ASSERT_GE(l.lines.size(), 3u);
  DisplayList list;
  list.commands.push_back(DrawTextRun{text, style, {0, 0, width, l.size.height}, width, Color::rgb8(0, 0, 0)});
  r.render(list, s, 1);
  // Each line's band has ink; below the last there is none.
  for (std::size_t i = 0; i < l.lines.size(); ++i) {
    double ink = 0;
    for (int y = static_cast<int>(static_cast<float>(i) * l.line_height); y < static_cast<int>(static_cast<float>(i + 1) * l.line_height); ++y)
      for (int x = 0; x < 200; ++x) ink += at(s, x, y) >> 24;
    EXPECT_GT(ink, 1000) << i;
  }
  for (int y = static_cast<int>(l.size.height) + 2; y < 120; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(at(s, x, y), 0u);
}

TEST_F(Render, ExtremeGeometryIsDrawnOrSkippedSafely) {
  SoftwareRenderer r(*fonts_);
  Surface s(32, 32);
  const SvgHandle svg = SvgHandle::from_memory(R"(<svg viewBox="0 0 2 2"><rect width="2" height="2"/></svg>)");
  DisplayList list;
  list.commands.push_back(FillQuad{{-1e30f, -1e30f, 2e30f, 2e30f}, {1e30f, 5, 5, 5}, Color::rgb8(0, 0, 255)});
  list.commands.push_back(DrawSvg{svg, {-50000, -50000, 100000, 100000}, std::nullopt, 1});  // too large to make
  list.commands.push_back(FillQuad{{NAN, 0, 10, 10}, {}, Color::rgb8(255, 0, 0)});
  list.commands.push_back(PopClip{});   // unbalanced pops are ignored
  list.commands.push_back(PopLayer{});
  list.commands.push_back(PushLayer{0.5f});  // left open: composited at the end
  list.commands.push_back(FillQuad{{0, 0, 4, 4}, {}, Color::rgb8(0, 0, 0)});
  r.render(list, s, 1);
  EXPECT_EQ(at(s, 20, 20), 0xFF0000FFu);
  EXPECT_EQ(at(s, 1, 1), 0xFF00007Fu);
}

TEST_F(Render, TextTooLargeForGlyphBitmapsOrFarAwayIsSkipped) {
  SoftwareRenderer r(*fonts_);
  Surface s(64, 64);
  DisplayList list;
  for (const float size : {1e5f, 1e7f, 1e30f, INFINITY}) {
    TextStyle huge;
    huge.size = size;
    list.commands.push_back(DrawTextRun{"Ấy", huge, {0, 0, 64, 64}, INFINITY, Color::rgb8(0, 0, 0)});
  }
  for (const float x : {1e30f, -1e30f, NAN})
    list.commands.push_back(DrawTextRun{"Ấy", TextStyle{}, {x, 0, 64, 64}, INFINITY, Color::rgb8(0, 0, 0)});
  r.render(list, s, 1);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(at(s, x, y), 0u) << x << "," << y;
  // Text of an ordinary size still draws afterwards.
  list.commands.push_back(DrawTextRun{"Ấy", TextStyle{}, {0, 0, 64, 64}, INFINITY, Color::rgb8(0, 0, 0)});
  r.render(list, s, 1);
  int ink = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ink += (at(s, x, y) >> 24) > 0;
  EXPECT_GT(ink, 20);
}

TEST_F(Render, ClippedTextShowsOnlyInsideTheClip) {
  SoftwareRenderer r(*fonts_);
  Surface s(200, 100);
  TextStyle style;
  style.size = 16;
  const std::string text = "Dòng một\nDòng hai\nDòng ba";
  const TextLayout l = fonts_->layout(text, style);
  const Rect clip{0, l.line_height + 3.4f, 200, 9.2f};  // cuts through the middle line
  DisplayList list;
  list.commands.push_back(PushClip{clip});
  list.commands.push_back(DrawTextRun{text, style, {4, 0, 190, l.size.height}, INFINITY, Color::rgb8(0, 0, 0)});
  list.commands.push_back(PopClip{});
  r.render(list, s, 1);
  double inside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const std::uint32_t a = at(s, x, y) >> 24;
      if (y >= std::lround(clip.y) && y < std::lround(clip.bottom())) inside += a;
      else ASSERT_EQ(a, 0u) << x << "," << y;
    }
  EXPECT_GT(inside, 2000);
}

}  // namespace
}  // namespace gui
