// SVG drawings against librsvg's pictures of the same documents, and parsing details that
// pictures would not show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "base/embedded.hpp"
#include "render/resources.hpp"
#include "render/surface.hpp"
#include "render/svg.hpp"
#include "render/svg_xml.hpp"
#include "render/path.hpp"

namespace gui {
// Embedded test inputs and reference pictures, looked up by key through file().
std::span<const EmbeddedFile> svg_test_files();

namespace {

// Linear search by exact key; gives null when no file has that key.
const EmbeddedFile* file(std::string_view key) {
  for (const EmbeddedFile& f : svg_test_files())
    if (f.key == key) return &f;
  return nullptr;
}

// Draws the document scaled by its view transform to fill a w×h surface.
Surface render(const SvgDocument& doc, int w, int h) {
  Surface s(w, h);
  render_svg(doc, s, svg_view_transform(doc, static_cast<float>(w), static_cast<float>(h)));
  return s;
}

// Result of comparing our drawing with a reference picture; max is the largest single-channel
// error.
struct Difference {
  double mean = 0;     // over all premultiplied channels, 0..255
  int max = 0;
  double share_over_64 = 0;  // pixels with some channel off by more than 64
};

// Premultiplied comparison: colour under transparent pixels does not count.
Difference compare(const Surface& ours, const ImageHandle& ref) {
  // The reference is straight-alpha RGBA, so it is premultiplied here with rounding:
  // (c*a+127)/255, e.g. c=255 and a=128 give 128. Our pixels are already premultiplied. The
  // reference must hold 4 bytes for each of our pixels, which holds because the callers draw at
  // the reference's size.
  Difference d;
  const auto& rgba = ref.rgba();
  long long total = 0, bad = 0;
  for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
    const std::uint32_t p = ours.pixels[i];
    const int a = rgba[i * 4 + 3];
    const int theirs[4] = {(rgba[i * 4 + 0] * a + 127) / 255, (rgba[i * 4 + 1] * a + 127) / 255,
                           (rgba[i * 4 + 2] * a + 127) / 255, a};
    // Unpacks 0xAARRGGBB into R, G, B, A so the order matches theirs.
    const int mine[4] = {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255),
                         static_cast<int>(p >> 24)};
    int worst = 0;
    for (int k = 0; k < 4; ++k) {
      const int e = std::abs(theirs[k] - mine[k]);
      total += e;
      worst = std::max(worst, e);
    }
    d.max = std::max(d.max, worst);
    // A pixel is far off when its worst channel differs by more than 64.
    if (worst > 64) ++bad;
  }
  // Mean over every channel of every pixel, so one far-off pixel weighs little in a large picture.
  d.mean = static_cast<double>(total) / static_cast<double>(ours.pixels.size() * 4);
  d.share_over_64 = static_cast<double>(bad) / static_cast<double>(ours.pixels.size());
  return d;
}

// Anti-aliasing differs in detail from librsvg's, so single edge pixels may differ a lot; the
// mean over the picture stays small and few pixels are far off.
constexpr double max_mean_difference = 0.5;  // of 255, per channel
// At 96×96 = 9216 pixels this allows at most 9 far-off pixels.
constexpr double max_share_far_off = 0.001;

// Each name needs both an .svg and a .png among the embedded files. Our drawing is also saved
// under svg-out so it can be looked at, and the figures are printed even when the test passes.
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
    // The document's natural size, rounded, must equal the reference picture's size.
    EXPECT_EQ(std::lround(doc->width), ref.width());
    EXPECT_EQ(std::lround(doc->height), ref.height());
    const Surface ours = render(*doc, ref.width(), ref.height());
    // Failure to write is ignored; the comparison below does not depend on the file.
    write_png(ours, std::string("svg-out/") + name + ".png");
    const Difference d = compare(ours, ref);
    EXPECT_LE(d.mean, max_mean_difference) << "max " << d.max << ", far off " << d.share_over_64;
    EXPECT_LE(d.share_over_64, max_share_far_off) << "mean " << d.mean << ", max " << d.max;
    std::printf("%-14s mean %.3f  max %3d  far off %.4f\n", name, d.mean, d.max, d.share_over_64);
  }
}

// The program's app and file-type drawings, at 96 px.
TEST(SvgReference, ProgramArtworkMatchesLibrsvg) {
  int drawings = 0;
  for (const EmbeddedFile& f : svg_test_files()) {
    // Only keys of the form "art/<name>.svg" are drawings; their reference picture is
    // "art/<name>.png".
    if (!f.key.starts_with("art/") || !f.key.ends_with(".svg")) continue;
    // Strips the 4-character prefix and the 4-character suffix: "art/app.svg" has size 11, giving
    // substr(4, 3) = "app".
    const std::string name(f.key.substr(4, f.key.size() - 8));
    SCOPED_TRACE(name);
    ++drawings;
    const EmbeddedFile* png = file("art/" + name + ".png");
    ASSERT_TRUE(png);
    const ImageHandle ref = ImageHandle::from_encoded(png->bytes.data(), png->bytes.size());
    ASSERT_TRUE(ref.valid());
    const auto doc = parse_svg(std::string_view(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size()));
    ASSERT_TRUE(doc.has_value());
    const Surface ours = render(*doc, ref.width(), ref.height());
    write_png(ours, "svg-out/" + name + ".png");
    const Difference d = compare(ours, ref);
    EXPECT_LE(d.mean, max_mean_difference) << "max " << d.max << ", far off " << d.share_over_64;
    EXPECT_LE(d.share_over_64, max_share_far_off) << "mean " << d.mean << ", max " << d.max;
    std::printf("%-22s mean %.3f  max %3d  far off %.4f\n", name.c_str(), d.mean, d.max, d.share_over_64);
  }
  // Guards against the loop passing because it found no drawings at all.
  EXPECT_GE(drawings, 5);
}

// Parses and flattens path data at tolerance 0.01, then joins all polylines into one list, so
// subpath breaks are not compared. If ok is given, it receives whether parsing succeeded.
std::vector<Point> points_of(std::string_view d, bool* ok = nullptr) {
  Path p;
  const bool good = parse_path_data(d, p);
  if (ok) *ok = good;
  std::vector<Polyline> lines;
  flatten(p, 0.01f, lines);
  std::vector<Point> out;
  for (const Polyline& l : lines) out.insert(out.end(), l.points.begin(), l.points.end());
  return out;
}

void expect_same(const std::vector<Point>& a, const std::vector<Point>& b, const char* what) {
  // The sizes must match before comparing points one by one within 1e-3.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-3) << what << " point " << i;
    EXPECT_NEAR(a[i].y, b[i].y, 1e-3) << what << " point " << i;
  }
}

TEST(SvgPathData, WrittenFormsThatMeanTheSame) {
  struct Case {
    const char* a;
    const char* b;
  };
  // Each pair is written differently but must flatten to the same points.
  const Case cases[] = {
      {"M10 20L30 40L50 20", "M10,20 30,40 50,20"},                     // implicit lines after a move
      {"m10 20l20 20 20-20", "M10 20L30 40L50 20"},                     // relative
      {"M0 0h10v10H0z", "M0 0L10 0L10 10L0 10Z"},
      {"M0 0a5 5 0 0110 0", "M0 0 A 5 5 0 0 1 10 0"},                  // flags without separators
      {"M1e1-2e0l.5.5", "M10 -2L10.5 -1.5"},                           // exponents, packed decimals
      {"M0 0C0 10 10 10 10 0S20-10 20 0", "M0 0C0 10 10 10 10 0C10 -10 20 -10 20 0"},  // reflected control
      {"M0 0Q5 10 10 0T20 0", "M0 0Q5 10 10 0Q15 -10 20 0"},
      {"M0 0L10 0ZL0 10", "M0 0L10 0ZM0 0L0 10"},                       // drawing after a close starts at its start
  };
  for (const Case& c : cases) expect_same(points_of(c.a), points_of(c.b), c.a);
}

TEST(SvgPathData, StopsAtTheFirstErrorKeepingWhatCameBefore) {
  bool ok = true;
  // The last L has no y, so parsing fails but keeps the path up to the error.
  const std::vector<Point> pts = points_of("M0 0L10 0L20", &ok);
  EXPECT_FALSE(ok);
  expect_same(pts, points_of("M0 0L10 0"), "kept");
  // A path that does not start with a move draws nothing.
  EXPECT_FALSE(points_of("L", &ok).size());
  EXPECT_FALSE(ok);
  // An unknown command letter fails the parse.
  points_of("M0 0 X 4", &ok);
  EXPECT_FALSE(ok);
}

std::optional<SvgDocument> parse(std::string_view s) { return parse_svg(s); }

TEST(SvgDocument, ReadsStructureAndRejectsWhatIsNoSvg) {
  // The registry's empty icon is a valid drawing of nothing.
  const auto blank = parse(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round"></svg>)svg");
  ASSERT_TRUE(blank);
  EXPECT_TRUE(blank->items.empty());
  EXPECT_EQ(blank->view_box, (Rect{0, 0, 24, 24}));
  // Rejected in turn: a root that is not svg, an unclosed element, an unclosed root, and empty
  // input.
  EXPECT_FALSE(parse("<html></html>"));
  EXPECT_FALSE(parse("<svg><path d='M0 0'></svg>"));
  EXPECT_FALSE(parse("<svg width=24>"));
  EXPECT_FALSE(parse(""));
  std::string deep = "<svg>";
  for (int i = 0; i < 200; ++i) deep += "<g>";
  for (int i = 0; i < 200; ++i) deep += "</g>";
  // 200 nested groups are rejected, so nesting depth is limited.
  EXPECT_FALSE(parse(deep + "</svg>"));
  // Skipped: text, hidden elements, unsupported paints; an invalid transform drops its element.
  const auto doc = parse(R"svg(<?xml version="1.0"?><svg viewBox="0 0 10 10"><text>x</text><rect width="5" height="5" display="none"/><rect width="5" height="5" fill="url(#nowhere)"/><rect width="5" height="5" transform="spin(3)"/><rect width="5" height="5" fill="url(#nowhere) #f00"/></svg>)svg");
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 1u);
  EXPECT_EQ(doc->shapes[0].fill.kind, SvgPaint::Kind::Solid);
  EXPECT_EQ(doc->shapes[0].fill.color, (Color{1, 0, 0, 1}));
  // Natural size: width/height, else the view box.
  const auto sized = parse(R"svg(<svg width="530.06" height="97.46pt" viewBox="0 0 100 20"/>)svg");
  ASSERT_TRUE(sized);
  EXPECT_FLOAT_EQ(sized->width, 530.06f);
  // Units in pt are converted at 96/72 to pixels: 97.46 pt is about 129.95 px.
  EXPECT_NEAR(sized->height, 97.46f * 96 / 72, 1e-3);
  const auto boxed = parse(R"svg(<svg viewBox="35 96 580 852"/>)svg");
  // Without width and height the view box size is the natural size, whatever its origin.
  EXPECT_EQ(boxed->width, 580);
  EXPECT_EQ(boxed->height, 852);
}

TEST(SvgDocument, GradientReferencesEndEvenInACycle) {
  // a and b refer to each other; following the chain must stop. Since neither gradient has stops,
  // the shape paints nothing and is dropped.
  const auto doc = parse(R"svg(<svg viewBox="0 0 10 10"><linearGradient id="a" href="#b"/><linearGradient id="b" href="#a"/><rect width="5" height="5" fill="url(#a)"/></svg>)svg");
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->shapes.empty());  // no stops anywhere: nothing to paint
}

TEST(SvgDocument, InheritanceAndEntities) {
  const auto doc = parse(R"svg(<svg viewBox="0 0 10 10" stroke="#000" stroke-width="2" fill="none" color="#00f"><g stroke-linecap="round" opacity="0.5"><path d="M0 0h5" stroke-width="3"/><path d="M0 5h5" style="stroke:currentColor"/></g><title>A &amp; B &#7879;</title></svg>)svg");
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->shapes.size(), 2u);
  // The path's own stroke-width 3 wins over the root's 2; the cap comes from the group.
  EXPECT_EQ(doc->shapes[0].stroke_style.width, 3);
  EXPECT_EQ(doc->shapes[0].stroke_style.cap, LineCap::Round);
  EXPECT_EQ(doc->shapes[1].stroke_style.width, 2);
  // currentColor takes the inherited color attribute #00f.
  EXPECT_EQ(doc->shapes[1].stroke.color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(doc->shapes[0].fill.kind, SvgPaint::Kind::None);
  ASSERT_EQ(doc->items.size(), 4u);  // the group's opacity makes a layer around both
  EXPECT_EQ(doc->items.front().kind, SvgItem::Kind::BeginGroup);
  EXPECT_FLOAT_EQ(doc->items.front().opacity, 0.5f);
}

// A character reference to a surrogate, beyond U+10FFFF, to NUL or unreadable becomes U+FFFD.
TEST(SvgDocument, CharacterReferences) {
  // Decimal and hex references both decode, including one beyond the BMP into a 4-byte UTF-8
  // sequence.
  const auto root = parse_xml(R"(<svg a="&#7879;&#x1F600;&#xD800;&#xDFFF;&#x110000;&#0;&#xZZ;"/>)");
  ASSERT_TRUE(root);
  const std::string* a = root->attribute("a");
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, "\u1EC7\U0001F600\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

// Cut-off documents and random path data must neither crash nor hang; whatever parses draws.
TEST(SvgRobustness, TruncatedDocumentsAndRandomPathData) {
  for (const char* name : {"icons", "gradients", "arcs", "style"}) {
    const EmbeddedFile* svg = file(std::string(name) + ".svg");
    ASSERT_TRUE(svg);
    const std::string_view text(reinterpret_cast<const char*>(svg->bytes.data()), svg->bytes.size());
    // Cuts every 7 bytes, starting with an empty document; anything that still parses must also
    // draw.
    for (std::size_t cut = 0; cut < text.size(); cut += 7) {
      if (const auto doc = parse_svg(text.substr(0, cut))) render(*doc, 24, 24);
    }
  }
  // Path commands, digits, signs, exponents, comma and space; sizeof - 1 leaves out the
  // terminating NUL.
  const char alphabet[] = "MmLlHhVvCcSsQqTtAaZz0123456789.-+eE, 01";
  unsigned seed = 7;
  for (int round = 0; round < 400; ++round) {
    std::string d;
    for (int k = 0; k < 60; ++k) {
      // A fixed seed with a linear congruential step makes every run use the same 400 strings;
      // bits from 16 up are used because the low bits repeat quickly.
      seed = seed * 1103515245u + 12345u;
      d += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
    }
    // Tiny dashes and round joins make the stroker do the most work. The document must always
    // parse, because bad path data only cuts the path short.
    const auto doc = parse_svg("<svg viewBox='0 0 24 24'><path d='" + d +
                               "' stroke='#000' stroke-width='2' stroke-dasharray='0.001 0.001' stroke-linejoin='round'/></svg>");
    ASSERT_TRUE(doc);
    render(*doc, 24, 24);
  }
  // Coordinates far beyond the picture.
  const auto huge = parse_svg("<svg viewBox='0 0 24 24'><path d='M-1e30 0L1e30 1e-30L0 1e30z' stroke='#000' stroke-width='1e20'/><circle r='1e-30'/></svg>");
  ASSERT_TRUE(huge);
  render(*huge, 24, 24);
}

}  // namespace
}  // namespace gui
